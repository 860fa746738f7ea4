#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/eTrack.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eTransform.h"
#include "foundation/eGeom.h"
#include "foundation/tests/deathTest.h"
#include "game/hero/eHistory.h"
#include "game/hero/eParentLink.h"
#include "game/motion/tests/motionKit.h"
#include "script/runtime/gadgets/Anim.h"

namespace {

struct Track {
  const char* name;
  float length;
  eAnimLoopType loop = SINGLE;
};

void addTracks(Actor* a, std::initializer_list<Track> tracks) {
  for (const Track& t : tracks) a->getPlayer().addTrack(new eTrack(eString(t.name), 0, t.length, t.loop));
}

float angleBetween(const eQuat& a, const eQuat& b) {
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f));
}

// The kit hero as the child, and mounts that carry it on a "seat" bone 100
// above their origin. A mount's states play its tracks: one sub-state of the
// root per track, named after it.
struct ParentLink : testing::Test {
  motionKit::Rig rig{[](heroKit::Gadgets& g) { g.declare("parent", &eParentListener::_TypeInfo); }};
  eParentListener* listener = rig.hero->gadget<eParentListener>();

  Actor* mount(const char* name, const std::function<void(heroKit::Gadgets&)>& props = {},
               std::initializer_list<Track> tracks = {}, const ePoint3& at = {300, 0, 0}) {
    std::vector<std::string> played;
    for (const Track& t : tracks) played.push_back(t.name);
    return motionKit::actor(
        rig.scene, name,
        [&](heroKit::Gadgets& g) {
          g.declare("link", &eHeroParent::_TypeInfo).set("linkBone", "seat");
          if (props) props(g);
        },
        [&](Actor* a) {
          a->setPos(at);
          (new eTransform(eString("seat"), a))->setPos(ePoint3(0, 0, 100));
          addTracks(a, tracks);
        },
        nullptr,
        [&](scriptKit::ScriptBuilder& b) {
          for (const std::string& n : played) b.state(n.c_str(), b.root())->animTrackName = eString(n.c_str());
        });
  }
  static eHeroParent* link(Actor* m) { return static_cast<eHeroParent*>(m->findGadget(&eHeroParent::_TypeInfo)); }
  static int send(Actor* m, const char* message) {
    eMsg msg{eString(message)};
    return link(m)->vhandler(&msg);
  }
  const ePoint3& heroAt() const { return rig.hero->actor->getLocalSRP().position; }
};

TEST_F(ParentLink, TheChildFollowsTheBoneOrTheParentItself) {
  Actor* horse = mount("horse");
  EXPECT_EQ(send(horse, "linkToMe"), 1);
  EXPECT_EQ(rig.heard("log"), "linkToParent");
  rig.step();  // the hero updates before the horse: it sees the bone's world place of the update before
  rig.step();
  EXPECT_EQ(heroAt(), ePoint3(300, 0, 100));

  Actor* cart = mount("cart", [](heroKit::Gadgets& g) { g.set("linkBone", ""); }, {}, {0, 500, 0});
  send(cart, "linkToMe");
  rig.step();
  EXPECT_EQ(heroAt(), ePoint3(0, 500, 0)) << "an empty linkBone: the parent's own transform";
}

TEST_F(ParentLink, KillAndEnergyGoOnlyThroughTheParentTheChildRides) {
  Actor* horse = mount("horse");
  Actor* cart = mount("cart");
  send(horse, "linkToMe");
  rig.heard();
  EXPECT_EQ(send(cart, "kill"), 1);
  EXPECT_EQ(rig.heard("log"), "") << "the child rides another parent";
  send(horse, "kill");
  EXPECT_EQ(rig.heard("log"), "death_type getKilled");
  eStringMsg die(eString("setDieType"), eString("DEATH_LAVA"));
  link(horse)->vhandler(&die);
  EXPECT_EQ(link(horse)->dieType, 3);
  eRefMsg energy(eString("decreaseEnergy"), new eFloat(7.9f));
  link(cart)->vhandler(&energy);
  EXPECT_EQ(rig.heard("log"), "death_type decrease_energy") << "energy needs a child, not a ride";
}

TEST_F(ParentLink, AutoLinkRelinksADetachedChildAtTheNextUpdate) {
  Actor* horse = mount("horse", [](heroKit::Gadgets& g) { g.set("autoLink", true); });
  EXPECT_EQ(rig.step(1.0f, "log"), "linkToParent");
  send(horse, "detachFromMe");
  EXPECT_EQ(rig.heard("log"), "unlink");
  EXPECT_FALSE(listener->linked);
  EXPECT_EQ(rig.step(1.0f, "log"), "linkToParent");
  EXPECT_TRUE(listener->linked);
}

