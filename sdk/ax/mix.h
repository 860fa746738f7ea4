// MIX: per-voice levels, pan and mute over AX, host stand-in.
//
// Levels are in tenths of a decibel (-960 and below is silence, 0 is unity,
// at most +60); pan runs from 0 (left) over 64 (centre) to 127 (right), larger
// values are limited to 127. Changes made after MIXInitChannel take effect at
// the next MIXUpdateSettings, which the audio-frame callback calls; the mixer
// ramps each voice from its old to its new level over the following frame.
#pragma once
#include "sdk/ax/ax.h"

constexpr u32 MIX_SOUND_MODE_MONO = 0;
constexpr u32 MIX_SOUND_MODE_STEREO = 1;
constexpr u32 MIX_SOUND_MODE_SURROUND = 2;  // mixed as stereo on this host

constexpr int MIX_VOLUME_MIN = -960;
constexpr int MIX_VOLUME_MAX = 60;

void MIXInit();
void MIXQuit();
void MIXInitChannel(AXVPB* v, u32 mode, int input, int auxA, int auxB, int auxC, int pan,
                    int span, int fader);
void MIXReleaseChannel(AXVPB* v);
void MIXSetInput(AXVPB* v, int dB10);
void MIXSetPan(AXVPB* v, int pan);
void MIXMute(AXVPB* v);
void MIXUnMute(AXVPB* v);
void MIXSetSoundMode(u32 mode);
void MIXUpdateSettings();

// The values last set (they may not have taken effect yet).
int MIXGetInput(const AXVPB* v);
int MIXGetPan(const AXVPB* v);
BOOL MIXIsMute(const AXVPB* v);
u32 MIXGetSoundMode();

namespace mixhost {
// A voice's linear gains as they stand after the last MIXUpdateSettings: the
// pan law's left and right factors, and the levels of the main and auxiliary
// sends (each send is panned alike).
struct Gains {
  float pan[2] = {0, 0};
  float main = 0;
  float auxA = 0;
  float auxB = 0;
};
Gains gains(int voiceIndex);
// Forgets a voice's channel (silent until MIXInitChannel); AX calls it when it
// hands the voice out.
void resetChannel(int voiceIndex);
}  // namespace mixhost
