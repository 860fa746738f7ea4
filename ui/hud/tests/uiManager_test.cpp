// The HUD manager: the HUD tree under "OrthoNode", the counts with their
// clamping and callbacks, the per-player counts of all four players, the
// leader swap, the option and the fatal misuses.
#include <gtest/gtest.h>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/eMsg.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "foundation/tests/deathTest.h"
#include "game/powerups/ePowerUp.h"
#include "ui/hud/eUITextItems.h"
#include "ui/hud/tests/hudKit.h"

namespace {

using hudKit::HudTest;
using hudKit::Listener;

// The names of a group's children, joined by spaces.
std::string childNames(eGroup* g) {
  std::string s;
  for (int i = 0; i < g->numChildren(); ++i) s += (i ? " " : "") + std::string(*g->getIthChild(i)->getName());
  return s;
}

TEST_F(HudTest, TheHudTreeForOneAndTwoPlayersAndInMultiplayer) {
  struct Case {
    int players;
    bool mp;
    const char* underEnvironment;
    const char* enabled;  // after restart: "1" per enabled player group
  } cases[] = {
      {1, false, "UI group for player 0 UI Common Group", "1"},
      {2, false, "UI group for player 0 UI group for player 1 UI Common Group", "10"},
      {2, true, "eUISwitchNode UI Common Group", "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, mp " << c.mp);
    theGame.setMPMode(c.mp);
    Listener* first = player();
    for (int i = 1; i < c.players; ++i) player();
    beginManager();
    ASSERT_EQ(ortho->numChildren(), 1);
    auto* env = dynamic_cast<eEnvironment*>(ortho->getIthChild(0));
    ASSERT_TRUE(env);
    EXPECT_EQ(std::string(*env->getName()), "uiEnviroment");
    EXPECT_EQ(childNames(env), c.underEnvironment);
    EXPECT_EQ(theUIManager.uiGroups.length(), c.players + 1);
    if (c.mp) {
      EXPECT_TRUE(dynamic_cast<eStaticSwitch*>(theUIManager.playerGroupParent.get()));
      EXPECT_EQ(childNames(theUIManager.playerGroupParent), "UI group for player 0 UI group for player 1");
    }
    std::string enabled;
    for (int i = 0; i < c.players; ++i) enabled += theUIManager.uiGroups[i]->hasFlags(eNode::kEnabled) ? "1" : "0";
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(theUIManager.getUIGroup(first, false), theUIManager.uiGroups[0].get());
    EXPECT_EQ(theUIManager.getUIGroup(actor(), false), theUIManager.uiGroups[c.players].get()) << "no player";
    EXPECT_EQ(theUIManager.getUIGroup(first, true), theUIManager.uiGroups[c.players].get());
    EXPECT_EQ(std::string(*theUIManager.cullBypassGroup->getName()), "vfCull disabler");
    EXPECT_EQ(theUIManager.extraOrthoGroup->getParent(), theUIManager.cullBypassGroup.get());
    EXPECT_EQ(theUIManager.extraOrthoGroup->right, ORTHO_W);
    theUIManager.end(nullptr, nullptr);
    begun = false;
    EXPECT_EQ(theUIManager.uiGroups.length(), 0);
    ortho->detachChild(env);
    theMPGame.detachAllPlayers();
  }
}

TEST_F(HudTest, CountCallbacksFireByKindBeforeTheCountIsStored) {
  Listener* hero = player();
  beginManager();
  hero->watchType = 3;
  const char* const kMsgs[] = {"toZero", "toMax", "down", "up", "changed"};
  for (int kind = 0; kind < 5; ++kind) theUIManager.registerCallback(3, kind, eString(kMsgs[kind]), hero);
  theUIManager.registerCallback(4, 4, eString("otherType"), hero);
  struct Case {
    float from, to;
    const char* fired;
  } cases[] = {
      {3, 0, "toZero down changed"},
      {99.5f, 100, "toMax up changed"},  // 99 and 100 as integers
      {0.2f, 0.7f, ""},                  // both 0
      {0, 0, ""},
      {100, 50, "down changed"},
  };
  for (const Case& c : cases) {
    theUIManager.setCount(3, c.from, nullptr);
    hero->take();
    hero->seen.clear();
    theUIManager.setCount(3, c.to, nullptr);
    EXPECT_EQ(hero->take(), c.fired) << c.from << " -> " << c.to;
    for (float seen : hero->seen) EXPECT_EQ(seen, c.from) << "the handler reads the old count";
    EXPECT_EQ(theUIManager.getCount(3, nullptr), c.to);
  }
  theUIManager.restart();
  theUIManager.setCount(3, 5, nullptr);
  EXPECT_EQ(hero->take(), "") << "restart drops the callbacks";
}

TEST_F(HudTest, EachChangeClampsInItsOwnWay) {
  Listener* hero = player();
  beginManager();
  ePowerUp gem;
  gem.type = 2;
  struct Case {
    const char* what;
    float before;
    std::function<void()> change;
    float after;
  } cases[] = {
      {"eaten past the maximum", 95, [&] { gem.incrementCount = 10, theUIManager.powerupEaten(hero, &gem); }, 100},
      {"eaten below zero", 3, [&] { gem.incrementCount = -5, theUIManager.powerupEaten(hero, &gem); }, -2},
      {"modified past the maximum", 95, [] { theUIManager.modifyCount(2, 10, nullptr); }, 105},
      {"modified below zero", 3, [] { theUIManager.modifyCount(2, -5, nullptr); }, 0},
      {"set past the maximum", 0, [] { theUIManager.setCount(2, 150, nullptr); }, 100},
      {"set below zero", 50, [] { theUIManager.setCount(2, -4, nullptr); }, 0},
  };
  for (const Case& c : cases) {
    theUIManager.counts[2] = c.before;
    c.change();
    EXPECT_EQ(theUIManager.getCount(2, nullptr), c.after) << c.what;
  }
  theUIManager.setPoweruUPMaxCount(2, 10, nullptr);
  EXPECT_EQ(theUIManager.getCount(2, nullptr), 0) << "a new maximum clamps nothing";
  EXPECT_EQ(theUIManager.getMaxCount(2), 10);
}

TEST_F(HudTest, PerPlayerCountsCoverAllFourPlayersAndSurviveALevel) {
  Listener* heroes[4] = {player(), player(), player(), player()};
  beginManager();
  for (int p = 0; p < 4; ++p) theUIManager.setCount(24, 10.0f + p, heroes[p]);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(theUIManager.getCount(24, heroes[p]), 10.0f + p) << "player " << p;
  theUIManager.counts[0] = 7;
  theUIManager.end(nullptr, nullptr);
  beginManager();
  EXPECT_EQ(theUIManager.getCount(24, heroes[3]), 13) << "kept across levels";
  EXPECT_EQ(theUIManager.getCount(0, nullptr), 0) << "shared counts start again";
  // The script forms: the sender lives for one operation.
  Cell stack[4] = {Cell::ofObject(heroes[1])};
  theUIManager.setSenderExT(stack + 1);
  stack[0] = Cell::ofInt(25), stack[1] = Cell::ofFloat(4);
  theUIManager.modifyCountT(stack + 2);
  EXPECT_EQ(theUIManager.sender, nullptr);
  EXPECT_EQ(theUIManager.getCount(25, heroes[1]), 4);
  stack[0] = Cell::ofInt(3);
  theUIManager.getIntCountT(stack + 1);
  EXPECT_EQ(stack[0].i, 0) << "a shared type needs no sender";
}

TEST_F(HudTest, MisusesAreFatal) {
  struct Case {
    const char* what;
    void (*misuse)(Actor* hero);
    const char* message;
  } cases[] = {
      {"per-player type without a sender",
       [](Actor*) {
         Cell c[2] = {Cell::ofInt(24)};
         theUIManager.getCountT(c + 1);
       },
       "Actor is wrong !"},
      {"a type beyond 31", [](Actor* h) { theUIManager.setCount(32, 1, h); }, "count type 32 outside 0..31"},
      {"an eaten power-up beyond 31",
       [](Actor* h) {
         ePowerUp p;
         p.type = 40;
         theUIManager.powerupEaten(h, &p);
       },
       "powerupEaten powerupType > MAX_NUM_POWERUPTYPES"},
      {"a callback kind of 5", [](Actor* h) { theUIManager.registerCallback(1, 5, eString("m"), h); },
       "callback type id is wrong !"},
      {"setSender from a node",
       [](Actor*) {
         eMsg m("setSender");
         m.setSender(new eNode);
         theUIManager.vhandler(&m);
       },
       "setSender can ba called only from character actor !"},
      {"a second registration",
       [](Actor* h) {
         eUIItemBase* i = new eUIItemBase;
         i->begin(h, nullptr);
         theUIManager.registerUIItem(i);
       },
       "UIItem .* already registered !"},
  };
  Listener* hero = player();
  beginManager();
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.misuse(hero);
        },
        testing::ExitedWithCode(1), c.message)
        << c.what;
  theUIManager.end(nullptr, nullptr);
  begun = false;
  ortho->setName(eString("other"));
  EXPECT_EXIT(
      {
        consoleToStderr();
        theUIManager.begin(nullptr, nullptr);
      },
      testing::ExitedWithCode(1), "UI MANAGER: Cannot find ORTHO2D Node in scsnegraph.");
}

