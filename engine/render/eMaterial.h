// eMaterial, narrowed to what image lists need of it until the material code
// lands: maps, the flag byte (bit 0 two-sided, bits 1-2 transparency mode,
// bit 3 alpha test) and upload.
#pragma once
#include "engine/render/eTexture.h"
#include "foundation/eArray.h"

class eMaterial : public eRefCounter {
 public:
  enum TranspMode { TM_OPAQUE = 0, TM_BLEND = 1, TM_ADDITIVE = 2 };

  explicit eMaterial(eTexture* t = nullptr) {
    if (t) maps.add(t);
  }

  eTexture* getMap(int i) const { return maps[i]; }
  int getNumMaps() const { return maps.length(); }
  bool isTwoSided() const { return flags & 1; }
  void setTwoSided(bool on) { flags = u8(on ? flags | 1 : flags & ~1); }
  TranspMode getTranspMode() const { return TranspMode((flags >> 1) & 3); }
  void setTranspMode(TranspMode m) { flags = u8((flags & ~6) | (m & 3) << 1); }
  bool isAlphaTestEnabled() const { return flags & 8; }
  void upload() {
    for (eTexture* t : maps)
      if (t) t->upload();
  }

  eArray<eRef<eTexture>> maps;
  u8 flags = 0;
};
