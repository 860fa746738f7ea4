#include "sdk/sc/sc.h"

#include "sdk/host/host.h"

u8 SCGetLanguage() { return static_cast<u8>(host::settings().language); }
u8 SCGetSoundMode() { return static_cast<u8>(host::settings().soundMode); }
