// HBM: the Home Button Menu library. The stand-in offers the three choices
// the console's menu reports to a program: back to the game, the system menu
// and reset. It is drawn through GX over a dimmed screen (in the caller's
// orthographic set-up: x -304..304, y -228..228, y up) and operated with the
// pointer and A, the cross key and A, or scripted input; Home or B goes back
// to the game. Resource buffers are accepted and not read; it plays no sound.
#pragma once
#include "sdk/kpad/kpad.h"
#include "sdk/types.h"

struct HBMDataInfo {
  void* layoutBuf;       // layout archive
  void* spkSeBuf;        // speaker sound archive
  void* msgBuf;          // message table
  void* configBuf;       // configuration text
  void* mem;             // work area
  int (*sound_callback)(int evt, int num);
  int backFlag;
  int region;            // SC language
  int cursor;            // message flag, counted up by the caller every frame
  u32 configBufSize;
  u32 memSize;
  f32 frameDelta;
  KPADVec2 adjust;
  void* pAllocator;
};

struct HBMKPadData {
  KPADStatus* kpad;      // null: no remote
  KPADVec2 pos;          // pointer, as KPAD reports it
  u32 use_devtype;       // WPAD_DEV_CORE, or WPAD_DEV_NOT_FOUND without a remote
};

struct HBMControllerData {
  HBMKPadData wiiCon[4];
};

// HBMGetSelectBtnNum results.
enum HBMSelectBtnNum {
  HBM_SELECT_NULL = -1,     // the menu is still open
  HBM_SELECT_HOMEBTN = 0,   // back to the game
  HBM_SELECT_BTN1 = 1,      // the system menu
  HBM_SELECT_BTN2 = 2,      // reset
};

void HBMCreate(const HBMDataInfo* info);
void HBMDelete();
void HBMInit();
void HBMSetAdjustFlag(BOOL flag);
void HBMSetBlackOutColor(u8 r, u8 g, u8 b);
// Reads the remotes' newest samples; a choice is made on a newly pressed button.
int HBMCalc(const HBMControllerData* controllers);
// Draws with vertex format 4 (two-float positions, RGBA8 colours, direct),
// position matrix 3 and whatever else the caller set up.
void HBMDraw();
int HBMGetSelectBtnNum();

void HBMCreateMemorySound(void* soundData, void* buffer, u32 size);
void HBMDeleteSound();
void HBMUpdateSound();

// Host side: where choice `btn` (0 to 2) sits, as a KPAD pointer position
// (-1..1, y down), for tests and scripted input.
KPADVec2 hbmHostButtonPointer(int btn);
// The choice the cross key has reached (0 to 2).
int hbmHostFocus();
bool hbmHostCreated();
