// eSlowMotionCtrl: sets how fast game time runs. The one global instance,
// theSlowMotionCtrl, sits in the static pool; scripts call its procedures.
// After every update of the scene it was begun in it hands the application
// a rate (eApplication::setSlowRate), the product of
// - the factor scripts set ("setSlowDownFactor"; negative or NaN is 0);
// - while an enemy is tracked ("startTrackingEnemy"), max(d, 200) / 500 when
//   the hero is d < 500 from the point 170 above the enemy along its up axis
//   (horizontal distance): full speed at 500, 0.4 at 200 and nearer;
// - after "leaderDied", exp(-frames since / 30): the game slows to a
//   standstill that only restart ends.
// "showDeadFrames" n skips the simulation update on the n coming ticks.
//
//   theSlowMotionCtrl.restart();                 // the level's restart
//   theSlowMotionCtrl.setSlowDownFactor(0.5f);   // then every scene update:
//   theSlowMotionCtrl.update(1);                 // the app's rate: 0.5
//
// Every field starts as restart leaves it, so an update before the first
// restart gives rate 1.
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/natives/Gadget.h"

class eSlowMotionCtrl : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eSlowMotionCtrl)
  E_HANDLER()
  static constexpr float kSlowDistance = 500;
  static constexpr float kNearDistance = 200;
  static constexpr float kEnemyHeight = 170;
  static constexpr float kDeathFrames = 30;

  eSlowMotionCtrl();

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  // The rate after a scene step of dt frames, handed to the application. The
  // gadget's per-frame update stays the gadget's: the rate follows the scene's.
  using Gadget::update;
  float update(float dt);

  void leaderDied() { leaderDead = true; }
  void stopTrackingEnemy() { trackedEnemy = nullptr; }
  void showDeadFrames(int n);
  bool isTrackingEnemy() { return trackedEnemy != nullptr; }
  void setSlowDownFactor(float f);

  float slowDownFactor = 1;
  Actor* trackedEnemy = nullptr;  // not counted
  bool leaderDead = false;
  float deadTime = 0;

 private:
  eScene* scene = nullptr;  // the scene it listens to, between begin and end
};

extern u32 eSlowMotionCtrl_ClassID;
extern eSlowMotionCtrl theSlowMotionCtrl;
