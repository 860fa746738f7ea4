#include "game/world/viewCone.h"

#include <cmath>

#include "foundation/eGeom.h"
#include "script/runtime/Actor.h"

namespace {
}

bool checkIfActorInCone(Actor* viewer, Actor* other, float maxYaw, float* yawOut, float maxPitch) {
  const eSRP& from = viewer->getWorldSRP();
  const ePoint3 f = from.rotation * ePoint3(0.0f, -1.0f, 0.0f);
  const ePoint3 d = other->getWorldSRP().position - from.position;
  float yaw = std::fabs(kDegreesPerRadianFromPi * std::atan2(d.y, d.x) - kDegreesPerRadianFromPi * std::atan2(f.y, f.x));
  if (yaw > 180.0f) yaw = 360.0f - yaw;
  if (yawOut) *yawOut = yaw;
  if (yaw > maxYaw) return false;
  const ePoint3 u = d.normalize();
  const float h = length2D(u);
  const float elevation = h > 0.0001f ? kDegreesPerRadianFromPi * std::atan2(-h, u.z) + 90.0f : yaw;
  return !(std::fabs(elevation) > maxPitch && maxPitch > 0.0f);
}
