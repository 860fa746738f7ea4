// eLisajoux: particle trails that fly from a point of the level to the hero
// (or to a power-up's target). Each trail is a particle emitter under a
// transform that circles the start point along a Lissajous-like curve and is
// drawn in to the destination as its time runs: it arrives when time reaches
// 50 (timeScale per frame of the scene's step), stops emitting there and is
// hidden once time passes 200, which frees its group again.
//
// begin prepares numCurves groups of numCurveXforms trails under the scene
// group "lisajoux: <actor> / <gadget>" (reused when it exists); each
// "attachTo" fires the next group in turn, restarting it even while it still
// flies. With goUp > 0 the trails rise that far above their start instead.
// Without a hero and a target the flying groups wait where they are.
//
//   gadget eLisajoux sparks { particleName = "particle\\fx\\trail.ar" }
//   sparks.attachTo(chest);
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/natives/Gadget.h"

class eGroup;

class eLisajouxInstace : public eRefCounter {
 public:
  eArray<eRef<eTransform>> transforms;
  float time = 0.0f;
  float active = 0.0f;  // 0 idle, 1 running
  float phase = 0.0f;   // degrees
  eTransform* attached = nullptr;
  bool finishing = false;
};

class eLisajoux : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eLisajoux)
  E_HANDLER()

  enum { TIME_LINEAR = 0, TIME_SQUARE = 1, TIME_SINF = 2 };

  eLisajoux() = default;
  ~eLisajoux() override;
  eObject* clone(eCloner&) override { return this; }
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  virtual ePoint3 lisajouxFunction(float time, float index, float phase);
  // Fires the next group from the transform's world position.
  void attachTo(eTransform* t);

  eArray<eRef<eLisajouxInstace>> instances;
  eRef<eGroup> root;
  eString particleName = "eLisajoux particle name is invalid";
  int numCurves = 3;
  int numCurveXforms = 2;
  float rx = 48.0f, ry = 48.0f, rz = 48.0f;
  float timeScale = 4.0f;
  float goUp = 0.0f;
  float scale = 1.0f;
  int nextInstance = 0;
  int timeBase = TIME_SQUARE;
  Actor* target = nullptr;

 private:
  eScene* registeredScene = nullptr;
};

extern u32 eLisajoux_ClassID, eLisajouxInstace_ClassID;
