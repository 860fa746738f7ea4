#include "game/physics/eHeroContactCheck.h"

#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eHeroContactCheck, eBasePhysics, 0x6072818);

E_FEATURES(kHeroContactCheckFeatures)
  E_BPROP("isectAlways", eHeroContactCheck, isectAlways, true),
E_FEATURES_END

E_TABLE_HANDLER(eHeroContactCheck, eBasePhysics, kHeroContactCheckFeatures)

void eHeroContactCheck::update(eAnimate*) {
  if (!isectAlways || !actor) return;
  heroIA.setPosition(actor->getLocalSRP().position);
  heroIA.collectAll = 1;
  heroIA.beginIsect();
  heroIA.iterateColliders(actor->getALBox());
  heroIA.closeIsect(0);
}
