// eMaterial, as far as the geometry nodes use it until the renderer's
// materials and textures take over: a flag byte, a material state with the
// mesh colour, the surface property, a name, and the bitmap names of its
// texture maps. It binds no texture, and archives do not hold it yet.
#pragma once
#include "engine/scene/ePhysicProp.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eMaterialState : public eRefCounter {
 public:
  float colour[4] = {1, 1, 1, 1};
};

class eMaterial : public eRefCounter {
 public:
  E_CLASS(eMaterial)

  enum TranspMode { kOpaque = 0, kBlend = 1, kAdditive = 2 };
  enum : u8 { kTwoSided = 0x1, kAlphaTest = 0x8, kOnTop = 0x40 };

  int getNumMaps() const { return maps.length(); }
  // The bitmap name of texture map i.
  const eString& getMapName(int i) const { return maps[i]; }
  eMaterialState* getMaterialState() const { return state; }
  TranspMode getTranspMode() const { return static_cast<TranspMode>((flags >> 1) & 3); }
  void setTranspMode(TranspMode m) { flags = static_cast<u8>((flags & ~6) | m << 1); }
  bool isTwoSided() const { return flags & kTwoSided; }
  ePhysicProp& physicProp() { return prop; }
  const eString& getName() const { return name; }

  eArray<eString> maps;  // stands in for the texture maps
  eRef<eMaterialState> state;
  ePhysicProp prop;
  eString name;
  u8 flags = 0;
};

extern u32 eMaterial_ClassID;
