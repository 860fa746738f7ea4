#include "engine/render/ngl.h"

#include <cstring>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "foundation/errors.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/gle.h"
#include "sdk/os/os.h"

int _DLTotalCount = 0;
int _DLTotalSize1 = 0;
int _DLTotalSize2 = 0;

namespace {

int _PrimType = 0;
int _NumVerts = 0;
ePoint3 _CN{0.0f, 0.0f, 0.0f};  // nothing sets the normal
ePoint2 _CT{0.0f, 0.0f};
GXColor _CC = {255, 255, 255, 255};

ePoint3 _Points[kMaxImmediateVertices];
ePoint3 _Normals[kMaxImmediateVertices];
GXColor _Colors[kMaxImmediateVertices];
ePoint2 _TexCoords[kMaxImmediateVertices];

}  // namespace

void glBegin(int prim) {
  _PrimType = prim;
  _NumVerts = 0;
}

void glColor4f(float r, float g, float b, float a) { _CC = toGXColor01({r, g, b, a}); }
void glColor3f(float r, float g, float b) { glColor4f(r, g, b, 1.0f); }
void glColor3fv(const float* v) { glColor4f(v[0], v[1], v[2], 1.0f); }
void glColor3ubv(const unsigned char* v) { _CC = {v[0], v[1], v[2], 255}; }
void glColor4ub(u8 r, u8 g, u8 b, u8 a) { _CC = {r, g, b, a}; }
GXColor glCurrentColor() { return _CC; }
void glTexCoord2f(float s, float t) { _CT = {s, t}; }

void glVertex3f(float x, float y, float z) {
  if (_NumVerts == kMaxImmediateVertices)
    errorf("glVertex: more than %d vertices in one primitive.", kMaxImmediateVertices);
  _Points[_NumVerts] = {x, y, z};
  _Normals[_NumVerts] = _CN;
  _Colors[_NumVerts] = _CC;
  _TexCoords[_NumVerts] = _CT;
  ++_NumVerts;
}
void glVertex3fv(const float* v) { glVertex3f(v[0], v[1], v[2]); }
void glVertex2f(float x, float y) { glVertex3f(x, y, 0.0f); }

void glEnd() {
  GXClearVtxDesc();
  const struct {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
  } attrs[] = {{GX_VA_POS, GX_POS_XYZ, GX_F32},
               {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8},
               {GX_VA_TEX0, GX_TEX_ST, GX_F32},
               {GX_VA_NRM, GX_NRM_XYZ, GX_F32}};
  for (const auto& a : attrs) {
    GXSetVtxAttrFmt(GX_VTXFMT0, a.attr, a.cnt, a.type, 0);
    GXSetVtxDesc(a.attr, GX_DIRECT);
  }
  GXBegin(static_cast<GXPrimitive>(_PrimType), GX_VTXFMT0, static_cast<u16>(_NumVerts));
  for (int i = 0; i < _NumVerts; ++i) {
    const ePoint3 &p = _Points[i], &n = _Normals[i];
    const GXColor& c = _Colors[i];
    GXPosition3f32(p.x, p.y, p.z);
    GXNormal3f32(n.x, n.y, n.z);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXTexCoord2f32(_TexCoords[i].x, _TexCoords[i].y);
  }
  _PrimType = 0;
}

void glViewport(int x, int y, int w, int h) {
  const int top = gleWindowHeight() - h - y;
  GXSetViewport(static_cast<f32>(x), static_cast<f32>(top), static_cast<f32>(w), static_cast<f32>(h), 0.0f, 1.0f);
  GXSetScissor(static_cast<u32>(x), static_cast<u32>(top), static_cast<u32>(w), static_cast<u32>(h));
}

void toGXMtx(const eMatrix4& m, Mtx g) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) g[r][c] = m[c * 4 + r];
}

// ---- Display lists ----

void* endc_beginList() {
  void* scratch = OSAllocFromHeap(__OSCurrHeap, kDListScratchSize);
  if (!scratch) errorf("endc: no room for the %u-byte display-list scratch block.", kDListScratchSize);
  DCInvalidateRange(scratch, kDListScratchSize);
  GXBeginDisplayList(scratch, kDListScratchSize);
  return scratch;
}

eDList* endc_endList(void* scratch, int triangles) {
  const u32 size = GXEndDisplayList();
  if (size == 0 || size > kDListScratchSize)
    errorf("GXEndDisplayList() failed (TMP_SIZE=%i, _dlSize=%i, num tris=%i).", kDListScratchSize, size, triangles);
  eDList* list = new eDList{OSMem1Alloc(size), size};
  if (!list->data) errorf("endc: no room for a %u-byte display list.", size);
  std::memcpy(list->data, scratch, size);
  DCFlushRange(list->data, size);
  OSFreeToHeap(__OSCurrHeap, scratch);
  ++_DLTotalCount;
  _DLTotalSize1 += static_cast<int>(size);
  return list;
}

void kickIndexedVertex(eGeoSet* gs, int i) {
  const int copies = gs->getFlags() & eGeoSet::kColorClipFix ? 5 : 4;
  if (gs->getNumVerts() > 255)
    for (int k = 0; k < copies; ++k) GXPosition1x16(static_cast<u16>(i));
  else
    for (int k = 0; k < copies; ++k) GXPosition1x8(static_cast<u8>(i));
}

void endc_drawIndices(eGeoSet* gs) {
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(3 * gs->computeNumTris()));
  gs->forEachTri([gs](int a, int b, int c) {
    kickIndexedVertex(gs, a);
    kickIndexedVertex(gs, b);
    kickIndexedVertex(gs, c);
  });
}

eDList* endc_compileTriSet(eGeoSet* gs) {
  return endc_compile(
      [gs] {
        if (gs->primType() != eGeoSet::kIndexedStrips) return endc_drawIndices(gs);
        const eGeoArray<u16>& strips = *gs->getStripArray();
        const u16* indices = gs->getIndexArray()->data;
        for (int s = 0, k = 0; s < strips.count; ++s) {
          GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, strips[s]);
          for (int j = 0; j < strips[s]; ++j) kickIndexedVertex(gs, indices[k++]);
        }
      },
      gs->computeNumTris());
}

void endc_drawTriSet(eDList* handle) { GXCallDisplayList(handle->data, handle->size); }

void endc_deleteTriSet(eDList* handle) {
  if (!handle) return;
  if (handle->data) OSMem1Free(handle->data);
  delete handle;
}

void endc_info() {
  std::cout << "endc_info: _DLTotalCount = " << _DLTotalCount << ", _DLTotalSize1 = " << _DLTotalSize1
            << ", _DLTotalSize2 = " << _DLTotalSize2 << std::endl;
}
