// Textures, as far as materials and the draw context use them until the
// bitmap and texture code takes this file over: a texture map of a material
// with an optional texture transform. apply binds it for the draw context.
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"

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

  // Binds the texture for drawing and hands its transform to the context.
  void apply(eDrawContext* dc);
  void upload() {}
  void unload() {}
  eString toString() const override;
  eTexTransform* getTexTransform() const { return texTransform; }
  // The name of the texture's image.
  const eString& getTexImageName() const { return imageName; }

  eString imageName;
  u32 flags = 4;
  eRef<eTexTransform> texTransform;
};

extern u32 eTexture_ClassID;
extern u32 eTexTransform_ClassID;
