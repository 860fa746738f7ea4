// SC: the console's system settings, taken from the host settings.
#pragma once
#include "sdk/types.h"

enum : u8 {
  SC_LANG_JAPANESE = 0,
  SC_LANG_ENGLISH = 1,
  SC_LANG_GERMAN = 2,
  SC_LANG_FRENCH = 3,
  SC_LANG_SPANISH = 4,
  SC_LANG_ITALIAN = 5,
  SC_LANG_DUTCH = 6,
  SC_LANG_SIMP_CHINESE = 7,
  SC_LANG_TRAD_CHINESE = 8,
  SC_LANG_KOREAN = 9,
};

enum : u8 {
  SC_SOUND_MODE_MONO = 0,
  SC_SOUND_MODE_STEREO = 1,
  SC_SOUND_MODE_SURROUND = 2,
};

u8 SCGetLanguage();
u8 SCGetSoundMode();