TEST_F(ParentLink, UnlinkedChildIsUprightAfterFifteenFramesAndKeepsItsHeading) {
  Actor* horse = mount("horse");
  const eQuat heading = buildQuat(0, 0, 1, ePI / 4);
  horse->setRot(buildQuat(0, 1, 0, ePI / 6) * heading);  // rolled by 30 degrees
  send(horse, "linkToMe");
  rig.step();
  rig.step();
  send(horse, "detachFromMe");
  for (int i = 0; i < 14; ++i) rig.step();
  EXPECT_GT(angleBetween(rig.hero->actor->getLocalSRP().rotation, heading), 0.01f) << "still fading";
  rig.step();
  EXPECT_LT(angleBetween(rig.hero->actor->getLocalSRP().rotation, heading), 1e-3f);
}

TEST_F(ParentLink, TheParentsStatesPlayTheChildsTracksOnceForEachRequest) {
  addTracks(rig.hero->actor, {{"gallop", 10}});
  Actor* horse = mount("horse", {}, {{"gallop", 10}});
  eHeroParent* p = link(horse);
  ASSERT_EQ(p->translation.length(), 1);
  EXPECT_EQ(p->translation[0], 0);
  send(horse, "linkToMe");
  p->enter(horse->script->states[1]);  // the parent enters "gallop"
  EXPECT_EQ(listener->pending.track, 0);
  rig.step();
  EXPECT_EQ(listener->pending.track, -1) << "played";
  eMsg replay(eString("playParentAnim"));
  listener->vhandler(&replay);
  listener->vhandler(&replay);
  EXPECT_EQ(listener->pending.track, 0) << "one slot";
  rig.step();
  EXPECT_EQ(listener->pending.track, -1);
}

// The child plays the parent's track with the four parameters the parent's
// animation gadget played it with: the blend, the latency as time offset and
// the eases as fractions (x 0.02, at most 1).
TEST_F(ParentLink, ThePendingTrackTakesTheParentsPlayParameters) {
  addTracks(rig.hero->actor, {{"walk", 10}, {"gallop", 10}});
  Actor* horse = mount("horse", {}, {{"walk", 10}, {"gallop", 10}});
  eHeroParent* p = link(horse);
  Anim* anim = static_cast<Anim*>(horse->findGadget(&Anim::_TypeInfo));
  send(horse, "linkToMe");
  anim->enter(horse->script->states[1]);
  anim->blendTime = 10;
  anim->latency = 3;
  anim->blendEaseFrom = 25;
  anim->blendEaseTo = 80;
  anim->enter(horse->script->states[2]);
  p->enter(horse->script->states[2]);
  EXPECT_EQ(listener->pending.track, 1);
  EXPECT_FLOAT_EQ(listener->pending.blend, 10.0f);
  EXPECT_FLOAT_EQ(listener->pending.start, 3.0f);
  EXPECT_FLOAT_EQ(listener->pending.easeIn, 0.5f);
  EXPECT_FLOAT_EQ(listener->pending.easeOut, 1.0f);
}

// The listener's history is one of its state or of the states enclosing it.
TEST_F(ParentLink, TheListenersHistoryIsOneOfItsStateOrTheEnclosingOnes) {
  for (const bool elsewhere : {false, true}) {
    Actor* rider = motionKit::actor(
        rig.scene, "rider",
        [&](heroKit::Gadgets& g) {
          if (!elsewhere) g.declare("history", &eHistory::_TypeInfo);
          g.declare("listener", &eParentListener::_TypeInfo);
          if (elsewhere) g.inState("Other").declare("history", &eHistory::_TypeInfo);
        },
        [](Actor* a) { new eALBox(a, eBox3({-30, -30, 0}, {30, 30, 100})); });
    const auto* l = static_cast<eParentListener*>(rider->findGadget(&eParentListener::_TypeInfo));
    EXPECT_EQ(l->history != nullptr, !elsewhere) << elsewhere;
    rider->detach();
  }
}

TEST_F(ParentLink, RangeAndLoopMismatchesWarn) {
  addTracks(rig.hero->actor, {{"trot", 12}, {"jump", 5, REPEAT}});
  testing::internal::CaptureStdout();
  mount("horse", {}, {{"trot", 10}, {"jump", 5, SINGLE}});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Inconsistent anim range in anim \"trot\". parent:[10.00], child:[12.00] "), std::string::npos)
      << out;
  EXPECT_NE(out.find("Inconsistent loop type in anim \"jump\". parent: S, child: R."), std::string::npos) << out;
  testing::internal::CaptureStdout();
  mount("quiet", [](heroKit::Gadgets& g) { g.set("checkRanges", false); }, {{"trot", 10}, {"jump", 5, SINGLE}});
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Inconsistent"), std::string::npos) << "checkRanges off";
}

TEST_F(ParentLink, ExpectToleratesThatManyMissingAnimations) {
  addTracks(rig.hero->actor, {{"walk", 10}});
  testing::internal::CaptureStdout();
  mount("horse", [](heroKit::Gadgets& g) { g.set("expect", 2); }, {{"walk", 10}, {"rear", 8}, {"buck", 8}});
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("rear"), std::string::npos) << "two missing: silent";
}

