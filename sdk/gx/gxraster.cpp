// The rasteriser: clipping, triangle, line and point scan conversion, and the
// queue of set-up primitives that a small pool of threads draws tile by tile.
//
// Screen positions are snapped to 1/16 pixel and triangles are filled with
// integer edge functions under the top-left rule, sampling at pixel centres;
// each row is walked over the exact span its edges cover. Attributes are planes
// evaluated at every pixel centre from the same base, so a pixel's value does
// not depend on where a walk starts. With one raster thread primitives are drawn
// as they arrive. With more, the calling thread files triangle primitives'
// decoded vertices, or clips other primitives and files their transformed
// vertices; the raster threads transform and clip the former, set them all up,
// bin them by tile and draw them:
// each tile by one thread, its primitives in submission order, so every pixel
// sees the same sequence of writes and the pictures are the same for any thread
// count.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <emmintrin.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "sdk/gx/gxGovernor.h"
#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxpixel.h"
#include "sdk/gx/gxtransform.h"
#include "sdk/host/host.h"

namespace gx {
namespace {

// ---- Phase counters -----------------------------------------------------------------
// Nanoseconds each phase took, summed over threads (GXHostRasterTimes): counted
// once they were first asked for.
bool gTimePhases = false;
struct Phases {
  std::atomic<u64> callerWait{0}, setUp{0}, tiles{0}, setUpWait{0}, sets{0}, jobs{0};
};
Phases& phases() {
  static Phases p;
  return p;
}
inline u64 nowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return u64(t.tv_sec) * 1000000000u + u64(t.tv_nsec);
}
// The time now where phases are timed, else 0.
inline u64 phaseStart() { return gTimePhases ? nowNs() : 0; }
inline void addNs(std::atomic<u64>& to, u64 since) {
  if (since) to.fetch_add(nowNs() - since, std::memory_order_relaxed);
}

constexpr float kGuard = 8.f;  // clip x and y at eight times the viewport's half size

// ---- Clipping --------------------------------------------------------------------------
float planeDist(const Vtx& v, int plane) {
  const float* c = v.clip;
  switch (plane) {
    case 0: return c[2] + c[3];  // near: z >= -w
    case 1: return -c[2];        // far: z <= 0
    case 2: return kGuard * c[3] - c[0];
    case 3: return kGuard * c[3] + c[0];
    case 4: return kGuard * c[3] - c[1];
    default: return kGuard * c[3] + c[1];
  }
}

// Bit p set where planeDist(v, p) is below zero or not a number, the six
// distances taken four at a time: the sums and differences planeDist forms,
// with the far plane's -z as 0 + -z (which differs from it only in the sign of
// a zero).
int outcode(const Vtx& v) {
  const __m128 c = _mm_loadu_ps(v.clip);  // x y z w
  const __m128 w = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 gw = _mm_mul_ps(_mm_set1_ps(kGuard), w);
  const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, -1));
  const __m128 flip = _mm_setr_ps(0.f, -0.f, -0.f, 0.f);
  // z + w, 0 - z, gw - x, gw + x
  const __m128 near = _mm_add_ps(_mm_and_ps(_mm_shuffle_ps(w, gw, _MM_SHUFFLE(3, 3, 3, 3)), keep),
                                 _mm_xor_ps(_mm_shuffle_ps(c, c, _MM_SHUFFLE(0, 0, 2, 2)), flip));
  // gw - y, gw + y
  const __m128 side = _mm_add_ps(gw, _mm_xor_ps(_mm_shuffle_ps(c, c, _MM_SHUFFLE(1, 1, 1, 1)), _mm_setr_ps(-0.f, 0.f, -0.f, 0.f)));
  const __m128 zero = _mm_setzero_ps();
  return _mm_movemask_ps(_mm_cmpnge_ps(near, zero)) | (_mm_movemask_ps(_mm_cmpnge_ps(side, zero)) & 3) << 4;
}

Vtx lerp(const Vtx& a, const Vtx& b, float t) {
  static_assert(sizeof(Vtx) % sizeof(float) == 0);
  constexpr int n = sizeof(Vtx) / sizeof(float);
  float fa[n], fb[n], fr[n];
  std::memcpy(fa, &a, sizeof a);
  std::memcpy(fb, &b, sizeof b);
  for (int i = 0; i < n; ++i) fr[i] = fa[i] + (fb[i] - fa[i]) * t;
  Vtx r;
  std::memcpy(&r, fr, sizeof r);
  return r;
}

// Sutherland-Hodgman: the triangle a b c cut by the planes in `crossed` (outcode
// bits). Returns the polygon left, n vertices of buf; its fan (0, i, i + 1)
// gives the triangles to draw.
using ClipBuffer = Vtx[2][12];
const Vtx* clipTriangle(const Vtx& a, const Vtx& b, const Vtx& c, int crossed, ClipBuffer& buf, int& n) {
  n = 3;
  buf[0][0] = a;
  buf[0][1] = b;
  buf[0][2] = c;
  int cur = 0;
  for (int p = 0; p < 6 && n >= 3; ++p) {
    if (!(crossed & (1 << p))) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vtx& u = buf[cur][i];
      const Vtx& w = buf[cur][(i + 1) % n];
      float du = planeDist(u, p), dw = planeDist(w, p);
      if (du >= 0) buf[cur ^ 1][m++] = u;
      if ((du >= 0) != (dw >= 0) && m < 12) buf[cur ^ 1][m++] = lerp(u, w, du / (du - dw));
    }
    cur ^= 1;
    n = m;
  }
  return buf[cur];
}

// Calls draw(a, b, c) for each triangle of a GX_QUADS, GX_TRIANGLES,
// GX_TRIANGLESTRIP or GX_TRIANGLEFAN primitive of n vertices, in order: odd
// triangles of a strip swap their first two vertices, so that every triangle
// keeps the winding of the first.
template <class Draw3>
void forEachTriangle(u8 kind, int n, Draw3&& draw) {
  switch (kind) {
    case GX_QUADS:
      for (int i = 0; i + 3 < n; i += 4) {
        draw(i, i + 1, i + 2);
        draw(i, i + 2, i + 3);
      }
      break;
    case GX_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) draw(i, i + 1, i + 2);
      break;
    case GX_TRIANGLESTRIP:
      for (int i = 0; i + 2 < n; ++i) {
        if (i & 1)
          draw(i + 1, i, i + 2);
        else
          draw(i, i + 1, i + 2);
      }
      break;
    case GX_TRIANGLEFAN:
      for (int i = 1; i + 1 < n; ++i) draw(0, i, i + 1);
      break;
  }
}

// The triangles forEachTriangle gives.
int triangleCount(u8 kind, int n) {
  switch (kind) {
    case GX_QUADS: return n / 4 * 2;
    case GX_TRIANGLES: return n / 3;
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN: return std::max(n - 2, 0);
    default: return 0;
  }
}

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

Rect scissorRect() {
  const State& s = state();
  return {std::max(s.scissor[0], 0), std::max(s.scissor[1], 0),
          std::min(s.scissor[0] + s.scissor[2], kEfbWidth) - 1, std::min(s.scissor[1] + s.scissor[3], kEfbHeight) - 1};
}

Draw currentDraw(const Batch* b) {
  const State& s = state();
  Draw d{};
  d.batch = b;
  std::copy(s.vp, s.vp + 6, d.vp);
  d.scissor = scissorRect();
  d.cull = s.cull;
  return d;
}

