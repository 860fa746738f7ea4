// Float: a float variable that scripts keep as a gadget, with arithmetic
// messages and comparison statuses. The operand of a message or status is an
// eFloat box or another Float gadget (its current value).
//
//   Float   0 at begin and at every restart
//   SessionFloat      keeps its value across actor restarts
//   CommitableFloat   a restart returns it to the value of the last
//                     checkpoint: the scene commits it into a pool slot of
//                     the game's (32 slots, one per live gadget)
//
//   speed.set(2); speed.mul(speed); if (speed.gt(3)) ...   // 4 > 3
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/natives/Gadget.h"

class Float : public Gadget {
 public:
  E_CLASS(Float)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void restart() override { value = 0.0f; }
  bool getStatus(const eString& status, eObject* param) override;
  void serialize(eArchive& ar) override;
  // Script messages to a Float are not replicated.
  bool isReplicable() const override { return false; }
  virtual float get() { return value; }

  float value = 0.0f;
};

class SessionFloat : public Float {
 public:
  E_CLASS(SessionFloat)
  void restart() override {}
};

class CommitableFloat : public Float, public eCommitable {
 public:
  E_CLASS(CommitableFloat)
  static constexpr int kPoolSize = 32;
  static CommitableFloat* _Pool[kPoolSize];

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void commit() override;
  // The first free slot of _Pool, now this gadget's; fatal when all are taken.
  int allocIndex();

  int poolIndex = -1;
};

extern u32 Float_ClassID, SessionFloat_ClassID, CommitableFloat_ClassID;
