// Textured rectangles through the immediate mode, for menus, the HUD, the
// loading screen and the front end inside a 2D projection (beginOrtho2D).
// They draw with whatever material is bound (drawFullscreenMaterial binds
// one) and send no depth or matrix state of their own. A rectangle's corners
// go as one strip: top left, top right, bottom left, bottom right; a negative
// size mirrors it.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eRef.h"

class eMaterial;

// How the texture's corners lie on the rectangle: 0 as is, 1 mirrored
// vertically, 2 horizontally, 3 both; 4 and 6 repeat 0, 5 repeats 3, 7 repeats 2.
using eUVMapping = int;

void drawSprite2D(float x, float y, float w, float h);
void drawSprite2D(float x, float y, float w, float h, float s0, float t0, float s1, float t1);
// The colour and alpha stay current afterwards.
void drawTexturedAlphaRect(float x, float y, float w, float h, const ePoint3& colour, float alpha);
void drawTexturedAlphaRectUV(float x, float y, float w, float h, const ePoint3& colour, float alpha, eUVMapping m);
// The 2D frame covered by the material's map 0, whose useful part is 0.9375 × 0.53125 of it.
void drawFullscreenMaterial(eRef<eMaterial> m);
