// The listener: where sounds are heard and which way panning turns.
//
// The observer is the application's current camera. The player is the hero
// in a one-player game (at most one viewport, the viewports in grid mode);
// in any other game the hero of the viewport that the local player's avatar
// plays (none when the local player has no avatar, 0xFF); the observer
// itself when there is neither. The application installs
// theSoundListenerLink; until then there is no listener, and while only
// observer and hero are set every game is a one-player game.
//
//   theSoundListenerLink = {[] { return theCamera; }, [] { return theHero; }};
//   eObserver* o; eTransform* p;
//   getPlayerAndObserver(o, p);          // o = theCamera, p = theHero
#pragma once

class eObserver;
class eTransform;

struct eSoundListenerLink {
  static constexpr int kNoAvatar = 0xFF;
  eObserver* (*observer)() = nullptr;         // the current observer, or null
  eTransform* (*hero)() = nullptr;            // the application's hero, or null
  bool (*onePlayer)() = nullptr;              // unset: always
  int (*localAvatar)() = nullptr;             // the local player's avatar, kNoAvatar for none
  eTransform* (*viewportHero)(int) = nullptr; // a viewport's hero, null beyond the viewports
};
extern constinit eSoundListenerLink theSoundListenerLink;

void getPlayerAndObserver(eObserver*& observer, eTransform*& player);
