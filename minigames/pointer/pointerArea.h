// The pointer games' drawing areas: where a pointer position (0..1 over the
// screen) falls in a rectangle of the ORTHO_W x ORTHO_H frame, as u, v in
// [0, 1] (clamped). A side of zero size (or a frame of none) maps to 0.
//
//   ePoint2 uv = areaPosition(eInputManager::getCursorPos(), drawPos, drawSize);
#pragma once
#include "foundation/ePoint.h"

ePoint2 areaPosition(const ePoint2& pointer, const ePoint2& drawPos, const ePoint2& drawSize);
