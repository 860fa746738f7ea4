#include "engine/scene/ePivot.h"

#include <cmath>

#include "foundation/eArchive.h"
#include "foundation/eGeom.h"
#include "script/runtime/eEnumMsg.h"

E_REGISTER(ePivot, eTransform, 0xAA3456);

ePivot::ePivot() { flags |= kPivotDefaults; }

ePivot::ePivot(const eString& name, eGroup* parent) : eTransform(name, parent) { flags |= kPivotDefaults; }

ePivot::ePivot(ePivot& source, eCloner& cloner) : eTransform(source, cloner), initial(source.initial) {}

ePivot::~ePivot() = default;

eObject* ePivot::clone(eCloner& cloner) { return new ePivot(*this, cloner); }

float ePivot::getRotZ() const { return computeYaw(world.rotation) * 57.29578f; }

// ---- Passes ----

void ePivot::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  prevWorld = world;
  if (hasFlags(kCtrlEval) && srpCtrl) {
    const eSRP before = local;
    local = srpCtrl->getValue(anim);
    if (local != before) dirtySphBound();
  }
  updatePivot(dt);
  if (parentMoved && !hasFlags(kSRPInheritance)) dirtySphBound();
  if (parentSRP && hasFlags(kSRPInheritance))
    eSRP::concat(world, *parentSRP, local);
  else
    world = local;
  const bool moved = parentMoved || world != prevWorld;
  if (alBox) alBox->setPos(world.position);
  eGroup::update(anim, dt, time, &world, moved);
}

void ePivot::restart(eAnimate* anim) {
  if (isTerminal()) return;
  local = initial;
  eTransform* p = getParentTransform();
  world = p && hasFlags(kSRPInheritance) ? local + p->getWorldSRP() : local;
  prevWorld = world;
  eGroup::restart(anim);
  if (alBox) alBox->setPos(world.position);
  dirtySphBound();
}

void ePivot::commitPivot() {}

void ePivot::commit() {
  commitPivot();
  eTransform::commit();
}

void ePivot::begin() {
  flags &= ~kTerminal;
  eNode::begin();
}

void ePivot::pause() {}
void ePivot::resume() {}

void ePivot::recomputeSphBound() {
  if (hasFlags(kSRPInheritance)) {
    eTransform::recomputeSphBound();
    return;
  }
  eGroup::recomputeSphBound();
  if (sphBound.isEmpty()) return;
  eSRP_xform(local, sphBound, sphBound);
  if (eTransform* p = getParentTransform()) eSRP_xform(p->getWorldSRP().inverse(), sphBound, sphBound);
}

void ePivot::postLoadLocalSRP() {
  if (hasFlags(kSRPInheritance))
    eTransform::postLoadLocalSRP();
  else
    world = local;
}

void ePivot::applyTransformToModelviewStack(eMatrixStack& stack) { eTransform::applyTransformToModelviewStack(stack); }

// ---- Record ----

void ePivot::serialize(eArchive& ar) {
  eTransform::serialize(ar);
  if (!ar.isStateOnly()) {
    u32 reserved = 0;
    ar << reserved;
  }
  if (ar.isLoading()) initial = local;
}

int ePivot::handler(eObject* self, eMsg* msg) { return eTransform::handler(self, msg); }
