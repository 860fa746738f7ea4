#include "game/projectiles/eMultiTargetThrower.h"

E_REGISTER(eMultiTargetThrower, eActorThrower, 0x3bf54ddf);

eArray<eEggTarget*> eMultiTargetThrower::_Targets;

void eMultiTargetThrower::addTarget(eEggTarget* target) {
  if (_Targets.find(target) < 0) _Targets.add(target);
}

void eMultiTargetThrower::removeTarget(eEggTarget* target) {
  _Targets.removeSwap(target);
  if (_Targets.length() == 0) _Targets.empty();
}
