// eCameraResponder: a hook the follow camera offers its wanted eye after the
// deflectors and before the collision response. It leaves the eye as it is.
#pragma once
#include "foundation/ePoint.h"

class eALBox;

class eCameraResponder {
 public:
  void restart() { value = 0; }
  void process(eALBox*, float, ePoint3&, const ePoint3&, const ePoint3&, const ePoint3&, float) {}
  float value = 0;
};
