// The enemies' scenario on the kit level with generated navigation: one or two
// heroes against three or five enemies. The walking hero (player 0) pushes
// +X for its first 120 fields (the enemies coming at it hold it up) and both
// heroes punch for 16 of every 40 fields with an attack sphere; hero 1 has no
// remote and stands. Each enemy runs the small script below on the virtual clock: it
// joins a hero through its group controller, walks towards it on the
// navigation mesh, takes the hero's attack slot ("atak") when near, strikes
// once and gives the slot back. What happened matches a table and is the
// same on a second run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/enemies/eDirectionCtrl.h"
#include "ai/enemies/eGroupCtrl.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/navigation/tests/naviKit.h"
#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/collision/eCylNode.h"
#include "foundation/eMsg.h"
#include "game/combat/eAttackSphere.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/powerups/tests/fakeHud.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using levelKit::at;

Actor* theLeader = nullptr;

// The script of one enemy: its gadgets and what it remembers between frames.
struct Enemy {
  std::string name;
  Actor* actor = nullptr;
  eGroupCtrl* group = nullptr;
  eZubKiller* zub = nullptr;
  eDirectionCtrl* eyes = nullptr;
  int swing = -1;     // fields into its strike, -1 when not striking
  int rest = 0;       // fields before it may take the slot again
  int strikes = 0;
  int hitsTaken = 0;

  static constexpr float kSpeed = 2.0f, kReach = 110.0f;
  static constexpr int kSwing = 24, kRest = 30;

  void drop() {
    if (swing < 0) return;
    theGroupManager.setSemaphore(eString("atak"), group->hero, false);
    group->setIsAttacking(false);
    swing = -1;
    rest = kRest;
  }
  void step() {
    const int h = group->hero;
    Actor* hero = h >= 0 ? theMPGame.getPlayer(h) : nullptr;
    if (!hero) return;
    if (rest > 0) --rest;
    const ePoint3 me = actor->getLocalSRP().position;
    ePoint3 d = hero->getWorldSRP().position - me;
    d.z = 0;
    const float dist = d.length();
    if (swing >= 0) {
      if (++swing == kSwing) {
        ++strikes;
        zub->combatResolver(hero);
        drop();
      }
      return;
    }
    const bool full = group->getStatus(eString("checkSemaphore"), eRef<eString2>(new eString2(eString("atak"))));
    if (dist < kReach && rest == 0 && !full) {
      theGroupManager.setSemaphore(eString("atak"), h, true);
      group->setIsAttacking(true);
      swing = 0;
      return;
    }
    if (dist <= kReach * 0.8f) return;
    ePoint3 next = me + d * (kSpeed / dist), out;
    theNaviWorld.moveToBoundary(out, next, true, false);
    out.z = me.z;
    actor->setPos(out);
  }
};

std::vector<Enemy>* theEnemies = nullptr;

// The manager tells an attacker beyond its hero's amount to stop.
int onStop(eObject* actor, eMsg*) {
  for (Enemy& e : *theEnemies)
    if (e.actor == actor) e.drop();
  return 1;
}

Actor* makeEnemy(eScene* scene, Enemy& e, const ePoint3& p) {
  scriptKit::ScriptBuilder b(e.name.c_str());
  heroKit::Gadgets g(b);
  g.declare(e.name.c_str(), &scriptKit::KitListener::_TypeInfo);
  g.declare("group", &eGroupCtrl::_TypeInfo);
  g.declare("zub", &eZubKiller::_TypeInfo).set("energyDecrease", 5.0f);
  g.declare("eyes", &eDirectionCtrl::_TypeInfo);
  eRef<Actor> a = new Actor;
  a->setName(e.name.c_str());
  a->setScript(b.script);
  scene->attachChild(a, -1);
  a->setPos(p);
  a->setWorldSRP(a->getLocalSRP());
  a->setNoCollisionFlags(0);
  new eALBox(a, eBox3(p - ePoint3(40, 40, 10), p + ePoint3(40, 40, 110)));
  eCylNode* body = new eCylNode(eString("body"), a, 30, 100);
  body->setNoCollisionFlags(0);
  a->begin();
  scene->getCollisionMgr().setupEntries();
  a->launch();
  e.actor = a;
  e.group = static_cast<eGroupCtrl*>(a->findGadget(&eGroupCtrl::_TypeInfo));
  e.zub = static_cast<eZubKiller*>(a->findGadget(&eZubKiller::_TypeInfo));
  e.eyes = static_cast<eDirectionCtrl*>(a->findGadget(&eDirectionCtrl::_TypeInfo));
  e.zub->groupCtrl = e.group;
  a->addListener(a, onStop, "setAttackSemaphoreF", nullptr);
  return a;
}

