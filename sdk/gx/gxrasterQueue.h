// The raster threads' queue (gxrasterQueue.cpp): the sets of primitives the
// calling thread files while the threads set up and draw the set before.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "sdk/gx/gxrasterSetup.h"
#include "sdk/gx/gxrasterThreads.h"
#include "sdk/gx/gxtransform.h"
#include "sdk/host/host.h"

namespace gx::raster {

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
inline GroupWindow& groupWindow() {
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

// The queue, which lives to the end of the process.
Queue& queue();
// The pool, made again where the setting changed or a fork left it without threads.
Pool& pool();
// Waits for the sets the threads are drawing, if any.
void waitForSet();
// Hands the filled set to the threads and starts filling the next.
void handOver();
// Room for n floats that stays put until the set is drawn.
float* queueFloats(std::size_t n);
// Copies what the screen mapping reads of v into the filling set's vertex store.
u32 storeVertex(const Vtx& v);
// Draws a small filled set on this thread; false where it leaves it to be handed over.
bool drawSmallSet();

}  // namespace gx::raster
