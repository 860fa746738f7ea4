// mpKit: a multiplayer arena for the tests of the multiplayer items: a scene
// with the HUD's "OrthoNode" and its switch group, and up to four heroes,
// each with a history, a pad, the weapon pools "Glove" (2 balls) and
// "Dynamite" (1 ball) behind a multi-pool factory "weapons", a listening
// probe "log" and an ePowerUpManagerMP "powerUps" (and, with `selector`, an
// eItemSelector "selector" after it, in the chariot layout with `chariot`;
// with `thrower`, an eMultiTargetThrower "thrower" of the gloves at the bone
// "hand", turned to throw along +x, without wait or automatic targets).
// The network manager and the players are fresh while it lives.
//
//   mpKit::Arena arena;
//   ePowerUpManagerMP* first = arena.hero(0);
//   first->counts[9] = 3;
//   mpKit::heard(scriptKit::take(), "log");   // "throwItem hurt"
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eStaticSwitch.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/tests/heroKit.h"
#include "game/multiplayer/eItemSelector.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/eWaterBullet.h"
#include "script/runtime/tests/scriptKit.h"

namespace mpKit {

// What `who` heard, in order: "hurt die".
inline std::string heard(const std::string& journal, const std::string& who) {
  std::string out;
  const std::string tag = who + ".heard:";
  for (size_t at = journal.find(tag); at != std::string::npos; at = journal.find(tag, at + 1)) {
    const size_t from = at + tag.size(), end = journal.find(' ', from);
    if (!out.empty()) out += ' ';
    out += journal.substr(from, end - from);
  }
  return out;
}

// The pools' projectiles: gloves (an eGloveBullet "glove" and a listening
// probe "ball") for "glove", plain actors for any other name.
inline eRef<eRefCounter> loadBall(const char* name) {
  eRef<Actor> a = new Actor;
  a->setName("ball");
  scriptKit::ScriptBuilder b(std::string(name).find("glove") != std::string::npos ? "Glove" : "Ball");
  if (std::string(name).find("glove") != std::string::npos) {
    heroKit::Gadgets(b).declare("ball", &scriptKit::KitListener::_TypeInfo).declare("glove", &eGloveBullet::_TypeInfo);
  }
  a->setScript(b.script);
  return a.get();
}

class Arena {
 public:
  Arena() {
    scene->setAsCurrent();
    setProxyScriptLink({.loadActor = loadBall});
    theNetMgr = eNetMgr();
    theMPGame.detachAllPlayers();
    theGame.setMPMode(false);
    ortho = new eGroup(eString("OrthoNode"), scene);
    eStaticSwitch* sw = new eStaticSwitch;
    sw->setName(eString("eUISwitchNode"));
    sw->attachTo(ortho, -1);
  }
  ~Arena() {
    theMPGame.detachAllPlayers();
    theNetMgr = eNetMgr();
    theGame.setMPMode(false);
    setProxyScriptLink(kept);
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // The manager of hero i (made on first use, heroes in order), a player.
  ePowerUpManagerMP* hero(int i) {
    while (static_cast<int>(heroes.size()) <= i) {
      const int n = static_cast<int>(heroes.size());
      auto h = std::make_unique<heroKit::Hero>(scene, ePoint3(600.0f * n, 0, 0), [this](heroKit::Gadgets& g) {
        g.declare("history", &eHistory::_TypeInfo);
        g.declare("pad", &ePadGadget::_TypeInfo);
        g.declare("Glove", &eEggsFactory::_TypeInfo).set("meshName", "glove").set("maxEggs", 2);
        const int glove = g.lastIndex();
        g.declare("Dynamite", &eEggsFactory::_TypeInfo).set("meshName", "ball").set("maxEggs", 1);
        const int dynamite = g.lastIndex();
        g.declare("weapons", &eMultiEggsFactory::_TypeInfo).link("factory01", glove).link("factory02", dynamite);
        const int weapons = g.lastIndex();
        g.declare("log", &scriptKit::KitListener::_TypeInfo);
        g.declare("powerUps", &ePowerUpManagerMP::_TypeInfo)
            .link("factory", weapons)
            .set("weaponIncrementCount01", 10)
            .set("weaponIncrementCount02", 3);
        const int powerUps = g.lastIndex();
        if (selector)
          g.declare("selector", &eItemSelector::_TypeInfo).link("powerUpMP", powerUps).set("useChariotSettings", chariot);
        if (thrower)
          g.declare("thrower", &eMultiTargetThrower::_TypeInfo)
              .link("factory", glove)
              .set("linkBoneName", "hand")
              .set("directionBoneName", "hand")
              .set("waitToThrowTime", 0.0f)
              .set("autoTargetSearching", false)
              .set("recalcWorldSRPDuringThrow", true);
      }, nullptr, [](Actor* a) {
        // The hand the gloves leave from, turned so that they fly along +x.
        eTransform* hand = new eTransform(eString("hand"), a);
        eSRP local = hand->getLocalSRP();
        local.rotation = eWaterBullet::computeRotation(ePoint3(1, 0, 0));
        hand->setLocalSRP(local);
      });
      theMPGame.attachPlayer(h->actor, nullptr);
      heroes.push_back(std::move(h));
      // The player index is read at begin: begin again now that it plays.
      manager(n)->playerIndex = theMPGame.findPlayer(heroes.back()->actor);
    }
    return manager(i);
  }
  ePowerUpManagerMP* manager(int i) { return heroes[i]->gadget<ePowerUpManagerMP>(); }
  // Hero i's pool of that name.
  Gadget* pool(int i, const char* name) {
    for (auto& g : heroes[i]->actor->gadgets)
      if (g->getName() == name) return g.get();
    return nullptr;
  }
  // The first two heroes as a team pair.
  void makeTeam() {
    heroes[0]->actor->script->name = "Mirto";
    heroes[1]->actor->script->name = "Valdrin";
  }

  bool selector = false, chariot = false, thrower = false;  // for the heroes made from now on
  eRef<eScene> scene = new eScene;
  eGroup* ortho = nullptr;
  std::vector<std::unique_ptr<heroKit::Hero>> heroes;

 private:
  eProxyScriptLink kept = proxyScriptLink();
};

}  // namespace mpKit
