// eRainDrops: raindrops hitting the ground around the player in a rainy
// level. Every update makes three tries at a random point of a large box
// (1124 x 1024 x 650, the actor's broadphase box) centred half-way between
// the camera and the hero: a vertical trace there against the colliders the
// box overlaps, and on a hit a splash 10 units above it: a flat ring laid on
// the surface (a downward normal counts as upward), growing and fading over
// about 16 frames, and a short particle burst. Rings and bursts come from
// pools built once in begin (maxNumCircles copies of the ring plus the
// template itself; 30 burst copies plus the template) and go into the
// lighting group "Rain drops group" while in use; nothing is made or freed
// while the rain runs. With every ring in use a hit makes no splash.
//
//   state raining { eRainDrops rain { maxNumCircles = 40; } enter { rain.showEffect(true); } }
//
// Ageing goes on while showEffect is off; only new splashes stop. Without a
// camera or a hero (menus, loading) an update does nothing, and rings stop
// ageing until there is a hero again. The ring archive must hold a triangle
// mesh and the burst archive a particle emitter first.
#pragma once
#include "engine/render/eEnvironment.h"
#include "engine/scene/eTransform.h"
#include "foundation/natives/Gadget.h"

class eRainDrops : public Gadget {
 public:
  E_CLASS(eRainDrops)
  E_HANDLER()

  static constexpr int kBursts = 30;  // copies besides the template
  static constexpr float kRingLife = 16.0f;
  static constexpr float kRingFade = 15.0f;
  static constexpr float kBurstLife = 15.0f;
  static constexpr int kTries = 3;
  static constexpr const char* kGroupName = "Rain drops group";

  ~eRainDrops() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override { effectOn = true; }
  void showEffect(bool on) { effectOn = on; }

  // One update of step s frames.
  void advance(float s);
  // A splash at p facing along the normal n; false when no ring was free.
  bool splash(const ePoint3& p, const ePoint3& n);

  eArray<eRef<eTransform>> ringNodes;
  eArray<float> ringAge;
  eArray<int> activeRings, freeRings;
  eArray<eRef<eTransform>> burstNodes;
  eArray<float> burstAge;
  eArray<int> activeBursts, freeBursts;
  eRef<eEnvironment> group;
  float circleTime = 1.0f;
  eString rainCircleName{"rainDrop.ar"};
  eString splashParticleName{"particle/fx/deszcz_krople.ar"};
  float scale = 1.0f;
  int maxNumCircles = 60;
  bool effectOn = true;
};

extern u32 eRainDrops_ClassID;
