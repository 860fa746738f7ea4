// Power-ups and the power-up manager: eating, energy, hurt and death,
// immortality, the enemies' messages; and the gadget index lookup.
#include <gtest/gtest.h>

#include <string>

#include "app/eMPGame.h"
#include "foundation/eMsg.h"
#include "game/hero/tests/heroKit.h"
#include "game/motion/eMoveTo.h"
#include "game/powerups/ePowerUp.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/powerups/findGadgetIndex.h"
#include "game/powerups/tests/fakeHud.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

// What `who` heard, in order: "hurt die".
std::string heardBy(const std::string& journal, const std::string& who) {
  std::string out;
  const std::string tag = who + ".heard:";
  for (size_t at = journal.find(tag); at != std::string::npos; at = journal.find(tag, at + 1)) {
    const size_t from = at + tag.size(), end = journal.find(' ', from);
    if (!out.empty()) out += ' ';
    out += journal.substr(from, end - from);
  }
  return out;
}

// Two players' heroes with a listening probe and the manager, and gems.
struct PowerUps : testing::Test {
  scriptKit::World world;
  fakeHud::Hud hud{{3}};
  Actor* heroes[2] = {};
  ePowerUpManager* managers[2] = {};

  PowerUps() {
    world.scene->setAsCurrent();
    theMPGame.detachAllPlayers();
    theGame.setMPMode(false);
    const char* names[2] = {"$hero", "$hero-2"};
    for (int i = 0; i < 2; ++i) {
      scriptKit::ScriptBuilder b(i ? "Hero2" : "Hero1");
      heroKit::Gadgets g(b);
      g.declare("log", &scriptKit::KitListener::_TypeInfo);
      g.declare("powerUps", &ePowerUpManager::_TypeInfo).set("initialEnergyCount", 100.0f);
      heroes[i] = world.actor(b.script, names[i]);
      theMPGame.attachPlayer(heroes[i], nullptr);
    }
    for (int i = 0; i < 2; ++i) {
      heroes[i]->begin();
      managers[i] = static_cast<ePowerUpManager*>(heroes[i]->findGadget(&ePowerUpManager::_TypeInfo));
      managers[i]->setEnergy(100);
    }
    scriptKit::take();
  }
  ~PowerUps() override {
    theMPGame.detachAllPlayers();
    theGame._cheatCode._enabled[eCheatCode::UNLIMITED_ENERGY] = false;
  }

  ePowerUp* gem(int type, bool denyToSecond = false) {
    scriptKit::ScriptBuilder b("Gem");
    heroKit::Gadgets g(b);
    g.declare("gem", &scriptKit::KitListener::_TypeInfo);
    g.declare("powerUp", &ePowerUp::_TypeInfo).set("type", type).set("denyEatToBrundo", denyToSecond);
    Actor* a = world.running(b.script, "gem");
    return static_cast<ePowerUp*>(a->findGadget(&ePowerUp::_TypeInfo));
  }
  void touch(ePowerUp* p, Actor* by) {
    eRef<eMsg> m = new eRefMsg("touch", by);
    by->send(p->actor, m);
  }
  void send(Actor* to, const char* name, eRefCounter* value, eObject* from = nullptr) {
    eRef<eMsg> m = new eRefMsg(name, value);
    (from ? from : to)->send(to, m);
  }
  // A message to the gadget itself, as a script sends it.
  void tell(Gadget* g, const char* name, eRefCounter* value = nullptr) {
    eRef<eMsg> m = value ? static_cast<eMsg*>(new eRefMsg(name, value)) : new eMsg(eString(name));
    g->vhandler(m);
  }
  int energy(int i = 0) { return managers[i]->getEnergy(); }
};

TEST_F(PowerUps, ATouchEatsAShownTypeOnlyAndTheSecondPlayerIsDeniedWhenAsked) {
  ePowerUp* shown = gem(3);
  touch(shown, heroes[0]);
  EXPECT_EQ(heardBy(scriptKit::take(), "gem"), "touch eaten");
  EXPECT_EQ(fakeHud::Hud::at(3, heroes[0]), 1.0f);
  EXPECT_EQ(shown->getTargetActor(), heroes[0]);

  ePowerUp* hidden = gem(5);
  touch(hidden, heroes[0]);
  EXPECT_EQ(heardBy(scriptKit::take(), "gem"), "touch") << "no HUD item shows type 5";

  ePowerUp* denied = gem(3, true);
  touch(denied, heroes[1]);
  EXPECT_EQ(heardBy(scriptKit::take(), "gem"), "touch forbidden");
  EXPECT_EQ(fakeHud::Hud::at(3, heroes[1]), 0.0f);
  touch(denied, heroes[0]);
  EXPECT_EQ(heardBy(scriptKit::take(), "gem"), "touch eaten");
  EXPECT_EQ(fakeHud::Hud::at(3, heroes[0]), 2.0f);
}

