// The OpenGL-like immediate mode over GX for small dynamic drawings (2D quads,
// fonts, debug lines), the GX viewport of the split screen, and display lists
// of geo sets: compiled once per geo set (indices only, so the vertex arrays
// may change without recompiling) and replayed with the vertex descriptors and
// arrays current at the draw.
//
// Immediate mode: glBegin(GX primitive) → colour, texture-coordinate and
// vertex calls → glEnd, which sends the primitive. It sets no material, matrix
// or TEV state: callers bind a material and load the modelview first.
#pragma once
#include "foundation/eMatrix.h"
#include "foundation/ePoint.h"
#include "sdk/gx/gx.h"

class eGeoSet;

// ---- Immediate mode ----
constexpr int kMaxImmediateVertices = 256;  // per primitive; one more is fatal

void glBegin(int prim);
void glEnd();
// Components are clamped to 0 … 1 (NaN is 0).
void glColor4f(float r, float g, float b, float a);
void glColor3f(float r, float g, float b);
void glColor3fv(const float* v);
void glColor3ubv(const unsigned char* v);
void glColor4ub(u8 r, u8 g, u8 b, u8 a);
// The current colour (white until set).
GXColor glCurrentColor();
void glTexCoord2f(float s, float t);
void glVertex3f(float x, float y, float z);
void glVertex3fv(const float* v);
void glVertex2f(float x, float y);
// The rectangle with its origin at the bottom left of the window.
void glViewport(int x, int y, int w, int h);

// An engine matrix as GX takes it: 3 × 4 row-major, G[r][c] = M[c * 4 + r].
void toGXMtx(const eMatrix4& m, Mtx g);

// ---- Display lists ----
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
// Indexed strips: one strip primitive per strip; anything else through
// endc_drawIndices. An empty or overflowing list is fatal.
eDList* endc_compileTriSet(eGeoSet* gs);
void endc_drawTriSet(eDList* handle);
// Null is ignored.
void endc_deleteTriSet(eDList* handle);
// The display-list statistics line on the console.
void endc_info();

extern int _DLTotalCount;  // lists compiled
extern int _DLTotalSize1;  // their bytes
extern int _DLTotalSize2;  // printed, never increased

// The commands that draw sends, recorded into a MEM1 list of their exact size;
// an empty or overflowing list is fatal (the message names the triangle count).
constexpr u32 kDListScratchSize = 0x20000;
void* endc_beginList();                              // the scratch block, recording
eDList* endc_endList(void* scratch, int triangles);  // the copy of what was recorded
template <class Draw>
eDList* endc_compile(Draw draw, int triangles) {
  void* scratch = endc_beginList();
  draw();
  return endc_endList(scratch, triangles);
}
