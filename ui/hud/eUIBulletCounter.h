// eUIBulletCounter: a small count as a grid of identical icons, one per
// unit: the first `value` icons show, the rest are hidden, in rows of
// maxBulletsInRow (R) for maxRows (N) rows. Unit k is column k % R of row
// k / R; rows run along x (or along y without horizontalOrientation). It
// follows a count type of the HUD manager or is set by its script.
// eUILifeCounter adds a background picture behind the grid and an icon
// beside it. While the item is hidden no unit shows; hide leaves at once.
//
// textureName must be set: without it begin stops the program.
#pragma once
#include "ui/hud/eUIItemBase.h"

class eUIBulletCounter : public eUIItemBase {
 public:
  E_CLASS(eUIBulletCounter)
  E_HANDLER()
  eUIBulletCounter();
  ~eUIBulletCounter() override;

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void updateCount(float count, float max, int type) override;
  void show() override;
  void hide() override;
  // The grid of R x N units under the item root.
  virtual void doBegin(Actor* actor, State* state);
  void setValue(int v);
  void setMaxRows(int n);
  void updateBullets();
  int getValue() const { return value; }

  eArray<eRef<eTriMesh>> meshes;
  eArray<eRef<eTransform>> units;
  eRef<eMaterial> material;
  int rowLimit = 0;  // kept for scripts; the shown units do not consult it
  int value = 0;
  eString textureName;
  float bulletsOffsetX = 0.0f, bulletsOffsetY = 0.0f;
  float bulletWidth = 64.0f, bulletHeight = 64.0f;
  float bulletSpacingX = 0.0f, bulletSpacingY = 0.0f;
  int maxBulletsInRow = 6;
  int maxRows = 2;
  int defaultValue = 6;
  bool horizontalOrientation = true;
};

class eUILifeCounter : public eUIBulletCounter {
 public:
  E_CLASS(eUILifeCounter)
  E_HANDLER()
  eUILifeCounter();
  ~eUILifeCounter() override;

  void begin(Actor* actor, State* state) override;

  eRef<eTriMesh> iconMesh, backgroundMesh;
  eRef<eTransform> backgroundNode, iconNode;
  eString iconFileName;
  float iconWidth = 64.0f, iconHeight = 64.0f;
  eString bgFileName;
  float bgWidth = 64.0f, bgHeight = 64.0f;
  ePoint2 bgOffset{0.0f, 0.0f};
};

extern u32 eUIBulletCounter_ClassID, eUILifeCounter_ClassID;
