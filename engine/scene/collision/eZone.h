// Trigger zones: invisible volumes that run a table of actions when an actor
// of one script class (by default "Hero") enters, and another when it leaves.
// The broadphase does the coarse work: the zone's box is an eALZoneSensor,
// which lists the overlapping actors of the zone's class; each update the
// zone tests their reference points (50 units above their origin) against
// its exact shape. eBoxZone is the only shape: a box in the zone's frame.
#pragma once
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eNode.h"
#include "foundation/eAction.h"
#include "foundation/eLinkTable.h"

class ePivot;

class eALZoneSensor : public eALBox {
 public:
  E_CLASS(eALZoneSensor)
  eALZoneSensor() = default;
  // Bound to its zone but outside the broadphase (a record replaces it).
  explicit eALZoneSensor(eNode* zone);
  eALZoneSensor(eALZoneSensor& source, eCloner& cloner);
  eObject* clone(eCloner& cloner) override { return new eALZoneSensor(*this, cloner); }
  void serialize(eArchive& ar) override;
  // Only actors of the class enter (and leave) the overlap list.
  void beginOverlap(eALBox* other) override;
  void endOverlap(eALBox* other) override;

  static constexpr int kVersionActorClass = 117;
  eString actorClass{"Hero"};

 private:
  ePivot* watchedActor(eALBox* other) const;
};

class eZone : public eNode {
 public:
  E_CLASS(eZone)
  E_HANDLER()

  struct Inside {
    ePivot* actor;  // an actor; not counted
    u8 mark;
  };

  // The reference point of an actor lies this far above its origin.
  static constexpr float kActorHeight = 50.0f;
  static int _InstanceCount;

  eZone();
  eZone(eZone& source, eCloner& cloner);
  ~eZone() override;

  void serialize(eArchive& ar) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* frame, bool moved) override;
  void restart(eAnimate* anim) override;
  // The sensor's bounds from the zone's shape under frame.
  virtual void updateALBox(const eSRP& frame) = 0;
  // p in the zone's frame.
  virtual bool pointInside(ePoint3& p) = 0;

  void addEnterAction(eAction& a) { enterActions.add(a); }
  void addLeaveAction(eAction& a) { leaveActions.add(a); }
  eActionTable& getEnterActions() { return enterActions; }
  eActionTable& getLeaveActions() { return leaveActions; }
  eALZoneSensor* getSensor() const;
  const eArray<Inside>& getInside() const { return inside; }
  void emptyInsideInfo() { inside.empty(); }

 protected:
  eActionTable enterActions;
  eActionTable leaveActions;
  eArray<Inside> inside;
};

class eBoxZone : public eZone {
 public:
  E_CLASS(eBoxZone)
  // The record supplies the box and the sensor.
  eBoxZone();
  // Named "Zone", drawn in the debug pass, with a sensor of class "Hero".
  explicit eBoxZone(const eBox3& box);
  eBoxZone(eBoxZone& source, eCloner& cloner) : eZone(source, cloner), box(source.box) {}
  eObject* clone(eCloner& cloner) override { return new eBoxZone(*this, cloner); }
  void serialize(eArchive& ar) override;
  void innerDraw(eDrawContext*) override {}
  void updateALBox(const eSRP& frame) override;
  // Bounds included.
  bool pointInside(ePoint3& p) override;

  eBox3 box{{0, 0, 0}, {0, 0, 0}};
};

extern u32 eZone_ClassID, eBoxZone_ClassID, eALZoneSensor_ClassID;

// What zone sensors need of the script runtime, set whole by it: the actors'
// class (Actor), which a sensor's record names as the class it watches.
struct eZoneLink {
  const eTypeInfo* actorType = nullptr;
};
const eZoneLink& zoneLink();
void setZoneLink(const eZoneLink& link);
E_LINK_TABLE(eZoneLink, zoneLink, setZoneLink, E_SLOT(actorType));
