// eEggTarget: makes an actor, or one of its bones, a target for throwers. It
// is listed in the throwers' shared list (eMultiTargetThrower::_Targets) from
// its begin to its end, and carries a priority, an aim offset and two flags
// that throwers and projectiles set:
//
//   current     a thrower's sight is on it; clears by itself once
//               "maxCurrentTime" frames have passed
//   egg target  a projectile flies at it; clears when that projectile hits
//               anything
//
//   state root { eEggTarget target { boneName = "Bip01 Head"; zOffset = 20; } }
//   ePoint3 aim = target->getTargetPos();   // the bone plus the offset
//
// A target is disabled after every restart until "setEnabled"; disabling
// clears both flags. The offset, "offsetInLocal", "maxCurrentTime" and
// "priority" are read at begin.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class eNode;

class eEggTarget : public Gadget {
 public:
  E_CLASS(eEggTarget)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;

  // Setting it restarts the current clock.
  virtual void setAsCurrentTarget(bool on);
  virtual void setAsEggTarget(bool on) { eggTarget = on; }
  virtual void setBullet(Actor*) {}
  virtual Actor* getBullet() { return nullptr; }
  // The bone's world position plus the offset (turned by the bone's world
  // rotation when offsetInLocal); the actor's position before begin.
  virtual ePoint3 getTargetPos();

  // Disabling clears both flags.
  void enableTarget(bool on);

  bool current = false;
  bool eggTarget = false;
  float currentTime = 0.0f;
  float maxCurrentTime = 5.0f;
  float xOffset = 0.0f, yOffset = 0.0f, zOffset = 0.0f;
  bool offsetInLocal = false;
  eNode* bone = nullptr;  // not owned; the actor by default
  eString boneName;
  float priority = 1.0f;
  // The properties as they were at begin: the ones the target uses.
  float currentTimeLimit = 5.0f;
  ePoint3 offset{0, 0, 0};
  bool localOffset = false;
  float scoreDivisor = 1.0f;
  bool targetHorizontaly = true;
  bool enabled = false;
};

extern u32 eEggTarget_ClassID;