bool inside(const Rect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

struct ScreenVtx {
  float x, y;       // pixels
  s64 fx, fy;       // 1/16 pixel
  float attrs[kMaxAttrs];
};

// std::lround without the library call, for |v| < 2^62.
inline s64 roundHalfAway(float v) {
  const s64 i = s64(v);
  const float frac = v - float(i);  // exact: float(i) is v truncated
  return frac >= 0.5f ? i + 1 : frac <= -0.5f ? i - 1 : i;
}

// A vertex as the screen mapping reads it: its clip position, the colours of
// the batch's channels (four floats each) and its texture coordinates (three).
struct VtxView {
  const float* clip;
  const float* clr;
  const float* tex;
};

VtxView viewOf(const Vtx& v) { return {v.clip, &v.clr[0][0], &v.tex[0][0]}; }

// The screen mapping in two steps, so that a triangle found facing away costs
// no attribute: first the position, depth and 1/w (false where the vertex has
// no screen form), then the colours and texture coordinates divided by w.
bool mapPosition(const float* clip, const Draw& d, ScreenVtx& o) {
  if (!(clip[3] > 0.f)) return false;
  const float iw = 1.f / clip[3];
  o.x = d.vp[0] + d.vp[2] * 0.5f * (1.f + clip[0] * iw);
  o.y = d.vp[1] + d.vp[3] * 0.5f * (1.f - clip[1] * iw);
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || std::fabs(o.x) > 1e6f || std::fabs(o.y) > 1e6f) return false;
  o.fx = roundHalfAway(o.x * 16.f);
  o.fy = roundHalfAway(o.y * 16.f);
  o.attrs[0] = d.vp[5] + clip[2] * iw * (d.vp[5] - d.vp[4]);
  o.attrs[1] = iw;
  return true;
}

// out[i] = in[i] * k for i below n, four at a time.
inline void scaleRun(const float* in, int n, float k, float* out) {
  const __m128 kk = _mm_set1_ps(k);
  int i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, _mm_mul_ps(_mm_loadu_ps(in + i), kk));
  for (; i < n; ++i) out[i] = in[i] * k;
}

void mapAttributes(const VtxView& v, const Draw& d, ScreenVtx& o) {
  const Batch& b = *d.batch;
  const float iw = o.attrs[1];
  scaleRun(v.clr, 4 * b.nChans, iw, o.attrs + 2);
  scaleRun(v.tex, 3 * b.nTex, iw, o.attrs + 2 + 4 * b.nChans);
}

bool toScreen(const VtxView& v, const Draw& d, ScreenVtx& o) {
  if (!mapPosition(v.clip, d, o)) return false;
  mapAttributes(v, d, o);
  return true;
}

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

// floor(a / b) for b > 0.
inline s64 floorDiv(s64 a, s64 b) {
  const s64 q = a / b;
  return q - (a % b < 0 ? 1 : 0);
}

// floor(n / d) for d > 0 as n moves by a fixed step from row to row: the
// quotient and remainder carried along, with no division per row.
struct RowQuotient {
  s64 q, r, d, dq, dr;  // n = q * d + r with 0 <= r < d; step = dq * d + dr likewise
  RowQuotient(s64 n, s64 den, s64 step) : d(den) {
    q = floorDiv(n, d);
    r = n - q * d;
    dq = floorDiv(step, d);
    dr = step - dq * d;
  }
  // Without a branch: the carry is taken about every other row, unpredictably.
  void next() {
    q += dq;
    r += dr;
    const s64 carry = r >= d;
    q += carry;
    r -= d & -carry;
  }
};

// Three RowQuotients stepped together: the remainders in SSE2 lanes, the
// quotients as they are. For denominators under 2^30, so that a remainder plus
// its step stays under 2^31.
struct RowQuotients {
  static constexpr s64 kLimit = s64(1) << 30;
  __m128i r, d, dr;
  s64 q[3], dq[3];
  explicit RowQuotients(const RowQuotient (&b)[3]) {
    r = _mm_set_epi32(0, int(b[2].r), int(b[1].r), int(b[0].r));
    d = _mm_set_epi32(1, int(b[2].d), int(b[1].d), int(b[0].d));
    dr = _mm_set_epi32(0, int(b[2].dr), int(b[1].dr), int(b[0].dr));
    for (int i = 0; i < 3; ++i) {
      q[i] = b[i].q;
      dq[i] = b[i].dq;
    }
  }
  static bool fit(const RowQuotient (&b)[3]) { return b[0].d < kLimit && b[1].d < kLimit && b[2].d < kLimit; }
  void next() {
    r = _mm_add_epi32(r, dr);
    const __m128i below = _mm_cmpgt_epi32(d, r);  // no carry
    r = _mm_sub_epi32(r, _mm_andnot_si128(below, d));
    const int carry = ~_mm_movemask_ps(_mm_castsi128_ps(below));
    for (int i = 0; i < 3; ++i) q[i] += dq[i] + (carry >> i & 1);
  }
};

// The same over RowQuotients of any size.
struct WideRowQuotients {
  RowQuotient b[3];
  s64 q[3];
  explicit WideRowQuotients(const RowQuotient (&from)[3]) : b{from[0], from[1], from[2]} {
    for (int i = 0; i < 3; ++i) q[i] = b[i].q;
  }
  void next() {
    for (int i = 0; i < 3; ++i) {
      b[i].next();
      q[i] = b[i].q;
    }
  }
};

// Fills rows y0 .. y1 of a triangle between columns cx0 and cx1 and the edges'
// bounds: bound[0 .. kLower - 1] lower ones, the rest upper ones, stepped by
// Steps (RowQuotients or WideRowQuotients). The rows' spans go to the pixel
// routine eight pixels at a time, packed one after the other whatever rows they
// lie on. Returns the pixels written.
template <int kLower, class Steps>
int fillRows(const Command& c, const RowQuotient (&bounds)[3], int cx0, int cx1, int y0, int y1) {
  const Batch& b = *c.batch;
  Steps bound(bounds);
  Fragments f;
  int written = 0;
  for (int y = y0; y <= y1; ++y) {
    s64 kmin = cx0 - c.box.x0, kmax = cx1 - c.box.x0;
    for (int i = 0; i < 3; ++i) {
      if (i < kLower)
        kmin = std::max(kmin, bound.q[i]);
      else
        kmax = std::min(kmax, bound.q[i]);
    }
    bound.next();
    if (kmin > kmax) continue;
    int x = c.box.x0 + int(kmin);
    const int xe = c.box.x0 + int(kmax);
    for (;;) {
      const int n = std::min(xe - x + 1, Fragments::kLanes - f.count);
      f.add(x, n, y);
      x += n;
      if (f.count == Fragments::kLanes) {
        written += b.shade(b, f, c.attrs, true);
        f.clear();
      }
      if (x > xe) break;
    }
  }
  if (f.count) {
    f.pad();
    written += b.shade(b, f, c.attrs, true);
  }
  return written;
}

// Fills the triangle's pixels inside clip; returns the pixels written.
int fillTriangle(const Command& c, const Rect& clip) {
  s64 ylo = std::max(c.box.y0, clip.y0), yhi = std::min(c.box.y1, clip.y1);
  const int cx0 = std::max(c.box.x0, clip.x0), cx1 = std::min(c.box.x1, clip.x1);
  // Edge i holds at x = box.x0 + k on row y where e + k * stepX >= 0: for a
  // positive step from k = ceil(-e / stepX) on (a lower bound), for a negative
  // one up to k = floor(e / -stepX) (an upper bound). An edge with a zero step
  // holds on whole rows, those where e >= 0: it narrows the rows instead.
  for (int i = 0; i < 3; ++i) {
    if (c.stepX[i] != 0) continue;
    const s64 e = c.e[i] + (ylo - c.box.y0) * c.stepY[i], step = c.stepY[i];
    if (step > 0)
      ylo += std::max<s64>(-floorDiv(e, step), 0);
    else if (step < 0)
      yhi = std::min(yhi, ylo + floorDiv(e, -step));
    else if (e < 0)
      return 0;
  }
  if (ylo > yhi || cx0 > cx1) return 0;
  const int y0 = int(ylo), y1 = int(yhi);
  // The other edges' bounds, the lower ones first, carried from row to row; a
  // slot left over holds no bound.
  const s64 dy0 = y0 - c.box.y0;
  RowQuotient bound[3] = {{INT32_MAX, 1, 0}, {INT32_MAX, 1, 0}, {INT32_MAX, 1, 0}};
  int nLower = 0, n = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 3; ++i) {
      const s64 e = c.e[i] + dy0 * c.stepY[i], step = c.stepX[i];
      if (pass == 0 && step > 0)
        bound[n++] = RowQuotient(step - 1 - e, step, -c.stepY[i]);
      else if (pass == 1 && step < 0)
        bound[n++] = RowQuotient(e, -step, c.stepY[i]);
      if (pass == 0) nLower = n;
    }
  if (RowQuotients::fit(bound)) {
    switch (nLower) {
      case 0: return fillRows<0, RowQuotients>(c, bound, cx0, cx1, y0, y1);
      case 1: return fillRows<1, RowQuotients>(c, bound, cx0, cx1, y0, y1);
      case 2: return fillRows<2, RowQuotients>(c, bound, cx0, cx1, y0, y1);
      default: return fillRows<3, RowQuotients>(c, bound, cx0, cx1, y0, y1);
    }
  }
  switch (nLower) {
    case 0: return fillRows<0, WideRowQuotients>(c, bound, cx0, cx1, y0, y1);
    case 1: return fillRows<1, WideRowQuotients>(c, bound, cx0, cx1, y0, y1);
    case 2: return fillRows<2, WideRowQuotients>(c, bound, cx0, cx1, y0, y1);
    default: return fillRows<3, WideRowQuotients>(c, bound, cx0, cx1, y0, y1);
  }
}

