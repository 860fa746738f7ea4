// eOrtho2D: a group whose children are drawn in a 2D orthographic frame
// instead of the camera's perspective: the HUD, menus drawn in the scene and
// other overlays. Every level has one named "OrthoNode" (the HUD builds its
// groups under it); the HUD manager keeps another for overlays.
//
// The frame spans left .. right across and top .. bottom down; by default it
// is the virtual 2D frame (0 .. ORTHO_W, 0 at the top, ORTHO_H at the
// bottom), taken afresh at every draw while useDefaultSettings holds, so an
// aspect-ratio change widens it at the next draw. Children use z only for
// depth order: the depth test always passes while they draw, so they draw in
// child order. The group is never frustum-culled (vfCull answers "inside",
// which its whole subtree inherits). Archives store the plain group record:
// a loaded group has the default settings.
//
// While the children draw, isInOrthoNode is set and _CurrentOrthoTM holds the
// frame's matrix (read by particle drawing); _CurrentDepthFn is GX_ALWAYS.
//
//   eOrtho2D* ortho = new eOrtho2D;
//   ortho->setUseDefaultSettings(false);
//   ortho->setLeftRight(0, 480);
//   ortho->setBottomTop(272, 0);
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/eMatrix.h"

class eOrtho2D : public eGroup {
 public:
  E_CLASS(eOrtho2D)

  eOrtho2D();
  void innerDraw(eDrawContext* dc) override;
  // Always fully inside (0x40).
  u32 vfCull(eDrawContext* dc) override;

  // With true, every draw overwrites the extent with the default frame.
  void setUseDefaultSettings(bool on) { useDefaultSettings = on; }
  void setLeftRight(float l, float r) { left = l, right = r; }
  void setBottomTop(float b, float t) { bottom = b, top = t; }

  bool useDefaultSettings = true;
  float left, right, bottom, top;
};

extern u32 eOrtho2D_ClassID;

// The matrix of the 2D frame being drawn (the modelview top of the last
// eOrtho2D draw).
extern eMatrix4 _CurrentOrthoTM;
