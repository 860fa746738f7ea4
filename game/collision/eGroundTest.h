// eGroundTest: the floor under a point, for gadgets that walk actors along
// paths and navigation meshes. It holds no state: each findFloor runs an
// eCheckGround from `height` above the point down to 100000 below it over
// the colliders overlapping the node's broadphase box.
//
//   eGroundTest::checkALBox(actor);          // at begin: fatal without a box
//   ePoint3 floor;
//   if (eGroundTest::findFloor(floor, p, 50, actor, 0)) ...  // else floor = p
//
// The floor found is the highest non-water surface below p.z + height; without
// one the result keeps the point's own height, not the raised start.
#pragma once
#include "foundation/ePoint.h"
#include "sdk/types.h"

class Actor;
class eNode;

class eGroundTest {
 public:
  // "eGroundTest needs eALBox." naming the actor and its script when the
  // actor has no broadphase box.
  static void checkALBox(Actor* actor);
  static bool findFloor(ePoint3& out, ePoint3 p, float height, eNode* node, unsigned int mask);
};
