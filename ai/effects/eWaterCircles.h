// eWaterCircles: rings on a water surface. While "on", a trail of small
// ripples spreads around the actor (around the bone boneName, or, with a
// history gadget, at the actor's place on the water surface it reports);
// "splash" (at the actor) and "splashAtBone" (at a transform) add a burst
// of small and big rings, the splash particles, the animated splash model
// and, with playSound, the splash sound.
//
//   gadget eWaterCircles rings { boneName = "feet"; playSound = true; }
//   send(rings, "on");  send(rings, "splash");
//
// Every eWaterCircles of a level shares one pool of five slots (group
// "waterCirclesGroup" under the scene, "wc0" .. "wc4" in it); a gadget holds
// a slot from its first splash until its last ring has died, and a sixth
// splasher at once shows nothing. The pool is built by the first gadget to
// begin and torn down when the last gadget that began it ends (an ending
// gadget gives its slot back first).
//
// A ring set (eWaterCircle) holds count + 1 copies of the ring mesh of
// "rainDrop.ar": each lives lifeTime frames, growing from startScale by
// scaleGrowth, turning, and fading over the second half of its life.
#pragma once
#include "engine/scene/ePivot.h"
#include "foundation/natives/Gadget.h"

class eHistory;
class eSample;
class eSndEmiter;

class eWaterCircle : public eRefCounter {
 public:
  ~eWaterCircle() override;
  // count + 1 rings made from the ring mesh of the effect object `name`,
  // appended to parent.
  void init(const eString& name, int count, eGroup* parent);
  void update(float time, float dt, const ePoint3& pos, const eQuat& rot, bool spawn);
  // Every ring idle, scale 0 and disabled; the spawn clock at `now`.
  void reset(float now);
  // The rings released and the arrays emptied.
  void release();
  void setParams(float scale, float growth, float life, float interval) {
    startScale = scale, scaleGrowth = growth, lifeTime = life, spawnInterval = interval;
  }

  eArray<eRef<eTransform>> rings;
  eArray<float> ringAge;
  eArray<int> freeRings;
  eArray<int> activeRings;
  eRef<eGroup> parentGroup;
  float lastSpawnTime = 0.0f;
  float startScale = 0.5f;
  float scaleGrowth = 2.5f;
  float lifeTime = 30.0f;
  float spawnInterval = 1.0f;
};

class eWaterCircles : public Gadget {
 public:
  E_CLASS(eWaterCircles)
  E_HANDLER()

  static constexpr int kSlots = 5;
  static constexpr const char* kRing = "rainDrop.ar";
  static constexpr const char* kSplashParticle = "particle/fx/waterSplash.ar";
  static constexpr const char* kSplashSample = "zub/splash.wav";

  static eWaterCircle circles[kSlots], smallCircles[kSlots], bigCircles[kSlots];
  static eRef<eGroup> wcGroups[kSlots];
  static eRef<eTransform> splashParticle[kSlots];
  static eRef<ePivot> splashPivot[kSlots];
  static eArray<int> freeGroups;
  static eSndEmiter* soundEmiter;
  static eSample* sample;
  static bool firstRestart;
  static int users;  // gadgets that began with the pool and have not ended

  // The splash volume heard at distance d from the listener.
  static float splashVolume(float d);

  ~eWaterCircles() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void update(eAnimate* anim) override;
  // One update at outer time `time` with delta dt.
  void advance(float time, float dt);
  // A splash at p; the transform becomes the centre when given.
  void splash(const ePoint3& p, eTransform* at);
  void playSnd();

  bool splashAtBoneOnly = false;
  eRef<eGroup> envGroup;
  eString boneName;
  int numCircles = 32;
  eTransform* centreNode = nullptr;
  bool circlesOn = false;
  bool smallOn = false;
  float smallTimer = 0.0f;
  bool bigOn = false;
  float bigTimer = 0.0f;
  ePoint3 splashPoint{0, 0, 0};
  bool begun = false;
  bool playSound = false;
  int slot = -1;
  ePoint3 lastPos{0, 0, 0};
  float zOffset = 0.0f;
  float splashTimer = 0.0f;
  float bigCirclesTime = 80.0f, bigCirclesScale = 1.0f, smallCirclesTime = 40.0f, smallCirclesScale = 1.0f;
  eHistory* history = nullptr;
  eString waterSplashName;

 private:
  void takeSplashParams();
  void returnSlot();
  static void resetSlot(int i);
  static void tearDownPool();
};

extern u32 eWaterCircles_ClassID;
