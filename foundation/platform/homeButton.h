// Glue to the system's Home Button Menu: resources loaded at start-up, the
// Home button watched through the input manager, the menu opened (music,
// movies and rumble paused), run and drawn in place of the game while open,
// and its choice turned into a reset or return-to-menu request. While opening
// is forbidden (movies, loading screens, message boxes) a Home press only
// flashes the Home icon for 1.5 seconds.
#pragma once
#include "sdk/hbm/hbm.h"
#include "sdk/kpad/kpad.h"
#include "sdk/tpl/tpl.h"

extern bool homeActive;
extern int homeDisabled;
extern bool homeVisible;
extern u64 timerStartTime;
extern bool disableRumble;
extern int muteMask;
extern HBMDataInfo HBMInfo;
extern HBMControllerData conData;
extern void* soundData;
extern void* soundBuf;
extern TPLPalettePtr sIconTpl;

constexpr u32 kHomeMenuMemSize = 524288;
constexpr u32 kHomeSoundBufSize = 102400;

void initHomeButtonIcon();
void initHomeButton();
bool isHomeMenuActive();
void disableHomeMenu();
void enableHomeMenu();
void setHomeMenuControlerData(int channel, KPADStatus* status);
void beginHomeMenu();
void updateHomeMenu();
// Icon opacity t seconds after a forbidden press.
float calcFadeVal(float t);
void showHomeBtnIcon(float x, float y);
void shutdownHomeMenu();
