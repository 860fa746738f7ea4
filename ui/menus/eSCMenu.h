// eSCMenu: the screen-calibration panel of the options. The stick or the
// direction buttons move the screen offset one step per push (holding does
// not repeat; letting go below 0.85 re-arms), within +-max. The offsets are
// published as ___xofs = 2 x and ___yofs = -2 y, which a save keeps (the
// autosaver reads them through its screen-offset link) and a load restores.
// The options menu backs the values up on entry and restores them on
// cancel. The white frame near the screen's edges never moves.
//
//   sc.backupValue();          // entering
//   sc.restoreBackupValue();   // cancelled
#pragma once
#include "ui/menus/eTextMenu.h"

// The published offsets (2D units), program-wide.
extern int ___xofs;
extern int ___yofs;

class eSCMenu : public eTextMenu {
 public:
  static constexpr float kThreshold = 0.85f;

  void backupValue();
  void restoreBackupValue();
  void incrementValue();
  void decrementValue();
  void setScreenPos();

  eMenuResult update(float dt) override;
  void draw(eDrawContext* dc, eFont* font, float alpha) override;

  float maxX = 25.0f;
  float maxY = 20.0f;
  float x = 0.0f;
  float y = 0.0f;
  float backupX = 0.0f;
  float backupY = 0.0f;
  float step = 1.0f;
  float horizontalLatch = 0.0f;
  float verticalLatch = 0.0f;
  float xInput = 0.0f;
  float yInput = 0.0f;
};
