// For a test's scope, the game's hero (the script game link's getHero) and
// the application's observer are ScopedViewers::hero and ::observer, null
// until the test sets them; the links before are put back at its end.
#pragma once
#include "engine/render/eObserver.h"
#include "script/runtime/GameLink.h"

class Actor;

struct ScopedViewers {
  inline static Actor* hero = nullptr;
  inline static eObserver* observer = nullptr;

  explicit ScopedViewers(Actor* h = nullptr, eObserver* o = nullptr) {
    ScriptGameLink game = keptGame;
    game.getHero = [] { return hero; };
    setScriptGameLink(game);
    eObserverLink link = keptObserver;
    link.applicationObserver = [] { return observer; };
    setObserverLink(link);
    hero = h;
    observer = o;
  }
  ~ScopedViewers() {
    hero = nullptr;
    observer = nullptr;
    setScriptGameLink(keptGame);
    setObserverLink(keptObserver);
  }
  ScopedViewers(const ScopedViewers&) = delete;
  ScopedViewers& operator=(const ScopedViewers&) = delete;

  ScriptGameLink keptGame = scriptGameLink();
  eObserverLink keptObserver = observerLink();
};