// One run: a line every 40 fields and one per accepted hit or strike.
std::string run(int heroes, int enemies) {
  levelKit::Level level;
  theNaviWorld.freeMeshes();
  naviKit::mesh(level.scene, "naviMeshFlat", naviKit::flatGrid(-300, -300, 900, 300, 6));
  testing::internal::CaptureStdout();
  theNaviWorld.genData(false, eString("kit"));
  testing::internal::GetCapturedStdout();

  fakeHud::Hud hud({});
  const ScriptGameLink kept = scriptGameLink();
  ScriptGameLink link = kept;
  link.getHero = [] { return theLeader; };
  setScriptGameLink(link);
  heroKit::Input input("frame 0 connect nunchuk\nframe 0 stick 0 1\nframe 120 stick 0 0\n");

  theMPGame.detachAllPlayers();
  theGroupManager.end(nullptr, nullptr);
  theGroupManager.begin(nullptr, nullptr);
  theGroupManager.restart();
  auto fighter = [](heroKit::Gadgets& g) {
    g.declare("log", &scriptKit::KitListener::_TypeInfo);
    g.declare("powerUps", &ePowerUpManager::_TypeInfo);
    g.declare("killer", &eEnemyKiller::_TypeInfo).set("endFrame", 8.0f);
    g.declare("fist", &eAttackSphere::_TypeInfo).set("bone", ".").set("sphere.R", 60.0f);
  };
  heroKit::Walker walker(level.scene, at(levelKit::kFlat, -200, 0), nullptr, fighter);
  heroKit::ofHeroKind(walker.actor);
  theLeader = walker.actor;
  theMPGame.attachPlayer(walker.actor, nullptr);
  // Player 1 has no remote: it stands. Its gadgets are in the walker's order.
  std::unique_ptr<heroKit::Walker> stander;
  if (heroes == 2) {
    stander = std::make_unique<heroKit::Walker>(level.scene, at(levelKit::kFlat, 200, 150), nullptr, fighter);
    heroKit::ofHeroKind(stander->actor);
    theMPGame.attachPlayer(stander->actor, nullptr);
  }
  std::vector<Actor*> heroActors{walker.actor};
  if (stander) heroActors.push_back(stander->actor);
  for (Actor* h : heroActors) static_cast<ePowerUpManager*>(h->findGadget(&ePowerUpManager::_TypeInfo))->setEnergy(100);

  std::vector<Enemy> es(static_cast<size_t>(enemies));
  theEnemies = &es;
  for (int i = 0; i < enemies; ++i) {
    es[i].name = "e" + std::to_string(i);
    makeEnemy(level.scene, es[i], at(levelKit::kFlat, 250.0f - 60.0f * i, -200.0f + 90.0f * (i % 3)));
  }
  eRef<eMsg> define = new eRefMsg("defineSemaphore", new eString2(eString("atak")));
  es[0].group->vhandler(define);
  scriptKit::take();

  std::ostringstream out;
  for (int f = 1; f <= 480; ++f) {
    theGroupManager.preUpdate();
    for (Enemy& e : es) e.step();
    // The heroes punch for 8 frames (16 fields) of every 40 fields.
    for (Actor* h : heroActors) {
      eEnemyKiller* k = static_cast<eEnemyKiller*>(h->findGadget(&eEnemyKiller::_TypeInfo));
      if (f % 40 == 20) {
        k->attackType = eEnemyKiller::PUNCH;
        k->startAttack();
      } else if (f % 40 == 36) {
        k->attackType = eEnemyKiller::NONE;
      }
    }
    walker.frame();
    const std::string journal = scriptKit::take();
    for (Enemy& e : es) e.hitsTaken += journal.find(e.name + ".heard:anyAttack") != std::string::npos;
    if (f % 40 != 0) continue;
    out << f;
    for (Actor* h : heroActors) {
      const int p = theMPGame.findPlayer(h);
      out << " h" << p << "(" << std::lround(h->getWorldSRP().position.x) << ","
          << std::lround(h->getWorldSRP().position.y) << " e"
          << static_cast<ePowerUpManager*>(h->findGadget(&ePowerUpManager::_TypeInfo))->getEnergy() << " n"
          << theGroupManager.heroInfo[p].enemies.length() << " atak"
          << theGroupManager.getSemaphore(eString("atak"), p) << ")";
    }
    for (Enemy& e : es) {
      const ePoint3& p = e.actor->getLocalSRP().position;
      out << " " << e.name << "(" << std::lround(p.x) << "," << std::lround(p.y) << " h" << e.group->hero;
      if (e.group->attacking) out << " r" << theGroupManager.getPosInAttackersDistRank(e.group, e.group->hero);
      out << " s" << e.strikes << " t" << e.hitsTaken << ")";
    }
    out << "\n";
  }
  for (Enemy& e : es) e.actor->end();
  theGroupManager.end(nullptr, nullptr);
  theMPGame.detachAllPlayers();
  setScriptGameLink(kept);
  theNaviWorld.freeMeshes();
  theLeader = nullptr;
  theEnemies = nullptr;
  return out.str();
}

