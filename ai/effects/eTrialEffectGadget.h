// eTrialEffectGadget: the streak behind a fast projectile (an enemy bullet,
// a crossbow bolt). "startTrial" starts it where the actor is; for 8 frames
// of age it is drawn from there to where the actor is now: two crossed
// quads, twice as wide at the head, widening and fading as they age (hidden
// on the first update, then from 0.6 down to 0). The streak then keeps its
// last shape until "stopTrial" or restart hides it.
//
//   gadget eTrialEffectGadget trail { textureName = "\particle\TEXTURES\crossboweffect.tga"; }
//   send(trail, "startTrial");
//
// Every trail's mesh ("enemyBullets") hangs in the scene's shared group
// "$trialEffectGroup"; eEnemyBulletModyfier shapes it at every draw.
#pragma once
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/Gadget.h"

class eEnemyBulletModyfier : public eModifier {
 public:
  ~eEnemyBulletModyfier() override;
  // 8 vertices in two strips of 4: quad k is 4k .. 4k+3, tail pair first.
  eGeoSet* createGeoSet();
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}

  float width = 5.0f;  // half width at the tail
  ePoint4 tailPt{0, 0, 0, 0}, headPt{0, 0, 0, 0};
  float alpha = 1.0f;
};

class eTrialEffectGadget : public Gadget {
 public:
  E_CLASS(eTrialEffectGadget)
  E_HANDLER()

  static constexpr float kLife = 8.0f;
  static constexpr float kTailStep = 16.0f;
  static constexpr float kBoundMargin = 512.0f;

  ~eTrialEffectGadget() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  bool isSimulated() override { return true; }
  void start();
  void stop();
  // One update of d frames.
  void advance(float d);

  eRef<eEnemyBulletModyfier> modifier;
  eRef<eTriMesh> mesh;
  ePoint3 tailPos{0, 0, 0};
  ePoint3 headPos{0, 0, 0};
  eString textureName;
  bool running = false;
  eRef<eGroup> trailGroup;
  float age = 0.0f;
  int updates = 0;

 private:
  ePoint3 actorPosition() const;
};

extern u32 eTrialEffectGadget_ClassID;
