#include "script/runtime/Timer.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eAnimate.h"
#include "foundation/console.h"
#include "script/runtime/Float.h"
#include "script/runtime/eEnumMsg.h"

E_REGISTER(Timer, Gadget, 0x20006);

Timer::Timer() { setName(eString("timer")); }

void Timer::update(eAnimate* player) { value += std::fabs(player->delta); }

bool Timer::getStatus(const eString& status, eObject* param) {
  if (status != "elapsed" || !param) return false;
  if (param->instanceOf(&eFloat::_TypeInfo)) return value >= static_cast<eFloat*>(param)->value;
  if (param->instanceOf(&Float::_TypeInfo)) return value >= static_cast<Float*>(param)->value;
  return false;
}

E_FEATURES(kTimerFeatures)
  E_STATUS("elapsed", eFloat),
  E_STATUS("elapsed", Float),
  E_MSG("set", eFloat),
  E_MSG("print"),
E_FEATURES_END

int Timer::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTimerFeatures, self, Gadget::handler);
  Timer* t = static_cast<Timer*>(self);
  if (msg->equals("print")) {
    std::cout << "Timer::value: " << t->value << eendl;
    return 1;
  }
  if (msg->equals("set") && msg->instanceOf(&eRefMsg::_TypeInfo)) {
    const eRefCounter* box = static_cast<eRefMsg*>(msg)->getParam();
    if (box && box->instanceOf(&eFloat::_TypeInfo)) {
      t->value = static_cast<const eFloat*>(box)->value;
      return 1;
    }
  }
  return Gadget::handler(self, msg);
}