int drawCommand(const Command& c, const Rect& clip) {
  if (!c.fragment) return fillTriangle(c, clip);
  const int x = c.box.x0, y = c.box.y0;
  if (!inside(clip, x, y)) return 0;
  Fragments f;
  f.add(x, 1, y);
  f.pad();
  return c.batch->shade(*c.batch, f, c.attrs, false);
}

// The time (ns, summed over threads) raster threads spent waiting for one
// another since the last display copy, and the time they spent running items
// (those waits included): the governor's sign of a busy machine.
std::atomic<u64> gWaited{0}, gBusy{0};

// Whether a stamp that only grows (and wraps) has reached `stamp`.
inline bool reached(u32 seen, u32 stamp) { return s32(seen - stamp) >= 0; }

// Waits until a stamp reaches `stamp`: what it waits for is short, so it spins
// a little, then sleeps, since on a busy machine the thread it waits for may be
// waiting for a core. The waiting ends with an acquire of what was written
// before the stamp; the time waited is returned and counted for the governor
// (gWaited), and as waiting for set-up where phases are timed. A stamp
// may have gone past: a set handed over later may have marked an empty tile
// drawn while a straggler of the set before it still looked for its older
// stamp. Stamps are stored sequentially consistent before notify_all:
// notify_all skips the wake-up where it sees no sleeper, and a release store
// could still sit in the store buffer while it looks, the sleeper then reading
// the old stamp and sleeping for good.
u64 awaitStamp(const std::atomic<u32>& at, u32 stamp) {
  constexpr int kSpin = 4000;  // pauses before it sleeps
  if (reached(at.load(std::memory_order_acquire), stamp)) return 0;
  const u64 t0 = nowNs();
  for (int spins = 0;; ++spins) {
    const u32 seen = at.load(std::memory_order_acquire);
    if (reached(seen, stamp)) break;
    if (spins < kSpin)
      __builtin_ia32_pause();
    else
      at.wait(seen, std::memory_order_acquire);
  }
  const u64 waited = nowNs() - t0;
  gWaited.fetch_add(waited, std::memory_order_relaxed);
  if (gTimePhases) phases().setUpWait.fetch_add(waited, std::memory_order_relaxed);
  return waited;
}

// ---- The pool -------------------------------------------------------------------------
// threads - 1 workers, of which the first limit - 1 take part (the rest sleep
// until the limit rises again). start() hands them a job and returns; wait()
// helps with what is left and returns once every item has been run. A worker
// that wakes late finds nothing left and sleeps again: nobody waits for it,
// which matters on a busy machine where a woken thread may wait long for a core.
// start() wakes the first worker and each woken worker the next while items are
// left, so that the submitting thread pays for one wake-up, not one per worker.
// One job may wait behind the one being claimed: the threads take it up once
// every item of that one is claimed, while its last items still run, and each
// job counts its own unfinished items. So the submitting thread hands over and
// goes back to its own work instead of drawing until the threads can take more.
class Pool {
 public:
  struct Job {
    void (*run)(void* data, int index);
    void* data;
    int count;
    std::atomic<int>* left;  // items not finished yet; start() sets it to count
  };

  explicit Pool(int threads)
      : owner_(getpid()), wakes_(std::make_unique<std::condition_variable[]>(std::size_t(threads))), limit_(threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i - 1); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    for (std::size_t i = 0; i < workers_.size(); ++i) wakes_[i].notify_all();
    for (std::thread& t : workers_) t.join();
  }
  int size() const { return int(workers_.size()) + 1; }
  // Threads that take part from the next job on, the caller's included.
  void setLimit(int threads) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (threads == limit_) return;
      limit_ = threads;
    }
    for (std::size_t i = 0; i < workers_.size(); ++i) wakes_[i].notify_all();
  }
  std::atomic<int>& left() { return left_; }
  // A pool inherited through fork() has no threads behind it.
  bool ours() const { return owner_ == getpid(); }

  // Starts the job, or queues it behind the one being claimed. At most one job
  // waits: the caller checks pending() first.
  void start(const Job& job) {
    phases().jobs.fetch_add(1, std::memory_order_relaxed);
    job.left->store(job.count);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!exhausted()) {
        pending_ = job;
        hasPending_.store(true);
        return;  // taken up by whoever claims the last item before it
      }
      installLocked(job);
    }
    if (!workers_.empty()) wakes_[0].notify_one();
  }

  // A job waits behind the one being claimed.
  bool pending() const { return hasPending_.load(); }

  // Every item of every job handed over has been claimed: the next may start
  // at once (its items run while the last of these finish).
  bool claimed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !hasPending_.load(std::memory_order_relaxed) && exhausted();
  }

  // Runs items until every one of the jobs handed over is claimed.
  void help() { take(); }
  // Runs items of the job being claimed until the one waiting starts.
  void helpUntilStarted() {
    while (hasPending_.load()) {
      Job job;
      u32 gen;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!hasPending_.load()) return;
        job = job_;
        gen = generation_;
      }
      take(job, gen);
      promote();
    }
  }

  // Helps, then waits until every item of the last job has run.
  void wait() {
    help();
    std::atomic<int>* left;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      left = job_.left;
    }
    finish(*left);
  }

  // Waits until every item of the job that counts its unfinished items in left
  // has run. The time waited counts for the governor as waiting for others.
  void finish(const std::atomic<int>& left) {
    if (left.load() == 0) return;
    const u64 t0 = nowNs();
    for (int i = 0; i < kSpin && left.load() != 0; ++i) __builtin_ia32_pause();
    if (left.load() != 0) {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return left.load() == 0; });
    }
    const u64 waited = nowNs() - t0;
    gWaited.fetch_add(waited, std::memory_order_relaxed);
    gBusy.fetch_add(waited, std::memory_order_relaxed);
  }

 private:
  // Under the lock.
  bool exhausted() const {
    const u64 c = claim_.load(std::memory_order_relaxed);
    return u32(c >> 32) != generation_ || int(u32(c)) >= job_.count;
  }

  void installLocked(const Job& job) {
    job_ = job;
    ++generation_;
    claim_.store(u64(generation_) << 32);
    posted_.store(generation_, std::memory_order_release);
  }

  // The job being claimed has no item left: the waiting one starts, and the
  // sleeping workers are woken for it. Returns whether one did.
  bool promote() {
    if (!hasPending_.load()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!hasPending_.load() || !exhausted()) return hasPending_.load();
      installLocked(pending_);
      hasPending_.store(false);
    }
    if (!workers_.empty()) wakes_[0].notify_one();
    return true;
  }

  // Runs items of the job being claimed, and of the one waiting behind it,
  // while any is left. The claim word holds the generation above the next
  // index, so a thread holding an older job never takes an item of a newer one.
  void take() {
    for (;;) {
      Job job;
      u32 gen;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        job = job_;
        gen = generation_;
      }
      take(job, gen);
      if (!promote()) return;
    }
  }
  void take(const Job& job, u32 gen) {
    u64 c = claim_.load();
    while (u32(c >> 32) == gen && int(u32(c)) < job.count) {
      if (!claim_.compare_exchange_weak(c, c + 1)) continue;
      const u64 t0 = nowNs();
      job.run(job.data, int(u32(c)));
      gBusy.fetch_add(nowNs() - t0, std::memory_order_relaxed);
      if (job.left->fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();  // the caller may wait for this job or the one after
      }
      c = claim_.load();
    }
  }

  // Worker i takes part while i + 1 < limit_.
  void work(int i) {
    u32 seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    const auto takesPart = [&] { return i + 1 < limit_; };
    for (;;) {
      if (generation_ == seen && !stop_ && takesPart()) {
        // The next set usually follows soon: waking a sleeping thread costs more
        // than a short spin.
        lock.unlock();
        for (int k = 0; k < kSpin && posted_.load(std::memory_order_acquire) == seen; ++k) __builtin_ia32_pause();
        lock.lock();
      }
      wakes_[i].wait(lock, [&] { return stop_ || (generation_ != seen && takesPart()); });
      if (stop_) return;
      seen = generation_;
      Job job = job_;
      const bool next = i + 1 < int(workers_.size()) && i + 2 < limit_;
      lock.unlock();
      if (next && int(u32(claim_.load())) < job.count) wakes_[i + 1].notify_one();
      for (;;) {
        take(job, seen);
        if (!promote()) break;
        lock.lock();
        seen = generation_;
        job = job_;
        lock.unlock();
        if (next && int(u32(claim_.load())) < job.count) wakes_[i + 1].notify_one();
      }
      lock.lock();
    }
  }

  // Pauses a thread spins for the next job, or for the last items of one,
  // before it sleeps: some tens of microseconds.
  static constexpr int kSpin = 2000;

  const pid_t owner_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::unique_ptr<std::condition_variable[]> wakes_;  // one per worker
  std::condition_variable done_;
  int limit_;
  Job job_{nullptr, nullptr, 0, &left_};
  Job pending_{nullptr, nullptr, 0, &left_};
  u32 generation_ = 0;
  bool stop_ = false;
  // Each on its own cache line: every item claims and finishes, and sleeping
  // workers' spins read posted_.
  alignas(64) std::atomic<u64> claim_{0};
  alignas(64) std::atomic<int> left_{0};  // runOnRasterThreads' jobs
  alignas(64) std::atomic<u32> posted_{0};  // generation_, read without the lock
  std::atomic<bool> hasPending_{false};
};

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

