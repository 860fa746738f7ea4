// The raster threads (gxrasterThreads.cpp): the pool that runs the queue's
// jobs, the waits between its threads, the governor that sets how many take
// part, and the counters of the time each phase took.
#pragma once
#include <atomic>
#include <ctime>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sdk/gx/gxGovernor.h"
#include "sdk/types.h"

namespace gx::raster {

// ---- Phase counters -----------------------------------------------------------------
// Nanoseconds each phase took, summed over threads (GXHostRasterTimes): counted
// once they were first asked for.
inline bool gTimePhases = false;
struct Phases {
  std::atomic<u64> callerWait{0}, setUp{0}, tiles{0}, setUpWait{0}, sets{0}, jobs{0};
};
inline Phases& phases() {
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

// The time (ns, summed over threads) raster threads spent waiting for one
// another since the last display copy, and the time they spent running items
// (those waits included): the governor's sign of a busy machine.
inline std::atomic<u64> gWaited{0}, gBusy{0};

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
u64 awaitStamp(const std::atomic<u32>& at, u32 stamp);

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

  explicit Pool(int threads);
  ~Pool();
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
  void start(const Job& job);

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
  void helpUntilStarted();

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
  void finish(const std::atomic<int>& left);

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
  bool promote();

  // Runs items of the job being claimed, and of the one waiting behind it,
  // while any is left. The claim word holds the generation above the next
  // index, so a thread holding an older job never takes an item of a newer one.
  void take();
  void take(const Job& job, u32 gen);

  // Worker i takes part while i + 1 < limit_.
  void work(int i);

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

// ---- How many threads draw ------------------------------------------------------------
Governor& governor();
inline bool gBackOff = true;       // gxHostRasterBackOff
inline bool gFramesCopied = false;  // a display copy came since the last restart: it times frames
// The raster threads the setting asks for (1 to 64), and how many of them
// draw now.
int threadSetting();
int rasterThreads();
inline bool queued() { return rasterThreads() > 1; }
// A frame ended: the governor weighs it, with the threads' waits and work.
void tickGovernor();

}  // namespace gx::raster
