// The rasteriser: clipping, triangle, line and point scan conversion, and the
// queue of set-up primitives that a small pool of threads draws tile by tile.
//
// Screen positions are snapped to 1/16 pixel and triangles are filled with
// integer edge functions under the top-left rule, sampling at pixel centres;
// each row is walked over the exact span its edges cover. Attributes are planes
// evaluated at every pixel centre from the same base, so a pixel's value does
// not depend on where a walk starts. With one raster thread primitives are drawn
// as they arrive. With more, they are set up and binned by tile here and drawn
// when someone needs the frame: each tile by one thread, its primitives in
// submission order, so every pixel sees the same sequence of writes and the
// pictures are the same for any thread count.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "sdk/gx/gxpixel.h"
#include "sdk/host/host.h"

namespace gx {
namespace {

constexpr float kGuard = 8.f;  // clip x and y at eight times the viewport's half size

const Batch* current = nullptr;  // the batch the primitives being set up belong to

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

int outcode(const Vtx& v) {
  int code = 0;
  for (int p = 0; p < 6; ++p)
    if (!(planeDist(v, p) >= 0.f)) code |= 1 << p;
  return code;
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

// ---- Screen mapping ----------------------------------------------------------------------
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

bool toScreen(const Vtx& v, ScreenVtx& o) {
  const State& s = state();
  if (!(v.clip[3] > 0.f)) return false;
  const float iw = 1.f / v.clip[3];
  o.x = s.vp[0] + s.vp[2] * 0.5f * (1.f + v.clip[0] * iw);
  o.y = s.vp[1] + s.vp[3] * 0.5f * (1.f - v.clip[1] * iw);
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || std::fabs(o.x) > 1e6f || std::fabs(o.y) > 1e6f) return false;
  o.fx = roundHalfAway(o.x * 16.f);
  o.fy = roundHalfAway(o.y * 16.f);
  float* a = o.attrs;
  a[0] = s.vp[5] + v.clip[2] * iw * (s.vp[5] - s.vp[4]);
  a[1] = iw;
  a += 2;
  for (int c = 0; c < current->nChans; ++c, a += 4)
    for (int i = 0; i < 4; ++i) a[i] = v.clr[c][i] * iw;
  for (int t = 0; t < current->nTex; ++t, a += 3)
    for (int i = 0; i < 3; ++i) a[i] = v.tex[t][i] * iw;
  return true;
}

// The screen positions of one primitive's vertices, which the triangles of a
// strip, fan or quad share. Keyed by address: the vertices stay put from one
// beginPrimitives to the next, and triangles cut by clipping bypass it.
struct ScreenCache {
  static constexpr int kSlots = 8;
  const Vtx* key[kSlots];
  bool ok[kSlots];
  ScreenVtx v[kSlots];
  void clear() { std::fill_n(key, kSlots, nullptr); }
  // The screen form of a, or false where it has none.
  bool get(const Vtx& a, ScreenVtx& out) {
    const int slot = int(reinterpret_cast<std::uintptr_t>(&a) / sizeof(Vtx) % kSlots);
    if (key[slot] != &a) {
      key[slot] = &a;
      ok[slot] = toScreen(a, v[slot]);
    }
    out = v[slot];
    return ok[slot];
  }
};
ScreenCache screenCache;

struct Rect {
  int x0, y0, x1, y1;  // inclusive
};

Rect scissorRect() {
  const State& s = state();
  return {std::max(s.scissor[0], 0), std::max(s.scissor[1], 0),
          std::min(s.scissor[0] + s.scissor[2], kEfbWidth) - 1, std::min(s.scissor[1] + s.scissor[3], kEfbHeight) - 1};
}

bool inside(const Rect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// ---- Drawing set-up primitives ---------------------------------------------------------
// A triangle ready to fill, or one fragment of a line or point.
struct Command {
  const Batch* batch;
  Rect box;        // pixels it may cover, within the scissor
  bool fragment;   // a single pixel at (box.x0, box.y0)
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

// The lanes of the four-pixel column group at qx that the span xs..xe covers;
// none for an empty span (xs > xe). Spans and qx lie within +-2^30.
inline unsigned spanLanes(int xs, int xe, int qx) {
  return (0xFu << std::clamp(xs - qx, 0, 4)) & (0xFu >> std::clamp(qx + 3 - xe, 0, 4)) & 0xFu;
}

// Fills the triangle's pixels inside clip; returns the pixels written.
int fillTriangle(const Command& c, const Rect& clip) {
  const Batch& b = *c.batch;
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
  // Rows go in pairs from an even one, each pair in blocks of four columns.
  constexpr int kEmptyFrom = 1 << 30, kEmptyTo = -(1 << 30);
  int written = 0;
  for (int pair = y0 & ~1; pair <= y1; pair += 2) {
    int xs[2] = {kEmptyFrom, kEmptyFrom}, xe[2] = {kEmptyTo, kEmptyTo};  // each row's span
    for (int r = 0; r < 2; ++r) {
      const int y = pair + r;
      if (y < y0 || y > y1) continue;
      s64 kmin = cx0 - c.box.x0, kmax = cx1 - c.box.x0;
      for (int i = 0; i < 3; ++i) {
        const s64 q = bound[i].q;
        kmin = i < nLower ? std::max(kmin, q) : kmin;
        kmax = i < nLower ? kmax : std::min(kmax, q);
        bound[i].next();
      }
      if (kmin > kmax) continue;
      xs[r] = c.box.x0 + int(kmin);
      xe[r] = c.box.x0 + int(kmax);
    }
    const int from = std::min(xs[0], xs[1]), to = std::max(xe[0], xe[1]);
    if (from <= to && pair + 2 <= y1) {
      // The next pair most likely starts near this one: its buffer lines are
      // fetched while this pair is shaded.
      const std::size_t at = std::size_t(pair + 2) * kEfbWidth + std::size_t(from);
      const State& s = state();
      for (const u32* buffer : {s.efbDepth.data(), s.efbColor.data()}) {
        __builtin_prefetch(buffer + at);
        __builtin_prefetch(buffer + at + kEfbWidth);
      }
    }
    for (int qx = from & ~3; qx <= to; qx += 4) {
      const unsigned mask = spanLanes(xs[0], xe[0], qx) | spanLanes(xs[1], xe[1], qx) << 4;
      if (mask) written += b.shade(b, qx, pair, mask, c.attrs, true);
    }
  }
  return written;
}

int drawCommand(const Command& c, const Rect& clip) {
  if (!c.fragment) return fillTriangle(c, clip);
  const int x = c.box.x0, y = c.box.y0;
  if (!inside(clip, x, y)) return 0;
  return c.batch->shade(*c.batch, x & ~3, y & ~1, 1u << ((x & 3) + 4 * (y & 1)), c.attrs, false);
}

// ---- The pool -------------------------------------------------------------------------
// threads - 1 workers. start() hands them a job and returns; wait() helps with
// what is left and returns once every item has been run. A worker that wakes
// late finds nothing left and sleeps again: nobody waits for it, which matters
// on a busy machine where a woken thread may wait long for a core. start() wakes
// one worker and each woken worker the next while items are left, so that the
// submitting thread pays for one wake-up, not one per worker.
class Pool {
 public:
  struct Job {
    void (*run)(void* data, int index);
    void* data;
    int count;
  };

  explicit Pool(int threads) : owner_(getpid()) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  int size() const { return int(workers_.size()) + 1; }
  // A pool inherited through fork() has no threads behind it.
  bool ours() const { return owner_ == getpid(); }

  void start(const Job& job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = job;
      ++generation_;
      finished_.store(0);
      claim_.store(u64(generation_) << 32);
    }
    wake_.notify_one();
  }

  void wait() {
    take(job_, generation_);
    if (finished_.load() == job_.count) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_.load() == job_.count; });
  }

