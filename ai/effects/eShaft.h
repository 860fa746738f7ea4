// eShaft: its actor crackles with electricity for shaftTime frames after
// "activate": short-lived beams (eOneShaft) leave the actor's bones as idle
// arcs to nearby walls and floors, strike pigeons and boars within
// hurtRange (they hear "dieByTheElectricity"), and attack the other players
// within range and in sight ("shaftTouching" to the victim, "shaftAttack" to
// the actor, the victim's power-up manager told who touched it last).
// "activateRandomShaftsToTheSky" shoots the small beams high into the sky
// instead of the idle arcs; a potion (isPotionShaft) raises four wide beams.
// "deactivate" sends "shaftInactive" at once and lets the beams die out over
// 20 frames, after which "shaftInactive" comes again.
//
//   gadget eShaft shaft { extraAlbox = box; bonesToAttach = "hand_l; hand_r"; }
//   send(shaft, "activate");
//
// Beams 0..3 are the small ones (idle arcs, sky and potion beams), 4..23
// serve strikes and attacks. The work runs after the scene's update (a
// post-update callback from begin to end).
//
// Bones: one list per player (one list in a single-player game), list i
// being player i's; a player whose actor has no eShaft gets an empty list,
// and a beam that would start or end on an empty list is not fired.
#pragma once
#include <vector>

#include "ai/effects/eOneShaft.h"
#include "engine/scene/collision/eActorsOnlyIA.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/eScene.h"
#include "foundation/natives/Gadget.h"

class eExtraAlbox;
class ePowerUpManagerMP;

// The animals within range of the crackling actor.
class eShaftEffectIA : public eActorsOnlyIA<eSphereIsectAction> {
 public:
  int processActor(ePivot* a) override;

  eTransform* centreNode = nullptr;  // the crackling actor (the sphere's centre is its position)
  float range = 0.0f;
  eArray<Actor*>* victims = nullptr;
};

class eShaft : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eShaft)
  E_HANDLER()

  static constexpr int kPlayers = 4;
  static constexpr int kBeams = 24;
  static constexpr int kSmallBeams = 4;
  static constexpr float kFadeOut = 20.0f;
  static constexpr const char* kEmitter = "particle//fx//electricity.ar";

  ~eShaft() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  void activate();
  void deactivate();
  void addBonesFromString(int list, const eString& names);
  bool calculateTracePoints(eTransform** start, ePoint3& end);
  bool calculateShortShaft(eTransform** start, ePoint3& end);
  bool checkForTarget(int player);
  // The bone of list `list` at trunc(2r) (firstTwo) or trunc(r n), clamped
  // to the list; null for a missing or empty list.
  eTransform* pickBone(int list, bool firstTwo);

  ePowerUpManagerMP* powerUpMgr[kPlayers] = {};
  eArray<eRef<eOneShaft>> beams;
  std::vector<std::vector<eTransform*>> boneLists;
  eArray<Actor*> struck;
  int ownPlayer = 0;
  float cooldown[kPlayers] = {};
  bool inRange[kPlayers] = {};
  float attackTimer[kPlayers] = {};
  eString textureName;
  eExtraAlbox* extraAlbox = nullptr;
  bool active = false;
  float timer = -1.0f;
  float spawnTimer = 0.0f;
  float hurtRange = 300.0f, freeShaftRange = 300.0f, shaftTime = 400.0f;
  eGroup* group = nullptr;  // the scene's
  eString bonesToAttach;
  int numSegmentsSmallShaft = 12;
  bool isPotionShaft = false;
  bool randomToSky = false;

 private:
  void spawnSmallBeams(float dt);
  void strike();
  void attack(float dt);
  eOneShaft* idleAttackBeam();
  eALBox* box() const;
  void fire(eOneShaft* beam, eTransform* start, const ePoint3& end, float life);
  void hideGroup();
  // The transforms of owner named in `names` (separated by ";") appended to
  // list `list`; fatal for a name that is none.
  void addBones(Actor* owner, int list, const eString& names);
  bool bonesBuilt = false;
  eScene* registeredWith = nullptr;
};

extern u32 eShaft_ClassID;
