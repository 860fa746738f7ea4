// The boot screens: the wrist-strap warning and the licence screen shown by
// the shell's init, the logo movies, legal text and intro movie of its first
// tick, and the title screen's drawer.
//
// Each screen blocks: it runs its own frame loop through the loading screen
// (which draws the picture and presents the frame), keeps the music stream
// fed, updates the popups and polls the remotes, so the main loop's tick does
// not run meanwhile. Durations are in seconds and take the same time on a
// 50 Hz display as on a 60 Hz one (fewer frames).
//
// The shell owns the loading screen and the title material and calls these
// with them:
//
//   if (_showBootScreens) showWristStrapOnMessages(*_loadingScreen);      // init
//   prepareDemo(*_loadingScreen, _showBootScreens);                       // first tick
//   drawPimbraxTitleScreen(dc, _titleMaterial, seconds);                  // draw
//
// Pictures (L the language identifier): "menu//TRC//strapon//strapA" L ".bmp"
// and "...strapB" L ".bmp" (de en es fr it nl), "menu//TRC//licneceByNintendo.bmp",
// "misc/legal/dorvo_legal_lines_en.bmp" and "..._fr.bmp" (shell/bootPictures.h
// draws them for the test disc). A missing picture is reported and its step
// shows no picture for its time; the sequence goes on.
#pragma once
#include "engine/render/eBitmap.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"

class eDrawContext;
class eLoadingScreen;
class eMaterial;

// The silent stream "empty" that keeps the music driver busy while the boot
// pictures or the boot phase's panels are up, started at position 0; a disc
// without it is warned about and nothing plays. stopSilentStream stops and
// releases the driver's songs.
void playSilentStream();
void stopSilentStream();

// The wrist-strap pages' file of the language: page 'A' or 'B'.
eString strapPagePath(char page, const eString& langID);

// One picture full screen: a fade from black, a hold and a fade to black.
// It is skipped, once more than minShow seconds have passed, by A pressed
// after having been let go (an A held from before the picture does not
// count) or by + held. Returns whether it was skipped. fullTexture goes to
// the loading screen's picture drawing.
bool showFullscreenBitmap(eLoadingScreen& screen, eRef<eBitmap> image, float fadeIn, float hold, float fadeOut,
                          float minShow, bool fullTexture);

// The wrist-strap pages A, B, A, B (the first one skipped ends them), then
// the licence screen, which cannot be skipped before 2.1 s. The Home-button
// menu is forbidden and the silent stream "empty" plays meanwhile.
void showWristStrapOnMessages(eLoadingScreen& screen);

// Shows the window; with the boot screens on, plays the three logo movies,
// shows the legal text (the French one for "fr", else the English one) and
// plays the intro movie of the language ("movies\gameIntroFR" for "fr").
void prepareDemo(eLoadingScreen& screen, bool showBootScreens);

// The title picture over the whole virtual frame and the localised "press
// start" line centred near its foot, pulsing with a period of 2 s.
void drawPimbraxTitleScreen(eDrawContext* dc, const eRef<eMaterial>& titleMaterial, float appSeconds);
// The language key of the title screen's line.
extern const char* const kTitlePressStartKey;
