// eRain: the ambient field (eSnow) set up as falling streaks that do not
// sway, plus splashes where drops meet the level near the player and a
// looping rain sound whose volume follows the field's intensity.
//
// Splashes: at begin the rain builds a pool of 61 splash meshes (from the
// objects archive "rainDrop.ar") and 11 drop bursts (the emitter of
// "particle/fx/deszcz_krople.ar"), shown under the scene's "Rain group".
// Every update takes two draws of the shared generator for a point in its
// broadphase box (centred between observer and hero) and traces down there;
// on a hit, while the intensity is above 0.95 and a splash is free, a splash
// (and a burst when one is free) spawns at the hit, facing the surface (a
// downward normal counts as upward). A splash grows and fades over 15 frames
// and is recycled once older than 16; a burst after 15.
//
// One voice: begin starts the rain loop on the scene's ambient emitter and
// marks it started; an update after restart starts it again, dropping the
// voice it still holds. The destructor hands that voice back to its emitter
// to stop and takes "Rain group" out of the scene. Without an observer or a
// hero (a menu scene) update does nothing beyond the particle base.
//
//   rain->serialize(ar);   // as eSnow: the eGeometry record, then create(true)
//   rain->begin();         // pools, sound, box, rain group
//   scene->update(dt, t);  // splashes near the hero
#pragma once
#include "fx/ambient/eSnow.h"
#include "sound/eSound.h"

class eEnvironment;
class eSndEmiter;
class eTransform;

class eRainSoundCallback : public eSoundCallback {
 public:
  E_CLASS(eRainSoundCallback)
  // Eases current towards target and sets the sound's volume from it with a
  // slow swell; always keeps playing.
  bool update(eSound* sound, eAnimate* anim, float step, float time) override;

  float target = 1.0f;
  float current = 0.0f;
};

class eRain : public eSnow {
 public:
  E_CLASS(eRain)
  E_HANDLER()

  static constexpr int kSplashes = 61;
  static constexpr int kDrops = 11;
  static constexpr const char* kSample = "ambients//rain.wav";
  static constexpr const char* kSplashArchive = "rainDrop.ar";
  static constexpr const char* kDropArchive = "particle/fx/deszcz_krople.ar";
  static constexpr const char* kGroupName = "Rain group";

  eRain();
  // eSnow's copy with the rain's values, empty pools, no sound; create(false).
  eRain(eRain& source, eCloner& cloner);
  ~eRain() override;

  eObject* clone(eCloner& cloner) override { return new eRain(*this, cloner); }
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  int traverse(eTraverseAction& action) override;
  void begin() override;
  void restart(eAnimate* anim) override;
  void compileDList() override { eParticleGeometry::compileDList(); }
  void ofsFunction(ePoint3& out, float time, int group) override;
  void create(bool b) override;
  void setUpMaterial() override;

  // The splash orientation on a surface of normal n (n.z ≥ 0).
  static eQuat splashRotation(const ePoint3& n);
  // Ages the splashes and bursts by step frames.
  void age(float step);

  eRef<eSndEmiter> ambientEmitter;
  eSound* sound = nullptr;  // owned by ambientEmitter; checked there before use
  eRef<eRainSoundCallback> soundCallback;
  eArray<eRef<eTransform>> splashes;
  eArray<float> splashTimers;
  eArray<int> activeSplashes, freeSplashes;
  eArray<eRef<eTransform>> dropBursts;
  eArray<float> dropTimers;
  eArray<int> activeDrops, freeDrops;
  eRef<eEnvironment> rainGroup;
  bool soundStarted = false;

 private:
  void initRain();
  // The rain loop on the ambient emitter, the one it played before dropped.
  void startSound();
  bool soundAlive() const;
  void spawn(const ePoint3& at, const ePoint3& normal);
};

extern u32 eRain_ClassID, eRainSoundCallback_ClassID;
