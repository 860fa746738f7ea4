// Developer diagnostics: gadgets that level designers and programmers put in
// actor scripts while hunting problems, and one step of level loading. All
// their reports are plain console lines.
//
// eBugFinder watches the first transform of its actor (the actor included)
// whose name starts with xformName, ignoring case, and after every scene
// update writes a "[BF]" report when its local SRP moved: any change while
// posLimit and yawLimit are 0, otherwise a move of at least posLimit units or
// a turn of at least yawLimit degrees (the rotation angles compared, not the
// axes). "check" reports at once.
//
// eYawPlotter measures how fast its actor turns about the vertical axis
// (degrees per frame) and publishes it on the application's W debug curve
// when the backslash key's toggle page is `mode` (and on the console with
// `cout`).
//
// eMtlConverter, at begin, puts a black-and-white checkerboard on every mesh
// of the scene whose material has the named surface type (EARWALK when none
// or an unknown one is named), so that surface shows in the game.
//
// applyGrayMaterialToCollisionOnlyMeshes strips the texture maps from the
// materials of collision-only meshes (shared materials lose them for every
// mesh that uses them).
#pragma once
#include "engine/render/eTexture.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/natives/Gadget.h"

class eTransform;

class eBugFinder : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eBugFinder)
  E_HANDLER()
  eBugFinder() = default;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  eTransform* xform = nullptr;  // not counted
  eString xformName;
  eSRP previous{eCtorIDENTITY};
  float yawLimit = 0.0f;  // degrees
  float posLimit = 0.0f;

 private:
  eScene* registeredIn = nullptr;
};

class eYawPlotter : public Gadget {
 public:
  E_CLASS(eYawPlotter)
  E_HANDLER()
  eYawPlotter() = default;

  void update(eAnimate* anim) override;
  void restart() override;
  // The heading of the rotation's forward vector (0, -1, 0), radians.
  static float computeYaw(const eQuat& q);

  s32 mode = 2;
  float previousYaw = 0.0f;
  float previousVelocity = 0.0f;
  float velScale = 1.0f;
  float accScale = 1.0f;
  bool cout = false;
};

class eMtlConverter : public Gadget {
 public:
  E_CLASS(eMtlConverter)
  E_HANDLER()
  eMtlConverter() = default;

  void begin(Actor* actor, State* state) override;
  // The code of a named surface type (flag bits included); EARWALK for an
  // empty name; -1 for an unknown one.
  static s64 surfaceCode(const eString& name);

  eString type;
};

// Marks the geometries whose material has the surface code.
class CvtToChk : public eTraverseAction {
 public:
  CvtToChk(eTexture* texture, u32 code) : texture(texture), code(code) {}
  int action(eNode* node) override;
  eRef<eTexture> texture;
  u32 code;
};

// Strips the maps of collision-only meshes.
class Convert : public eTraverseAction {
 public:
  int action(eNode* node) override;
};

void applyGrayMaterialToCollisionOnlyMeshes(eNode* root);

extern u32 eBugFinder_ClassID;
extern u32 eYawPlotter_ClassID;
extern u32 eMtlConverter_ClassID;