// ---- The queue ---------------------------------------------------------------------------
// Sets of work: while the raster threads draw one, the calling thread files
// primitives into another. The caller only copies vertices (and clips those it
// transforms); the threads set the primitives up, a chunk of them each, and
// draw the tiles, each chunk as soon as it is set up.
// Each chunk records which of its primitives touch each tile, and a tile draws
// the chunks in order, so every tile still sees its primitives in submission
// order. The next set starts while the last tiles of the one before are drawn,
// each of its tiles after the same tile of the set before.
constexpr std::size_t kBlockFloats = 1 << 16;
constexpr int kChunk = 64;               // primitives per set-up item: one bit each in a tile's mask
// A set goes to the threads once it holds kSetPrims, or kEagerPrims when the
// threads have claimed every item they were given: they are kept busy, and
// what is left to draw after submission ends stays short. While a set already
// waits for them the caller goes on filing, up to kMostPrims, rather than
// drawing.
constexpr std::size_t kSetPrims = 4096, kEagerPrims = 512, kMostPrims = 4 * kSetPrims;
// Work too small to be worth waking the threads for: sets of at most
// kSmallPrims whose boxes cover fewer than kSmallWork pixels are drawn by the
// caller, as are jobs of fewer than kSmallWork pixels (runOnRasterThreads).
constexpr std::size_t kSmallPrims = 4 * kChunk, kSmallWork = 16384;
constexpr u32 kPreparedPrim = ~0u;       // a Prim whose command the caller filled (a fragment)
constexpr u32 kGroupPrim = 1u << 31;     // a Prim of a Group: the rest of `draw` is the group's index
constexpr int kGroupMinVertices = 16;    // fewer under a new transform are transformed by the caller

// A growing array of trivially copyable T whose new slots are left unset: what
// the caller files per primitive costs no more than its writes.
template <typename T>
struct Store {
  std::unique_ptr<T[]> data;
  std::size_t size = 0, capacity = 0;
  // Room for n more, written by the caller.
  T* add(std::size_t n) {
    if (size + n > capacity) {
      capacity = std::max(2 * capacity, size + n + 1024);
      std::unique_ptr<T[]> bigger(new T[capacity]);
      std::copy(data.get(), data.get() + size, bigger.get());
      data = std::move(bigger);
    }
    T* p = data.get() + size;
    size += n;
    return p;
  }
  T& operator[](std::size_t i) { return data[i]; }
  const T& operator[](std::size_t i) const { return data[i]; }
};

// A primitive as the caller files it: the Draw it belongs to and the offsets of
// its vertices in the set's vertex store (clip position, colours, texture
// coordinates, as the Draw's batch has them); or, for a triangle of a Group
// (draw holding kGroupPrim and the group), its vertices' indices in the group.
struct Prim {
  u32 draw;
  u32 v[3];
};

// A triangle primitive filed untransformed (queueTriangles): its vertices'
// decoded run columns lie in the set's vertex store, and the raster threads
// transform them as they set its triangles up, clipping those that need it.
struct Group {
  u32 draw;       // in the set's draws
  u32 transform;  // in the set's transforms
  u32 columns;    // offset of its first column in the vertex store
  u32 mask;       // the run columns stored (runColumns), count floats each
  int count;      // vertices
};

// The vertices of a group a thread transformed last: up to a run of them.
struct GroupWindow {
  const Group* group = nullptr;
  int first = 0, n = 0;
  VertexRun run{};
  Vtx v[VertexRun::kSize];
};
GroupWindow& groupWindow() {
  thread_local GroupWindow w;
  return w;
}

// What a chunk's set-up gives the tiles. Aligned so that threads setting up
// neighbouring chunks share no cache line.
struct alignas(64) ChunkBins {
  u64 tiles[kTiles];  // bit k: primitive k of the chunk touches the tile
  int triangles;      // triangles counted as drawn
  int pixels;         // the pixels its primitives' boxes cover, summed
  std::unique_ptr<float[]> planes;  // kChunk triangles' planes
  // Triangles that clipping made of its group triangles, and their planes
  // (extraAt: where each one's start).
  std::vector<Command> extra;
  std::vector<float> extraPlanes;
  std::vector<u32> extraAt;
};

struct WorkSet {
  std::vector<std::unique_ptr<Batch>> batches;  // reused from set to set
  std::size_t usedBatches = 0;
  std::vector<Draw> draws;
  Store<Prim> prims;
  Store<Command> commands;  // one per Prim: filled by the caller for fragments, by set-up for triangles
  Store<float> vertices;
  std::vector<Group> groups;
  std::vector<Transform> transforms;  // the groups' transforms
  std::vector<ChunkBins> chunks;  // grows, never shrinks: the planes are reused
  std::vector<std::unique_ptr<float[]>> blocks;  // fragment attributes, reused
  std::size_t usedBlocks = 0, blockFill = 0;
  int pixels[kTiles] = {};
  int setUpItems = 0;  // chunks in the job: items below this set up, the rest draw tiles
  // Chunk k's set-up is done for this job once ready[k] holds the job's stamp: a
  // tile draws each chunk as soon as it is set up, in order, instead of waiting
  // for the whole set's set-up.
  std::unique_ptr<std::atomic<u32>[]> ready;
  std::size_t readySize = 0;
  u32 stamp = 0;
  // The set's job starts once every item of the set handed over before it
  // (after, with its stamp then) is claimed, while the last of them may still
  // draw: tile t holds the job's stamp in tileDone[t] once drawn, and a tile
  // first waits for the same tile of the set before: one with primitives
  // before its first pixel, an empty one before it is marked drawn, so that
  // the set after this one need look no further back.
  std::atomic<u32> tileDone[kTiles] = {};
  const WorkSet* after = nullptr;
  u32 afterStamp = 0;
  std::atomic<int> left{0};  // items of the job not finished
  bool busy = false;         // handed to the threads and not retired

