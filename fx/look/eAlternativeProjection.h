// Groups drawn with a projection of their own.
//
// eAlternativeProjection draws its children with its own vertical field of
// view (altFovYDegs; 0 keeps the observer's) and far plane (altDepthFar),
// after clearing the depth buffer when clearDepth is on (the aiming cursor).
// The observer's near plane stays; its field of view, range, projection and
// frustum planes are back as they were once the children are drawn.
//
// eDepthless is the sky's variant: its children draw with depth writes off
// and an always-passing depth test, so whatever the scene draws later covers
// them. When a sky is flushed through an external reference (xrefTarget),
// the target is drawn once at the end of the first pass as if in the second,
// and its registered instances are dropped. The material combiner knows the
// class by its uid and leaves the sky alone.
//
//   eAlternativeProjection* cursor = new eAlternativeProjection;
//   cursor->setAltFovYDegs(40); cursor->setClearDepthEnabled(true);
#pragma once
#include "engine/scene/eGroup.h"

class eObserver;
class eXRefTarget;

class eAlternativeProjection : public eGroup {
 public:
  E_CLASS(eAlternativeProjection)

  eAlternativeProjection() = default;

  void setAltFovYDegs(float f) { altFovYDegs = f; }
  void setAltDepthFar(float f) { altDepthFar = f; }
  void setClearDepthEnabled(bool on) { clearDepth = on; }
  // fovY 0 keeps the observer's field of view; then the range, the
  // projection and the frustum planes.
  static void setupDepthFov(eObserver* observer, float near, float far, float fovY);
  void innerDraw(eDrawContext* dc) override;

  float altFovYDegs = 0.0f;
  float altDepthFar = 100000.0f;
  bool clearDepth = false;
};

class eDepthless : public eAlternativeProjection {
 public:
  E_CLASS(eDepthless)

  eDepthless() = default;
  void innerDraw(eDrawContext* dc) override;

  eXRefTarget* xrefTarget = nullptr;  // not counted: the level's xref manager holds it
};

extern u32 eAlternativeProjection_ClassID;
extern u32 eDepthless_ClassID;
