// The view-cone test that aiming, targeting and cone-shaped effects share:
// whether one actor stands within another's view cone.
//
//   float yaw;
//   if (checkIfActorInCone(enemy, hero, 30, &yaw, 200)) ...  // 30 degrees each side
//
// The viewer looks along its minus Y turned by its world rotation. The yaw is
// the horizontal angle between that and the direction to the other actor, in
// degrees folded into 0..180, written to yawOut (when given) before any test;
// a yaw equal to maxYaw passes. The elevation of the direction (+90 straight
// up, -90 straight down; the yaw stands in for it when the other actor is
// straight above or below) is tested against maxPitch only when maxPitch is
// above 0.
#pragma once

class Actor;

bool checkIfActorInCone(Actor* viewer, Actor* other, float maxYaw, float* yawOut, float maxPitch);
