#include "script/runtime/gadgets/Float.h"

#include <iostream>

#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

E_REGISTER(Float, Gadget, 0x2000d);
E_REGISTER(SessionFloat, Float, 0x2000e);
E_REGISTER(CommitableFloat, Float, 0x2000f);

CommitableFloat* CommitableFloat::_Pool[kPoolSize] = {};

namespace {

// The operand of a message or status: an eFloat box or a Float gadget.
bool operand(eObject* param, float& v) {
  if (const eFloat* box = objectAs<eFloat>(param)) {
    v = box->value;
    return true;
  }
  if (const Float* other = objectAs<Float>(param)) {
    v = other->value;
    return true;
  }
  return false;
}

float sceneStep() {
  eScene* scene = eScene::current();
  return scene ? scene->getPlayer().delta : 0.0f;
}

}  // namespace

void Float::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  value = 0.0f;
}

void Float::serialize(eArchive& ar) { ar << value; }

bool Float::getStatus(const eString& status, eObject* param) {
  static constexpr struct {
    const char* name;
    bool (*test)(float, float);
  } kTests[] = {
      {"eq", [](float a, float b) { return a == b; }}, {"ne", [](float a, float b) { return a != b; }},
      {"lt", [](float a, float b) { return a < b; }},  {"gt", [](float a, float b) { return a > b; }},
      {"le", [](float a, float b) { return a <= b; }}, {"ge", [](float a, float b) { return a >= b; }},
  };
  float v;
  if (operand(param, v))
    for (const auto& t : kTests)
      if (status == t.name) return t.test(value, v);
  return Gadget::getStatus(status, param);
}

E_FEATURES(kFloatFeatures)
  E_MSG("inc"),
  E_MSG("dec"),
  E_MSG("incT"),
  E_MSG("decT"),
  E_MSG("print"),
  E_SIMPLE_PROC("get", Float, get),
  E_MSG("set", eFloat), E_MSG("set", Float),
  E_MSG("add", eFloat), E_MSG("add", Float),
  E_MSG("sub", eFloat), E_MSG("sub", Float),
  E_MSG("mul", eFloat), E_MSG("mul", Float),
  E_MSG("div", eFloat), E_MSG("div", Float),
  E_STATUS("eq", eFloat), E_STATUS("eq", Float),
  E_STATUS("ne", eFloat), E_STATUS("ne", Float),
  E_STATUS("lt", eFloat), E_STATUS("lt", Float),
  E_STATUS("gt", eFloat), E_STATUS("gt", Float),
  E_STATUS("le", eFloat), E_STATUS("le", Float),
  E_STATUS("ge", eFloat), E_STATUS("ge", Float),
E_FEATURES_END

int Float::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFloatFeatures, self, Gadget::handler);
  if (!self) return Gadget::handler(self, msg);  // class-wide messages ("parseOption")
  Float* f = static_cast<Float*>(self);
  float& value = f->value;
  static constexpr struct {
    const char* name;
    float step;      // added
    bool sceneTime;  // ... times the scene's time step
  } kSteps[] = {{"inc", 1, false}, {"dec", -1, false}, {"incT", 1, true}, {"decT", -1, true}};
  for (const auto& s : kSteps)
    if (msg->equals(s.name)) {
      value += s.sceneTime ? s.step * sceneStep() : s.step;
      return 1;
    }
  if (msg->equals("print")) {
    std::cout << "Float::print: " << f->name << ": " << value << eendl;
    return 1;
  }
  float v;
  if (!operand(paramOf(msg), v))
    return Gadget::handler(self, msg);
  if (msg->equals("set")) {
    value = v;
  } else if (msg->equals("add")) {
    value += v;
  } else if (msg->equals("sub")) {
    value -= v;
  } else if (msg->equals("mul")) {
    value *= v;
  } else if (msg->equals("div")) {
    if (v == 0.0f)
      errorf("Division by zero: %s / Float: %s", f->actor ? *f->actor->getFullName() : "<none>", *f->name);
    value /= v;
  } else {
    return Gadget::handler(self, msg);
  }
  return 1;
}

// ---- CommitableFloat ----

void CommitableFloat::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  value = 0.0f;
  if (eScene* scene = eScene::current()) scene->addCommitable(this);
  poolIndex = allocIndex();
}

void CommitableFloat::end(Actor* a, State* s) {
  if (eScene* scene = eScene::current()) scene->removeCommitable(this);
  Gadget::end(a, s);
  if (poolIndex < 0) return;
  setCommitableFloat(poolIndex, 0.0f);
  _Pool[poolIndex] = nullptr;
  poolIndex = -1;
}

void CommitableFloat::restart() { value = poolIndex >= 0 ? getCommitableFloat(poolIndex) : 0.0f; }

void CommitableFloat::commit() {
  if (poolIndex >= 0) setCommitableFloat(poolIndex, value);
}

int CommitableFloat::allocIndex() {
  for (int i = 0; i < kPoolSize; ++i)
    if (!_Pool[i]) {
      _Pool[i] = this;
      return i;
    }
  Gadget::error("Too many CommitableFloats; max %i.", kPoolSize);
}
