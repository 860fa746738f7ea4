// eTriMesh: the scene node that draws and collides as a triangle mesh. It
// holds one geo set (shared between copies until something must change it)
// and an optional modifier that rewrites the vertices before each draw. A
// mesh culls its box, lets the modifier run, binds the material once per
// texture pass, points GX at the geo set's arrays and replays the geo set's
// display list, which holds indices only.
#pragma once
#include "engine/scene/eGeoSet.h"

class eDrawContext;

// The vertex layout of every mesh draw: position, colour 0, colour 1 (with
// the colour-clip flag), texture coordinate 0 and normal, all indexed by one
// index (8-bit up to 255 vertices), over the geo set's arrays for the given
// texture pass. A missing array is stood in for by the positions.
void setGeoSetArrays(eGeoSet* gs, int pass);
