// KPAD: remote and nunchuk input as ready-made samples (buttons with their
// edges, pointer, acceleration, nunchuk stick), read from the host's remotes
// (sdk/host/input.h).
#pragma once
#include "sdk/types.h"
#include "sdk/wpad/wpad.h"

struct KPADVec2 {
  f32 x, y;
};
struct KPADVec3 {
  f32 x, y, z;
};

// Nunchuk part of a sample (zero without a nunchuk).
struct KPADEXStatusFreestyle {
  KPADVec2 stick;  // -1..1, y up
  KPADVec3 acc;    // in g, the nunchuk's own axes
};

struct KPADStatus {
  u32 hold;          // WPAD_BUTTON_* held, nunchuk C and Z included
  u32 trig;          // newly pressed since the channel's previous sample
  u32 release;       // let go since the channel's previous sample
  KPADVec3 acc;      // remote acceleration in g, the remote's own axes
  KPADVec2 pos;      // pointer, -1..1, y down; the last position while not valid
  s8 dpd_valid_fg;   // 2 while the pointer is on the screen, else 0
  u8 dev_type;       // WPAD_DEV_CORE or WPAD_DEV_FREESTYLE
  s8 wpad_err;       // WPADProbe's result for the remote
  struct {
    KPADEXStatusFreestyle fs;
  } ex_status;
};

// Starts the library: every channel's pointer enabled, no previous sample.
void KPADInit();

// Reads the newest sample of a present remote into buf[0] and returns 1;
// returns 0, leaving buf untouched, when the remote is absent or len is 0.
// Every read yields a sample, also several in one field.
s32 KPADRead(s32 chan, KPADStatus* buf, u32 len);

// The pointer is reported only while enabled.
void KPADEnableDPD(s32 chan);
void KPADDisableDPD(s32 chan);

// Pointer play radius and sensitivity. The host pointer (mouse or script) is
// steady already, so positions are reported unfiltered, exactly as scripted.
void KPADSetPosParam(s32 chan, f32 playRadius, f32 sensitivity);
