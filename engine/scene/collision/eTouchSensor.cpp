#include "engine/scene/collision/eTouchSensor.h"

#include "foundation/eArchive.h"
#include "foundation/eMsg.h"

E_REGISTER(eTouchSensor, eGroup, 0xff01);

const char* const eTouchSensor::_EventsName[kNumEvents] = {"touch", "untouch", "derid_stepped_onto",
                                                            "derid_stepped_out"};

eTouchSensor::eTouchSensor(eTouchSensor& source, eCloner& cloner) : eGroup(source, cloner) {
  for (int e = 0; e < kNumEvents; ++e) tables[e].cloneFrom(source.tables[e], cloner);
}

void eTouchSensor::serialize(eArchive& ar) {
  eGroup::serialize(ar);
  u32 n = kNumEvents;
  ar << n;
  if (ar.isLoading() && n > kNumEvents) ar.broken("touch sensor with %u action tables (at most %i).", n, kNumEvents);
  for (u32 e = 0; e < kNumEvents; ++e) {
    if (e < n)
      tables[e].serialize(ar);
    else
      tables[e].actions.empty();
  }
}

void eTouchSensor::restart(eAnimate* anim) {
  eGroup::restart(anim);
  for (eActionTable& t : tables) t.restart();
}

int eTouchSensor::exec(EventTypeEnum e, eMsg* msg) {
  tables[e].exec(this, msg->getSender());
  return 1;
}

int eTouchSensor::handler(eObject* self, eMsg* msg) {
  for (int e = 0; e < kNumEvents; ++e)
    if (msg->equals(_EventsName[e])) return static_cast<eTouchSensor*>(self)->exec(EventTypeEnum(e), msg);
  return eGroup::handler(self, msg);
}
