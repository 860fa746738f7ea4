#include "shell/bootScreens.h"

#include <cmath>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "foundation/angleUnits.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "fx/effects/eFSSprite.h"
#include "sdk/os/os.h"
#include "shell/eLoadingScreen.h"
#include "shell/movie.h"
#include "sound/eMusicDriver.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/text/eFont.h"

// "naciśnij przycisk start", its ś as the Windows-1250 byte the language files' tags use.
const char* const kTitlePressStartKey = "additional_naci\x9Cnij_przycisk_start";

namespace {

// Null, after a warning, when the disc lacks the picture: its step shows none.
eRef<eBitmap> loadPicture(const eString& path) {
  if (!eFS::exists(*path)) {
    OSReport("WARNING: boot picture '%s' not found\n", *path);
    return nullptr;
  }
  return eLoadingScreen::loadImage(path);
}

// The silent stream that keeps the music driver busy while a boot picture is up,
// with the Home-button menu forbidden; undone by the destructor.
struct SilentStream {
  SilentStream() {
    disableHomeMenu();
    playSilentStream();
  }
  ~SilentStream() {
    stopSilentStream();
    enableHomeMenu();
  }
  SilentStream(const SilentStream&) = delete;
  SilentStream& operator=(const SilentStream&) = delete;
};

bool isFrench() { return theLang.getLangID() == "fr"; }

}  // namespace

void playSilentStream() {
  if (!eFS::exists("music/wii/empty.raw")) {
    OSReport("WARNING: the silent stream 'music/wii/empty.raw' is not on the disc: no stream plays\n");
    return;
  }
  theMusicDriver.load("empty");  // a new song: it starts at position 0
  theMusicDriver.play(theMusicDriver.songs.length() - 1);
}

void stopSilentStream() {
  theMusicDriver.stop();
  theMusicDriver.release();
}

eString strapPagePath(char page, const eString& langID) {
  return eString("menu//TRC//strapon//strap") + eString::printf("%c", page) + langID + ".bmp";
}

bool showFullscreenBitmap(eLoadingScreen& screen, eRef<eBitmap> image, float fadeIn, float hold, float fadeOut,
                          float minShow, bool fullTexture) {
  const float fps = isNTSC ? 60.0f : 50.0f;
  fadeIn *= fps, hold *= fps, fadeOut *= fps, minShow *= fps;

  const bool wasSuppressed = theFSSprite.suppressed;
  theFSSprite.begin(nullptr, nullptr);
  theFSSprite.color[0] = theFSSprite.color[1] = theFSSprite.color[2] = 0.0f;
  theFSSprite.suppressed = true;
  screen._mayBegin = true;
  screen.beginLoadingScreen(image.get());

  const int total = int(fadeIn + hold + fadeOut);
  const float step = 30.0f / fps;
  bool released = false, skipped = false;
  for (int frame = 1; frame <= total; ++frame) {
    theMusicDriver.update();
    thePopupMgr.update(step);
    const float f = float(frame);
    float a;
    if (f < fadeIn)
      a = 1.0f - f / fadeIn;
    else if (f < fadeIn + hold)
      a = 0.0f;
    else
      a = fadeOut > 0.0f ? (f - fadeIn - hold) / fadeOut : 1.0f;
    theFSSprite.alpha.set(a);
    // Draws, presents and polls the remotes.
    screen.tickLoadingScreen(-1.0f, false, 1.0f - a, false, fullTexture);
    const bool aHeld = eInputManager::isDown(PAD_CROSS);
    if (!aHeld) released = true;
    if (f > minShow && ((aHeld && released) || eInputManager::isDown(PAD_PLUS))) {
      skipped = true;
      break;
    }
  }

  screen.endLoadingScreen();
  theFSSprite.end(nullptr, nullptr);
  theFSSprite.suppressed = wasSuppressed;
  screen._mayBegin = true;
  return skipped;
}

void showWristStrapOnMessages(eLoadingScreen& screen) {
  const eString& lang = theLang.getLangID();
  eRef<eBitmap> pageA = loadPicture(strapPagePath('A', lang));
  eRef<eBitmap> pageB = loadPicture(strapPagePath('B', lang));
  eRef<eBitmap> licence = loadPicture("menu//TRC//licneceByNintendo.bmp");
  SilentStream stream;
  struct Step {
    eBitmap* image;
    float fadeIn, hold, fadeOut, minShow;
  };
  const Step steps[] = {
      {pageA.get(), 0.5f, 5.5f, 0.2f, 1.75f},
      {pageB.get(), 0.25f, 5.0f, 0.2f, 0.0f},
      {pageA.get(), 0.25f, 5.0f, 0.2f, 0.0f},
      {pageB.get(), 0.25f, 5.0f, 0.5f, 0.0f},
  };
  for (const Step& s : steps)
    if (showFullscreenBitmap(screen, s.image, s.fadeIn, s.hold, s.fadeOut, s.minShow, true)) break;
  showFullscreenBitmap(screen, licence, 0.5f, 2.1f, 0.5f, 2.1f, false);
}

void prepareDemo(eLoadingScreen& screen, bool showBootScreens) {
  gleShowWindow(true);
  if (!showBootScreens) return;
  eRef<eBitmap> legalEn = loadPicture("misc/legal/dorvo_legal_lines_en.bmp");
  eRef<eBitmap> legalFr = loadPicture("misc/legal/dorvo_legal_lines_fr.bmp");
  theFSMB.alpha.set(0.0f);
  for (const char* logo : {"misc\\legal\\logo_zelvo", "misc\\legal\\logo_vorp", "misc\\legal\\logo_pratu"})
    mpegPlayback(logo, false, false, nullptr);
  {
    SilentStream stream;
    showFullscreenBitmap(screen, isFrench() ? legalFr : legalEn, 0.3f, 3.0f, 0.3f, 0.0f, false);
  }
  mpegPlayback(isFrench() ? "movies\\gameIntroFR" : "movies\\gameIntro", false, false, nullptr);
}

void drawPimbraxTitleScreen(eDrawContext* dc, const eRef<eMaterial>& titleMaterial, float appSeconds) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (titleMaterial) drawFullscreenMaterial(titleMaterial);
  if (theFont) {
    dc->setMaterial(theFont, 0);
    const float opacity = 0.5f + 0.5f * std::sin(2.0f * ePI * 0.5f * appSeconds);
    theFont->drawString(theLang.convert(kTitlePressStartKey), 0, ORTHO_H - 80, 1.15f, 0, 1, 1, 1, 0, opacity, true,
                        false, false);
  }
  dc->endOrtho2D();
}
