#include "engine/render/eGlobalLightCtrl.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eGlobalLightCtrl, eGroup, 0x5102509);

ePoint3 _GlobalGrassColorAdd3f{0.0f, 0.0f, 0.0f};
int _GlobalGrassColorAdd3i[3] = {0, 0, 0};

void eGlobalLightCtrl::refreshFogEnvState(eDrawContext* dc) {
  eFogEnv* const fog = dc->fogEnv;
  dc->setFogEnv(nullptr);
  dc->setFogEnv(fog);
}

void eGlobalLightCtrl::innerDraw(eDrawContext* dc) {
  const ePoint3 grass = _GlobalGrassColorAdd3f;
  int grassInt[3];
  for (int i = 0; i < 3; ++i) grassInt[i] = _GlobalGrassColorAdd3i[i];
  const float fogInterp = _GlobalFogColorInterp;

  _GlobalGrassColorAdd3f = ePoint3(0.0f, 0.0f, 0.0f);
  for (int& v : _GlobalGrassColorAdd3i) v = 0;
  _GlobalFogColorInterp = 0.0f;
  refreshFogEnvState(dc);
  eGroup::innerDraw(dc);

  _GlobalGrassColorAdd3f = grass;
  for (int i = 0; i < 3; ++i) _GlobalGrassColorAdd3i[i] = grassInt[i];
  _GlobalFogColorInterp = fogInterp;
  refreshFogEnvState(dc);
}
