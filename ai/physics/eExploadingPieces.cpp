#include "ai/physics/eExploadingPieces.h"

#include <cmath>

#include "ai/physics/throwRules.h"
#include "foundation/angleUnits.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eExploadingPieces, eThrowableObject, 0xfab1f3);

float eExploadingPieces::angle = 0.0f;

E_FEATURES(kPiecesFeatures)
  E_FPROP("angleStep", eExploadingPieces, angleStep, 95.0f),
E_FEATURES_END

E_TABLE_HANDLER(eExploadingPieces, eThrowableObject, kPiecesFeatures)

void eExploadingPieces::restart() {
  eThrowableObject::restart();
  angle = 0.0f;
}

void eExploadingPieces::throwObject(float power) {
  if (refusesMass()) return;
  baseThrowVector.z *= 0.9f + 0.2f * eRnd::ranf();
  _velocity = throwRules::turnedAboutZ(baseThrowVector, angle);
  angle = std::fmod(angle + angleStep, 360.0f);
  _velocity.unify();
  actor->setRot(quatOfRadians(ePoint3(0, 0, 1), kPiFiveDigits + std::atan2(_velocity.x, _velocity.y)));
  actor->dirtySphBound();
  _active = true;
  _floating = _inWater = false;
  _velocity = _velocity * (power * (0.7f + 0.4f * eRnd::ranf()));
  if (useRigidBodyDynamics) setRigidState(actor->getLocalSRP().rotation);
}
