// eTexture: one texture map of a material, a bitmap with wrap, filter and
// mipmap flags and an optional eTexTransform that animates its texture
// coordinates. apply binds it for drawing: the bitmap is uploaded on first
// use, the wrap modes are written into its texture objects and maps 0 (and 1
// with the TLUTs for palette bitmaps) are loaded.
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/render/eBitmap.h"

class eDrawContext;

// Scale and offset of U and V over time; each controller may be absent.
class eTexTransform : public eRefCounter {
 public:
  E_CLASS(eTexTransform)

  float getUScale(float t) const { return uScale ? uScale->getValue(t) : 1.0f; }
  float getVScale(float t) const { return vScale ? vScale->getValue(t) : 1.0f; }
  float getUOffset(float t) const { return uOffset ? uOffset->getValue(t) : 0.0f; }
  float getVOffset(float t) const { return vOffset ? vOffset->getValue(t) : 0.0f; }
  void serialize(eArchive& ar) override;

  eRef<eCtrl<float>> uScale, vScale, uOffset, vOffset;
};

class eTexture : public eRefCounter {
 public:
  E_CLASS(eTexture)

  enum WrapMode { WRAP_CLAMP = 0, WRAP_REPEAT = 1 };
  static constexpr u32 kClampU = 1, kClampV = 2, kFilter = 4, kNoMipmap = 8;

  explicit eTexture(eBitmap* b = nullptr) : bitmap(b) { ++_InstanceCount; }
  // Same flags, param and transform; the bitmap shared or copied as the cloner says.
  eTexture(eTexture& other, eCloner& cloner);
  ~eTexture() override;
  eTexture(const eTexture&) = delete;
  eTexture& operator=(const eTexture&) = delete;

  WrapMode getUWrap() const { return flags & kClampU ? WRAP_CLAMP : WRAP_REPEAT; }
  WrapMode getVWrap() const { return flags & kClampV ? WRAP_CLAMP : WRAP_REPEAT; }
  void setWrap(WrapMode w) { flags = w == WRAP_CLAMP ? flags | kClampU | kClampV : flags & ~(kClampU | kClampV); }
  int getFilterMode() const { return (flags & kFilter) ? 1 : 0; }
  void setFilterMode(int m) { flags = m == 1 ? flags | kFilter : flags & ~kFilter; }
  void disableMipmap() { flags |= kNoMipmap; }
  eBitmap* getTexImage() const { return bitmap; }
  eTexTransform* getTexTransform() const { return texTransform; }

  void apply(eDrawContext* ctx);
  // Uploads the bitmap ahead of drawing unless it is empty (a bitmap record
  // saved by name, filled later).
  void upload() {
    if (bitmap && bitmap->width > 0 && bitmap->height > 0) bitmap->upload();
  }
  void unload() {
    if (bitmap) bitmap->unload();
  }

  eObject* clone(eCloner& cloner) override;
  eString toString() const override;
  void serialize(eArchive& ar) override;

  u32 flags = kFilter;
  eRef<eTexTransform> texTransform;
  eRef<eBitmap> bitmap;
  float param = 0.0f;  // carried by the record and clones

  static int _InstanceCount;

 private:
  void bind();
};

extern u32 eTexture_ClassID;
extern u32 eTexTransform_ClassID;
// Set by the level load while it runs.
extern bool eTexture_InCompileMode;
