// The passes that prepare a loaded tree for drawing, and small walks over its
// meshes. The compile passes reach the nodes of actors' gadgets too
// (eTraverseAction2).
//
// compileScene(n) runs three passes over n, in order:
//   1. vertex colours: a mesh without a colour array (and with its
//      multi-matrix path on) gets one colour on every vertex: its material
//      state's diffuse colour, else the node colour (red in bits 0-7, green
//      8-15, blue 16-23) with alpha 1; each channel the byte of 255 x value;
//   2. materials: every geometry's material is uploaded; every
//      multi-transform finds its single materials;
//   3. display lists: every geometry compiles its own.
#pragma once
#include "foundation/ePoint.h"

class eGroup;
class eNode;

void compileScene(eNode* n);
// Pass 1 of compileScene alone; the colour argument has no effect.
void convertOverallColorToPerVertexColor(eNode* n, const ePoint4& colour);
// Every texture map without a palette is scaled down to at most w x h.
void scaleTextures(eGroup* g, int w, int h);
// Every mesh drops its index array.
void deindexGeometry(eNode* n);
// The triangles of every mesh of the subtree.
int computeNumTrisInSubScene(eNode* n);