// A mover flies to the collector of the power-up of its own state (or the
// states enclosing it); one declared in another state leaves it the hero.
TEST_F(PowerUps, AMoverFollowsTheCollectorOfThePowerUpOfItsStateOnly) {
  for (const bool elsewhere : {false, true}) {
    scriptKit::ScriptBuilder b("Gem");
    heroKit::Gadgets g(b);
    if (elsewhere) g.declare("mover", &eMoveTo::_TypeInfo).inState("Elsewhere");
    g.declare("powerUp", &ePowerUp::_TypeInfo);  // begun before a mover beside it
    if (!elsewhere) g.declare("mover", &eMoveTo::_TypeInfo);
    Actor* a = world.running(b.script, "gem");
    static_cast<ePowerUp*>(a->findGadget(&ePowerUp::_TypeInfo))->target = heroes[1];
    const eTransform* want = elsewhere ? static_cast<eTransform*>(scriptGetHero()) : heroes[1];
    EXPECT_EQ(static_cast<eMoveTo*>(a->findGadget(&eMoveTo::_TypeInfo))->chooseTarget(), want) << elsewhere;
  }
}

TEST_F(PowerUps, TheLastHitDiesWithoutHurtAndTheCheatRefillsAfterwards) {
  managers[0]->deathType = ePowerUpManager::DEATH_ENEMY;
  managers[0]->decreaseEnergy(40, true);
  EXPECT_EQ(energy(), 60);
  managers[0]->decreaseEnergy(60, true);
  EXPECT_EQ(energy(), 0);
  EXPECT_EQ(heardBy(scriptKit::take(), "log"), "hurt die");

  managers[0]->setEnergy(100);
  theGame._cheatCode._enabled[eCheatCode::UNLIMITED_ENERGY] = true;
  send(heroes[0], "takeEnergy", new eFloat(10));
  EXPECT_EQ(energy(), 90) << "the hit shows until the next update";
  managers[0]->update(&heroes[0]->getPlayer());
  EXPECT_EQ(energy(), 100);
  managers[0]->decreaseEnergy(100, true);
  EXPECT_EQ(heardBy(scriptKit::take(), "log"), "takeEnergy hurt die");
}

TEST_F(PowerUps, EnvironmentalDeathsHurtThroughImmortalityOthersDoNot) {
  struct Case {
    int deathType;
    bool hurts;
  } cases[] = {
      {ePowerUpManager::DEATH_ENEMY, false},     {ePowerUpManager::DEATH_NORMAL, false},
      {ePowerUpManager::DEATH_HURTGROUND, true}, {ePowerUpManager::DEATH_LAVA, true},
      {ePowerUpManager::DEATH_WATER, true},      {ePowerUpManager::DEATH_PRECIPICE, true},
  };
  for (bool disabled : {false, true}) {
    for (const Case& c : cases) {
      managers[0]->setEnergy(100);
      if (disabled) {
        tell(managers[0], "disableEnergyDecrease");
        managers[0]->immortal = false;
      } else {
        managers[0]->setImmortal(30);
      }
      EXPECT_TRUE(managers[0]->getStatus(eString("isImmortal"), nullptr));
      managers[0]->deathType = c.deathType;
      managers[0]->decreaseEnergy(10, true);
      EXPECT_EQ(energy(), c.hurts ? 90 : 100) << c.deathType << (disabled ? " disabled" : " immortal");
      managers[0]->restart();
    }
  }
  // Enemy hurts with enemyHurtDisabled: ignored even while mortal.
  managers[0]->enemyHurtDisabled = true;
  managers[0]->setEnergy(100);
  managers[0]->deathType = ePowerUpManager::DEATH_ENEMY;
  managers[0]->decreaseEnergy(10, true);
  EXPECT_EQ(energy(), 100);
}

TEST_F(PowerUps, ImmortalityEndsAfterItsFrames) {
  managers[0]->setImmortal(3);
  for (int f = 0; f < 3; ++f) managers[0]->update(&heroes[0]->getPlayer());  // step 1 each
  EXPECT_TRUE(managers[0]->immortal);
  managers[0]->update(&heroes[0]->getPlayer());
  EXPECT_FALSE(managers[0]->immortal);
}