 private:
  // Runs items of the job of generation gen while any is left. The claim word
  // holds the generation above the next index, so a worker holding an older job
  // never takes an item of a newer one.
  void take(const Job& job, u32 gen) {
    u64 c = claim_.load();
    while (u32(c >> 32) == gen && int(u32(c)) < job.count) {
      if (!claim_.compare_exchange_weak(c, c + 1)) continue;
      job.run(job.data, int(u32(c)));
      if (finished_.fetch_add(1) + 1 == job.count) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_one();
      }
      c = claim_.load();
    }
  }

  void work() {
    u32 seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      const Job job = job_;
      lock.unlock();
      if (int(u32(claim_.load())) < job.count) wake_.notify_one();
      take(job, seen);
      lock.lock();
    }
  }

  const pid_t owner_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job job_{};
  u32 generation_ = 0;
  bool stop_ = false;
  std::atomic<u64> claim_{0};
  std::atomic<int> finished_{0};
};

// ---- The queue ---------------------------------------------------------------------------
// Two sets of work: while the raster threads draw one, the calling thread sets up
// primitives into the other. A set is drawn whole before the next one starts, so
// every tile still sees its primitives in submission order.
constexpr std::size_t kBlockFloats = 1 << 16;
constexpr std::size_t kSetCommands = 1024;  // a set goes to the threads once it holds this many

