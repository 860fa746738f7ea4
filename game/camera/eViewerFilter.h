// eViewerFilter: limits how fast the shown eye turns around the followed
// point: 10 degrees a frame, 90 during a turn behind the target; the distance
// follows at once. Angles step in 1/65536 of a turn, so a turn always takes
// the shorter way (170 to -170 degrees goes 20 degrees through 180).
//
//   eViewerFilter f;
//   f.restart(eye);                        // the next call takes its input
//   f.filter(shown, eye, lookAt, dt, fast);
//
// movef / moves: a moved towards b by step (b once within step); a negative
// step moves away from b; 0 keeps a. moves takes b - a in 16 bits.
#pragma once
#include "foundation/ePoint.h"

float movef(float a, float b, float step);
short moves(short a, short b, short step);

class eViewerFilter {
 public:
  void restart(const ePoint3&) { _first = true; }
  void filter(ePoint3& out, const ePoint3& in, const ePoint3& centre, float dt, bool fast);

  bool _first = true;
  float _dist = 0, _yaw = 0, _pitch = 0;  // yaw from +X towards +Y
};
