// eMaterial, as far as the geometry nodes use it until the renderer's
// materials and textures take over: a flag byte, a material state with the
// mesh colour, the surface property, a name, an alpha reference and its
// texture maps. It binds no texture, and archives do not hold it yet.
#pragma once
#include "engine/render/eTexture.h"
#include "engine/scene/ePhysicProp.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eMaterialState : public eRefCounter {
 public:
  bool equals(const eMaterialState* o) const {
    for (int i = 0; i < 4; ++i)
      if (colour[i] != o->colour[i]) return false;
    return true;
  }
  float colour[4] = {1, 1, 1, 1};
};

class eMaterial : public eRefCounter {
 public:
  E_CLASS(eMaterial)

  enum TranspMode { kOpaque = 0, kBlend = 1, kAdditive = 2 };
  enum : u8 { kTwoSided = 0x1, kAlphaTest = 0x8, kOnTop = 0x40 };

  eMaterial() = default;
  // The first map a new texture over the bitmap.
  explicit eMaterial(eBitmap* b) { maps.add(new eTexture(b)); }

  int getNumMaps() const { return maps.length(); }
  eTexture* getMap(int i) const { return maps[i]; }
  // The bitmap name of texture map i (empty without a bitmap).
  eString getMapName(int i) const { return maps[i] && maps[i]->image ? maps[i]->image->name : eString(); }
  void setMaterialState(eMaterialState* s) { state = s; }
  bool isAlphaTestEnabled() const { return flags & kAlphaTest; }
  bool isOnTopEnabled() const { return flags & kOnTop; }
  float getAlphaRef() const { return alphaRef; }
  void setTwoSided(bool on) { flags = static_cast<u8>(on ? flags | kTwoSided : flags & ~kTwoSided); }
  // Uploading waits for the renderer.
  void upload() {}
  eMaterialState* getMaterialState() const { return state; }
  TranspMode getTranspMode() const { return static_cast<TranspMode>((flags >> 1) & 3); }
  void setTranspMode(TranspMode m) { flags = static_cast<u8>((flags & ~6) | m << 1); }
  bool isTwoSided() const { return flags & kTwoSided; }
  ePhysicProp& physicProp() { return prop; }
  const eString& getName() const { return name; }

  eArray<eRef<eTexture>> maps;
  eRef<eMaterialState> state;
  ePhysicProp prop;
  eString name;
  u8 flags = 0;
  float alphaRef = 0;
};

extern u32 eMaterial_ClassID;
