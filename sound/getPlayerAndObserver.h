// The listener: where sounds are heard and which way panning turns.
//
// The observer is the application's current camera; the player is the hero
// in a one-player game, else the local player's avatar's hero, and the
// observer itself when there is neither. The application installs
// theSoundListenerLink (until then there is no listener).
#pragma once

class eObserver;
class eTransform;

struct eSoundListenerLink {
  eObserver* (*observer)();  // the current observer, or null
  eTransform* (*hero)();     // the listening hero, or null
};
extern constinit eSoundListenerLink theSoundListenerLink;

void getPlayerAndObserver(eObserver*& observer, eTransform*& player);
