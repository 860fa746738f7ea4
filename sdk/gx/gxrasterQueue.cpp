#include "sdk/gx/gxrasterQueue.h"

#include <pthread.h>

namespace gx::raster {

Queue& queue() {
  // Lives to the end: workers may outlast static destructors (an exit in
  // mid-frame does not wait for them), so what they read and write is never
  // destroyed: this queue, the texture cache (gxtexture.cpp) and the GX state
  // with the EFB (gx.cpp).
  static Queue* q = new Queue;
  return *q;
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


}  // namespace gx::raster
