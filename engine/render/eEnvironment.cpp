#include "engine/render/eEnvironment.h"

#include "engine/render/eDrawContext.h"

int eEnvironment::_InstanceCount = 0;
int _numActiveA3DLights = 0;
ePoint4 _AmbLightTable[3] = {};
u8 _LightMask = 0;

void GXEnableLight(u8 bit) {
  if (_LightMask & bit) return;
  _LightMask |= bit;
  setColor0ChannelCtrl(_LightMask);
}

void GXDisableLight(u8 bit) {
  if (!(_LightMask & bit)) return;
  _LightMask &= ~bit;
  setColor0ChannelCtrl(_LightMask);
}