TEST_F(HudTest, CountsReachTheItemsThatShowThemAndEndedItemsStay) {
  Listener* one = player();
  Listener* two = player();
  beginManager();
  auto counter = [](int type) { return [type](eUITextItem* i) { i->powerupType0 = type, i->prefix = "x"; }; };
  eUITextItem* shared = item<eUITextItem>(one, counter(3));
  eUITextItem* mine = item<eUITextItem>(one, counter(24));
  eUITextItem* yours = item<eUITextItem>(two, counter(24));
  EXPECT_EQ(theUIManager.numRegisteredItems(), 3);
  theUIManager.setCount(3, 7.9f, nullptr);
  theUIManager.setCount(24, 5, two);
  EXPECT_EQ(std::string(*shared->getText()), "x7");
  EXPECT_EQ(std::string(*mine->getText()), "x0") << "another player's count";
  EXPECT_EQ(std::string(*yours->getText()), "x5");
  yours->end(two, nullptr);
  EXPECT_EQ(theUIManager.numRegisteredItems(), 3) << "an ended item stays until the level is freed";
  theUIManager.setCount(24, 6, two);  // still called, safely
  step(3);                            // its released node counts as hidden
  EXPECT_EQ(yours->node.get(), nullptr);
  theUIManager.unregisterAllItems();
  EXPECT_EQ(theUIManager.numRegisteredItems(), 0);
}

