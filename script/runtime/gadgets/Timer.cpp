#include "script/runtime/gadgets/Timer.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eAnimate.h"
#include "foundation/console.h"
#include "script/runtime/gadgets/Float.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(Timer, Gadget, 0x20006);

Timer::Timer() { setName(eString("timer")); }

void Timer::update(eAnimate* player) { value += std::fabs(player->delta); }

bool Timer::getStatus(const eString& status, eObject* param) {
  if (status != "elapsed") return false;
  if (const eFloat* box = objectAs<eFloat>(param)) return value >= box->value;
  if (const Float* other = objectAs<Float>(param)) return value >= other->value;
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
  if (msg->equals("set"))
    if (const eFloat* box = objectAs<eFloat>(paramOf(msg))) {
      t->value = box->value;
      return 1;
    }
  return Gadget::handler(self, msg);
}