TEST_F(PowerUps, DieTypeTextsAndGiveEnergyIsCapped) {
  struct Case {
    const char* text;
    int type;
  } cases[] = {{"DEATH_ENEMY", 0},      {"DEATH_HURT_GROUND", 2}, {"DEATH_HURTGROUND", 1}, {"DEATH_LAVA", 3},
               {"DEATH_WATER", 4},      {"DEATH_PRECIPICE", 5},   {"DEATH_NORMAL", 1},     {"death_lava", 1},
               {"anything else", 1}};
  for (const Case& c : cases) {
    tell(managers[0], "setDieType", new eString2(eString(c.text)));
    EXPECT_EQ(managers[0]->deathType, c.type) << c.text;
  }
  managers[0]->setEnergy(50);
  send(heroes[0], "giveEnergy", new eFloat(30));
  EXPECT_EQ(energy(), 80);
  send(heroes[0], "giveEnergy", new eFloat(30));
  EXPECT_EQ(energy(), 100) << "never above initialEnergyCount";
  managers[0]->initialEnergyCount = 60;
  managers[0]->setEnergy(50);
  send(heroes[0], "giveEnergy", new eFloat(30));
  EXPECT_EQ(energy(), 60);
}

TEST_F(PowerUps, AnEnemysMessagesSetTheDeathTheSideAndTheLastAttacker) {
  scriptKit::ScriptBuilder b("Enemy");
  heroKit::Gadgets(b).declare("probe", &scriptKit::KitListener::_TypeInfo);
  Actor* enemy = world.running(b.script, "enemy");
  // The hero faces -Y (identity): a blow from ahead is a back attack.
  send(heroes[0], "death_type", new eInt(ePowerUpManager::DEATH_ENEMY), enemy);
  send(heroes[0], "decrease_energy_position", new eFloatTriple(0, -50, 0), enemy);
  send(heroes[0], "decrease_energy", new eInt(25), enemy);
  EXPECT_EQ(energy(), 75);
  EXPECT_EQ(managers[0]->lastAttacker(), enemy);
  EXPECT_TRUE(managers[0]->getStatus(eString("isBackAttack"), nullptr));
  EXPECT_TRUE(managers[0]->getStatus(eString("isEnemyDeath"), nullptr));
  send(heroes[0], "decrease_energy_position", new eFloatTriple(0, 50, 0), enemy);
  EXPECT_TRUE(managers[0]->getStatus(eString("isFrontAttack"), nullptr));
  EXPECT_EQ(heardBy(scriptKit::take(), "log"), "death_type decrease_energy_position decrease_energy hurt "
                                                "decrease_energy_position");
  managers[0]->restart();
  EXPECT_EQ(managers[0]->lastAttacker(), nullptr);
  EXPECT_EQ(managers[0]->deathType, ePowerUpManager::DEATH_NORMAL);
}

TEST(GadgetIndex, ByClassFindsTheFirstOfTheClassOrDerivedAndByIdentityThatGadget) {
  scriptKit::World world;
  scriptKit::ScriptBuilder b("Indexed");
  heroKit::Gadgets g(b);
  g.declare("a", &scriptKit::KitProbe::_TypeInfo);
  g.declare("b", &scriptKit::KitListener::_TypeInfo);  // a KitProbe too
  g.declare("c", &scriptKit::KitListener::_TypeInfo);
  Actor* a = world.running(b.script, "indexed");
  EXPECT_EQ(findGadgetIndex(a, &scriptKit::KitListener::_TypeInfo), 1) << "the lower of two";
  EXPECT_EQ(findGadgetIndex(a, &scriptKit::KitProbe::_TypeInfo), 0);
  EXPECT_EQ(findGadgetIndex(a, &ePowerUp::_TypeInfo), -1);
  EXPECT_EQ(findGadgetIndex(a, &Gadget::_TypeInfo), 0) << "a derived class matches its base";
  EXPECT_EQ(findGadgetIndex(a, static_cast<const Gadget*>(a->gadgets[2].get())), 2);
  eRef<ePowerUp> stranger = new ePowerUp;
  EXPECT_EQ(findGadgetIndex(a, static_cast<const Gadget*>(stranger.get())), -1);
  EXPECT_EQ(findGadgetIndex(nullptr, &Gadget::_TypeInfo), -1);
  EXPECT_EQ(findGadgetIndex(nullptr, static_cast<const Gadget*>(stranger.get())), -1);
}

}  // namespace
