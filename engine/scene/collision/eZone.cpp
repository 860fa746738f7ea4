#include "engine/scene/collision/eZone.h"

#include "engine/scene/eGroup.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eALZoneSensor, eALBox, 0xfe10);
E_REGISTER_FLAGS(eZone, eNode, 0xfe01, eTypeInfo::kAbstract);
E_REGISTER(eBoxZone, eZone, 0xfe02);

namespace {
constinit eZoneLink installedZoneLink{};
}  // namespace

const eZoneLink& zoneLink() { return installedZoneLink; }
void setZoneLink(const eZoneLink& link) { installedZoneLink = link; }

int eZone::_InstanceCount = 0;

namespace {
const eBox3 kUnitBox({0, 0, 0}, {1, 1, 1});
}

// ---- Sensor ----

eALZoneSensor::eALZoneSensor(eNode* zone) {
  zone->setALBox(this);
  owner = zone;
  storeBounds(kUnitBox.min, kUnitBox.max);
}

eALZoneSensor::eALZoneSensor(eALZoneSensor& source, eCloner& cloner)
    : eALBox(source, cloner), actorClass(source.actorClass) {}

ePivot* eALZoneSensor::watchedActor(eALBox* other) const {
  ePivot* a = asActor(other->getOwner());
  return a && a->isKindOf(*actorClass) ? a : nullptr;
}

void eALZoneSensor::beginOverlap(eALBox* other) {
  if (ePivot* a = watchedActor(other)) overlaps.add(a);
}

void eALZoneSensor::endOverlap(eALBox* other) {
  if (ePivot* a = watchedActor(other)) overlaps.removeSwap(a);
}

void eALZoneSensor::serialize(eArchive& ar) {
  eALBox::serialize(ar);
  // The record names the class of the watched nodes; it is always the actor's.
  const eTypeInfo* cls = installedZoneLink.actorType;
  ar << cls;
  u32 colliders = 0;
  ar << colliders;
  if (colliders) errorf("eALZoneSensor: nonzero number of colliders in stream.");
  if (ar.getVersion() >= kVersionActorClass)
    ar << actorClass;
  else if (ar.isLoading())
    actorClass = "Hero";
}

// ---- Zone ----

eZone::eZone() { ++_InstanceCount; }

eZone::eZone(eZone& source, eCloner& cloner) : eNode(source, cloner) {
  ++_InstanceCount;
  enterActions.cloneFrom(source.enterActions, cloner);
  leaveActions.cloneFrom(source.leaveActions, cloner);
}

eZone::~eZone() { --_InstanceCount; }

eALZoneSensor* eZone::getSensor() const {
  return alBox && alBox->instanceOf(&eALZoneSensor::_TypeInfo) ? static_cast<eALZoneSensor*>(alBox.get()) : nullptr;
}

void eZone::update(eAnimate*, float, float, const eSRP* frame, bool moved) {
  const eSRP identity(eCtorIDENTITY);
  if (!frame) frame = &identity;
  if (moved || hasFlags(kMoved)) {
    updateALBox(*frame);
    flags &= ~kMoved;
  }
  eALZoneSensor* sensor = getSensor();
  if ((!sensor || sensor->getOverlaps().isEmpty()) && inside.isEmpty()) return;
  for (Inside& e : inside) e.mark = 0;
  if (sensor) {
    const eMatrix4 toZone = frame->toInverseMatrix4();
    // Enter actions may change the overlap list: its length is read at every step.
    for (int i = 0; i < sensor->getOverlaps().length(); ++i) {
      ePivot* a = static_cast<ePivot*>(sensor->getOverlaps()[i]);
      ePoint3 p = a->getWorldSRP().position;
      p.z += kActorHeight;
      p = toZone.xform43(p);
      if (!pointInside(p)) continue;
      int at = 0;
      while (at < inside.length() && inside[at].actor != a) ++at;
      if (at < inside.length()) {
        inside[at].mark = 1;
      } else {
        enterActions.exec(this, a);
        inside.add({a, 1});
      }
    }
  }
  for (int i = 0; i < inside.length();) {
    if (inside[i].mark) {
      ++i;
      continue;
    }
    ePivot* gone = inside[i].actor;
    inside[i] = inside[inside.length() - 1];
    inside.pop();
    leaveActions.exec(this, gone);
  }
}

void eZone::restart(eAnimate* anim) {
  inside.empty();
  eNode::restart(anim);
  enterActions.restart();
  leaveActions.restart();
  eTransform* t = getParentTransform();
  updateALBox(t ? t->getWorldSRP() : eSRP(eCtorIDENTITY));
}

void eZone::serialize(eArchive& ar) {
  eNode::serialize(ar);
  u8 format = 1;
  ar << format;
  transferCount(ar, inside, 5);
  for (Inside& e : inside) {
    ar.serializeObject(e.actor);
    ar << e.mark;
  }
  enterActions.serialize(ar);
  leaveActions.serialize(ar);
  if (ar.isLoading()) flags |= kMoved;
}

E_FEATURES(kZoneFeatures)
  E_MSG("execEnterActions"),
  E_MSG("execLeaveActions"),
  E_MSG("emptyInsideInfo"),
  E_MSG("setActorClass", eString2),
E_FEATURES_END

int eZone::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kZoneFeatures, self, eNode::handler);
  eZone* zone = static_cast<eZone*>(self);
  if (msg->equals("execEnterActions") || msg->equals("execLeaveActions")) {
    (msg->equals("execEnterActions") ? zone->enterActions : zone->leaveActions).exec(zone, nullptr);
    return 1;
  }
  if (msg->equals("emptyInsideInfo")) {
    zone->emptyInsideInfo();
    return 1;
  }
  if (msg->equals("setActorClass")) {
    eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    eALZoneSensor* sensor = zone->getSensor();
    if (!sensor || !param || !param->instanceOf(&eString2::_TypeInfo)) return 1;
    // Leaving and re-entering the tree registers the sensor anew.
    eGroup* parent = zone->getParent();
    eRef<eZone> hold(zone);
    const int index = parent ? parent->indexOfChild(zone) : -1;
    if (parent) zone->detach();
    sensor->actorClass = static_cast<eString2*>(param)->value;
    if (parent) parent->attachChild(zone, index);
    return 1;
  }
  return eNode::handler(self, msg);
}

// ---- Box zone ----

eBoxZone::eBoxZone() { new eALZoneSensor(this); }

eBoxZone::eBoxZone(const eBox3& box) : box(box) {
  name = "Zone";
  flags |= kDrawPass3;
  (new eALZoneSensor)->init(this, kUnitBox);
}

void eBoxZone::serialize(eArchive& ar) {
  eZone::serialize(ar);
  ar << box;
}

void eBoxZone::updateALBox(const eSRP& frame) {
  if (eALBox* sensor = getSensor()) {
    eBox3 b;
    frame.toMatrix4().xform43(b, box);
    sensor->set(b);
  }
}

bool eBoxZone::pointInside(ePoint3& p) {
  return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z &&
         p.z <= box.max.z;
}