  // Item i < setUpItems sets up chunk i; item setUpItems + t draws tile t, each
  // chunk once it is set up.
  static void run(void* data, int item) {
    WorkSet& w = *static_cast<WorkSet*>(data);
    if (item < w.setUpItems) {
      const u64 t0 = phaseStart();
      w.setUpChunk(item);
      addNs(phases().setUp, t0);
      w.ready[std::size_t(item)].store(w.stamp);  // seq_cst: see awaitStamp
      w.ready[std::size_t(item)].notify_all();
      return;
    }
    w.drawTile(item - w.setUpItems);
  }

  // Waits for chunk k's set-up (claimed before any tile was); returns the ns
  // waited where phases are timed.
  u64 awaitChunk(int k) { return awaitStamp(ready[std::size_t(k)], stamp); }

  // Vertex i of group g, transformed on this thread: the run from two before it
  // is transformed again where the window does not hold it. A vertex's values
  // do not depend on the run it is transformed in.
  const Vtx& groupVertex(GroupWindow& win, const Group& g, int i) {
    if (win.group != &g || i < win.first || i >= win.first + win.n) {
      win.group = &g;
      win.first = std::max(0, i - 2);
      win.n = std::min(VertexRun::kSize, g.count - win.first);
      const float* col = vertices.data.get() + g.columns + win.first;
      for (u32 m = g.mask; m; m &= m - 1, col += g.count)
        std::memcpy(runColumn(win.run, __builtin_ctz(m)), col, std::size_t(win.n) * sizeof(float));
      transformRun(transforms[g.transform], win.run, win.n, win.v);
    }
    return win.v[i - win.first];
  }

  // Sets up the triangles clipping makes of group triangle a b c (crossing the
  // planes in `crossed`) as extra commands of the chunk; returns how many.
  u32 setUpClipped(ChunkBins& bins, const Draw& d, const Vtx& a, const Vtx& b, const Vtx& c, int crossed) {
    ClipBuffer buf;
    int n;
    const Vtx* poly = clipTriangle(a, b, c, crossed, buf, n);
    const int nAttrs = d.batch->nAttrs;
    u32 made = 0;
    for (int i = 1; i + 1 < n; ++i) {
      MappedVtx fan[3];
      MappedVtx* m[3] = {&fan[0], &fan[1], &fan[2]};
      for (MappedVtx& f : fan) f.made = MappedVtx::kNothing;
      const Vtx* v[3] = {&poly[0], &poly[i], &poly[i + 1]};
      const int face = mapTriangle(d, m, [&](int k) { return viewOf(*v[k]); });
      if (!face) continue;
      ++bins.triangles;
      const std::size_t at = bins.extraPlanes.size();
      bins.extraPlanes.resize(at + std::size_t(3 * nAttrs));
      Command e;
      if (setUpTriangle(d, face, fan[0].screen, fan[1].screen, fan[2].screen, e, bins.extraPlanes.data() + at) ==
          SetUp::kEmpty) {
        bins.extraPlanes.resize(at);
        continue;
      }
      bins.extra.push_back(e);
      bins.extraAt.push_back(u32(at));
      ++made;
    }
    return made;
  }

  void setUpChunk(int chunk) {
    ChunkBins& bins = chunks[std::size_t(chunk)];
    std::fill_n(bins.tiles, kTiles, 0);
    bins.triangles = 0;
    bins.pixels = 0;
    bins.extra.clear();
    bins.extraPlanes.clear();
    bins.extraAt.clear();
    float* planes = bins.planes.get();
    GroupWindow& win = groupWindow();
    win.group = nullptr;  // another set's, or one since retired
    // The screen forms of the last vertices mapped: a strip's triangles share two
    // with the one before. An offset in the store is one vertex of one Draw (a
    // group's vertex i is its first column's offset plus i).
    constexpr int kRecent = 4;
    u32 recentAt[kRecent] = {~0u, ~0u, ~0u, ~0u};
    MappedVtx recent[kRecent];
    int recentCode[kRecent] = {};  // group vertices' outcodes
    int next = 0;
    const std::size_t first = std::size_t(chunk) * kChunk, end = std::min(prims.size, first + kChunk);
    const auto bin = [&](const Command& c, u64 bit) {
      bins.pixels += (c.box.x1 - c.box.x0 + 1) * (c.box.y1 - c.box.y0 + 1);
      const int tx0 = c.box.x0 / kTileWidth, tx1 = c.box.x1 / kTileWidth;
      for (int ty = c.box.y0 / kTileHeight; ty <= c.box.y1 / kTileHeight; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) bins.tiles[ty * kTilesX + tx] |= bit;
    };
    for (std::size_t i = first; i < end; ++i) {
      const Prim& p = prims[i];
      Command& c = commands[i];
      const u64 bit = u64(1) << (i - first);
      if (p.draw == kPreparedPrim) {
        bin(c, bit);
        continue;
      }
      const bool grouped = p.draw & kGroupPrim;
      const Group* g = grouped ? &groups[p.draw & ~kGroupPrim] : nullptr;
      const u32 key = grouped ? g->columns : 0;
      const Draw& d = draws[grouped ? g->draw : p.draw];
      const Batch& b = *d.batch;
      MappedVtx* m[3];
      int codes[3] = {};
      unsigned held = 0;  // slots this triangle's vertices are in
      for (int k = 0; k < 3; ++k) {
        int slot = 0;
        while (slot < kRecent && recentAt[slot] != key + p.v[k]) ++slot;
        if (slot == kRecent) {
          while (held >> next & 1) next = (next + 1) % kRecent;
          slot = next;
          next = (next + 1) % kRecent;
          recentAt[slot] = key + p.v[k];
          recent[slot].made = MappedVtx::kNothing;
          if (grouped) recentCode[slot] = outcode(groupVertex(win, *g, int(p.v[k])));
        }
        m[k] = &recent[slot];
        codes[k] = recentCode[slot];
        held |= 1u << slot;
      }
      int face;
      if (!grouped) {
        face = mapTriangle(d, m, [&](int k) {
          const float* at = vertices.data.get() + p.v[k];
          return VtxView{at, at + 4, at + 4 + 4 * b.nChans};
        });
      } else if (codes[0] & codes[1] & codes[2]) {
        continue;
      } else if (codes[0] | codes[1] | codes[2]) {
        const Vtx va = groupVertex(win, *g, int(p.v[0]));
        const Vtx vb = groupVertex(win, *g, int(p.v[1]));
        const Vtx vc = groupVertex(win, *g, int(p.v[2]));
        const std::size_t from = bins.extra.size();
        const u32 made = setUpClipped(bins, d, va, vb, vc, codes[0] | codes[1] | codes[2]);
        if (!made) continue;
        c.extraFirst = u32(from);
        c.extraCount = made;
        for (std::size_t e = from; e < bins.extra.size(); ++e) bin(bins.extra[e], bit);
        continue;
      } else {
        face = mapTriangle(d, m, [&](int k) { return viewOf(groupVertex(win, *g, int(p.v[k]))); });
      }
      if (!face) continue;
      ++bins.triangles;
      if (setUpTriangle(d, face, m[0]->screen, m[1]->screen, m[2]->screen, c, planes) == SetUp::kEmpty) continue;
      planes += 3 * b.nAttrs;
      bin(c, bit);
    }
    for (std::size_t e = 0; e < bins.extra.size(); ++e) bins.extra[e].attrs = bins.extraPlanes.data() + bins.extraAt[e];
  }

