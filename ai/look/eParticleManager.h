// eParticleManager: a small pool of copies of one particle effect, fired in
// turn: each "attachTo" takes the next copy, hangs it on the given group (or
// places it at the group's world place under the scene's shared group
// "ParticleManagerTransforms") and restarts it. With the default pool of 3
// the fourth "attachTo" takes the first copy away from wherever it was.
//
//   state hit { eParticleManager sparks { particleName = "particle/fx/sparks.ar"; } }
//   send(sparks, "attachTo", hitBone);
//
// Modes: plain (the emitter becomes the group's last child); scene-root
// (attachToSceneRoot: a holder "$pmt" per emitter placed at the group's
// world position plus offset turned by the group's rotation, scaled by
// `scale`, turned as the group unless ignoreRotation); scene-root with
// managerUpdate (the emitters stay in the shared group and follow the target
// by themselves). managerUpdate without attachToSceneRoot is fatal at the
// first "attachTo". The pool is built by the first begin and outlives end; a
// cloned actor shares its manager. A network game's local player fires only
// what the event replicator plays back.
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/natives/Gadget.h"
#include "fx/particles/eParticleEmiter.h"

class eParticleManager : public Gadget {
 public:
  E_CLASS(eParticleManager)
  E_HANDLER()

  static constexpr const char* kRootGroup = "ParticleManagerTransforms";
  static int _InstanceCount;

  eParticleManager() { ++_InstanceCount; }
  ~eParticleManager() override;
  eObject* clone(eCloner&) override { return this; }
  void begin(Actor* actor, State* state) override;
  void restart() override;

  // Fires the next emitter at g; sender: the actor that asked (managerUpdate).
  void attachTo(eGroup* g, eObject* sender);

  eArray<eRef<eParticleEmiter>> emitters;
  eArray<eRef<eTransform>> holders;
  eRef<eGroup> rootGroup;
  int maxNumParticles = 3;
  eString particleName;
  int next = 0;
  bool built = false;
  bool attachToSceneRoot = false;
  float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
  float scale = 1.0f;
  bool ignoreRotation = false;
  bool managerUpdate = false;
};

extern u32 eParticleManager_ClassID;