// Every 40 fields: per hero its place, energy, listed enemies and whether its
// attack slots are full; per enemy its place, hero, rank while attacking,
// strikes given and hits taken (fields in which it raised "anyAttack"). The
// enemies come on one by one (the attack semaphore lets one attacker at a
// time near hero 0, two near hero 1); the walker is hurt by the enemies it
// walks into and by their strikes, its punches land on whoever is near.
const char* const kOneAgainstThree =
    "40 h0(-200,0 e100 n3 atak0) e0(177,-168 h0 s0 t0) e1(113,-88 h0 s0 t0) e2(50,-15 h0 s0 t0)\n"
    "80 h0(-199,0 e100 n3 atak0) e0(104,-135 h0 s0 t0) e1(36,-67 h0 s0 t0) e2(-30,-10 h0 s0 t0)\n"
    "120 h0(-195,0 e75 n3 atak1) e0(31,-102 h0 s0 t0) e1(-41,-45 h0 s0 t0) e2(-88,-7 h0 r1 s0 t0)\n"
    "160 h0(-194,0 e0 n3 atak1) e0(-42,-69 h0 s0 t0) e1(-89,-31 h0 r1 s0 t0) e2(-108,-5 h0 s1 t12)\n"
    "200 h0(-194,0 e0 n3 atak1) e0(-104,-41 h0 r1 s0 t0) e1(-110,-24 h0 s1 t15) e2(-108,-5 h0 s2 t28)\n"
    "240 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 s1 t11) e1(-110,-24 h0 r1 s1 t31) e2(-108,-5 h0 s2 t44)\n"
    "280 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 r1 s1 t27) e1(-110,-24 h0 s2 t47) e2(-108,-5 h0 s3 t60)\n"
    "320 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 s2 t43) e1(-110,-24 h0 s3 t63) e2(-108,-5 h0 r1 s3 t76)\n"
    "360 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 r1 s2 t59) e1(-110,-24 h0 s3 t79) e2(-108,-5 h0 s4 t92)\n"
    "400 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 s3 t75) e1(-110,-24 h0 s4 t95) e2(-108,-5 h0 r1 s4 t108)\n"
    "440 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 s4 t91) e1(-110,-24 h0 r1 s4 t111) e2(-108,-5 h0 s5 t124)\n"
    "480 h0(-194,0 e0 n3 atak1) e0(-115,-36 h0 s4 t107) e1(-110,-24 h0 s5 t127) e2(-108,-5 h0 r1 s5 t140)\n";
