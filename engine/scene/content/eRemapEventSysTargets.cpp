#include "engine/scene/content/eRemapEventSysTargets.h"

#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/collision/eZone.h"

int eRemapEventSysTargets::action(eNode* node) {
  if (node->instanceOf(&eZone::_TypeInfo)) {
    eZone* z = static_cast<eZone*>(node);
    tables.add(&z->getEnterActions());
    tables.add(&z->getLeaveActions());
  } else if (node->instanceOf(&eTouchSensor::_TypeInfo)) {
    eTouchSensor* t = static_cast<eTouchSensor*>(node);
    for (int e = 0; e < eTouchSensor::kNumEvents; ++e) tables.add(&t->getTable(eTouchSensor::EventTypeEnum(e)));
  }
  return kContinue;
}
