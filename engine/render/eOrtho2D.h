// eOrtho2D: a group whose children are drawn in a 2D orthographic projection,
// always on top (depth compare "always"). By default the projection is the
// virtual 2D frame, 0 .. ORTHO_W across and ORTHO_H .. 0 down, origin at the
// top left; with the default settings off it spans its own bounds.
//
//   eOrtho2D* ortho = new eOrtho2D;
//   ortho->setUseDefaultSettings(false);
//   ortho->setLeftRight(0, 480);
//   ortho->setBottomTop(0, 272);
#pragma once
#include "engine/scene/eGroup.h"

class eOrtho2D : public eGroup {
 public:
  E_CLASS(eOrtho2D)

  eOrtho2D();
  void innerDraw(eDrawContext* dc) override;

  void setUseDefaultSettings(bool on) { useDefault = on; }
  void setLeftRight(float l, float r) { left = l, right = r; }
  void setBottomTop(float b, float t) { bottom = b, top = t; }

  bool useDefault = true;
  float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
};

extern u32 eOrtho2D_ClassID;
