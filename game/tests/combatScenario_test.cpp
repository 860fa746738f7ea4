// The combat scenario on the kit level: the walking hero eats a gem, is hurt
// by an enemy it walks into, dies on the hurting ground; meanwhile a flying
// egg homes onto a moving target. Frames on the virtual clock; what happened
// matches a table and is the same on a second run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/collision/eCylNode.h"
#include "foundation/eMsg.h"
#include "game/combat/eEnemyKiller.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/powerups/ePowerUp.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/powerups/tests/fakeHud.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eFlyingEgg.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using levelKit::at;

Actor* theWalkingHero = nullptr;

// The enemy's side of a touch, as the enemies' combat does it: the death
// type, the blow's point and 30 energy, sent from the enemy to the hero.
// A listener on the enemy actor.
int biteOnTouch(eObject* enemy, eMsg* msg) {
  Actor* toucher = objectAs<Actor>(paramOf(msg));
  if (!toucher || toucher != theWalkingHero) return -1;
  Actor* self = static_cast<Actor*>(enemy);
  self->sendi(toucher, "death_type", ePowerUpManager::DEATH_ENEMY);
  const ePoint3 p = self->getWorldSRP().position;
  eRef<eMsg> where = new eRefMsg("decrease_energy_position", new eFloatTriple(p.x, p.y, p.z));
  self->send(toucher, where);
  self->sendi(toucher, "decrease_energy", 30);
  self->setNoCollisionFlags(255);  // and runs off: the hero walks on
  return -1;
}

// An actor of a script with the gadget `cls` (and a listening probe named
// `probe`), placed at p with a broadphase box of half size `half`.
Actor* placed(eScene* scene, const char* name, const ePoint3& p, const ePoint3& half,
              const std::function<void(heroKit::Gadgets&)>& declare) {
  scriptKit::ScriptBuilder b(name);
  heroKit::Gadgets g(b);
  g.declare(name, &scriptKit::KitListener::_TypeInfo);
  if (declare) declare(g);
  eRef<Actor> a = new Actor;
  a->setName(name);
  a->setScript(b.script);
  scene->attachChild(a, -1);
  a->setPos(p);
  a->setWorldSRP(a->getLocalSRP());
  if (half.x > 0) {
    new eALBox(a, eBox3(p - half, p + half));
    // The body the hero's sweep meets.
    eCylNode* body = new eCylNode(eString("body"), a, 30, 100);
    body->setNoCollisionFlags(0);
  }
  a->begin();
  scene->getCollisionMgr().setupEntries();
  a->launch();
  return a;
}

