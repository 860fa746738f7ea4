// eEventSys: the scene's event clock and the queue of latent actions, a
// min-heap by fire time. The scene advances it by its own time step (frames of
// 1/30 s) first thing in every update and empties it on restart. Queued
// entries point at their executable, sender and receiver without holding
// them: their owners stay in place until the queue is emptied.
#pragma once
#include "foundation/eAction.h"

namespace host {
struct OptionTable;
}
class eEventSys : public eObject {
 public:
  E_CLASS(eEventSys)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  struct LatentAction : eAction {
    float fireTime = 0.0f;
    eObject* sender = nullptr;
    eObject* receiver = nullptr;
    eExecable* executable = nullptr;
  };

  // The current scene's event system (the scene keeps it up to date).
  static eEventSys* current() { return _Current; }
  static eEventSys* _Current;

  // Runs x at once for a delay of 0 or less, else queues it at time + delay.
  void schedule(eExecable* x, eObject* sender, eObject* receiver, float delay);
  // Advances the clock by dt and runs, in heap order, every entry whose fire
  // time is strictly before the clock.
  void update(float dt);
  // Clock 0, queue emptied; nothing of it runs.
  void restart();
  // Entries queued with this sender will not run (they are dropped when their
  // time comes), so an object that goes away can leave nothing behind.
  void cancel(eObject* sender);

  float getTime() const { return time; }
  int numQueued() const { return queue.length(); }

  // Set by "-eslog" / "-noeslog"; nothing reads it.
  static bool _IsLogEnabled;

 private:
  void push(const LatentAction& a);
  void removeFirst();

  float time = 0.0f;
  eArray<LatentAction> queue;  // heap: the children of i are 2i + 1 and 2i + 2
  unsigned restarts = 0;       // lets update notice a restart made by an action it runs
};

extern u32 eEventSys_ClassID;
