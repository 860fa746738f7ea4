// eFireFlamerEffect: the hero's stream weapon in multiplayer games (a water
// gun). While its script keeps it flaming it draws a curved jet of particles
// from the gun ("+waterGun", else the actor) with bubbles born along it,
// measures how far the jet gets before it meets the level (550 at most, in
// two traced segments, forward then falling), moves the splash effect to the
// landing point and hits what is in front: other players' heroes inside a
// cone get "fireFlamerTouch" (their managers remember the shooter), mines and
// other dangerous objects inside it get "dissarm".
//
// Against a wall (reach < 100) the jet stops and the actor hears
// "weaponCollisionOn" once; the first free update sends "weaponCollisionOff"
// once. Particles and hits wait effectStartLatency frames after "startFlame"
// (3 + latency after the last blocked update); the hit range grows from 0 to
// the reach over the first 10 frames, when the ground splash starts. The
// cone: within range + 64 horizontally, −90 < height difference ≤ 90, and a
// yaw limit of 16° × min(1, 0.5 + (range + 64) / 800) (9.28° at range 0, 16°
// from 336 on). A network client draws the jet but hits nothing.
//
// Every player's hero must carry a multiplayer power-up manager: begin stops
// with "Cannot find ePowerUpManagerMP gadget in hero " otherwise.
//
//   gadget eFireFlamerEffect gun(effectStartLatency = 4)
//   gun.startFlame();  ...  gun.stopFlame();
#pragma once
#include "engine/scene/collision/eActorsOnlyIA.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "foundation/eLinkTable.h"
#include "fx/particles/eParticleGeometry.h"
#include "foundation/natives/Gadget.h"

class Actor;
class eParticleEmiter;
class ePowerUpManagerMP;
class eTransform;

// How the flamer finds each hero's multiplayer power-up manager: the hero's
// ePowerUpManagerMP gadget unless a test hands in its own.
struct eFireFlamerLink {
  ePowerUpManagerMP* (*findManagerMP)(Actor* hero) = heroManager;
  static ePowerUpManagerMP* heroManager(Actor* hero);
};
const eFireFlamerLink& fireFlamerLink();
void setFireFlamerLink(const eFireFlamerLink& link);
E_LINK_TABLE(eFireFlamerLink, fireFlamerLink, setFireFlamerLink,
             E_SEAM(findManagerMP, "the default is the hero's own gadget; only tests hand in another"));

// One of the two particle streams; not registered (it keeps its base's type).
class eFireFlamerEffectGeometry : public eParticleGeometry {
 public:
  struct Particle {
    ePoint3 position{0, 0, 0};
    ePoint3 direction{0, 0, 0};
    float speed = 0, lifetime = 0, age = 0;
    s16 angle = 0;
  };

  virtual void startEmit() { emitting = true; }
  virtual void stopEmit() { emitting = false; }
  // Not emitting, no particles. The scene's restart of the node stays the node's.
  using eParticleGeometry::restart;
  virtual void restart();
  // Ages the particles by the scene's step and emits at rate since the last draw.
  virtual void updateParticles(eDrawContext* dc);
  virtual void addParticle(float age);
  virtual void liveParticle(float dt);
  void innerDraw(eDrawContext* dc) override;
  // Records and arrays sized n; the emission settings to their defaults.
  void setTotalCount(int n) override;
  // The arrays filled from the live particles.
  void fillArrays();
  // One emission step at scene time now with scene step dt.
  void step(float now, float dt);

  float lifetime = 20.0f, speed = 20.0f;
  ePoint4 colourStart{1, 1, 1, 0.9f}, colourEnd{1, 1, 1, 0.4f};
  float sizeStart = 8.0f, sizeEnd = 20.0f;
  float spinRate = 1000.0f;
  float rate = 3.0f;
  float spread = 0.2f;
  int liveCount = 0;
  int fixedAngle = -1;
  bool chained = false;
  float gravity = 0.0f;
  float deceleration = 0.0f;
  eArray<Particle> particles;
  eTransform* root = nullptr;
  float lastTime = -1.0f;
  bool emitting = false;
  eFireFlamerEffectGeometry* leader = nullptr;
};

// The disarm query: the actors in the cone of a sphere around the shooter.
class eFireFlamerEffectIA : public eActorsOnlyIA<eSphereIsectAction> {
 public:
  int processActor(ePivot* a) override;

  Actor* shooter = nullptr;
  float range = 0.0f;
};

class eFireFlamerEffect : public Gadget {
 public:
  E_CLASS(eFireFlamerEffect)
  E_HANDLER()

  static constexpr float kMaxReach = 550.0f;
  static constexpr int kPlayers = 4;

  eFireFlamerEffect() = default;
  ~eFireFlamerEffect() override;
  bool isSimulated() override { return true; }
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void update(eAnimate* anim) override;
  // One update of d frames.
  void advance(float d);
  void startFlame();
  void stopFlame();
  // Shortens reach to the jet's free length; places the ground splash.
  void trace(float& reach);

  // The flamer's cone test (see the header).
  static bool checkIfActorInFireFlamesCone(Actor* shooter, Actor* target, float range);
  static float yawLimit(float range);

  ePowerUpManagerMP* managers[kPlayers] = {};
  bool flaming = false;
  eRef<eTransform> root;
  eRef<eFireFlamerEffectGeometry> stream, bubbles;
  eRef<eParticleEmiter> muzzleEmitter, groundEmitter;
  eRef<eTransform> groundXform;
  bool blocked = false;
  float effectStartLatency = 4.0f;
  float elapsed = 0.0f;
  float reachCountdown = 10.0f;
  float range = 0.0f;  // the last update's hit range

 private:
  void hit();
};

extern u32 eFireFlamerEffect_ClassID;
