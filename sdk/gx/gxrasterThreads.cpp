#include "sdk/gx/gxrasterThreads.h"

#include <algorithm>
#include <ctime>

#include "sdk/host/host.h"

namespace gx::raster {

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
Pool::Pool(int threads)
    : owner_(getpid()), wakes_(std::make_unique<std::condition_variable[]>(std::size_t(threads))), limit_(threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i - 1); });
}

Pool::~Pool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  for (std::size_t i = 0; i < workers_.size(); ++i) wakes_[i].notify_all();
  for (std::thread& t : workers_) t.join();
}

void Pool::start(const Job& job) {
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

void Pool::helpUntilStarted() {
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

void Pool::finish(const std::atomic<int>& left) {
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

bool Pool::promote() {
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

void Pool::take() {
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

void Pool::take(const Job& job, u32 gen) {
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

void Pool::work(int i) {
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

// ---- How many threads draw ------------------------------------------------------------
Governor& governor() {
  static Governor g;
  return g;
}

int threadSetting() { return std::clamp(host::settings().rasterThreads, 1, 64); }
int rasterThreads() {
  const int setting = threadSetting();
  return gBackOff ? governor().threads(setting) : setting;
}

void tickGovernor() {
  const u64 waited = gWaited.exchange(0, std::memory_order_relaxed), busy = gBusy.exchange(0, std::memory_order_relaxed);
  if (gBackOff) governor().frame(threadSetting(), nowNs(), waited, busy);
}

}  // namespace gx::raster
