// eMaterial: how a surface is drawn: its texture maps, two-sided drawing, the
// transparency mode, alpha test and on-top flags, its lighting colours (a
// material state), a physical surface property, a name, a transparency layer
// and an alpha reference. The draw context's setMaterial turns it into GX state.
#pragma once
#include <iosfwd>

#include "engine/render/eMaterialState.h"
#include "engine/render/eTexture.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eDrawContext;

class eMaterial : public eRefCounter {
 public:
  E_CLASS(eMaterial)

  enum TranspMode { TM_OPAQUE = 0, TM_BLEND = 1, TM_ADDITIVE = 2 };
  // The flag byte. kUntextured is never stored: the draw context adds it to the
  // flags it applies when the material has no texture to bind.
  enum : u8 { kTwoSided = 0x01, kTranspBits = 0x06, kAlphaTest = 0x08, kUntextured = 0x10, kOnTop = 0x40 };
  // Archive versions that changed the record.
  static constexpr int kVersionAlphaTestedBlend = 92;  // older alpha-tested blends load opaque
  static constexpr int kVersionStateRef = 116;         // older records hold the state inline

  static int _InstanceCount;

  eMaterial() : eMaterial(static_cast<eTexture*>(nullptr)) {}
  // Map 0 is t when t is not null.
  explicit eMaterial(eTexture* t);
  // Map 0 is a new texture over b when b is not null.
  explicit eMaterial(eBitmap* b) : eMaterial(b ? new eTexture(b) : nullptr) {}
  eMaterial(const eMaterial& o);
  ~eMaterial() override;

  void serialize(eArchive& ar) override;
  // A shallow copy: the same textures and material state.
  eObject* clone(eCloner& cloner) override;
  eString toString() const override;
  // Materials are applied through the draw context only: fatal.
  virtual void apply(eDrawContext*, int);
  virtual void unload();
  virtual void upload();
  virtual void dump(std::ostream& os, int indent) const;

  void initialize() { flags = 0, transpLayer = 0.0f, alphaRef = 0.0f; }
  eTexture* getMap(int i) const { return maps[i]; }
  int getNumMaps() const { return maps.length(); }
  // Keeps the first min(n, count) maps; new slots are null.
  void setNumMaps(int n);
  const eString& getName() const { return name; }
  // The image name of map i; empty for an empty map.
  eString getMapName(int i) const;
  ePhysicProp& physicProp() { return physic; }
  const ePhysicProp& physicProp() const { return physic; }
  eMaterialState* getMaterialState() const { return materialState; }
  void setMaterialState(eMaterialState* ms) { materialState = ms; }
  bool isTwoSided() const { return flags & kTwoSided; }
  TranspMode getTranspMode() const { return TranspMode((flags >> 1) & 3); }
  bool isAlphaTestEnabled() const { return flags & kAlphaTest; }
  bool isOnTopEnabled() const { return flags & kOnTop; }
  float getAlphaRef() const { return alphaRef; }
  void setTwoSided(bool on) { flags = on ? flags | kTwoSided : flags & ~kTwoSided; }
  void setTranspMode(TranspMode m) { flags = static_cast<u8>((flags & ~kTranspBits) | (m & 3) << 1); }

  eArray<eRef<eTexture>> maps;
  u8 flags = 0;
  eRef<eMaterialState> materialState;
  ePhysicProp physic;
  eString name;
  float transpLayer = 0.0f;
  float alphaRef = 0.0f;
};

extern u32 eMaterial_ClassID;