struct WorkSet {
  std::vector<std::unique_ptr<Batch>> batches;  // reused from set to set
  std::size_t usedBatches = 0;
  std::vector<Command> commands;
  std::vector<std::unique_ptr<float[]>> blocks;  // attribute storage, reused
  std::size_t usedBlocks = 0, blockFill = 0;
  std::vector<u32> bins[kTiles];
  int pixels[kTiles] = {};

  static void drawTile(void* data, int tile) {
    WorkSet& w = *static_cast<WorkSet*>(data);
    if (w.bins[tile].empty()) return;
    settleTile(tile);  // the clear left pending, before the tile's first pixel
    const int tx = tile % kTilesX, ty = tile / kTilesX;
    const Rect clip{tx * kTileWidth, ty * kTileHeight, tx * kTileWidth + kTileWidth - 1,
                    std::min(ty * kTileHeight + kTileHeight, kEfbHeight) - 1};
    int written = 0;
    for (u32 index : w.bins[tile]) written += drawCommand(w.commands[index], clip);
    w.pixels[tile] = written;
  }

  // Adds the pixels written to the counters and empties the set.
  void retire() {
    for (int t = 0; t < kTiles; ++t) {
      state().pixels += u64(pixels[t]);
      pixels[t] = 0;
      bins[t].clear();
    }
    commands.clear();
    usedBatches = 0;
    usedBlocks = 0;
  }
};

struct Queue {
  WorkSet sets[2];
  int filling = 0;         // the set primitives go into
  bool drawing = false;    // the other set is with the threads
  std::unique_ptr<Pool> pool;
  Batch immediate;  // the batch of the primitives drawn as they arrive
  WorkSet& fill() { return sets[filling]; }
};

Queue& queue() {
  static Queue* q = new Queue;  // lives to the end: workers may outlast static destructors
  return *q;
}

int rasterThreads() { return std::clamp(host::settings().rasterThreads, 1, 64); }
bool queued() { return rasterThreads() > 1; }

Pool& pool() {
  Queue& q = queue();
  const int threads = rasterThreads();
  if (q.pool && !q.pool->ours()) (void)q.pool.release();  // its threads stayed with the parent
  if (!q.pool || q.pool->size() != threads) q.pool = std::make_unique<Pool>(threads);
  return *q.pool;
}

// Waits for the set the threads are drawing, if any.
void waitForSet() {
  Queue& q = queue();
  if (!q.drawing) return;
  q.pool->wait();
  q.drawing = false;
  q.sets[q.filling ^ 1].retire();
}

// fork() copies only the calling thread: a set left with the raster threads
// would never finish in the copy (a death test's child waits forever), so the
// set is drawn to the end first.
void drawSetBeforeFork() {
  Queue& q = queue();
  if (q.pool && q.pool->ours()) waitForSet();
}

