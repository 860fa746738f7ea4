// Targeting helpers that aiming code, the HUD and scripts share.
//
// convert3DPointInto2DScreenSpace projects a world point through the current
// draw context's view (the matrix stack's base) and the scene projection
// (_ProjectionMatrix) onto the virtual 2D frame (ORTHO_W x ORTHO_H, y down):
// p becomes (ORTHO_W u, ORTHO_H v, 0), u and v being fractions of the screen
// from its left and top edges, and the answer is |u| <= margin and
// |v| <= margin. Points nearer than w = 100 are drawn towards the centre
// line: with w clamped to 1 .. 100 the screen position blends from
// (x / 100, -1) at w <= 1 to the true projection (x / w, y / w) at w >= 100;
// the divisor is never below 1. Without a draw context p stays and the answer
// is false.
//
//   ePoint3 p = actor->getWorldSRP().position;
//   if (convert3DPointInto2DScreenSpace(p, 0.95f)) drawMarker(p.x, p.y);
#pragma once
#include "foundation/ePoint.h"

bool convert3DPointInto2DScreenSpace(ePoint3& p, float margin);
