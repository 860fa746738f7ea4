// Environments and fog, as far as the draw context uses them until the
// lighting code takes this file over: the fog record, the light-slot state
// shared with material-state changes and the light-mask helpers.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eRefCounter.h"

// Only the count of live environments, for the draw statistics.
class eEnvironment {
 public:
  static int _InstanceCount;
};

// A linear fog between two eye-space depths.
class eFogEnv : public eRefCounter {
 public:
  ePoint3 color{1.0f, 0.0f, 1.0f};  // 0 … 1 each
  float start = -1.0f;
  float end = -1.0f;
  float strength = 1.0f;
};

extern int _numActiveA3DLights;  // infinity lights counted by the environments drawn
extern ePoint4 _AmbLightTable[3];  // ambient of the infinity lights in slots 0 … 2
extern u8 _LightMask;              // GX lights enabled on the lit colour channels

// Add or remove one light bit of the lit channels.
void GXEnableLight(u8 bit);
void GXDisableLight(u8 bit);
