#include "fx/effects/eFSOp.h"

#include <cstddef>
#include <iostream>

#include "app/eApplication.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER_FLAGS(eFSOp, Gadget, 0xff777789, eTypeInfo::kAbstract);

namespace {
// Evaluated by the compiler, as every other property offset is.
constexpr std::size_t kAlpha = offsetof(eFSOp, alpha);
}

void eFSOp::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!isPostDrawCallbackRequired()) return;
  eApplication* app = eApplication::_Current;
  if (registeredIn && registeredIn == app) {
    std::cout << "eFSOp::begin() PostDrawCallback already registered." << eendl;
  } else if (app) {
    app->addPostDrawCallback(this);
    registeredIn = app;
  }
}

void eFSOp::end(Actor* a, State* s) {
  eApplication* app = eApplication::_Current;
  if (isPostDrawCallbackRequired() && app) {
    if (registeredIn == app)
      app->removePostDrawCallback(this);
    else if (!registeredIn)
      std::cout << "eFSOp::end() PostDrawCallback already unregistered." << eendl;
    else
      std::cout << "eFSOp::end() PostDrawCallback registered in other application." << eendl;
  }
  registeredIn = nullptr;
  Gadget::end(a, s);
}

void eFSOp::restart() {
  eScene* scene = eScene::current();
  alpha.restart(scene ? &scene->getPlayer() : nullptr);
  alpha.set(0.0f);
}

E_FEATURES(kFSOpFeatures)
  E_MSG("setColor", eFloatTriple),
E_FEATURES_END

int eFSOp::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kAlpha, "alpha", msg, 0.0f);
    return e->declare(kFSOpFeatures, self, eObject::handler);
  }
  if (!self) return eObject::handler(self, msg);
  if (eFloatValue::handler(self, kAlpha, "alpha", msg, 0.0f) == 1) return 1;
  if (msg->equals("setColor"))
    if (const eFloatTriple* c = objectAs<eFloatTriple>(paramOf(msg))) {
      float* color = static_cast<eFSOp*>(self)->color;
      color[0] = c->x, color[1] = c->y, color[2] = c->z;
      return 1;
    }
  return eObject::handler(self, msg);
}