// Hands the filled set to the threads and starts filling the other.
void handOver() {
  Queue& q = queue();
  waitForSet();
  if (q.fill().commands.empty()) {
    q.fill().retire();
    return;
  }
  static const bool forkSafe = pthread_atfork(drawSetBeforeFork, nullptr, nullptr) == 0;
  (void)forkSafe;
  pool().start({WorkSet::drawTile, &q.fill(), kTiles});
  q.drawing = true;
  q.filling ^= 1;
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

// Draws c now, or files it in the bins of the tiles it touches.
void submit(const Command& c) {
  if (!queued()) {
    settleRect(c.box.x0, c.box.y0, c.box.x1, c.box.y1);
    state().pixels += u64(drawCommand(c, {0, 0, kEfbWidth - 1, kEfbHeight - 1}));
    return;
  }
  WorkSet& w = queue().fill();
  const u32 index = u32(w.commands.size());
  w.commands.push_back(c);
  for (int ty = c.box.y0 / kTileHeight; ty <= c.box.y1 / kTileHeight; ++ty)
    for (int tx = c.box.x0 / kTileWidth; tx <= c.box.x1 / kTileWidth; ++tx) w.bins[ty * kTilesX + tx].push_back(index);
}

// ---- Triangles ----------------------------------------------------------------------------
// shared: the vertices are the primitive's own, not made by clipping.
void rasterTriangle(const Vtx& va, const Vtx& vb, const Vtx& vc, bool shared) {
  State& s = state();
  ScreenVtx v[3];
  if (shared) {
    if (!screenCache.get(va, v[0]) || !screenCache.get(vb, v[1]) || !screenCache.get(vc, v[2])) return;
  } else if (!toScreen(va, v[0]) || !toScreen(vb, v[1]) || !toScreen(vc, v[2])) {
    return;
  }
  s64 cross = (v[1].fx - v[0].fx) * (v[2].fy - v[0].fy) - (v[2].fx - v[0].fx) * (v[1].fy - v[0].fy);
  if (cross == 0) return;
  // Front faces run clockwise as seen (positive here, with y growing downwards).
  bool front = cross > 0;
  if (s.cull == GX_CULL_ALL || (s.cull == GX_CULL_FRONT && front) || (s.cull == GX_CULL_BACK && !front)) return;
  if (!front) std::swap(v[1], v[2]);
  ++s.triangles;

  Rect r = scissorRect();
  s64 minX = std::min({v[0].fx, v[1].fx, v[2].fx}), maxX = std::max({v[0].fx, v[1].fx, v[2].fx});
  s64 minY = std::min({v[0].fy, v[1].fy, v[2].fy}), maxY = std::max({v[0].fy, v[1].fy, v[2].fy});
  int x0 = int(std::max<s64>((minX - 8 + 15) >> 4, r.x0)), x1 = int(std::min<s64>((maxX - 8) >> 4, r.x1));
  int y0 = int(std::max<s64>((minY - 8 + 15) >> 4, r.y0)), y1 = int(std::min<s64>((maxY - 8) >> 4, r.y1));
  if (x0 > x1 || y0 > y1) return;

  Command c{};
  c.batch = current;
  c.box = {x0, y0, x1, y1};
  // Edge functions at the first pixel centre, their steps and the top-left bias.
  const s64 px = s64(x0) * 16 + 8, py = s64(y0) * 16 + 8;
  for (int i = 0; i < 3; ++i) {
    const ScreenVtx& a = v[i];
    const ScreenVtx& b = v[(i + 1) % 3];
    s64 dx = b.fx - a.fx, dy = b.fy - a.fy;
    bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    c.e[i] = dx * (py - a.fy) - dy * (px - a.fx) - (topLeft ? 0 : 1);
    c.stepX[i] = -dy * 16;
    c.stepY[i] = dx * 16;
  }

  // Attribute planes: value = base + ddx * x + ddy * y at pixel centres.
  const int n = current->nAttrs;
  float scratch[3 * kMaxAttrs];
  float* planes = queued() ? queueFloats(std::size_t(3 * n)) : scratch;
  float* base = planes;
  float* ddx = planes + n;
  float* ddy = planes + 2 * n;
  const float x10 = float(v[1].fx - v[0].fx) / 16.f, y10 = float(v[1].fy - v[0].fy) / 16.f;
  const float x20 = float(v[2].fx - v[0].fx) / 16.f, y20 = float(v[2].fy - v[0].fy) / 16.f;
  const float area = x10 * y20 - x20 * y10;
  const float ox = float(v[0].fx) / 16.f, oy = float(v[0].fy) / 16.f;
  for (int i = 0; i < n; ++i) {
    float a0 = v[0].attrs[i], d1 = v[1].attrs[i] - a0, d2 = v[2].attrs[i] - a0;
    ddx[i] = (d1 * y20 - d2 * y10) / area;
    ddy[i] = (d2 * x10 - d1 * x20) / area;
    base[i] = a0 - ddx[i] * ox - ddy[i] * oy;
  }
  c.attrs = planes;
  submit(c);
}

// One pixel of a line or a point.
void fragment(int x, int y, const float* attrs) {
  Command c{};
  c.batch = current;
  c.box = {x, y, x, y};
  c.fragment = true;
  if (queued()) {
    float* copy = queueFloats(std::size_t(current->nAttrs));
    std::copy(attrs, attrs + current->nAttrs, copy);
    c.attrs = copy;
  } else {
    c.attrs = attrs;
  }
  submit(c);
}

}  // namespace

