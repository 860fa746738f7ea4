// The rasteriser: clipping, triangle, line and point scan conversion, and the
// entry points that draw primitives or file them for the raster threads.
//
// Screen positions are snapped to 1/16 pixel and triangles are filled with
// integer edge functions under the top-left rule, sampling at pixel centres;
// each row is walked over the exact span its edges cover. Attributes are planes
// evaluated at every pixel centre from the same base, so a pixel's value does
// not depend on where a walk starts. With one raster thread primitives are drawn
// as they arrive. With more, the calling thread files triangle primitives'
// decoded vertices, or clips other primitives and files their transformed
// vertices, into the queue (gxrasterQueue.h); the raster threads
// (gxrasterThreads.h) transform and clip the former, set them all up, bin them
// by tile and draw them: each tile by one thread, its primitives in submission
// order, so every pixel sees the same sequence of writes and the pictures are
// the same for any thread count.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <vector>

#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxpixel.h"
#include "sdk/gx/gxrasterQueue.h"
#include "sdk/gx/gxrasterSetup.h"
#include "sdk/gx/gxrasterThreads.h"
#include "sdk/gx/gxtransform.h"
#include "sdk/host/host.h"

namespace gx::raster {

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

// std::lround without the library call, for |v| < 2^62.
inline s64 roundHalfAway(float v) {
  const s64 i = s64(v);
  const float frac = v - float(i);  // exact: float(i) is v truncated
  return frac >= 0.5f ? i + 1 : frac <= -0.5f ? i - 1 : i;
}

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

// ---- Drawing set-up primitives ---------------------------------------------------------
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
// Steps (RowQuotients or WideRowQuotients). The rows' spans go to shade (a
// Fragments' pixels in, the pixels written out) eight pixels at a time, packed
// one after the other whatever rows they lie on. Returns the pixels written.
template <int kLower, class Steps, class Shade>
int fillRows(const Command& c, const RowQuotient (&bounds)[3], int cx0, int cx1, int y0, int y1, Shade& shade) {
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
        written += shade(f);
        f.clear();
      }
      if (x > xe) break;
    }
  }
  if (f.count) {
    f.pad();
    written += shade(f);
  }
  return written;
}

// fillRows for nLower lower bounds, stepped as the bounds' sizes allow.
template <class Shade>
int fillBounded(const Command& c, const RowQuotient (&bound)[3], int nLower, int cx0, int cx1, int y0, int y1,
                Shade& shade) {
  if (RowQuotients::fit(bound)) {
    switch (nLower) {
      case 0: return fillRows<0, RowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
      case 1: return fillRows<1, RowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
      case 2: return fillRows<2, RowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
      default: return fillRows<3, RowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
    }
  }
  switch (nLower) {
    case 0: return fillRows<0, WideRowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
    case 1: return fillRows<1, WideRowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
    case 2: return fillRows<2, WideRowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
    default: return fillRows<3, WideRowQuotients>(c, bound, cx0, cx1, y0, y1, shade);
  }
}

// Whether the triangle's planes have no slope at all. Every pixel centre then
// gets each plane's base plus zeros (ddy * cy, ddx * cx with cx, cy > 0), the
// same value at every pixel.
bool flat(const Command& c) {
  const int n = c.batch->nAttrs;
  const float* slopes = c.attrs + n;
  for (int k = 0; k < 2 * n; ++k)
    if (slopes[k] != 0.f) return false;
  return true;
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
  const Batch& b = *c.batch;
  if (flat(c)) {
    // One front for every pixel: only depth, blending and the stores per block.
    FlatPixel p;
    b.flat.front(b, c.attrs, c.box.x0, c.box.y0, p);
    auto shade = [&](const Fragments& f) { return b.flat.shade(b, f, p); };
    return fillBounded(c, bound, nLower, cx0, cx1, y0, y1, shade);
  }
  auto shade = [&](const Fragments& f) { return b.shade(b, f, c.attrs, true); };
  return fillBounded(c, bound, nLower, cx0, cx1, y0, y1, shade);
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

// Resolves the batch again unless what it is resolved from is as it was.
void resolve() {
  Queue& q = queue();
  if (q.resolvedFrom.same()) return;
  resolveBatch(q.resolved);
  q.resolvedFrom.take();
}

}  // namespace gx::raster

namespace gx {
using namespace raster;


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