  // Draws the tile's primitives chunk by chunk, settling the clear left pending
  // before its first pixel.
  void drawTile(int tile) {
    const int tx = tile % kTilesX, ty = tile / kTilesX;
    const Rect clip{tx * kTileWidth, ty * kTileHeight, tx * kTileWidth + kTileWidth - 1,
                    std::min(ty * kTileHeight + kTileHeight, kEfbHeight) - 1};
    int written = 0;
    u64 t0 = 0, waited = 0;  // the tile's drawing started; set-up waited for since (timed phases)
    for (int k = 0; k < setUpItems; ++k) {
      const u64 w = awaitChunk(k);
      if (t0) waited += w;
      u64 m = chunks[std::size_t(k)].tiles[tile];
      if (!m) continue;
      if (!t0) {
        t0 = gTimePhases ? nowNs() : 1;
        // The set before may still be drawing this tile.
        if (after) waited += awaitStamp(after->tileDone[tile], afterStamp);
        settleTile(tile);
      }
      const Command* c = commands.data.get() + std::size_t(k) * kChunk;
      for (; m; m &= m - 1) {
        const Command& one = c[__builtin_ctzll(m)];
        if (!one.extraCount) {
          written += drawCommand(one, clip);
          continue;
        }
        const Command* extra = chunks[std::size_t(k)].extra.data() + one.extraFirst;
        for (u32 e = 0; e < one.extraCount; ++e) written += drawCommand(extra[e], clip);
      }
    }
    // A tile with nothing to draw is done once the set before has drawn it:
    // the set after this one waits only for this one.
    if (!t0 && after) awaitStamp(after->tileDone[tile], afterStamp);
    pixels[tile] = written;
    if (t0 > 1) phases().tiles.fetch_add(nowNs() - t0 - waited, std::memory_order_relaxed);
    tileDone[tile].store(stamp);  // seq_cst: see awaitStamp
    tileDone[tile].notify_all();
  }


  // Readies the chunks for the primitives filed and returns the job's items.
  int items() {
    setUpItems = int((prims.size + kChunk - 1) / kChunk);
    while (chunks.size() < std::size_t(setUpItems)) {
      chunks.emplace_back();
      chunks.back().planes = std::make_unique<float[]>(std::size_t(kChunk) * 3 * kMaxAttrs);
    }
    if (readySize < std::size_t(setUpItems)) {
      readySize = std::max<std::size_t>(2 * readySize, std::size_t(setUpItems));
      ready = std::make_unique<std::atomic<u32>[]>(readySize);
      for (std::size_t k = 0; k < readySize; ++k) ready[k].store(stamp);
    }
    // No chunk has reached the new stamp: each holds an older one, and every
    // 2^30 jobs those are brought up to the one before, so that none lags so
    // far that its wrapped difference reads as reached. Every tile of every job
    // stores its stamp in tileDone, so none of those lags.
    if ((++stamp & 0x3fffffff) == 0)
      for (std::size_t k = 0; k < readySize; ++k) ready[k].store(stamp - 1);
    return setUpItems + kTiles;
  }

  // Adds the triangles and pixels drawn to the counters and empties the set.
  void retire() {
    busy = false;
    State& s = state();
    for (int t = 0; t < kTiles; ++t) {
      s.pixels += u64(pixels[t]);
      pixels[t] = 0;
    }
    for (int k = 0; k < setUpItems; ++k) s.triangles += u64(chunks[std::size_t(k)].triangles);
    setUpItems = 0;
    draws.clear();
    groups.clear();
    transforms.clear();
    prims.size = commands.size = vertices.size = 0;
    usedBatches = 0;
    usedBlocks = 0;
  }
};

// What a batch is resolved from: the state's bytes from the projection's kind
// to the copies (gxinternal.h) and the choice of pixel routine widths. A
// primitive whose state did not change since the last one takes its batch.
struct ResolvedFrom {
  std::vector<u8> bytes;
  bool avx2 = false;
  static std::pair<const u8*, const u8*> range() {
    const State& s = state();
    return {reinterpret_cast<const u8*>(&s.ortho), reinterpret_cast<const u8*>(&s.clearColor)};
  }
  bool same() const {
    const auto [from, to] = range();
    return !bytes.empty() && avx2 == host::settings().rasterAvx2 && std::equal(from, to, bytes.begin(), bytes.end());
  }
  void take() {
    const auto [from, to] = range();
    bytes.assign(from, to);
    avx2 = host::settings().rasterAvx2;
  }
};

// Four sets in turn: one filling, one waiting for the threads, one whose items
// they are claiming, and the one before it, whose last items may still run.
// The caller hands over without waiting and goes on filing while the threads
// draw; the threads start on a waiting set once the one they draw has every
// item claimed, while its last tiles are drawn.
constexpr int kSets = 4;

struct Queue {
  WorkSet sets[kSets];
  int filling = 0;         // the set primitives go into
  bool drawing = false;    // a set is with the threads
  WorkSet* last = nullptr; // the set handed over last, while it is with the threads
  bool queueing = false;   // more than one raster thread, as beginPrimitives found
  std::unique_ptr<Pool> pool;
  // The batch last resolved: drawn from as primitives arrive with one raster
  // thread, copied into the filling set with more.
  Batch resolved;
  ResolvedFrom resolvedFrom;
  Draw current{};   // what the primitives being filed belong to
  u32 currentIndex = 0;  // its index in the filling set's draws
  VertexCache shared;
  WorkSet& fill() { return sets[filling]; }
};

Queue& queue() {
  // Lives to the end: workers may outlast static destructors (an exit in
  // mid-frame does not wait for them), so what they read and write is never
  // destroyed: this queue, the texture cache (gxtexture.cpp) and the GX state
  // with the EFB (gx.cpp).
  static Queue* q = new Queue;
  return *q;
}

// ---- How many threads draw ------------------------------------------------------------
Governor& governor() {
  static Governor g;
  return g;
}

bool gBackOff = true;  // gxHostRasterBackOff
bool gFramesCopied = false;  // a display copy came since the last restart: it times frames

int threadSetting() { return std::clamp(host::settings().rasterThreads, 1, 64); }
int rasterThreads() {
  const int setting = threadSetting();
  return gBackOff ? governor().threads(setting) : setting;
}
bool queued() { return rasterThreads() > 1; }

// A frame ended: the governor weighs it, with the threads' waits and work.
void tickGovernor() {
  const u64 waited = gWaited.exchange(0, std::memory_order_relaxed), busy = gBusy.exchange(0, std::memory_order_relaxed);
  if (gBackOff) governor().frame(threadSetting(), nowNs(), waited, busy);
}

// As many threads as the setting asks, as many of them taking part as draw now.
Pool& pool() {
  Queue& q = queue();
  const int threads = rasterThreads(), setting = threadSetting();
  if (q.pool && !q.pool->ours()) (void)q.pool.release();  // its threads stayed with the parent
  if (!q.pool || q.pool->size() != setting) q.pool = std::make_unique<Pool>(setting);
  q.pool->setLimit(threads);
  return *q.pool;
}

// Waits for the sets the threads are drawing, if any.
void waitForSet() {
  Queue& q = queue();
  if (!q.drawing) return;
  const u64 t0 = phaseStart();
  q.pool->wait();
  for (WorkSet& w : q.sets)
    if (w.busy) {
      q.pool->finish(w.left);
      w.retire();
    }
  addNs(phases().callerWait, t0);
  q.drawing = false;
  q.last = nullptr;
  // Where no display copy times frames (a movie drawn into a texture, a tool),
  // each wait for the threads does.
  if (gBackOff && !gFramesCopied) tickGovernor();
}

