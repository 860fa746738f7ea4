// The listener: where sounds are heard and which way panning turns.
//
// The observer is the application's current camera. The player is the hero
// in a one-player game (at most one viewport, the viewports in grid mode);
// in any other game the hero of the viewport that the local player's avatar
// plays (none when the local player has no avatar, 0xFF); the observer
// itself when there is neither. The application sets the listener link
// whole; until then there is no listener, and while only observer and hero
// are set every game is a one-player game.
//
//   setSoundListenerLink({.observer = [] { return theCamera; }, .hero = [] { return theHero; }});
//   eObserver* o; eTransform* p;
//   getPlayerAndObserver(o, p);          // o = theCamera, p = theHero
#pragma once
#include "foundation/eLinkTable.h"

class eObserver;
class eTransform;

struct eSoundListenerLink {
  static constexpr int kNoAvatar = 0xFF;
  // The current observer, or null.
  eObserver* (*observer)() = []() -> eObserver* { return nullptr; };
  // The application's hero, or null.
  eTransform* (*hero)() = []() -> eTransform* { return nullptr; };
  bool (*onePlayer)() = [] { return true; };
  // The local player's avatar, kNoAvatar for none.
  int (*localAvatar)() = [] { return kNoAvatar; };
  // A viewport's hero, null beyond the viewports.
  eTransform* (*viewportHero)(int) = [](int) -> eTransform* { return nullptr; };
};
const eSoundListenerLink& soundListenerLink();
void setSoundListenerLink(const eSoundListenerLink& link);
E_LINK_TABLE(eSoundListenerLink, soundListenerLink, setSoundListenerLink,
             E_SLOT(observer),
             E_SLOT(hero),
             E_SLOT(onePlayer),
             E_SLOT(localAvatar),
             E_SLOT(viewportHero));

void getPlayerAndObserver(eObserver*& observer, eTransform*& player);
