// eDorvoLoadingScreen: the game's loading screen. In place of the shell's
// level picture, name and bar it shows the game's logo over one of five small
// scenes that advance with the load's progress p (0 to 1):
//
//   0  a horse rides past cacti          3  a bullet flies from a gun, "boom" from p 0.9
//   1  a fuse burns toward a safe        4  a fuse burns toward dynamite, a star from p 0.9
//      (a star from p 0.9)
//   2  a wagon and a train on rails
//
// Each loadLoadingBar (the start of every load) draws the scene from the
// shared seed (eRnd) and loads every picture of every scene, from
// "menu\UserInterface\loadingScreen\"; freeLoadingBar drops them all. With
// the language "fr" the French logo is shown. A picture that is missing from
// the screen (before a load, after a free) is not drawn.
//
//   eRef<eLoadingScreen> screen = new eDorvoLoadingScreen;   // the game's createLoadingScreen
//   screen->beginLoadingScreen2(name, index);                // picks a scene, loads the pictures
#pragma once
#include "engine/render/eIfl.h"
#include "shell/eLoadingScreen.h"

class eDorvoLoadingScreen : public eLoadingScreen {
 public:
  E_CLASS(eDorvoLoadingScreen)
  static constexpr int kVariants = 5;
  static constexpr const char* kFolder = "menu\\UserInterface\\loadingScreen\\";

  eDorvoLoadingScreen() = default;

  // No level picture: null.
  eRef<eBitmap> loadLoadingImage(const eString& levelName, int levelIndex) override;
  void drawLoadingImage(eDrawContext*, float) override {}
  void drawLevelName(eDrawContext*, float, float) override {}
  // The logo, then the chosen scene at the progress.
  void drawLoadingBar(eDrawContext* dc, float progress) override;
  void loadLoadingBar() override;
  void freeLoadingBar() override;

  eRef<eMaterial> logo, logoFR, gun, bullet, boomLogo, cactus, cactusSmall, ground, hill;
  eRef<eIfl> horseAnim;
  eRef<eMaterial> safeFigures, safeDynamite, safeFuse, safeFuseSpark, safe, boomStar;
  eRef<eIfl> trainAnim;
  eRef<eMaterial> rails, wagon, explosion, blastFuse, blastDynamite;
  int variant = 0;

 private:
  void drawScene(float p);
};

extern u32 eDorvoLoadingScreen_ClassID;
