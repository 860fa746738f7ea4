// eDirectionCtrl: the perception of an enemy's script: where the hero, the
// camera or another player stands relative to the actor. Nothing is kept
// between questions but the last side test's front distance and height;
// every answer is computed when the script asks.
//
//   state root { gadget eZubKiller zub; gadget eDirectionCtrl eyes; }
//   if (eyes.isFront && eyes.isFrontOverDistant(150)) ...   // ahead, nearer than 150
//   if (eyes.heroInsight(30)) ...                           // within 30 degrees of forward
//
// The default target is the application's hero, or with
// useLastAttackerInsteadOfHero the enemy's eZubKiller's last attacker (the
// hero when that is null). Forward is -Y. Side test: X . d >= 0 is left
// (a target on the plane is left), Y . d < 0 front, Z . d > 0 top; with
// useLocalSRP local rotations and positions, else world ones. No target
// answers false. The tracker player is player 1 when the level list's
// persistent float 5 is -1, else player 0.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class eTransform;
class eZubKiller;

class eDirectionCtrl : public Gadget {
 public:
  E_CLASS(eDirectionCtrl)
  E_HANDLER()
  enum Side { kLeft = 1, kRight = 2, kFront = 4, kBack = 8, kTop = 16, kBottom = 32 };

  void begin(Actor* actor, State* state) override;
  void enter(State* state) override;
  bool getStatus(const eString& name, eObject* param) override;

  // The side bits of the target (0 without one; then the stored distances
  // stay); side gets |X . d|.
  int checkSide(eTransform* target, float& side);
  // The target within v degrees of the looker's forward direction (local
  // places, heights ignored).
  static bool inSight(eTransform* looker, eTransform* seen, float v);
  bool isLeaderInDistant(float v);
  // Answers the script's statuses that take a number.
  bool numberStatus(const eString& name, float v);

  eTransform* defaultTarget();
  // For the height, distance and sight questions.
  eTransform* heroTarget();
  Actor* trackerActor();

  float frontDistance = 0.0f;
  float height = 0.0f;
  bool useLocalSRP = true;
  eZubKiller* killer = nullptr;  // not owned
  bool useLastAttackerInsteadOfHero = false;
};

extern u32 eDirectionCtrl_ClassID;
