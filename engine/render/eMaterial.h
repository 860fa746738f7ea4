// eMaterial, as far as the geometry nodes, image lists and quad meshes use it
// until the renderer's materials take over: a flag byte, a material state with
// the mesh colour, the surface property, a name, an alpha reference and its
// texture maps. Archives do not hold it yet.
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

  enum TranspMode { kOpaque = 0, kBlend = 1, kAdditive = 2, TM_OPAQUE = 0, TM_BLEND = 1, TM_ADDITIVE = 2 };
  enum : u8 { kTwoSided = 0x1, kAlphaTest = 0x8, kOnTop = 0x40 };

  eMaterial() = default;
  // A material over one texture (image lists build their frames so).
  explicit eMaterial(eTexture* t) {
    if (t) maps.add(t);
  }
  // A material whose first map is a new texture over the bitmap.
  explicit eMaterial(eBitmap* b) : eMaterial(new eTexture(b)) {}

  int getNumMaps() const { return maps.length(); }
  eTexture* getMap(int i) const { return maps[i]; }
  // The bitmap name of texture map i (empty without a bitmap).
  eString getMapName(int i) const { return maps[i] && maps[i]->bitmap ? maps[i]->bitmap->name : eString(); }
  eMaterialState* getMaterialState() const { return state; }
  void setMaterialState(eMaterialState* s) { state = s; }
  TranspMode getTranspMode() const { return static_cast<TranspMode>((flags >> 1) & 3); }
  void setTranspMode(TranspMode m) { flags = static_cast<u8>((flags & ~6) | m << 1); }
  bool isTwoSided() const { return flags & kTwoSided; }
  void setTwoSided(bool on) { flags = static_cast<u8>(on ? flags | kTwoSided : flags & ~kTwoSided); }
  bool isAlphaTestEnabled() const { return flags & kAlphaTest; }
  bool isOnTopEnabled() const { return flags & kOnTop; }
  float getAlphaRef() const { return alphaRef; }
  // Uploads the bitmaps of the textures ahead of drawing.
  void upload() {
    for (eTexture* t : maps)
      if (t) t->upload();
  }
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
