#include "game/combat/trace/eTraceGadget.h"

#include "engine/scene/collision/eALBox.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/State.h"

E_REGISTER(eTraceGadget, Gadget, 0x3bd8476a);

namespace {

const ePoint3 kTraceAxes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

ePoint3 worldPos(eNode* n) {
  eTransform* t = objectAs<eTransform>(n);
  return t ? t->getWorldSRP().position : ePoint3(0, 0, 0);
}

bool boxesMeet(const eBox3& a, const eBox3& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace

E_FEATURES(kTraceFeatures)
  FeatureDecl::sprop("startPoint", 0, ""),  // read from the state at begin: no member
  E_STATUS("isWaterPoint"),
  E_STATUS("isAnyPoint"),
  E_STATUS("isCollision"),
  E_STATUS("canTraceTo", eTransform),
  E_MSG("trace", eFloat),
  E_FPROP("traceAxsis", eTraceGadget, traceAxsis, -1.0f),
  E_BPROP("clampTraceToTargetDistant", eTraceGadget, clampTraceToTargetDistant, false),
  E_BPROP("excludeHero", eTraceGadget, excludeHero, false),
  E_FPROP("targetZOffset", eTraceGadget, targetZOffset, 0.0f),
  E_FPROP("interpolationFactorAtStart", eTraceGadget, interpolationFactorAtStart, 0.0f),
  E_BPROP("autotargetingZ", eTraceGadget, autotargetingZ, false),
E_FEATURES_END

int eTraceGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTraceFeatures, self, eObject::handler);
  if (msg->equals("trace")) {
    const eFloat* length = objectAs<eFloat>(paramOf(msg));
    static_cast<eTraceGadget*>(self)->trace(length ? length->value : 0.0f);
    return 1;
  }
  return eObject::handler(self, msg);
}

void eTraceGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  const eString bone = s ? s->getStringProp(this, "startPoint", eString("")) : eString("");
  startNode = a;
  if (!bone.isEmpty()) {
    startNode = a->findNode(bone);
    if (!startNode) error("Cannot find bone %s in actor %s", *bone, *a->getName());
  }
}

bool eTraceGadget::getStatus(const eString& name, eObject* param) {
  if (name == "isWaterPoint") return tracer.isGround() && (static_cast<u32>(tracer.groundType) & kWater);
  if (name == "isAnyPoint") return tracer.isGround();
  if (name == "isCollision") return tracer.isGround() || tracer.isCeil();
  if (name == "canTraceTo") return canTraceTo(objectAs<eTransform>(param));
  return Gadget::getStatus(name, param);
}

ePoint3 eTraceGadget::traceEnd(const ePoint3& s, float length) const {
  if (traceAxsis == -1.0f) return s + ePoint3(0, 0, length);
  const int axis = static_cast<int>(traceAxsis);
  const ePoint3 local = axis >= 0 && axis < 6 ? kTraceAxes[axis] : ePoint3(0, 0, 0);
  const eTransform* bone = objectAs<eTransform>(startNode);
  ePoint3 e = s + (bone ? bone->getWorldSRP().rotation * local : local) * length;
  Actor* hero = scriptGetHero();
  const ePoint3 aim = hero ? hero->getWorldSRP().position + ePoint3(0, 0, targetZOffset) : ePoint3(0, 0, 0);
  if (interpolationFactorAtStart > 0.0f && hero) {
    e = aim;
  } else if (autotargetingZ) {
    if (hero) e.z = s.z + (aim - s).normalize().z * length;
  } else {
    e.z += targetZOffset;
  }
  if (clampTraceToTargetDistant && hero) {
    const float d = (aim - s).length();
    if (d < length) e = s + (e - s).normalize() * d;
  }
  return e;
}

void eTraceGadget::runFrom(const ePoint3& from, const ePoint3& to) {
  tracer.reset();
  tracer.setBegin(from);
  tracer.setEnd(to);
  tracer.setMinCeilValue(to.z);
  tracer.setMaxGroundValue(to.z);
  tracer.skipWaterGround = tracer.skipHurtGround = false;
}

void eTraceGadget::trace(float length) {
  const ePoint3 s = worldPos(startNode);
  runFrom(s, traceEnd(s, length));
  if (excludeHero) {
    if (Actor* hero = scriptGetHero()) tracer.ignoredNode = hero;
  }
  if (eALBox* box = actor ? actor->getALBox() : nullptr) tracer.iterateColliders(box);
}

bool eTraceGadget::canTraceTo(eTransform* target) {
  if (!target || !actor) return false;
  const ePoint3 a = actor->getWorldSRP().position + ePoint3(0, 0, targetZOffset);
  const ePoint3 b = target->getWorldSRP().position + ePoint3(0, 0, targetZOffset);
  eALBox* box = actor->getALBox();
  if (box && !boxesMeet(eBox3(b, b), box->getBounds())) warn("albox is too small");
  runFrom(a, b);
  if (box) tracer.iterateColliders(box);
  return !tracer.isGround() && !tracer.isCeil();
}
