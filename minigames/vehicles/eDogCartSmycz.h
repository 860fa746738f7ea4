// eDogCartSmycz: the dog cart's leash as shown. At begin it loads the effect
// scene fxName ("DogCartSmycz2.ar", an object archive of the effects
// directory) with its eleven bones "+Point01" .. "+Point11", hangs it under a
// world-space pivot below the cart's actor, and the leash simulation places
// the bones on its eleven chain points, each turned along its segment:
//
//   actor DogCart { gadget eDogCartSmycz smycz; gadget eDogCartPhysics physics; }
//   smycz->setupBones(chain, eDogCartSmycz::kBones);
//
// A missing bone is fatal: "'+Point07' not found in 'DogCartSmycz2.ar'.".
#pragma once
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class eTransform;

class eDogCartSmycz : public Gadget {
 public:
  E_CLASS(eDogCartSmycz)
  E_HANDLER()
  static constexpr int kBones = 11;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate*) override {}

  // The eleven bones on points[0..10], in world space; count is not read
  // beyond them (exactly eleven are placed).
  void setupBones(const ePoint3* points, int count);

  eTransform* _bones[kBones] = {};
  eString fxName = "DogCartSmycz2.ar";
};

extern u32 eDogCartSmycz_ClassID;
