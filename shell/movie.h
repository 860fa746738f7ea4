// Movie playback: the blocking player of the boot, credits and movie gadget
// (playVideo, mpegPlayback) and the engine movie that decodes one frame per
// game frame and is drawn by its caller as a material (mpegPlayback*,
// mpegCurrentMaterial*). One movie at a time; the audio pauses by bits
// (1: a menu is open, 2: the Home-button menu is open).
#pragma once
#include "foundation/eString.h"

class eDrawContext;
class eMovieText;

void mpegPlayback(const char* name, bool, bool, eMovieText* subtitles);
void playVideo(const char* path);
void mpegNotifyFileOpen(const eString& name);
bool mpegIsPlaying();
void mpegPlaybackBegin(const char* name, bool = false, int = 0, int = 0, bool = false);
bool mpegPlaybackUpdate(float dt);
void mpegPlaybackEnd();
void mpegCurrentMaterialBegin(eDrawContext* dc);
void mpegCurrentMaterialBegin(eDrawContext* dc, short width, short height);
void mpegCurrentMaterialEnd(eDrawContext* dc);
void mpegPlaybackPause(unsigned bits);
void mpegPlaybackResume(unsigned bits);
unsigned mpegPlaybackPauseBits();
// The audio track of the language: "de" 1, "es" 2, "fr" 3, "it" 4, "nl" 5, else 0.
int getLangStreamIndex();
