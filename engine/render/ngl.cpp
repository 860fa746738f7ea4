#include "engine/render/ngl.h"

#include <cstring>
#include <iostream>

#include "engine/scene/eGeoSet.h"
#include "foundation/errors.h"
#include "foundation/platform/gcn_malloc.h"
#include "sdk/gx/gx.h"
#include "sdk/os/os.h"

int _DLTotalCount = 0;
int _DLTotalSize1 = 0;
int _DLTotalSize2 = 0;

namespace {

constexpr u32 kScratchSize = 0x20000;

GXColor _CC = {255, 255, 255, 255};

u8 toByte(float v) { return static_cast<u8>(v >= 0.0f ? (v > 1.0f ? 1.0f : v) * 255.0f : 0.0f); }

}  // namespace

void glColor3f(float r, float g, float b) { _CC = {toByte(r), toByte(g), toByte(b), 255}; }
void glColor3fv(const float* v) { glColor3f(v[0], v[1], v[2]); }
void glColor3ubv(const unsigned char* v) { _CC = {v[0], v[1], v[2], 255}; }
GXColor glCurrentColor() { return _CC; }

void toGXMtx(const eMatrix4& m, Mtx g) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) g[r][c] = m[c * 4 + r];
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
  eDList* handle = new eDList{nullptr, 0};
  void* scratch = OSAllocFromHeap(__OSCurrHeap, kScratchSize);
  if (!scratch) errorf("Failed to allocate %u bytes\n", kScratchSize);
  DCInvalidateRange(scratch, kScratchSize);
  GXBeginDisplayList(scratch, kScratchSize);
  if (gs->primType() == eGeoSet::kIndexedStrips) {
    const eGeoArray<u16>& strips = *gs->getStripArray();
    const u16* indices = gs->getIndexArray()->data;
    for (int s = 0, k = 0; s < strips.count; ++s) {
      GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, strips[s]);
      for (int j = 0; j < strips[s]; ++j) kickIndexedVertex(gs, indices[k++]);
    }
  } else {
    endc_drawIndices(gs);
  }
  const u32 size = GXEndDisplayList();
  if (size == 0 || size > kScratchSize)
    errorf("GXEndDisplayList() failed (TMP_SIZE=%i, _dlSize=%i, num tris=%i).", int(kScratchSize), int(size),
           gs->computeNumTris());
  handle->data = OSMem1Alloc(size);
  if (!handle->data) errorf("Failed to allocate %u bytes\n", size);
  std::memcpy(handle->data, scratch, size);
  DCFlushRange(handle->data, size);
  OSFreeToHeap(__OSCurrHeap, scratch);
  handle->size = size;
  ++_DLTotalCount;
  _DLTotalSize1 += static_cast<int>(size);
  return handle;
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
