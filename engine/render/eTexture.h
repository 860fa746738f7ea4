// eTexture and eTexTransform, as far as the mesh tools use them until the
// renderer's textures take over: a texture is a bitmap with wrap, filter and
// mipmap flags and an optional texture transform whose U and V scales may be
// animated.
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/render/eBitmap.h"

class eTexTransform : public eRefCounter {
 public:
  // The controller's value at t, 1 without one.
  float getUScale(float t) { return uScale ? uScale->getValue(t) : 1.0f; }
  float getVScale(float t) { return vScale ? vScale->getValue(t) : 1.0f; }

  eRef<eCtrl<float>> uScale, vScale;
};

class eTexture : public eRefCounter {
 public:
  enum WrapMode { kClamp = 0, kRepeat = 1 };
  enum : u32 { kClampU = 0x1, kClampV = 0x2, kFilter = 0x4, kNoMipmap = 0x8 };

  eTexture() = default;
  explicit eTexture(eBitmap* image) : image(image) {}

  // 1 when the axis repeats, 0 when clamped.
  int getUWrap() const { return flags & kClampU ? 0 : 1; }
  int getVWrap() const { return flags & kClampV ? 0 : 1; }
  void setWrap(WrapMode w) { flags = w == kClamp ? flags | kClampU | kClampV : flags & ~(kClampU | kClampV); }
  int getFilterMode() const { return flags & kFilter ? 1 : 0; }
  void disableMipmap() { flags |= kNoMipmap; }
  eTexTransform* getTexTransform() const { return texTransform; }
  eBitmap* getTexImage() const { return image; }
  eString toString() const { return image ? image->name : eString("<no image>"); }

  u32 flags = 0;
  eRef<eTexTransform> texTransform;
  eRef<eBitmap> image;
};
