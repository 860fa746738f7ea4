// WPAD: the remote link library. Connection probing, disconnection, the rumble
// motor and the speaker of the four remotes. The remotes themselves are the
// host's (sdk/host/input.h): a scripted input file or the window.
#pragma once
#include "sdk/types.h"

#define WPAD_MAX_CONTROLLERS 4

// Results of WPADProbe and the other calls. Every result other than
// WPAD_ERR_NO_CONTROLLER comes from a remote that is there.
#define WPAD_ERR_NONE 0
#define WPAD_ERR_NO_CONTROLLER (-1)
#define WPAD_ERR_BUSY (-2)
#define WPAD_ERR_TRANSFER (-3)
#define WPAD_ERR_INVALID (-4)
#define WPAD_ERR_CORRUPTED (-7)

// Device types.
#define WPAD_DEV_CORE 0        // remote alone
#define WPAD_DEV_FREESTYLE 1   // remote with a nunchuk
#define WPAD_DEV_NOT_FOUND 253 // no remote on the channel

// Button bits of the remote, and the nunchuk's C and Z, in one 32-bit mask.
#define WPAD_BUTTON_LEFT 0x0001
#define WPAD_BUTTON_RIGHT 0x0002
#define WPAD_BUTTON_DOWN 0x0004
#define WPAD_BUTTON_UP 0x0008
#define WPAD_BUTTON_PLUS 0x0010
#define WPAD_BUTTON_2 0x0100
#define WPAD_BUTTON_1 0x0200
#define WPAD_BUTTON_B 0x0400
#define WPAD_BUTTON_A 0x0800
#define WPAD_BUTTON_MINUS 0x1000
#define WPAD_BUTTON_Z 0x2000
#define WPAD_BUTTON_C 0x4000
#define WPAD_BUTTON_HOME 0x8000
#define WPAD_NUNCHUK_BUTTONS (WPAD_BUTTON_Z | WPAD_BUTTON_C)

// Motor commands.
#define WPAD_MOTOR_STOP 0
#define WPAD_MOTOR_RUMBLE 1

// Speaker commands.
#define WPAD_SPEAKER_OFF 0
#define WPAD_SPEAKER_ON 1

using WPADAlloc = void* (*)(u32 size);
using WPADFree = u8 (*)(void* ptr);
using WPADCallback = void (*)(s32 chan, s32 result);

// Memory for the library; must precede KPADInit. The stand-in needs none of
// its own, so the pair is accepted and not called.
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);

// WPAD_ERR_NONE (or an error injected on a present remote) with the device
// type, or WPAD_ERR_NO_CONTROLLER with WPAD_DEV_NOT_FOUND. type may be null.
s32 WPADProbe(s32 chan, u32* type);

// Switches the remote off: it reports WPAD_ERR_NO_CONTROLLER until it is
// connected again or a button is newly pressed on it.
s32 WPADDisconnect(s32 chan);

// WPAD_MOTOR_RUMBLE or WPAD_MOTOR_STOP; no effect on an absent remote.
void WPADControlMotor(s32 chan, u32 command);

// Returns WPAD_ERR_NONE when the command was taken; cb (may be null) then
// follows from the pump, never from inside this call. An absent remote returns
// WPAD_ERR_NO_CONTROLLER and no callback follows; an unknown command returns
// WPAD_ERR_INVALID. Safe to call from pump-delivered callbacks.
s32 WPADControlSpeaker(s32 chan, u32 command, WPADCallback cb);