// fork() copies only the calling thread: a set left with the raster threads
// would never finish in the copy (a death test's child waits forever), so the
// set is drawn to the end first.
void drawSetBeforeFork() {
  Queue& q = queue();
  if (q.pool && q.pool->ours()) waitForSet();
}

// Hands the filled set to the threads and starts filling the next, which takes
// over the Draw being filed. It waits behind the set the threads are drawing,
// if any; where one waits already, that one is helped with until it starts.
// The next set to fill was handed over three sets ago: the caller waits
// (without drawing) for its last items, if any still run.
void handOver() {
  Queue& q = queue();
  q.shared.forgetStored();
  WorkSet& w = q.fill();
  if (w.prims.size == 0) {
    waitForSet();
    if (!q.current.batch) w.retire();  // else the set keeps the Draw being filed
    return;
  }
  static const bool forkSafe = pthread_atfork(drawSetBeforeFork, nullptr, nullptr) == 0;
  (void)forkSafe;
  // A pool made again (another setting) starts with no job left running.
  if (q.drawing && (!q.pool->ours() || q.pool->size() != threadSetting())) waitForSet();
  WorkSet* before = q.last;
  if (before && q.pool->pending()) {
    const u64 t0 = phaseStart();
    q.pool->helpUntilStarted();
    addNs(phases().callerWait, t0);
  }
  w.after = before;
  w.afterStamp = before ? before->stamp : 0;
  Pool& p = pool();
  p.start({WorkSet::run, &w, w.items(), &w.left});
  phases().sets.fetch_add(1, std::memory_order_relaxed);
  w.busy = true;
  q.last = &w;
  q.drawing = true;
  q.filling = (q.filling + 1) % kSets;
  WorkSet& next = q.fill();
  if (next.busy) {
    const u64 t0 = phaseStart();
    p.finish(next.left);
    addNs(phases().callerWait, t0);
    next.retire();
  }
  if (q.current.batch) {
    // The batch stays in the set handed over; the new one keeps its own copy.
    if (next.usedBatches == next.batches.size()) next.batches.push_back(std::make_unique<Batch>());
    Batch* b = next.batches[next.usedBatches++].get();
    std::memcpy(static_cast<void*>(b), q.current.batch, sizeof *b);
    q.current.batch = b;
    q.currentIndex = u32(next.draws.size());
    next.draws.push_back(q.current);
  }
}

// Room for n floats that stays put until the set is drawn.
float* queueFloats(std::size_t n) {
  WorkSet& w = queue().fill();
  if (w.usedBlocks == 0 || w.blockFill + n > kBlockFloats) {
    if (w.usedBlocks == w.blocks.size()) w.blocks.push_back(std::make_unique<float[]>(kBlockFloats));
    ++w.usedBlocks;
    w.blockFill = 0;
  }
  float* p = w.blocks[w.usedBlocks - 1].get() + w.blockFill;
  w.blockFill += n;
  return p;
}

// Copies what the screen mapping reads of v into the filling set's vertex store.
u32 storeVertex(const Vtx& v) {
  const Queue& q = queue();
  const Batch& b = *q.current.batch;
  Store<float>& store = queue().fill().vertices;
  const u32 at = u32(store.size);
  const int nClr = 4 * b.nChans, nTex = 3 * b.nTex;
  // Copied four floats at a time: up to three past the end are written into
  // room kept for them and then given back.
  const std::size_t size = std::size_t(4 + nClr + nTex);
  float* p = store.add(size + 3);
  store.size -= 3;
  _mm_storeu_ps(p, _mm_loadu_ps(v.clip));
  for (int i = 0; i < nClr; i += 4) _mm_storeu_ps(p + 4 + i, _mm_loadu_ps(&v.clr[0][0] + i));
  static_assert(3 * kNumTexCoords % 4 == 0);  // the last four read lie inside tex
  for (int i = 0; i < nTex; i += 4) _mm_storeu_ps(p + 4 + nClr + i, _mm_loadu_ps(&v.tex[0][0] + i));
  return at;
}

// ---- Triangles ----------------------------------------------------------------------------
// Files the triangle for the raster threads, or sets it up and draws it.
void rasterTriangle(SharedVtx& va, SharedVtx& vb, SharedVtx& vc) {
  Queue& q = queue();
  SharedVtx* v[3] = {&va, &vb, &vc};
  if (q.queueing) {
    WorkSet& w = q.fill();
    Prim& p = *w.prims.add(1);
    p.draw = q.currentIndex;
    for (int k = 0; k < 3; ++k) {
      if (v[k]->stored == SharedVtx::kNotStored) v[k]->stored = storeVertex(*v[k]->v);
      p.v[k] = v[k]->stored;
    }
    w.commands.add(1);
    return;
  }
  MappedVtx* const m[3] = {&va.m, &vb.m, &vc.m};
  const int face = mapTriangle(q.current, m, [&](int k) { return viewOf(*v[k]->v); });
  if (!face) return;
  ++state().triangles;
  Command c;
  float planes[3 * kMaxAttrs];
  if (setUpTriangle(q.current, face, va.m.screen, vb.m.screen, vc.m.screen, c, planes) == SetUp::kEmpty) return;
  settleRect(c.box.x0, c.box.y0, c.box.x1, c.box.y1);
  state().pixels += u64(drawCommand(c, {0, 0, kEfbWidth - 1, kEfbHeight - 1}));
}

// One pixel of a line or a point.
void fragment(int x, int y, const float* attrs) {
  const Queue& q = queue();
  Command c{};
  c.batch = q.current.batch;
  c.box = {x, y, x, y};
  c.fragment = true;
  const int n = q.current.batch->nAttrs;
  if (!q.queueing) {
    c.attrs = attrs;
    settleRect(x, y, x, y);
    state().pixels += u64(drawCommand(c, {0, 0, kEfbWidth - 1, kEfbHeight - 1}));
    return;
  }
  float* copy = queueFloats(std::size_t(n));
  std::copy(attrs, attrs + n, copy);
  c.attrs = copy;
  WorkSet& w = queue().fill();
  *w.prims.add(1) = {kPreparedPrim, {}};
  *w.commands.add(1) = c;
}

// Draws the filled set on this thread where nothing is with the threads and
// it is too small to be worth their waking: its few primitives set up here,
// and drawn here too where their boxes cover fewer than kSmallWork pixels.
// Returns whether it did; else the set is left to be handed over.
bool drawSmallSet() {
  Queue& q = queue();
  WorkSet& w = q.fill();
  if (q.drawing || w.prims.size == 0 || w.prims.size > kSmallPrims) return false;
  w.after = nullptr;
  w.afterStamp = 0;
  const int tiles = w.items() - w.setUpItems;
  int pixels = 0;
  for (int k = 0; k < w.setUpItems; ++k) {
    WorkSet::run(&w, k);
    pixels += w.chunks[std::size_t(k)].pixels;
  }
  if (std::size_t(pixels) >= kSmallWork) return false;  // set up again by the threads
  for (int t = 0; t < tiles; ++t) w.drawTile(t);
  q.shared.forgetStored();
  w.retire();
  if (q.current.batch) {
    // The Draw being filed stays, alone in the emptied set.
    Batch* b = w.batches[0].get();
    if (b != q.current.batch) std::memcpy(static_cast<void*>(b), q.current.batch, sizeof *b);
    w.usedBatches = 1;
    q.current.batch = b;
    q.currentIndex = 0;
    w.draws.push_back(q.current);
  }
  return true;
}

// Resolves the batch again unless what it is resolved from is as it was.
void resolve() {
  Queue& q = queue();
  if (q.resolvedFrom.same()) return;
  resolveBatch(q.resolved);
  q.resolvedFrom.take();
}

}  // namespace

void finishDrawing() {
  if (drawSmallSet()) return;
  if (queue().drawing || queue().fill().prims.size != 0) {
    handOver();
    waitForSet();
  }
}

void frameCopied() {
  if (!gFramesCopied) governor().restart(threadSetting());  // frames timed from here on
  gFramesCopied = true;
  tickGovernor();
}

