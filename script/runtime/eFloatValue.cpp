#include "script/runtime/eFloatValue.h"

#include <cstdio>
#include <cstring>

#include "engine/anim/eAnimate.h"
#include "foundation/eGeom.h"
#include "foundation/errors.h"
#include "script/runtime/Property.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eMsg.h"

float eFloatValue::getTime() const { return clock ? clock->outerTime : 0.0f; }

void eFloatValue::blend(float target, float d) {
  if (d > 0.0f) {
    startValue = computeValue();
    startTime = getTime();
  }
  value = target;
  duration = d;
}

float eFloatValue::computeValue() {
  if (duration <= 0.0f) return value;
  float t = getTime() - startTime;
  if (t < 0.0f) t = 0.0f;
  const float x = t / duration;
  if (x >= 1.0f) {
    duration = 0.0f;
    return value;
  }
  const float e = ease(x, 0.2f * easeFrom, 0.2f * easeTo);
  return startValue + e * (value - startValue);
}

namespace {

enum class Op { Blend, Set, SetDefault, BlendDefault, BlendToDefault };

constexpr struct {
  const char* suffix;
  Op op;
} kMsgs[] = {
    {"blend", Op::Blend},
    {"set", Op::Set},
    {"setDefault", Op::SetDefault},
    {"blendDefault", Op::BlendDefault},
    {"blendToDefault", Op::BlendToDefault},
};

void declare(eEnumMsg* e, int offset, const char* prefix, float defaultValue) {
  char name[1024];
  auto named = [&](const char* suffix) {
    std::snprintf(name, sizeof name, "%s_%s", prefix, suffix);
    return name;
  };
  e->enumAutoFProp3(named("blendTime"), offset + static_cast<int>(offsetof(eFloatValue, blendTime)), 0.0f);
  e->enumAutoFProp3(named("easeFrom"), offset + static_cast<int>(offsetof(eFloatValue, easeFrom)), 25.0f);
  e->enumAutoFProp3(named("easeTo"), offset + static_cast<int>(offsetof(eFloatValue, easeTo)), 25.0f);
  e->enumAutoFProp3(prefix, kPropChanged, defaultValue);
  e->enumMsg(named("blend"), &eFloatPair::_TypeInfo);
  e->enumMsg(named("blend"), &eFloat::_TypeInfo);
  e->enumMsg(named("set"), &eFloat::_TypeInfo);
  e->enumMsg(named("setDefault"), nullptr);
  e->enumMsg(named("blendDefault"), &eFloat::_TypeInfo);
  e->enumMsg(named("blendToDefault"), &eFloat::_TypeInfo);
}

}  // namespace

int eFloatValue::handler(void* object, std::size_t memberOffset, const char* prefix, eMsg* msg, float defaultValue) {
  // An enumeration comes with no object: only the offset is used.
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    declare(e, static_cast<int>(memberOffset), prefix, defaultValue);
    return -1;
  }
  eFloatValue& v = *reinterpret_cast<eFloatValue*>(static_cast<char*>(object) + memberOffset);
  const size_t n = std::strlen(prefix);
  const char* name = *msg->name;
  if (std::strncmp(name, prefix, n) == 0 && name[n] == '_') {
    const char* suffix = name + n + 1;
    for (const auto& m : kMsgs) {
      if (std::strcmp(suffix, m.suffix) != 0) continue;
      eRefCounter* box = paramOf(msg);
      const eFloat* f = objectAs<eFloat>(box);
      switch (m.op) {
        case Op::Blend:
          if (!msg->instanceOf(&eRefMsg::_TypeInfo)) return -1;
          if (const eFloatPair* p = objectAs<eFloatPair>(box)) {
            v.blend(p->a, p->b);
          } else if (f) {
            v.blend(f->value);
          } else {
            errorf("%s::blend(): unknown msg type %s.", prefix, box ? box->getType()->getName() : "<none>");
          }
          return 1;
        case Op::Set:
          if (!f) return -1;
          v.set(f->value);
          return 1;
        case Op::SetDefault: v.set(defaultValue); return 1;
        case Op::BlendDefault:
          if (!f) return -1;
          v.blend(defaultValue);
          return 1;
        case Op::BlendToDefault:
          if (!f) return -1;
          v.blend(defaultValue, f->value);
          return 1;
      }
    }
    return -1;
  }
  if (msg->equals("propChanged") && msg->instanceOf(&ePropChangedMsg::_TypeInfo)) {
    const ePropChangedMsg* m = static_cast<const ePropChangedMsg*>(msg);
    if (m->propName && *m->propName == prefix) {
      v.blend(m->prop->getFloatValue(m->actor), v.blendTime);
      return 1;
    }
  }
  return -1;
}