void finishDrawing() {
  if (!queue().drawing && queue().fill().commands.empty()) return;
  handOver();
  waitForSet();
}

void beginPrimitives() {
  Queue& q = queue();
  screenCache.clear();
  if (!queued()) {
    finishDrawing();
    resolveBatch(q.immediate);
    current = &q.immediate;
    return;
  }
  const WorkSet& f = q.fill();
  if (f.commands.size() >= kSetCommands || f.usedBlocks > 4 || f.usedBatches >= kSetCommands) handOver();
  // Resolving may decode textures again, which draws what is queued first.
  static Batch next;
  resolveBatch(next);
  WorkSet& w = q.fill();
  if (w.usedBatches && std::memcmp(w.batches[w.usedBatches - 1].get(), &next, sizeof next) == 0) {
    current = w.batches[w.usedBatches - 1].get();
    return;
  }
  if (w.usedBatches == w.batches.size()) w.batches.push_back(std::make_unique<Batch>());
  Batch* b = w.batches[w.usedBatches++].get();
  std::memcpy(static_cast<void*>(b), &next, sizeof next);
  current = b;
}

void drawTriangle(const Vtx& a, const Vtx& b, const Vtx& c) {
  int codes[3] = {outcode(a), outcode(b), outcode(c)};
  if (codes[0] & codes[1] & codes[2]) return;
  if (!(codes[0] | codes[1] | codes[2])) {
    rasterTriangle(a, b, c, true);
    return;
  }
  // Sutherland-Hodgman against the planes the triangle crosses.
  Vtx buf[2][12];
  int n = 3;
  buf[0][0] = a;
  buf[0][1] = b;
  buf[0][2] = c;
  int cur = 0;
  const int crossed = codes[0] | codes[1] | codes[2];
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
  for (int i = 1; i + 1 < n; ++i) rasterTriangle(buf[cur][0], buf[cur][i], buf[cur][i + 1], false);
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
  if (!toScreen(lerp(a, b, t0), s0) || !toScreen(lerp(a, b, t1), s1)) return;
  const Rect r = scissorRect();
  float dx = s1.x - s0.x, dy = s1.y - s0.y;
  int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  float attrs[kMaxAttrs];
  for (int i = 0; i < steps; ++i) {
    float t = (float(i) + 0.5f) / float(steps);
    int x = int(std::floor(s0.x + dx * t)), y = int(std::floor(s0.y + dy * t));
    if (!inside(r, x, y)) continue;
    for (int k = 0; k < current->nAttrs; ++k) attrs[k] = s0.attrs[k] + (s1.attrs[k] - s0.attrs[k]) * t;
    fragment(x, y, attrs);
  }
}

void drawPoint(const Vtx& a) {
  if (outcode(a)) return;
  ScreenVtx sv;
  if (!toScreen(a, sv)) return;
  int x = int(std::floor(sv.x)), y = int(std::floor(sv.y));
  if (inside(scissorRect(), x, y)) fragment(x, y, sv.attrs);
}

}  // namespace gx
