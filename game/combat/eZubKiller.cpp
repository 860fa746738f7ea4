#include "game/combat/eZubKiller.h"

#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eZubKiller, Gadget, 0x2f552);

E_FEATURES(kZubKillerFeatures)
  E_BPROP("isBlocking", eZubKiller, isBlocking, false),
E_FEATURES_END

int eZubKiller::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kZubKillerFeatures, self, eObject::handler);
  return eObject::handler(self, msg);
}
