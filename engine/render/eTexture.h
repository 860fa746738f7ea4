// Textures, as far as materials, the draw context and the mesh tools use them
// until the bitmap and texture code takes this file over: a texture map of a
// material is a bitmap with wrap, filter and mipmap flags and an optional
// texture transform. apply binds it for the draw context.
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/render/eBitmap.h"
#include "foundation/eRef.h"

class eDrawContext;

// Four float controllers for the U and V scale and offset of texture coordinates.
class eTexTransform : public eRefCounter {
 public:
  E_CLASS(eTexTransform)

  float getUScale(float t) const { return uScale ? uScale->getValue(t) : 1.0f; }
  float getVScale(float t) const { return vScale ? vScale->getValue(t) : 1.0f; }
  float getUOffset(float t) const { return uOffset ? uOffset->getValue(t) : 0.0f; }
  float getVOffset(float t) const { return vOffset ? vOffset->getValue(t) : 0.0f; }

  eRef<eCtrl<float>> uScale, vScale, uOffset, vOffset;
};

class eTexture : public eRefCounter {
 public:
  E_CLASS(eTexture)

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

  // Binds the texture for drawing and hands its transform to the context.
  void apply(eDrawContext* dc);
  void upload() {}
  void unload() {}
  eString toString() const override { return image ? image->name : eString("<no image>"); }

  u32 flags = kFilter;
  eRef<eTexTransform> texTransform;
  eRef<eBitmap> image;
};

extern u32 eTexture_ClassID;
extern u32 eTexTransform_ClassID;
