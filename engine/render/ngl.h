// Display lists of geo sets: compiled once per geo set (indices only, so the
// vertex arrays may change without recompiling) and replayed with the vertex
// descriptors and arrays current at the draw.
#pragma once
#include "foundation/eMatrix.h"
#include "sdk/gx/gx.h"
#include "sdk/types.h"

class eGeoSet;

// A compiled list: its data in MEM1 and its size in bytes. The handle is the
// record's address; null is no list.
struct eDList {
  void* data;
  u32 size;
};

// One vertex of an indexed primitive: its index once per declared attribute
// (position, normal, colour 0, colour 1 with the colour-clip flag, texture
// coordinate 0), 8-bit for geo sets of at most 255 vertices, else 16-bit.
void kickIndexedVertex(eGeoSet* gs, int i);
// Every triangle of a geo set as one triangle list of indexed vertices.
void endc_drawIndices(eGeoSet* gs);
// Indexed strips: one strip primitive per strip; anything else one triangle list.
eDList* endc_compileTriSet(eGeoSet* gs);
void endc_drawTriSet(eDList* handle);
// Null is ignored.
void endc_deleteTriSet(eDList* handle);
// The display-list statistics line on the console.
void endc_info();

// An engine matrix as GX takes it: 3 x 4 row-major, G[r][c] = M[c * 4 + r].
void toGXMtx(const eMatrix4& m, Mtx g);

// The current colour of the immediate-mode layer (white until set).
void glColor3f(float r, float g, float b);
void glColor3fv(const float* v);
void glColor3ubv(const unsigned char* v);
GXColor glCurrentColor();

extern int _DLTotalCount;  // lists compiled
extern int _DLTotalSize1;  // their bytes
extern int _DLTotalSize2;  // printed, never increased