const char* const kTwoAgainstFive =
    "40 h0(-200,0 e100 n2 atak0) h1(200,150 e100 n3 atak0) e0(239,-121 h1 s0 t0) e1(193,-30 h1 s0 t0) e2(158,48 h1 r1 s0 t0) e3(6,-152 h0 s0 t0) e4(-61,-73 h0 s0 t0)\n"
    "80 h0(-199,0 e70 n2 atak1) h1(201,150 e100 n3 atak0) e0(228,-42 h1 s0 t0) e1(196,42 h1 r1 s0 t0) e2(167,71 h1 s1 t0) e3(-58,-105 h0 s0 t0) e4(-103,-51 h0 r1 s0 t0)\n"
    "120 h0(-195,0 e0 n2 atak1) h1(205,150 e100 n3 atak0) e0(218,38 h1 s0 t0) e1(198,64 h1 s1 t0) e2(167,71 h1 s2 t0) e3(-110,-66 h0 r1 s0 t0) e4(-121,-41 h0 s1 t16)\n"
    "160 h0(-194,0 e0 n2 atak1) h1(206,150 e100 n3 atak0) e0(215,64 h1 s1 t0) e1(198,64 h1 s2 t0) e2(168,72 h1 r1 s2 t0) e3(-125,-54 h0 s1 t9) e4(-121,-41 h0 r1 s1 t32)\n"
    "200 h0(-194,0 e0 n2 atak1) h1(206,150 e95 n3 atak1) e0(215,64 h1 r2 s1 t16) e1(198,64 h1 r1 s2 t0) e2(168,72 h1 s3 t0) e3(-125,-54 h0 s2 t25) e4(-121,-41 h0 r1 s2 t48)\n"
    "240 h0(-194,0 e0 n2 atak1) h1(206,150 e85 n3 atak1) e0(215,64 h1 r2 s2 t32) e1(198,64 h1 r1 s3 t0) e2(168,72 h1 s4 t0) e3(-125,-54 h0 r1 s2 t41) e4(-121,-41 h0 s3 t64)\n"
    "280 h0(-194,0 e0 n2 atak1) h1(206,150 e75 n3 atak0) e0(215,64 h1 s3 t48) e1(198,64 h1 s4 t0) e2(168,72 h1 s5 t0) e3(-125,-54 h0 r1 s3 t57) e4(-121,-41 h0 s4 t80)\n"
    "320 h0(-194,0 e0 n2 atak1) h1(206,150 e70 n3 atak0) e0(215,64 h1 s4 t64) e1(198,64 h1 s5 t0) e2(168,72 h1 r1 s5 t0) e3(-125,-54 h0 s4 t73) e4(-121,-41 h0 r1 s4 t96)\n"
    "360 h0(-194,0 e0 n2 atak1) h1(206,150 e65 n3 atak1) e0(215,64 h1 r2 s4 t80) e1(198,64 h1 r1 s5 t0) e2(168,72 h1 s6 t0) e3(-125,-54 h0 s5 t89) e4(-121,-41 h0 r1 s5 t112)\n"
    "400 h0(-194,0 e0 n2 atak1) h1(206,150 e55 n3 atak0) e0(215,64 h1 r1 s5 t96) e1(198,64 h1 s6 t0) e2(168,72 h1 s7 t0) e3(-125,-54 h0 r1 s5 t105) e4(-121,-41 h0 s6 t128)\n"
    "440 h0(-194,0 e0 n2 atak1) h1(206,150 e50 n3 atak0) e0(215,64 h1 s6 t112) e1(198,64 h1 s7 t0) e2(168,72 h1 r1 s7 t0) e3(-125,-54 h0 r1 s6 t121) e4(-121,-41 h0 s7 t144)\n"
    "480 h0(-194,0 e0 n2 atak1) h1(206,150 e40 n3 atak0) e0(215,64 h1 s7 t128) e1(198,64 h1 s8 t0) e2(168,72 h1 r1 s8 t0) e3(-125,-54 h0 s7 t137) e4(-121,-41 h0 r1 s7 t160)\n";

TEST(EnemiesScenario, OneHeroAgainstThreeAndTwoAgainstFive) {
  const std::string one = run(1, 3);
  EXPECT_EQ(one, kOneAgainstThree);
  EXPECT_EQ(run(1, 3), one) << "the same frames on the virtual clock";
  const std::string two = run(2, 5);
  EXPECT_EQ(two, kTwoAgainstFive);
  EXPECT_EQ(run(2, 5), two) << "the same frames on the virtual clock";
}

}  // namespace
