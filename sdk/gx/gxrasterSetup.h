// The rasteriser's shared pieces (gxraster.cpp): what a primitive's set-up
// reads of the state (Draw), vertices mapped to the screen, a set-up primitive
// (Command) and the triangle set-up, used both where primitives are drawn as
// they arrive and by the raster threads' queue (gxrasterQueue.h).
#pragma once
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "sdk/gx/gxpixel.h"

namespace gx::raster {

// Bit p set where the vertex lies outside clip plane p (near, far, then the
// guard band's four sides), or its distance is not a number.
int outcode(const Vtx& v);

// Sutherland-Hodgman: the triangle a b c cut by the planes in `crossed` (outcode
// bits). Returns the polygon left, n vertices of buf; its fan (0, i, i + 1)
// gives the triangles to draw.
using ClipBuffer = Vtx[2][12];
const Vtx* clipTriangle(const Vtx& a, const Vtx& b, const Vtx& c, int crossed, ClipBuffer& buf, int& n);

// ---- Screen mapping ----------------------------------------------------------------------
// What a primitive's set-up reads of the state, captured at beginPrimitives so
// that queued primitives are set up later, on the raster threads, as they would
// have been at once.
struct Rect {
  int x0, y0, x1, y1;  // inclusive
};

struct Draw {
  const Batch* batch;
  float vp[6];
  Rect scissor;
  u8 cull;
};


struct ScreenVtx {
  float x, y;       // pixels
  s64 fx, fy;       // 1/16 pixel
  float attrs[kMaxAttrs];
};



// A vertex as the screen mapping reads it: its clip position, the colours of
// the batch's channels (four floats each) and its texture coordinates (three).
struct VtxView {
  const float* clip;
  const float* clr;
  const float* tex;
};

inline VtxView viewOf(const Vtx& v) { return {v.clip, &v.clr[0][0], &v.tex[0][0]}; }

// The screen mapping in two steps, so that a triangle found facing away costs
// no attribute: first the position, depth and 1/w (false where the vertex has
// no screen form), then the colours and texture coordinates divided by w.
bool mapPosition(const float* clip, const Draw& d, ScreenVtx& o);
void mapAttributes(const VtxView& v, const Draw& d, ScreenVtx& o);

// Whether d draws the triangle v0 v1 v2, by its screen positions: 1 for a front
// face, -1 for a back face, 0 where it is dropped (culled or without area).
inline int facing(const Draw& d, const ScreenVtx& v0, const ScreenVtx& v1, const ScreenVtx& v2) {
  const s64 cross = (v1.fx - v0.fx) * (v2.fy - v0.fy) - (v2.fx - v0.fx) * (v1.fy - v0.fy);
  if (cross == 0) return 0;
  // Front faces run clockwise as seen (positive here, with y growing downwards).
  const bool front = cross > 0;
  if (d.cull == GX_CULL_ALL || (d.cull == GX_CULL_FRONT && front) || (d.cull == GX_CULL_BACK && !front)) return 0;
  return front ? 1 : -1;
}

// A vertex's screen form, made no further than its triangles need: the
// position first, the attributes once a triangle that faces the right way uses it.
struct MappedVtx {
  enum Made : u8 { kNothing, kOffScreen, kPosition, kAll };
  Made made;
  ScreenVtx screen;
};

// Maps the vertices of the triangle m (view(k) reads vertex k) as far as it
// needs, and returns its facing as facing() does; 0 also where a vertex has no
// screen form.
template <class View>
inline int mapTriangle(const Draw& d, MappedVtx* const m[3], const View& view) {
  for (int k = 0; k < 3; ++k) {
    if (m[k]->made == MappedVtx::kNothing)
      m[k]->made = mapPosition(view(k).clip, d, m[k]->screen) ? MappedVtx::kPosition : MappedVtx::kOffScreen;
    if (m[k]->made == MappedVtx::kOffScreen) return 0;
  }
  const int face = facing(d, m[0]->screen, m[1]->screen, m[2]->screen);
  if (face)
    for (int k = 0; k < 3; ++k)
      if (m[k]->made == MappedVtx::kPosition) {
        mapAttributes(view(k), d, m[k]->screen);
        m[k]->made = MappedVtx::kAll;
      }
  return face;
}

// A vertex of a triangle on its way to set-up. The triangles of a strip, fan or
// quad share their primitive's vertices through a VertexCache; those cut by
// clipping have their own.
struct SharedVtx {
  static constexpr u32 kNotStored = ~0u;
  const Vtx* v;
  int code;      // outcode
  u32 stored;    // more raster threads: the offset in the filling set's vertex store
  MappedVtx m;   // one raster thread
  void reset(const Vtx& of, int outcode) {
    v = &of;
    code = outcode;
    stored = kNotStored;
    m.made = MappedVtx::kNothing;
  }
};

// The shared vertices of the current primitive, keyed by address: they stay put
// and unchanged from one beginPrimitives to the next.
struct VertexCache {
  static constexpr int kSlots = 8;
  SharedVtx slots[kSlots];
  void clear() {
    for (SharedVtx& s : slots) s.v = nullptr;
  }
  void forgetStored() {
    for (SharedVtx& s : slots) s.stored = SharedVtx::kNotStored;
  }
  // The entry of v. taken holds the slots the triangle's other vertices hold: a
  // vertex whose slot one of them holds gets spare instead.
  SharedVtx& of(const Vtx& v, unsigned& taken, SharedVtx& spare) {
    const unsigned i = unsigned(reinterpret_cast<std::uintptr_t>(&v) / sizeof(Vtx) % kSlots);
    SharedVtx* e = &slots[i];
    if (e->v != &v) {
      if (taken >> i & 1) e = &spare;
      e->reset(v, outcode(v));
    }
    taken |= 1u << i;
    return *e;
  }
};

// ---- Drawing set-up primitives ---------------------------------------------------------
// A triangle ready to fill, or one fragment of a line or point.
struct Command {
  const Batch* batch;
  Rect box;        // pixels it may cover, within the scissor
  bool fragment;   // a single pixel at (box.x0, box.y0)
  // A queued triangle cut by clipping: the triangles it became, extraCount of
  // its chunk's extra commands from extraFirst (box and the rest unset).
  u32 extraFirst, extraCount;
  const float* attrs;  // triangles: base, ddx and ddy planes; fragments: the values
  s64 e[3], stepX[3], stepY[3];  // edge functions at the centre of (box.x0, box.y0)
};


// Fills the command's pixels inside clip; returns the pixels written.
int drawCommand(const Command& c, const Rect& clip);

// ---- Triangle set-up -----------------------------------------------------------------------
enum class SetUp { kEmpty, kReady };  // counted but covering nothing; c filled

// Sets up the triangle v0 v1 v2 that d draws facing `face`: its edge functions
// and box in c, its attribute planes in planes (3 * nAttrs floats).
[[gnu::always_inline]] inline SetUp setUpTriangle(const Draw& d, int face, const ScreenVtx& v0, const ScreenVtx& v1,
                                                  const ScreenVtx& v2, Command& c, float* planes) {
  const ScreenVtx* v[3] = {&v0, face > 0 ? &v1 : &v2, face > 0 ? &v2 : &v1};

  const Rect& r = d.scissor;
  const s64 minX = std::min({v0.fx, v1.fx, v2.fx}), maxX = std::max({v0.fx, v1.fx, v2.fx});
  const s64 minY = std::min({v0.fy, v1.fy, v2.fy}), maxY = std::max({v0.fy, v1.fy, v2.fy});
  const int x0 = int(std::max<s64>((minX - 8 + 15) >> 4, r.x0)), x1 = int(std::min<s64>((maxX - 8) >> 4, r.x1));
  const int y0 = int(std::max<s64>((minY - 8 + 15) >> 4, r.y0)), y1 = int(std::min<s64>((maxY - 8) >> 4, r.y1));
  if (x0 > x1 || y0 > y1) return SetUp::kEmpty;

  c.batch = d.batch;
  c.box = {x0, y0, x1, y1};
  c.fragment = false;
  c.extraCount = 0;
  // Edge functions at the first pixel centre, their steps and the top-left bias.
  const s64 px = s64(x0) * 16 + 8, py = s64(y0) * 16 + 8;
  for (int i = 0; i < 3; ++i) {
    const ScreenVtx& a = *v[i];
    const ScreenVtx& b = *v[(i + 1) % 3];
    const s64 dx = b.fx - a.fx, dy = b.fy - a.fy;
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    c.e[i] = dx * (py - a.fy) - dy * (px - a.fx) - (topLeft ? 0 : 1);
    c.stepX[i] = -dy * 16;
    c.stepY[i] = dx * 16;
  }

  // Attribute planes: value = base + ddx * x + ddy * y at pixel centres, four
  // attributes at a time by the operations one at a time would do; the last
  // four overlap the ones before where n is not a multiple of four.
  const int n = d.batch->nAttrs;
  float* base = planes;
  float* ddx = planes + n;
  float* ddy = planes + 2 * n;
  const ScreenVtx &a = *v[0], &b = *v[1], &e = *v[2];
  const float x10 = float(b.fx - a.fx) / 16.f, y10 = float(b.fy - a.fy) / 16.f;
  const float x20 = float(e.fx - a.fx) / 16.f, y20 = float(e.fy - a.fy) / 16.f;
  const float area = x10 * y20 - x20 * y10;
  const float ox = float(a.fx) / 16.f, oy = float(a.fy) / 16.f;
  if (n >= 4) {
    const __m128 vx10 = _mm_set1_ps(x10), vy10 = _mm_set1_ps(y10), vx20 = _mm_set1_ps(x20), vy20 = _mm_set1_ps(y20);
    const __m128 varea = _mm_set1_ps(area), vox = _mm_set1_ps(ox), voy = _mm_set1_ps(oy);
    for (int i = 0;; i += 4) {
      if (i > n - 4) i = n - 4;
      const __m128 a0 = _mm_loadu_ps(a.attrs + i);
      const __m128 d1 = _mm_sub_ps(_mm_loadu_ps(b.attrs + i), a0), d2 = _mm_sub_ps(_mm_loadu_ps(e.attrs + i), a0);
      const __m128 dx = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(d1, vy20), _mm_mul_ps(d2, vy10)), varea);
      const __m128 dy = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(d2, vx10), _mm_mul_ps(d1, vx20)), varea);
      _mm_storeu_ps(ddx + i, dx);
      _mm_storeu_ps(ddy + i, dy);
      _mm_storeu_ps(base + i, _mm_sub_ps(_mm_sub_ps(a0, _mm_mul_ps(dx, vox)), _mm_mul_ps(dy, voy)));
      if (i == n - 4) break;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const float a0 = a.attrs[i], d1 = b.attrs[i] - a0, d2 = e.attrs[i] - a0;
      ddx[i] = (d1 * y20 - d2 * y10) / area;
      ddy[i] = (d2 * x10 - d1 * x20) / area;
      base[i] = a0 - ddx[i] * ox - ddy[i] * oy;
    }
  }
  c.attrs = planes;
  return SetUp::kReady;
}

}  // namespace gx::raster
