#include "sound/getPlayerAndObserver.h"

#include "engine/render/eObserver.h"

constinit eSoundListenerLink theSoundListenerLink{};

void getPlayerAndObserver(eObserver*& observer, eTransform*& player) {
  const eSoundListenerLink& link = theSoundListenerLink;
  observer = link.observer ? link.observer() : nullptr;
  if (!link.onePlayer || link.onePlayer()) {
    player = link.hero ? link.hero() : nullptr;
  } else {
    const int avatar = link.localAvatar ? link.localAvatar() : eSoundListenerLink::kNoAvatar;
    player = avatar != eSoundListenerLink::kNoAvatar && link.viewportHero ? link.viewportHero(avatar) : nullptr;
  }
  if (!player) player = observer;
}
