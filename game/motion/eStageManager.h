// eStageManager: runs a fight or a challenge in stages. Targets register
// under a stage number (1 and up); startStage sends "stageStarted" to every
// target of the stage, in registration order (again at every start); targets
// report targetStarted and targetKilled; isFinished is true while no started
// target is alive. A restart forgets everything: targets register anew.
//
// The manager holds no references: a level restart clears it before its
// targets go. A stage or actor the manager does not know is a console
// warning and changes nothing; a stage number below 1 is fatal.
//
//   target script:  send(stages, "registerTarget", 2.0);  ... send(stages, "targetStarted", me);
//   control script: stages.startStage(2); ... if (stages.isFinished()) { ... }
#pragma once
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class Actor;

class eStageManager : public Gadget {
 public:
  E_CLASS(eStageManager)
  E_HANDLER()
  ~eStageManager() override;

  void restart() override;

  void registerTarget(Actor* target, int stage);
  void startStage(int stage);
  void targetStarted(Actor* target);
  void targetKilled(Actor* target);
  bool isFinished() { return active.isEmpty(); }

  static int registerTargetListener(eObject* self, eMsg* msg);
  static int targetStartedListener(eObject* self, eMsg* msg);
  static int targetKilledListener(eObject* self, eMsg* msg);

  eArray<eArray<Actor*>*> stages;  // by stage number; entry 0 stays empty
  eArray<Actor*> active;           // duplicates allowed
};

extern u32 eStageManager_ClassID;
