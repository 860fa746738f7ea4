#include "engine/scene/geometry/eBillboard.h"

#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/eArchive.h"

E_REGISTER(eBillboard, eTransform, 0x8222);
E_REGISTER(eAnimBillboardTarget, eRefCounter, 0xa31b1bd0);
E_REGISTER(eAnimBillboardProxy, eNode, 0xa31b1bd1);

eAnimBillboardMgr theAnimBillboardMgr;
int eAnimBillboardProxy::_InstanceCount = 0;

// ---- eBillboard ----

void eBillboard::serialize(eArchive& ar) {
  eTransform::serialize(ar);
  if (ar.getVersion() >= kVersionMode)
    ar << mode;
  else if (ar.isLoading())
    mode = kZAxis;
}

void eBillboard::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eObserver* observer = eisKeyToggled('R') ? nullptr : eObserver::current();
  if (!observer) return eTransform::update(anim, dt, time, parentSRP, parentMoved);
  local.rotation = eQuat(0, 0, 0, 1);
  world = parentSRP ? local + *parentSRP : local;
  world.rotation = mode != kZAxis ? observer->getFullBillboard() : observer->getZBindBillboardRot();
  local.rotation = parentSRP ? world.rotation / parentSRP->rotation : world.rotation;
  dirtySphBound();
  eGroup::update(anim, dt, time, &world, true);
}

void eBillboard::applyTransformToModelviewStack(eMatrixStack& stack) {
  if (mode == kZAxis) {
    stack.loadView();
    stack.mult(world);
    return;
  }
  stack.translate(local.position);
  stack.scale(local.scale);
  eMatrix4 m = stack.getTop();
  const float s = std::sqrt(m.e[0] * m.e[0] + m.e[1] * m.e[1] + m.e[2] * m.e[2] + m.e[3] * m.e[3]);
  // Screen-aligned: z up the screen, -y toward the viewer.
  const float columns[12] = {s, 0, 0, 0, 0, 0, -s, 0, 0, s, 0, 0};
  for (int i = 0; i < 12; ++i) m.e[i] = columns[i];
  m.e[15] = kFullBillboardW;
  stack.load(m, s);
}

// ---- eAnimBillboardTarget ----

void eAnimBillboardTarget::serialize(eArchive& ar) {
  ar << transpMode << iflName << centre << extentA << extentB;
}

float eAnimBillboardTarget::radius() const { return std::sqrt(extentA * extentA + extentB * extentB); }

bool eAnimBillboardTarget::addRecord(const Record& r) {
  if (frameRecords >= records.length()) return false;
  records[frameRecords++] = r;
  return true;
}

// ---- eAnimBillboardProxy ----

eAnimBillboardProxy::eAnimBillboardProxy() {
  ++_InstanceCount;
  flags |= kDrawPass1 | kDrawAnyPass;
}

eAnimBillboardProxy::eAnimBillboardProxy(eAnimBillboardTarget* target) : eAnimBillboardProxy() {
  this->target = target;
  dirtySphBound();
}

eAnimBillboardProxy::eAnimBillboardProxy(eAnimBillboardProxy& source, eCloner& cloner)
    : eNode(source, cloner), target(source.target) {
  ++_InstanceCount;
  flags &= ~kRegistered;
}

eAnimBillboardProxy::~eAnimBillboardProxy() { --_InstanceCount; }

void eAnimBillboardProxy::serialize(eArchive& ar) {
  eNode::serialize(ar);
  ar << target;
}

void eAnimBillboardProxy::begin() {
  eNode::begin();
  if (hasFlags(kRegistered)) return;
  flags |= kRegistered;
  theAnimBillboardMgr.registerProxy(target);
}

void eAnimBillboardProxy::recomputeSphBound() {
  sphBound = target ? eSphere(target->centre, target->radius()) : eSphere({0, 0, 0}, -1.0f);
}

void eAnimBillboardProxy::innerDraw(eDrawContext* dc) {
  if (!target) return;
  const eMatrix4& m = dc->matrixStack.getTop();
  const ePoint3& c = target->centre;
  const ePoint3 p = m.xform43(c);
  const float w = m.e[3] * c.x + m.e[7] * c.y + m.e[11] * c.z + m.e[15];
  target->addRecord({p.x / w, p.y / w, p.z / w, dc->matrixStack.getTopScale()});
}

// ---- eAnimBillboardMgr ----

void eAnimBillboardMgr::registerProxy(eAnimBillboardTarget* target) {
  if (!target) return;
  if (!target->registered) {
    target->registered = true;
    lists[target->transpMode == eMaterial::TM_OPAQUE ? 0 : 1].add(target);
  }
  ++target->registeredProxies;
}

void eAnimBillboardMgr::compile() {
  for (auto& list : lists)
    for (eAnimBillboardTarget* t : list) {
      t->records.empty();
      t->records.resize(t->registeredProxies);
      for (int i = 0; i < t->registeredProxies; ++i) t->records.add({0, 0, 0, 0});
      t->frameRecords = 0;
      // The frames' materials keep the mode's two bits, as setTranspMode does.
      t->frames.upload(*t->iflName, eMaterial::TranspMode(t->transpMode & 3), false);
    }
}

void eAnimBillboardMgr::draw(eDrawContext* dc) {
  for (eAnimBillboardTarget* t : lists[(dc->drawPassMask & eNode::kDrawPass2) ? 1 : 0]) t->frameRecords = 0;
}

void eAnimBillboardMgr::purge() {
  for (auto& list : lists) list.empty();
}

void eAnimBillboardMgr::postLoadLevel() {
  if (eAnimBillboardProxy::_InstanceCount > 0) eXRefManager::getXRefManager();
}
