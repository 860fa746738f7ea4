// eMagnet: the multiplayer magnet power-up on a hero. Every update it
// measures its reach (the first obstacle straight ahead of the hero, at most
// 700 units, traced over the extra collision box of its eExtraAlbox) and
// folds the horn model's bone chain in towards its base as that obstacle
// comes near. While the hero's ePowerUpManagerMP reports the magnet active
// (and this machine is no network client), inside a 30 degree cone ahead
// and within the reach it collects medals from afar, tells armed actors
// (mines, scorpions, homing missiles, thrown bombs, power gloves) to
// "dissarm", and drains the other players' energy ("magnetTakeEnergy" to
// the victim, "magnetGiveEnergy" to the owner), at most once every 5 frames.
//
//   state root { eExtraAlbox extra { ... }  eEggsFactory horn { meshName = "magnetHorn"; }
//                eMagnet magnet { extraAlbox = extra; eggsFactory = horn; } }
//
// The horn is the last actor of the eggs pool; its chain is "+Traba" and
// "+BoneTraba1_01" .. "+BoneTraba1_06", each given a position controller in
// offset mode. Every configuration fault is fatal at begin and names its
// cause (an empty pool names the eggsFactory property).
#pragma once
#include "engine/scene/collision/eActorsOnlyIA.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "foundation/natives/Gadget.h"

class eEggsFactory;
class eExtraAlbox;
class eExtraPosMultiCtrl;
class ePowerUpManagerMP;
class eTransform;

// The magnet's query: actors only, inside the owner's 30 degree cone.
class eMagnetIA : public eActorsOnlyIA<eSphereIsectAction> {
 public:
  // A medal is tested (0); an armed kind sends itself "dissarm" and is
  // tested; anything else, or outside the cone, is skipped (1).
  int processActor(ePivot* a) override;

  Actor* owner = nullptr;
};

class eMagnet : public Gadget {
 public:
  E_CLASS(eMagnet)
  E_HANDLER()
  static constexpr int kChain = 7;
  static constexpr float kMaxReach = 700.0f;
  static constexpr float kConeYaw = 30.0f;
  static constexpr float kDrainPause = 5.0f;

  ~eMagnet() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override { cooldown = 0.0f; }
  bool isSimulated() override { return true; }

  // The chain below the horn, each node given its offset controller.
  void findChain(Actor* horn);
  // The distance to the first obstacle ahead of the owner, at most 700.
  float measureReach();
  // Folds the chain for a reach.
  void pullChain(float reach);
  // Drains the players in the cone within the reach when the cooldown allows.
  void drainPlayers(float reach, float step);

  ePowerUpManagerMP* powerUpMgr[4] = {};
  int ownerPlayer = -1;
  float cooldown = 0.0f;
  eExtraAlbox* extraAlbox = nullptr;
  eEggsFactory* eggsFactory = nullptr;
  eArray<eExtraPosMultiCtrl*> chainCtrls;
  eArray<eTransform*> chainNodes;
};

extern u32 eMagnet_ClassID;
