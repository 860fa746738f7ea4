// Whether one test of an intersection action hit, when the action goes on
// to test more: current hit is cleared for the test and what earlier tests
// found is kept afterwards.
//
//   int r = kGoOn;
//   if (hitBy(*this, [&] { return eSphereIsectAction::isectActor(actor); }, r)) sendv(actor, "touch");
#pragma once
#include "engine/scene/collision/eIsectAction.h"

template <class Test>
bool hitBy(eIsectAction& action, Test test, int& result) {
  const u8 before = action.currentHit;
  action.currentHit = 0;
  result = test();
  const bool hit = action.currentHit;
  action.currentHit |= before;
  return hit;
}
