#include "game/combat/eEnemyKiller.h"

#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eEnemyKiller, Gadget, 0x2f553);

E_FEATURES(kEnemyKillerFeatures)
  E_IPROP("attackType", eEnemyKiller, attackType, 0),
E_FEATURES_END

int eEnemyKiller::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEnemyKillerFeatures, self, eObject::handler);
  return eObject::handler(self, msg);
}
