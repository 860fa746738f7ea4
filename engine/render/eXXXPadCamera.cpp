#include "engine/render/eXXXPadCamera.h"

#include "foundation/eGeom.h"
#include "foundation/platform/eInputManager.h"

E_REGISTER(eXXXPadCamera, eCameraCtrl, 0x202126);

void eXXXPadCamera::eval(eObserver* obs, float, float) {
  const float lx = applyDeadZone(eInputManager::getLX(), kDeadZone);
  const float ly = applyDeadZone(eInputManager::getLY(), kDeadZone);
  ePoint3 pos = obs->getLocalSRP().position;
  pos += obs->right * (speed * lx);
  pos += obs->dir * (speed * ly);
  if (eInputManager::isDown(14)) pos += obs->up * speed;
  if (eInputManager::isDown(12)) pos -= obs->up * speed;
  obs->setPos(pos);

  if (eInputManager::isDown(15)) speed += 0.1f * speed;
  if (eInputManager::isDown(11)) speed -= 0.1f * speed;

  const float turn = 0.25f * speed;
  if (eInputManager::isDown(18)) obs->rotate(turn, 0.0f);
  if (eInputManager::isDown(21)) obs->rotate(-turn, 0.0f);
  if (eInputManager::isDown(20)) obs->rotate(0.0f, turn);
  if (eInputManager::isDown(19)) obs->rotate(0.0f, -turn);

  const float rx = applyDeadZone(eInputManager::getRX(), kDeadZone);
  const float ry = applyDeadZone(eInputManager::getRY(), kDeadZone);
  obs->rotate(180.0f * (-5.0f * ry) / 200.0f, 180.0f * (5.0f * rx) / 200.0f);
}
