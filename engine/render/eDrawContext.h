// The draw context of a frame, as far as the scene nodes use it: the pass
// mask, the cull state, the transform being drawn, the modelview stack and the
// opacity stack. The renderer builds the rest of the frame state on this.
#pragma once
#include "engine/render/eMatrixStack.h"
#include "foundation/eBox.h"
#include "foundation/eSphere.h"
#include "sdk/types.h"

class eMaterial;
class eTexTransform;
class eTransform;

// The global visibility mask: a node whose mask shares no bit with it is
// neither updated nor drawn by its group.
inline u32 theVisMask = 0xFFFFFFFF;

class eDrawContext {
 public:
  // Cull results: the sphere lies outside (0), wholly inside, or crosses.
  static constexpr u32 kCullInside = 0x40;
  static constexpr u32 kCullMask = 0xC0;

  // Multiplies the opacity by alpha for the following draws; returns the
  // opacity to give back to popOpacity.
  float pushOpacity(float alpha) {
    const float previous = opacity;
    opacity *= alpha;
    return previous;
  }
  void popOpacity(float previous) { opacity = previous; }

  // Loads the texture matrix of a texture's transform (identity for null).
  void setTexTransform(eTexTransform* t);

  // Until the observer's frustum takes part, every sphere that is not empty
  // counts as wholly inside.
  u32 vfSphereCull(const eSphere& s) const { return s.isEmpty() ? 0 : kCullInside; }

  // ---- Mesh drawing (the renderer completes these) ----
  // Loads the modelview top into GX as position matrix and its inverse
  // transpose as normal matrix.
  void syncTransform();
  // Boxes as spheres above: not empty counts as wholly inside.
  u32 vfBoxCull(const eBox3& b) const { return b.isEmpty() ? 0 : kCullInside; }
  // Binds a material's pass; untextured until materials take part.
  void setMaterial(eMaterial* m, int pass) {
    material = m;
    materialPass = pass;
  }

  u32 passMask = 0x1 | 0x8 | 0x10000000;  // a node is drawn when it has all these flags
  u32 cullState = 0;                      // the cull result of the innermost tested ancestor
  eTransform* curTransform = nullptr;     // the transform whose subtree is being drawn
  eMatrixStack modelview;
  float opacity = 1.0f;
  int meshesDrawn = 0;                     // statistics
  eMaterial* material = nullptr;           // the material bound last, and its pass
  int materialPass = 0;
  const eMatrix4* texTransform = nullptr;  // the last loaded texture transform while one is active
};
