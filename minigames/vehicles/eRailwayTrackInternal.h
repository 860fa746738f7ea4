// What the files of the rail cart give each other. The class is split by
// concern:
//   eRailwayTrackPhysics.cpp      the class, its script interface and
//                                 lifecycle, the frame on the rails, the
//                                 rotation and the body pose;
//   eRailwayTrackOffRails.cpp     hazards and collision responses, holes,
//                                 the motion off the rails and after the
//                                 finish, and the respawn;
//   eRailwayTrackHints.cpp        the hint icons, the wheels and the
//                                 mining truck's surface check;
//   eRailwayTrackDrivenCarts.cpp  the Grebel cart and the dog's cart.
#pragma once
#include "engine/scene/collision/ePhysicProp.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"

namespace railwayTrack {

using P = ePhysicProp;

inline constexpr float kDeg = 3.14159265f / 180.0f;

// Zero stays zero.
inline ePoint3 unitOrZero(const ePoint3 &v) { return v.normalize(); }

inline bool isZero(const ePoint3 &v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Each angle brought into (-pi, pi].
inline ePoint3 wrapAngles(const ePoint3 &a) {
  return ePoint3(normalizeAngle(a.x), normalizeAngle(a.y), normalizeAngle(a.z));
}

} // namespace railwayTrack