// One run: a line per sampled frame and one per event.
std::string run() {
  levelKit::Level level;
  fakeHud::Hud hud({3});
  const ScriptGameLink kept = scriptGameLink();
  ScriptGameLink link = kept;
  link.getHero = [] { return theWalkingHero; };
  setScriptGameLink(link);
  heroKit::Input input("frame 0 connect nunchuk\nframe 0 stick 0 1\n");

  // The hero starts on the earwalk bay, beside the slab, walking +X into the
  // hurting bay.
  heroKit::Walker hero(level.scene, at(levelKit::kEarwalk, 0, -250), nullptr, [](heroKit::Gadgets& g) {
    g.declare("log", &scriptKit::KitListener::_TypeInfo);
    g.declare("powerUps", &ePowerUpManager::_TypeInfo);
    g.declare("killer", &eEnemyKiller::_TypeInfo);
  });
  theWalkingHero = hero.actor;
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(hero.actor, nullptr);
  ePowerUpManager* manager = hero.gadget<ePowerUpManager>();
  manager->setEnergy(100);

  const ePoint3 small(30, 30, 60);
  Actor* gem = placed(level.scene, "gem", at(levelKit::kEarwalk, 120, -250, 40), small,
                      [](heroKit::Gadgets& g) { g.declare("powerUp", &ePowerUp::_TypeInfo).set("type", 3); });
  // The gem's script hides it once eaten.
  gem->addListener(gem->findGadget(&ePowerUp::_TypeInfo), [](eObject* p, eMsg*) {
    eRef<eMsg> hide = new eMsg(eString("setInvisible"));
    return p->vhandler(hide) > 0 ? -1 : -1;
  }, "eaten", nullptr);
  Actor* enemy = placed(level.scene, "enemy", at(levelKit::kEarwalk, 260, -250, 40), small, {});
  enemy->addListener(enemy, biteOnTouch, "touch", &Actor::_TypeInfo);

  // The egg and its target fly over the flat bay.
  Actor* targetActor = placed(level.scene, "target", at(levelKit::kFlat, 0, 1500, 300), {}, [](heroKit::Gadgets& g) {
    g.declare("aim", &eEggTarget::_TypeInfo);
  });
  eEggTarget* target = static_cast<eEggTarget*>(targetActor->findGadget(&eEggTarget::_TypeInfo));
  target->enableTarget(true);
  Actor* eggActor = placed(level.scene, "egg", at(levelKit::kFlat, 0, 0, 300), {}, [](heroKit::Gadgets& g) {
    g.declare("flyer", &eFlyingEgg::_TypeInfo).set("autoTargeting", true).set("maxVelocity", 40.0f);
  });
  eFlyingEgg* egg = static_cast<eFlyingEgg*>(eggActor->findGadget(&eFlyingEgg::_TypeInfo));
  eggActor->sendr(eggActor, "eagle", hero.actor);
  eggActor->sendr(eggActor, "aim_to", target);
  eggActor->sendf(egg, "fly", 0.0f);
  scriptKit::take();

  std::ostringstream out;
  for (int f = 1; f <= 320; ++f) {
    // The target drifts along +X.
    ePoint3 tp = targetActor->getLocalSRP().position + ePoint3(3, 0, 0);
    targetActor->setPos(tp);
    hero.frame();
    std::string journal = scriptKit::take();
    // The hero's script on hurting ground: the ground's death and 25 energy.
    if (journal.find("log.heard:ground_hurtGround") != std::string::npos && manager->getEnergy() > 0) {
      eRef<eMsg> die = new eRefMsg("setDieType", new eString2(eString("DEATH_HURT_GROUND")));
      manager->vhandler(die);
      hero.actor->sendf(hero.actor, "takeEnergy", 25.0f);
      journal += scriptKit::take();
    }
    std::string events;
    for (const char* e : {"gem.heard:eaten", "log.heard:hurt", "log.heard:die"})
      if (journal.find(e) != std::string::npos) events += std::string(" ") + (std::strchr(e, ':') + 1);
    const float gap = (egg->actor->getWorldSRP().position - target->getTargetPos()).length();
    if (!events.empty() || f % 40 == 0)
      out << f << " x" << std::lround(hero.position().x) << " e" << manager->getEnergy() << " gap"
          << std::lround(gap) << events << (manager->lastAttacker() == enemy ? " bitten" : "") << "\n";
  }
  theMPGame.detachAllPlayers();
  setScriptGameLink(kept);
  theWalkingHero = nullptr;
  return out.str();
}

// Frame, the hero's x, its energy, the egg's distance to the target point,
// the events of the frame, and whether the manager names the enemy as the
// last attacker. The egg reaches the drifting target by frame 160 and then
// circles it; the gem is eaten at contact, the enemy bites 30, the hurting
// ground takes 25 a frame and the last of it raises "die", not "hurt".
const char* const kTable =
    "40 x6000 e100 gap776\n"
    "80 x6001 e100 gap12\n"
    "120 x6005 e100 gap120\n"
    "160 x6018 e100 gap8\n"
    "196 x6060 e100 gap248 eaten\n"
    "200 x6070 e100 gap159\n"
    "219 x6160 e70 gap117 hurt bitten\n"
    "239 x6302 e45 gap100 hurt bitten\n"
    "240 x6310 e20 gap87 hurt bitten\n"
    "241 x6317 e0 gap73 die bitten\n"
    "280 x6639 e0 gap63 bitten\n"
    "320 x6978 e0 gap57 bitten\n";

TEST(CombatScenario, TheHeroEatsIsBittenDiesOnHurtGroundAndTheEggHomes) {
  const std::string first = run();
  EXPECT_EQ(first, kTable);
  EXPECT_EQ(run(), first) << "the same frames on the virtual clock";
}

}  // namespace
