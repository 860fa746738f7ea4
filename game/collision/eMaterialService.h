// eMaterialService: the per-surface-type table that a character intersection
// action owns (the hero's sweep, the sphere response). Before a sweep its
// users switch surface types on or off; during the sweep the action makes the
// material of each geometry it tests current and marks the type touched on a
// hit; afterwards the physics asks which types were touched.
//
//   eMaterialService& ms = action.materials;
//   ms.setIfCheckMaterial(ePhysicProp::KILL_WATER, false);  // persists
//   ms.clearMaterials();                                     // start of a sweep
//   ms.setCurrentMaterial(mesh->getMaterial());              // per geometry
//   if (touched) ms.enableCurrMatFlag(kTouched);
//   if (ms.ifAnyHurtObjectFound()) ...                       // after the sweep
//
// A surface type word carries its table index in the low 28 bits and flags in
// the top four; every operation that takes a type accepts the full word.
// DESTROYABLE (index 0) shares NORMAL's word, switches included. A geometry
// without a material counts as NORMAL. A word whose index lies outside the
// table counts as NORMAL too, with one console warning per run. Nothing here
// allocates after construction.
#pragma once
#include "engine/scene/collision/ePhysicProp.h"

class eMaterial;

class eMaterialService {
 public:
  // Bits of a table word.
  enum : u32 {
    kTouched = 0x1,
    kTraceOff = 0x10000000,
    kCheckOff = 0x20000000,
  };

  eMaterialService() = default;
  eMaterialService(const eMaterialService&) = delete;
  eMaterialService& operator=(const eMaterialService&) = delete;

  // Clears the touched bits; the switches stay.
  void clearMaterials();
  // The surface property of m, or defaultProp for null.
  void setCurrentMaterial(const eMaterial* m);
  const ePhysicProp* getCurrentMaterial() const { return currMat; }
  // ORs mask into the word of the current surface type (defaultProp's while
  // none was made current).
  void enableCurrMatFlag(u32 mask);
  bool ifTouchMaterial(u32 type) const { return word(type) & kTouched; }
  // HURT_OBJECT or HURT_GROUND touched.
  bool ifAnyHurtObjectFound() const;
  void setIfCheckMaterial(u32 type, bool on);
  void setIfTraceMaterial(u32 type, bool on);
  bool isCheckOn(u32 type) const { return !(word(type) & kCheckOff); }
  bool isTraceOn(u32 type) const { return !(word(type) & kTraceOff); }
  // The table word of a surface type, flags included.
  u32 word(u32 type) const { return matFlags[indexOf(type)]; }

  // The table index of a surface type word (0 for one outside the table).
  static int indexOf(u32 type);

 private:
  u32& wordOf(u32 type) { return matFlags[indexOf(type)]; }

  u32 matFlags[ePhysicProp::NumSurfaceTypes] = {};
  const ePhysicProp* currMat = nullptr;
  ePhysicProp defaultProp;
};