TEST_F(HudTest, ALeaderChangeSwapsThePlayerGroupsAfterTheSlideOut) {
  Listener* one = player();
  player();
  beginManager();
  eUIItemBase* item1 = item<eUIItemBase>(one);
  step(60);  // the first leader taken (out and in again), then shown
  ASSERT_EQ(item1->showPhase, eUIItemBase::kShown);
  EXPECT_TRUE(theUIManager.uiGroups[0]->hasFlags(eNode::kEnabled));
  theGame.setPersistentFloat(kLeader, 0.0f);
  int frames = 0;
  while (!theUIManager.uiGroups[1]->hasFlags(eNode::kEnabled) && frames < 40) step(), ++frames;
  EXPECT_EQ(frames, 21) << "the slide out takes 20 frames, the swap comes in the update after it";
  EXPECT_FALSE(theUIManager.uiGroups[0]->hasFlags(eNode::kEnabled));
  EXPECT_EQ(item1->showPhase, eUIItemBase::kSlidingIn);
  // A slow item makes the swap wait 30 frames at most.
  item1->showTime = 100;
  step(100);
  theGame.setPersistentFloat(kLeader, -1.0f);
  frames = 0;
  while (!theUIManager.uiGroups[0]->hasFlags(eNode::kEnabled) && frames < 40) step(), ++frames;
  EXPECT_EQ(frames, 30);
  // With no item on screen the swap comes in the same update.
  item1->forceHide();
  theGame.setPersistentFloat(kLeader, 0.0f);
  step();
  EXPECT_TRUE(theUIManager.uiGroups[1]->hasFlags(eNode::kEnabled));
  // An ended item, still registered, counts as hidden: it holds no swap.
  step(100);
  ASSERT_NE(item1->showPhase, eUIItemBase::kHidden);
  item1->end(one, nullptr);
  theGame.setPersistentFloat(kLeader, -1.0f);
  step();
  EXPECT_TRUE(theUIManager.uiGroups[0]->hasFlags(eNode::kEnabled));
}

TEST_F(HudTest, TheExtraGroupDrawsItsOverlaysOfThePassOfBlends) {
  player();
  beginManager();
  sceneDrawKit::Log log;
  new sceneDrawKit::Probe("blended", theUIManager.extraOrthoGroup, eNode::kDrawPass2, &log);
  new sceneDrawKit::Probe("opaque", theUIManager.extraOrthoGroup, eNode::kDrawPass1, &log);
  theUIManager.drawExtraOrthoGroup(&dc);
  EXPECT_EQ(sceneDrawKit::joined(log), "blended");
  EXPECT_EQ(dc.drawPassMask & eNode::kDrawPasses, eNode::kDrawPass2) << "left so";
  theUIManager.end(nullptr, nullptr);
  begun = false;
  theUIManager.drawExtraOrthoGroup(&dc);
  EXPECT_EQ(sceneDrawKit::joined(log), "blended") << "nothing after the end";
}

TEST_F(HudTest, TheTutorialOptionAndTextureFiltering) {
  struct Case {
    const char* option;
    int answer;
    bool set;
  } cases[] = {{"-noTutorial", 1, true}, {"-notutorial", 1, true}, {"-NOTUTORIAL", -1, false}, {"-x", -1, false}};
  for (const Case& c : cases) {
    theUIManager.noTutorial = false;
    eRefMsg msg("parseOption", new eString2(eString(c.option)));
    EXPECT_EQ(eUIManager::handler(nullptr, &msg), c.answer) << c.option;
    EXPECT_EQ(theUIManager.doNotShowTutorial(), c.set) << c.option;
  }
  eRef<eMaterial> m = new eMaterial(new eTexture);
  disableAnyTextureFiltering(m);
  EXPECT_EQ(m->getMap(0)->flags & 0xC, 0x8u);
  disableAnyTextureFiltering(nullptr);
}

}  // namespace