TEST_F(ParentLink, ReattachAfterACheckpointRestart) {
  Actor* horse = mount("horse");
  rig.hero->actor->setInitialSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(-50, 20, 0), 1.0f));
  send(horse, "linkToMe");
  rig.step();
  rig.scene->commit();
  link(horse)->restart();
  EXPECT_EQ(horse->getLocalSRP().position, ePoint3(-50, 20, 0)) << "the parent waits where the hero restarts";
  EXPECT_EQ(rig.step(1.0f, "horse"), "startRide");
  EXPECT_EQ(rig.step(1.0f, "horse"), "") << "once";
  send(horse, "detachFromMe");
  link(horse)->commit();
  link(horse)->restart();
  EXPECT_EQ(rig.step(1.0f, "horse"), "") << "not riding at the commit";
}

TEST_F(ParentLink, NavigationJumpsInvisibilityAndSteering) {
  const eParentNaviLink kept = parentNaviLink();
  Actor* horse = mount("horse", [](heroKit::Gadgets& g) {
    g.set("isHeroInvisibleForEnemies", true).set("enableNoCollide", true);
  });
  eParentNaviLink navi = kept;
  navi.findNaviPoint = [](eNode*, ePoint3& out) { return out = ePoint3(1, 2, 3), true; };
  setParentNaviLink(navi);
  Actor* cart = mount("cart");
  setParentNaviLink(kept);

  send(horse, "linkToMe");
  EXPECT_EQ(rig.heard("log"), "linkToParent beginInvisibleForEnemyMode");
  rig.step();
  send(horse, "enableOutNavi");
  EXPECT_EQ(rig.heard("log"), "") << "the horse has no navigation point";
  send(horse, "enableInNavi");
  EXPECT_EQ(rig.heard("log"), "jumpToParentNavi");
  EXPECT_TRUE(listener->getStatus(eString("jumpToNavi"), nullptr));
  EXPECT_EQ(listener->naviTarget, ePoint3(300, 0, 100));
  EXPECT_EQ(listener->naviNoCollide, horse);
  send(cart, "enableOutNavi");
  EXPECT_EQ(listener->naviTarget, ePoint3(1, 2, 3));
  EXPECT_EQ(listener->naviNoCollide, nullptr);
  send(cart, "disableNavi");
  EXPECT_FALSE(listener->jumpToNavi);

  listener->pressOtoUseEnabled = true;
  EXPECT_TRUE(link(horse)->getStatus(eString("pressOToUse"), nullptr));
  eMsg disable(eString("disableSteering"));
  EXPECT_EQ(listener->vhandler(&disable), -1);
  EXPECT_FALSE(link(horse)->getStatus(eString("pressOToUse"), nullptr));

  rig.heard();
  send(horse, "detachFromMe");
  EXPECT_EQ(rig.heard("log"), "endInvisibleForEnemyMode unlink");
}

TEST(ParentLinkBlend, AChildWithAHistoryBlendsIntoPlaceOverFifteenFrames) {
  motionKit::Rig rig{[](heroKit::Gadgets& g) {
    g.declare("history", &eHistory::_TypeInfo);
    g.declare("parent", &eParentListener::_TypeInfo);
  }};
  Actor* horse = motionKit::actor(
      rig.scene, "horse",
      [](heroKit::Gadgets& g) { g.declare("link", &eHeroParent::_TypeInfo).set("linkBone", "").set("lnkInterpEnabled", true); },
      [](Actor* a) { a->setPos(ePoint3(300, 0, 0)); });
  rig.step();
  eMsg linkToMe(eString("linkToMe"));
  static_cast<eHeroParent*>(horse->findGadget(&eHeroParent::_TypeInfo))->vhandler(&linkToMe);
  for (int i = 0; i < 7; ++i) rig.step();
  const float x = rig.hero->actor->getLocalSRP().position.x;
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 300.0f) << "on the way";
  for (int i = 0; i < 8; ++i) rig.step();
  EXPECT_EQ(rig.hero->actor->getLocalSRP().position, ePoint3(300, 0, 0));
}

using ParentLinkDeathTest = ParentLink;

TEST_F(ParentLinkDeathTest, BrokenLinksStopAtBegin) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        addTracks(rig.hero->actor, {{"walk", 10}});
        mount("horse", [](heroKit::Gadgets& g) { g.set("expect", 2); },
              {{"walk", 10}, {"rear", 8}, {"buck", 8}, {"kick", 8}});
      },
      testing::ExitedWithCode(1),
      "More than 2 animation\\(s\\) not found in actor '\\$hero'.\nMissing animation\\(s\\) list:\n\n1: rear\n2: buck\n3: kick");
  EXPECT_EXIT(
      {
        consoleToStderr();
        mount("horse", [](heroKit::Gadgets& g) { g.set("linkBone", "saddle"); });
      },
      testing::ExitedWithCode(1), "no bone named 'saddle' found.");
  EXPECT_EXIT(
      {
        consoleToStderr();
        mount("horse", [](heroKit::Gadgets& g) { g.set("childName", "nobody"); });
      },
      testing::ExitedWithCode(1), "no node named 'nobody' found in scene.");
}

}  // namespace
