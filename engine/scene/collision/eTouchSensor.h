// eTouchSensor: a group that turns contact messages coming up from its
// content into scripted actions. "touch" / "untouch" from the broadphase and
// the hero's stepping notices bubble up from the touched node (eNode routes
// them to the parent); the first sensor above runs that event's table with
// itself and the toucher.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/eAction.h"

class eTouchSensor : public eGroup {
 public:
  E_CLASS(eTouchSensor)
  E_HANDLER()

  enum EventTypeEnum { kTouch = 0, kUntouch = 1, kSteppedOnto = 2, kSteppedOut = 3, kNumEvents = 4 };
  static const char* const _EventsName[kNumEvents];

  eTouchSensor() = default;
  eTouchSensor(eTouchSensor& source, eCloner& cloner);
  eObject* clone(eCloner& cloner) override { return new eTouchSensor(*this, cloner); }
  // The group, then the count (4) and the tables; a record with fewer
  // empties the rest, one with more is refused.
  void serialize(eArchive& ar) override;
  void restart(eAnimate* anim) override;

  // Runs table e with the sensor and the message's sender.
  int exec(EventTypeEnum e, eMsg* msg);
  eActionTable& getTable(EventTypeEnum e) { return tables[e]; }

 private:
  eActionTable tables[kNumEvents];
};

extern u32 eTouchSensor_ClassID;
