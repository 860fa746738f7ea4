#include "engine/scene/eTransform.h"

#include <cmath>
#include <ostream>

#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eDumpAction.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eTransform, eGroup, 0x8112);

int eTransform::_InstanceCount = 0;
bool eTransform::_IsDumpSRPEnabled = false;
bool eTransform::_IsDumpCtrlEnabled = false;

eTransform::eTransform() { ++_InstanceCount; }

eTransform::eTransform(const eString& name, eGroup* parent) : eGroup(name, parent) { ++_InstanceCount; }

eTransform::eTransform(eTransform& source, eCloner& cloner)
    : eGroup(source, cloner), local(source.local), world(source.world), prevWorld(source.prevWorld) {
  ++_InstanceCount;
  // IK slave controllers follow one limb chain each.
  srpCtrl = cloneCtrl(cloner, source.srpCtrl.get(), &eIKLimbSlaveCtrl::_TypeInfo);
}

eTransform::~eTransform() { --_InstanceCount; }

eObject* eTransform::clone(eCloner& cloner) { return new eTransform(*this, cloner); }

void eTransform::serialize(eArchive& ar) {
  if (!ar.isStateOnly()) eGroup::serialize(ar);
  ar << local << world;
  if (ar.isLoading()) prevWorld = world;
  if (!ar.isStateOnly()) serializeSRPCtrl(ar);
}

void eTransform::serializeSRPCtrl(eArchive& ar) { ar << srpCtrl; }

Cell* eTransform::setPosT(Cell* top) { return popLocal(top, local.position); }
Cell* eTransform::setRotT(Cell* top) { return popLocal(top, local.rotation); }
Cell* eTransform::setSclT(Cell* top) { return popLocal(top, local.scale); }

void eTransform::setLocalSRP(const eSRP& t) {
  local = t;
  dirtySphBound();
}
void eTransform::setPos(const ePoint3& p) {
  local.position = p;
  dirtySphBound();
}
void eTransform::setRot(const eQuat& q) {
  local.rotation = q;
  dirtySphBound();
}
void eTransform::setScl(float s) {
  local.scale = s;
  dirtySphBound();
}

void eTransform::evalSRPCtrl(eAnimate* anim) {
  if (!srpCtrl) return;
  const eSRP before = local;
  local = srpCtrl->getValue(anim);
  if (local != before) dirtySphBound();
}

void eTransform::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool) {
  flags &= ~kMoved;
  prevWorld = world;
  evalSRPCtrl(anim);
  eSRP::concat(world, *parentSRP, local);
  if (world != prevWorld) {
    flags |= kMoved;
    if (alBox) alBox->setPos(world.position);
  }
  eGroup::update(anim, dt, time, &world, hasFlags(kMoved));
}

void eTransform::restart(eAnimate* anim) {
  if (anim) {
    evalSRPCtrl(anim);
    postLoadLocalSRP();
    prevWorld = world;
  }
  eGroup::restart(anim);
}

void eTransform::postLoadLocalSRP() {
  eTransform* p = getParentTransform();
  world = p ? local + p->world : local;
}

void eTransform::applyTransformToModelviewStack(eMatrixStack& stack) { stack.mult(local); }

void eTransform::outerDraw(eDrawContext* dc) {
  if (local.scale == 0.0f) return;
  const bool dump = eisKeyToggled('^');
  if (dump) {
    dumper << "eTransform::outerDraw(): \"" << name << "\", local: " << local << " {" << std::endl;
    dumper.indent += 2;
  }
  eTransform* const saved = dc->transform;
  dc->transform = this;
  dc->matrixStack.push();
  applyTransformToModelviewStack(dc->matrixStack);
  eNode::outerDraw(dc);
  dc->matrixStack.pop();
  dc->transform = saved;
  if (dump) {
    dumper.indent -= 2;
    dumper << "}" << std::endl;
  }
}

void eTransform::recomputeSphBound() {
  eGroup::recomputeSphBound();
  if (sphBound.isEmpty()) return;
  sphBound.centre = local * sphBound.centre;
  sphBound.radius = std::fabs(sphBound.radius * local.scale);
}

void eTransform::dump(std::ostream& os, int indent) {
  if (_IsDumpSRPEnabled || eisKeyToggled('g')) {
    const eString pad = eString::printf("%*s", indent + 10, "");
    os << eString::printf("%*s", indent, "") << "& Transform[" << getType()->getName() << "]: " << name << '\n'
       << pad << " * world: " << world << '\n'
       << pad << " * local: " << local << '\n';
  }
  eGroup::dump(os, indent);
  if (_IsDumpCtrlEnabled && srpCtrl) {
    os << (srpCtrl->isAnimated() ? "animated: " : "static: ");
    srpCtrl->dump(os, indent);
  }
}

E_FEATURES(kTransformFeatures)
  E_STACK_PROC("setPosP", eTransform, setPosT, T_VOID, T_PT3F),
  E_STACK_PROC("setRotQ", eTransform, setRotT, T_VOID, T_QUATF),
  E_STACK_PROC("setSclF", eTransform, setSclT, T_VOID, T_FLOAT),
  E_STACK_PROC("getPos", eTransform, getPosT, T_PT3F),
  E_STACK_PROC("getRot", eTransform, getRotT, T_QUATF),
  E_STACK_PROC("getScl", eTransform, getSclT, T_FLOAT),
  E_STACK_PROC("getWorldPos", eTransform, getWorldPosT, T_PT3F),
  E_STACK_PROC("getWorldRot", eTransform, getWorldRotT, T_QUATF),
  E_STACK_PROC("getWorldScl", eTransform, getWorldSclT, T_FLOAT),
E_FEATURES_END

// Every message, "enum" too, goes on to the group.
int eTransform::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) e->declare(kTransformFeatures);
  return eGroup::handler(self, msg);
}
