// eLoadingScreen: the picture, the level's name and a progress bar shown while
// a level loads, and the drawer of the shell's full-screen pictures.
//
// A load runs inside one call and never returns to the main loop, so the
// screen has no frame of its own: once begun it listens to the file system
// (every file opened, or the level stream's progress) and draws and presents
// a whole frame from inside those notifications. Each such frame also serves
// the network connections and polls the remotes. In normal mode every tenth
// file open draws: the bar fills in 40 redraws and empties in the next 40.
//
// Negative progress is the fade mode of the full-screen pictures: only the
// picture, at a brightness, over a grey of that brightness.
//
// "-nols" (_disabled): a begin takes nothing (no picture, bar, listener or
// Home-menu lock) and the loading mode presents nothing.
//
//   screen->beginLoadingScreen2(levelName, levelIndex);   // -1: not in the list
//   screen->tickLoadingScreen(0.0f, false, 1.0f, true, false);
//   ... the load opens its files ...
//   screen->endLoadingScreen2();
//
// _mayBegin is a latch: a begin sets up only when it is set, and clears it;
// the shell's draw sets it again every frame. Every begin (also a latched one)
// adds a Home-menu disable request and every end removes one.
#pragma once
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "foundation/eFS.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"
#include "foundation/eStringW.h"

class eDrawContext;

class eLoadingScreen : public eRefCounter, public eFS::FileOpenCallback, public eFS::StreamProgressCallback {
 public:
  E_CLASS(eLoadingScreen)

  eLoadingScreen() = default;
  ~eLoadingScreen() override;

  // The picture when levelIndex is negative is "levels/loading.bmp", else
  // "levels/<name>/loading.bmp"; then the bar, then the begin.
  virtual void beginLoadingScreen2(const eString& levelName, int levelIndex);
  virtual void endLoadingScreen2();
  virtual eRef<eBitmap> loadLoadingImage(const eString& levelName, int levelIndex);
  // Name, picture, bar, in this order.
  virtual void drawLoadingScreen(eDrawContext* dc, float progress, float brightness);
  virtual void drawLoadingImage(eDrawContext* dc, float progress);
  virtual void drawLevelName(eDrawContext* dc, float progress, float brightness);
  // White from the left for the progress share, black over the rest.
  virtual void drawLoadingBar(eDrawContext* dc, float progress);
  // The level's display name, or "loading_in_progress" outside the list.
  virtual eStringW getCurrentLevelName();
  virtual void loadLoadingBar();
  virtual void freeLoadingBar();
  void notifyFileOpen() override;
  void notifyStreamProgress(int done, int total) override;

  // picture may be null (no picture).
  void beginLoadingScreen(eBitmap* picture);
  void endLoadingScreen() { endLoadingScreen2(); }
  // One whole frame, presented. progress 0..1: the loading screen; negative:
  // the picture alone at the brightness. The fourth argument has no effect.
  void tickLoadingScreen(float progress, bool runPostEffect, float brightness, bool, bool fullTexture);
  // The picture: 512 x 256 as a band across the width (centred, or raised by
  // half a ninth of the frame), any other size over the whole frame with the
  // top three quarters of the texture (all of it with fullTexture).
  void drawScreen(eDrawContext* dc, bool centred, bool fullTexture);
  static eRef<eBitmap> loadImage(eString path);

  bool _disabled = false;
  bool _active = false;
  s32 _filesOpened = 0;
  bool _mayBegin = true;
  bool _fadeShowsPicture = true;
  s32 _levelIndex = -1;
  eRef<eMaterial> _pictureMaterial;
  eRef<eMaterial> _plainMaterial;
  eRef<eMaterial> _barMaterial;
};

extern u32 eLoadingScreen_ClassID;