void restartRasterThreads() {
  governor().restart(threadSetting());
  gFramesCopied = false;
}

void runOnRasterThreads(int count, void (*run)(void* data, int index), void* data, std::size_t work) {
  if (!queued() || count <= 1 || work < kSmallWork) {
    for (int i = 0; i < count; ++i) run(data, i);
    return;
  }
  Pool& p = pool();
  p.start({run, data, count, &p.left()});
  const u64 t0 = phaseStart();
  p.wait();
  addNs(phases().callerWait, t0);
}

void beginPrimitives() {
  Queue& q = queue();
  q.shared.clear();
  q.queueing = queued();
  if (!q.queueing) {
    finishDrawing();
    resolve();
    q.current = currentDraw(&q.resolved);
    return;
  }
  q.current.batch = nullptr;  // the last one may be retired below
  const WorkSet& f = q.fill();
  const bool threadsFree = !q.drawing || q.pool->claimed(), queueFree = !q.drawing || !q.pool->pending();
  const std::size_t limit = threadsFree ? kEagerPrims : queueFree ? kSetPrims : kMostPrims;
  if (f.prims.size >= limit || f.usedBlocks > 4 || f.usedBatches >= kSetPrims)
    handOver();
  // Resolving may decode textures again, which draws what is queued first.
  resolve();
  WorkSet& w = q.fill();
  const Batch* batch;
  if (w.usedBatches && std::memcmp(w.batches[w.usedBatches - 1].get(), &q.resolved, sizeof q.resolved) == 0) {
    batch = w.batches[w.usedBatches - 1].get();
  } else {
    if (w.usedBatches == w.batches.size()) w.batches.push_back(std::make_unique<Batch>());
    Batch* b = w.batches[w.usedBatches++].get();
    std::memcpy(static_cast<void*>(b), &q.resolved, sizeof q.resolved);
    batch = b;
  }
  q.current = currentDraw(batch);
  q.currentIndex = u32(w.draws.size());
  w.draws.push_back(q.current);
}

void drawTriangle(const Vtx& a, const Vtx& b, const Vtx& c) {
  VertexCache& cache = queue().shared;
  SharedVtx spare[3];
  unsigned taken = 0;
  SharedVtx& sa = cache.of(a, taken, spare[0]);
  SharedVtx& sb = cache.of(b, taken, spare[1]);
  SharedVtx& sc = cache.of(c, taken, spare[2]);
  const int codes[3] = {sa.code, sb.code, sc.code};
  if (codes[0] & codes[1] & codes[2]) return;
  if (!(codes[0] | codes[1] | codes[2])) {
    rasterTriangle(sa, sb, sc);
    return;
  }
  ClipBuffer buf;
  int n;
  const Vtx* poly = clipTriangle(a, b, c, codes[0] | codes[1] | codes[2], buf, n);
  for (int i = 1; i + 1 < n; ++i) {
    SharedVtx v[3];
    v[0].reset(poly[0], 0);
    v[1].reset(poly[i], 0);
    v[2].reset(poly[i + 1], 0);
    rasterTriangle(v[0], v[1], v[2]);
  }
}

void drawTriangles(u8 kind, const Vtx* v, int n) {
  auto each = [&](auto&& draw) { forEachTriangle(kind, n, draw); };
  Queue& q = queue();
  if (!q.queueing) {
    each([&](int a, int b, int c) { drawTriangle(v[a], v[b], v[c]); });
    return;
  }
  // Queued: each vertex's outcode found once, and each vertex of a triangle
  // that needs no clipping filed once; the triangles that do go through
  // drawTriangle. The set does not change inside a primitive.
  static std::vector<int> codes;
  static std::vector<u32> stored;
  codes.resize(std::size_t(n));
  stored.assign(std::size_t(n), SharedVtx::kNotStored);
  for (int i = 0; i < n; ++i) codes[std::size_t(i)] = outcode(v[i]);
  WorkSet& w = q.fill();
  each([&](int a, int b, int c) {
    const int ca = codes[std::size_t(a)], cb = codes[std::size_t(b)], cc = codes[std::size_t(c)];
    if (ca & cb & cc) return;
    if (ca | cb | cc) {
      drawTriangle(v[a], v[b], v[c]);
      return;
    }
    Prim& p = *w.prims.add(1);
    p.draw = q.currentIndex;
    const int at[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      u32& o = stored[std::size_t(at[k])];
      if (o == SharedVtx::kNotStored) o = storeVertex(v[at[k]]);
      p.v[k] = o;
    }
    w.commands.add(1);
  });
}

float* queueTriangles(u8 kind, int n, u32 columns) {
  Queue& q = queue();
  const int triangles = triangleCount(kind, n);
  if (!q.queueing || triangles == 0) return nullptr;
  WorkSet& w = q.fill();
  const Transform& t = currentTransform();
  if (w.transforms.empty() || std::memcmp(&w.transforms.back(), &t, sizeof t) != 0) {
    // A few vertices under a transform of their own (a sprite under its own
    // matrix, say) cost less to transform here than the transform's copy.
    if (n < kGroupMinVertices) return nullptr;
    w.transforms.emplace_back();
    std::memcpy(static_cast<void*>(&w.transforms.back()), &t, sizeof t);
  }
  const u32 at = u32(w.vertices.size);
  float* room = w.vertices.add(std::size_t(__builtin_popcount(columns)) * std::size_t(n));
  const u32 group = kGroupPrim | u32(w.groups.size());
  w.groups.push_back({q.currentIndex, u32(w.transforms.size() - 1), at, columns, n});
  Prim* p = w.prims.add(std::size_t(triangles));
  w.commands.add(std::size_t(triangles));
  forEachTriangle(kind, n, [&](int a, int b, int c) { *p++ = {group, {u32(a), u32(b), u32(c)}}; });
  return room;
}

void drawLine(const Vtx& a, const Vtx& b) {
  float t0 = 0, t1 = 1;
  for (int p = 0; p < 6; ++p) {
    float da = planeDist(a, p), db = planeDist(b, p);
    if (da < 0 && db < 0) return;
    if (da < 0) t0 = std::max(t0, da / (da - db));
    if (db < 0) t1 = std::min(t1, da / (da - db));
  }
  if (t0 > t1) return;
  ScreenVtx s0, s1;
  const Draw& d = queue().current;
  if (!toScreen(viewOf(lerp(a, b, t0)), d, s0) || !toScreen(viewOf(lerp(a, b, t1)), d, s1)) return;
  const Rect r = scissorRect();
  float dx = s1.x - s0.x, dy = s1.y - s0.y;
  int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  float attrs[kMaxAttrs];
  for (int i = 0; i < steps; ++i) {
    float t = (float(i) + 0.5f) / float(steps);
    int x = int(std::floor(s0.x + dx * t)), y = int(std::floor(s0.y + dy * t));
    if (!inside(r, x, y)) continue;
    for (int k = 0; k < d.batch->nAttrs; ++k) attrs[k] = s0.attrs[k] + (s1.attrs[k] - s0.attrs[k]) * t;
    fragment(x, y, attrs);
  }
}

void drawPoint(const Vtx& a) {
  if (outcode(a)) return;
  ScreenVtx sv;
  if (!toScreen(viewOf(a), queue().current, sv)) return;
  int x = int(std::floor(sv.x)), y = int(std::floor(sv.y));
  if (inside(scissorRect(), x, y)) fragment(x, y, sv.attrs);
}

}  // namespace gx

void gxHostRasterBackOff(bool on) {
  gx::gBackOff = on;
  gx::restartRasterThreads();
}

GXHostRasterTimes gxHostRasterTimes() {
  gx::gTimePhases = true;
  const gx::Phases& p = gx::phases();
  constexpr double kS = 1e-9;
  return {double(p.callerWait.load()) * kS, double(p.setUp.load()) * kS, double(p.tiles.load()) * kS,
          double(p.setUpWait.load()) * kS, p.sets.load(), p.jobs.load(), gx::rasterThreads()};
}
