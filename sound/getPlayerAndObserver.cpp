#include "sound/getPlayerAndObserver.h"

#include "engine/render/eObserver.h"

namespace {
constinit eSoundListenerLink installedListenerLink{};
}  // namespace

const eSoundListenerLink& soundListenerLink() { return installedListenerLink; }
void setSoundListenerLink(const eSoundListenerLink& link) { installedListenerLink = link; }

void getPlayerAndObserver(eObserver*& observer, eTransform*& player) {
  const eSoundListenerLink& link = installedListenerLink;
  observer = link.observer();
  if (link.onePlayer()) {
    player = link.hero();
  } else {
    const int avatar = link.localAvatar();
    player = avatar != eSoundListenerLink::kNoAvatar ? link.viewportHero(avatar) : nullptr;
  }
  if (!player) player = observer;
}
