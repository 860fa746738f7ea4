#include "sound/getPlayerAndObserver.h"

#include "engine/render/eObserver.h"

constinit eSoundListenerLink theSoundListenerLink{};

void getPlayerAndObserver(eObserver*& observer, eTransform*& player) {
  observer = theSoundListenerLink.observer ? theSoundListenerLink.observer() : nullptr;
  player = theSoundListenerLink.hero ? theSoundListenerLink.hero() : nullptr;
  if (!player) player = observer;
}
