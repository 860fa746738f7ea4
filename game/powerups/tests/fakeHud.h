// fakeHud: a HUD for the power-up tests, installed while it lives. Counts are
// kept per actor and type from 0 to 100; only the types in `shown` have an
// item showing them, so only power-ups of those types are eaten.
//
//   fakeHud::Hud hud({3});                     // type 3 shown
//   fakeHud::Hud::at(24, hero) = 100.0f;       // the hero's energy
#pragma once
#include <map>
#include <set>
#include <utility>

#include "game/powerups/ePowerUp.h"
#include "game/powerups/ePowerUpManager.h"

namespace fakeHud {

class Hud {
 public:
  explicit Hud(std::set<int> shownTypes) {
    counts().clear();
    shown() = std::move(shownTypes);
    setPowerUpHudLink({
        .getCount = [](int t, Actor* a) { return at(t, a); },
        .setCount = [](int t, float v, Actor* a) { clamp(at(t, a) = v); },
        .modifyCount = [](int t, float d, Actor* a) { clamp(at(t, a) += d); },
        .powerupEaten = [](Actor* a, ePowerUp* p) {
          clamp(at(p->type, a) += static_cast<float>(p->incrementCount));
          return shown().count(p->type) ? 1 : 0;
        },
    });
  }
  ~Hud() { setPowerUpHudLink(kept); }
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  static float& at(int type, Actor* a) { return counts()[{a, type}]; }

 private:
  static std::map<std::pair<Actor*, int>, float>& counts() {
    static std::map<std::pair<Actor*, int>, float> c;
    return c;
  }
  static std::set<int>& shown() {
    static std::set<int> s;
    return s;
  }
  static void clamp(float& c) { c = c < 0 ? 0 : (c > 100 ? 100 : c); }
  ePowerUpHudLink kept = powerUpHudLink();
};

}  // namespace fakeHud
