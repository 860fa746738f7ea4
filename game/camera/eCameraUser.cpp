#include "game/camera/eCameraUser.h"

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eCameraUser, Gadget, 0xca3e7a1f);
E_REGISTER(eCameraShaker, eCameraUser, 0xca3e7a11);

int eCameraUser::handler(eObject* self, eMsg* msg) { return eObject::handler(self, msg); }

E_FEATURES(kCameraShakerFeatures)
  E_MSG("shake"),
  E_MSG("shake", eFloat),
  E_MSG("shake", eFloatTriple),
E_FEATURES_END

int eCameraShaker::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kCameraShakerFeatures, self, eObject::handler);
  auto* s = static_cast<eCameraShaker*>(self);
  if (!s || !msg->equals("shake")) return eObject::handler(self, msg);
  const int player = s->findPlayer();
  eObserver* camera = player >= 0 ? theMPGame.getObserver(player) : nullptr;
  return camera ? s->send(camera, msg) : -1;
}

int eCameraShaker::findPlayer() const {
  const int i = theMPGame.convertActorNameToMPViewportIndex(actor);
  const int player =
      theMPGame.activeViewport >= 0 ? theNetMgr.convertAvatarToPlayer(static_cast<u8>(i)) : (i < 0 ? 0 : i);
  return player < eMPGame::kMaxViewports ? player : -1;
}
