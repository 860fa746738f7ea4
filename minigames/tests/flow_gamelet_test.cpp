// The game's application: "-mpseq=" and the dummy meta-games it gives, the
// packages' pool order after create(), the players panel ahead of the shell
// with every menu command, the game's loading screen, its hooks, and the
// heroes, which it loads as the shell does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/aiRegistration.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/navigation/eNaviWorld.h"
#include "app/startup.h"
#include "engine/scene/content/eProxy.h"
#include "fx/effects/eFSSprite.h"
#include "foundation/eFactory.h"
#include "fx/particleRegistration.h"
#include "game/camera/cameraShakeArchive.h"
#include "game/camera/eGameCamera.h"
#include "game/eGameApplication.h"
#include "game/eSlowMotionCtrl.h"
#include "game/gameRegistration.h"
#include "game/motion/eMathHelpers.h"
#include "game/progress/eAutosaver.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/eEggsFactory.h"
#include "minigames/dorvoRegistration.h"
#include "minigames/eDorvoGamelet.h"
#include "minigames/flow/eDorvoLoadingScreen.h"
#include "minigames/flow/eGamePointsManager.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/tests/flowKit.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/tests/scriptKit.h"
#include "shell/shellCommands.h"
#include "shell/tests/shellKit.h"
#include "sound/eMusicManager.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/menuRegistration.h"
#include "ui/menus/eInteractiveMIG.h"

namespace {

struct GameletTest : shellKit::ShellTest {
  void SetUp() override {
    ShellTest::SetUp();
    menusKit::rebuild(theMetaGame);
  }
  void TearDown() override {
    menusKit::rebuild(theMetaGame);
    eInteractiveMIG::_SecondColumnY = 200.0f;  // the options menu's init widens it for some languages
    ShellTest::TearDown();
  }
  // The meta-game's players as "PL1 PL2 ", and its mode.
  static std::string nicks() {
    std::string s;
    for (int i = 0; i < theMetaGame.getNumPlayers(); ++i) s += std::string(*theMetaGame.getPlayerNick(i).toString()) + " ";
    return s;
  }
  static const char* mode() {
    if (theMetaGame.isSingleplayer()) return "single";
    return theMetaGame.isMultiplayerDuel() ? "duel" : "sequence";
  }
};
using GameletDeathTest = GameletTest;

// The dummy meta-games of a start without the menus, with and without
// "-mpseq=": a multiplayer start is always the duel.
TEST_F(GameletTest, MpSeqGivesDummySequencesAndAMultiplayerStartTheDuel) {
  struct Case {
    const char* option;  // null: none
    int players;
    bool multiplayer;
    std::string nicks;
    const char* mode;
  } cases[] = {
      {nullptr, 0, false, "PL ", "single"},
      {nullptr, 0, true, "PL1 PL2 ", "duel"},
      {"-mpseq=3", 3, false, "PL1 PL2 PL3 ", "sequence"},
      {"-mpseq=3", 3, true, "PL1 PL2 ", "duel"},
      {"-mpseq=1", 1, false, "PL1 ", "sequence"},
      {"-mpseq=4x", 4, false, "PL1 PL2 PL3 PL4 ", "sequence"},
  };
  for (const Case& c : cases) {
    eDorvoGamelet app;
    if (c.option) EXPECT_TRUE(app.parseOption(eString(c.option))) << c.option;
    EXPECT_EQ(app.mpSeqNumPlayers, c.players);
    menusKit::Quiet quiet;
    app.startDummyMetaGame(c.multiplayer);
    EXPECT_EQ(nicks(), c.nicks) << (c.option ? c.option : "none") << " " << c.multiplayer;
    EXPECT_STREQ(mode(), c.mode) << (c.option ? c.option : "none") << " " << c.multiplayer;
  }
}

// "-mpseq" without "=" is not the game's: the shell answers it, and the
// shell's own options still reach it.
TEST_F(GameletTest, OtherOptionsGoToTheShell) {
  eDorvoGamelet app;
  eZub2Gamelet shell;
  for (const char* option : {"-mpseq", "-mpseqx=2", "-nohero", "-quit=3"}) {
    eDorvoGamelet fresh;
    EXPECT_EQ(fresh.parseOption(eString(option)), shell.parseOption(eString(option))) << option;
    EXPECT_EQ(fresh.mpSeqNumPlayers, 0) << option;
  }
  app.parseOption(eString("-nohero"));
  EXPECT_TRUE(app._noHero);
}

TEST_F(GameletDeathTest, MpSeqOutsideOneToFourIsFatalWithItsValue) {
  std::vector<flowKit::FatalCase> cases;
  for (const auto& c : {std::pair{"-mpseq=0", "0"}, {"-mpseq=5", "5"}, {"-mpseq=x", "0"}, {"-mpseq=", "0"},
                        {"-mpseq=-2", "-2"}}) {
    const char* option = c.first;
    cases.push_back({option, [option] { eDorvoGamelet().parseOption(eString(option)); },
                     std::string("invalid numPlayers for '-mpseq=numPlayers'. \\(numPlayers=") + c.second +
                         "\\); allowed: 1,2,3,4."});
  }
  flowKit::expectFatal(cases);
}

// create() in a fresh process: the packages' globals enter the pool
// in the game's order, one after another, and every registration's second
// call returns 0 and adds nothing.
TEST_F(GameletDeathTest, CreateFillsThePoolInOrderAndSecondCallsDoNothing) {
  const auto createInAFreshProcess = [] {
    const int before = theStaticPool.getGadgetCount();
    eApplication* app = create();
    Gadget* const order[] = {&theMusicManager, &theNaviWorld, &theGroupManager, &theAutosaver, &theGame,
                             &theMath,         &theSlowMotionCtrl, &theObjectThrowerPool, &theMetaGame,
                             &theGamePointsManager, &theUIManager, &theHOF,             &theFSSprite,
                             &theFSMB};
    std::string at;
    for (Gadget* g : order) at += std::to_string(theStaticPool.findGadget(g) - before) + " ";
    const int count = theStaticPool.getGadgetCount();
    const int again =
        aiRegistration() | gameRegistration() | dorvoRegistration() | menuRegistration() | particleRegistration();
    std::fprintf(stderr, "pool %s| second calls %d, %d added | %s\n", at.c_str(), again,
                 theStaticPool.getGadgetCount() - count, app->getType()->getName());
    delete app;
    std::exit(0);
  };
  EXPECT_EXIT(createInAFreshProcess(),
      testing::ExitedWithCode(0),
      "pool 0 1 2 3 4 5 6 7 8 9 10 11 12 13 \\| second calls 0, 0 added \\| eDorvoGamelet");
}

// The game's loading screen from init on, and the dummy meta-game of a
// start at a level word.
TEST_F(GameletTest, InitMakesTheGamesLoadingScreenAndTheDummyPlayers) {
  levels("l0\nroom\n");
  auto app = parsed<eDorvoGamelet>({"-nohero", "-mpseq=2", "room"});
  {
    menusKit::Quiet quiet;
    ASSERT_TRUE(app->init());
  }
  EXPECT_NE(dynamic_cast<eDorvoLoadingScreen*>(app->_loadingScreen.get()), nullptr);
  EXPECT_EQ(nicks(), "PL1 PL2 ");
  EXPECT_STREQ(mode(), "sequence");
  // The front end's start gives the single player.
  auto front = parsed<eDorvoGamelet>({"-nohero"});
  {
    menusKit::Quiet quiet;
    front->init();
  }
  EXPECT_EQ(nicks(), "PL ");
}

// The players panel sees every command first; the shell then acts on the
// same command too (the panel's start is the shell's pause-menu command).
TEST_F(GameletTest, PanelTakesEveryCommandBeforeTheShell) {
  levels("l0\nl1\nmp:arena\n");
  auto app = parsed<eDorvoGamelet>({"-nohero"});
  {
    menusKit::Quiet quiet;
    app->init();
    if (!app->_menu) app->createMenu(false);  // the boot phase's menu node
  }
  ASSERT_TRUE(theMenu);
  // The game's entry is in the main panel, the shell's network entry is not.
  const auto inMain = [&](const eMenuItem* item) {
    for (eMenuItem* i : app->_mainMenu.items)
      if (i == item) return true;
    return false;
  };
  EXPECT_TRUE(inMain(&app->multiplayerMenu.multiplayerItem));
  EXPECT_FALSE(inMain(&app->_multiplayerMenu.multiplayerEntry.entry));
  app->setupMultiplayerItemVisible(false);
  EXPECT_FALSE(app->multiplayerMenu.multiplayerItem.visible);
  app->setupMultiplayerItemVisible(true);
  EXPECT_TRUE(app->multiplayerMenu.multiplayerItem.visible);

  ePlayersSelectGroup& panel = app->multiplayerMenu.playersGroup;
  panel.countCounter.value = 3;
  menusKit::Quiet quiet;
  // Player 2's nick typed on the keyboard: the panel's own commands pass
  // the shell harmlessly.
  app->processMenu(eDorvoMultiplayerMenu::kEditPlayerNick + 1);
  panel.nickGroup.nick = eStringW("Anna");
  app->processMenu(eDorvoMultiplayerMenu::kNickAccepted);
  app->processMenu(eDorvoMultiplayerMenu::kStartMultiplayer);
  EXPECT_EQ(nicks(), std::string(*panel.playerItems[0].text.toString()) + " Anna " +
                         std::string(*panel.playerItems[2].text.toString()) + " ");
  EXPECT_TRUE(theMetaGame.isMultiplayer());
  static_assert(eDorvoMultiplayerMenu::kStartMultiplayer == MC_PAUSE_MENU);
  EXPECT_EQ(theMenu->context(1).root, &app->_pauseMenu) << "the shell showed its pause menu too";
}

// The shell's hooks reach the meta-game: a new or loaded profile plays alone
// under its nick, quit and restart end the meta-game's run.
TEST_F(GameletTest, HooksDriveTheMetaGame) {
  levels("l0\nl1\n");
  auto app = parsed<eDorvoGamelet>({"-nohero"});
  menusKit::Quiet quiet;
  app->init();
  theGame.setProfileName(u"Bert");
  for (void (eDorvoGamelet::*hook)() : {&eDorvoGamelet::onNewGame, &eDorvoGamelet::onLoadGame}) {
    app->startDummyMetaGame(true);
    (app.get()->*hook)();
    EXPECT_EQ(nicks(), "Bert ");
    EXPECT_STREQ(mode(), "single");
  }
  const std::string quit = printed([&] { app->onQuitGame(); });
  EXPECT_NE(quit.find("quitGame"), std::string::npos) << quit;
  const std::string restart = printed([&] { app->processMenu(MC_RESTART); });
  EXPECT_NE(restart.find("cancelMinigame"), std::string::npos) << restart;
}

// The heroes' scripts that the stand-in loader was asked for, in order.
std::vector<std::string>& heroesAsked() {
  static std::vector<std::string> asked;
  return asked;
}
eRef<eRefCounter> askedHero(const char* name) {
  heroesAsked().push_back(name);
  scriptKit::ScriptBuilder b(name);
  eRef<Actor> a = new Actor;
  a->setScript(b.script);
  return eRef<eRefCounter>(a.get());
}

// The game loads its heroes as the shell does, in every multiplayer form: a
// hero script without "StartDerid" gives the duel's two avatars, also on a
// level played in turns by a sequence and on a duel level whose disc holds a
// "scripts/<level>MP" script.
TEST_F(GameletTest, HeroesLoadAsTheShellLoadsThem) {
  levels("l0\nmp:mphub\nmp:turns [mp]\nmp:riders [duel]\n");
  const std::string riders = "// riders\nactor Riders {\n}\n";
  writeDiscFile("scripts/ridersMP.def", riders.data(), riders.size());
  const std::vector<u8> track = shakingCameraOffsetArchive();
  writeDiscFile(std::string("build/fx/") + eGameCamera::kShakeArchive, track.data(), track.size());
  auto app = parsed<eDorvoGamelet>({"-nohero"});
  {
    menusKit::Quiet quiet;
    app->init();
  }
  const eProxyScriptLink saved = proxyScriptLink();
  setProxyScriptLink({.loadActor = askedHero});
  theGame.setMPMode(true);
  const std::vector<std::string> avatars = {std::string("characters/zub/scripts/") + _mpAvatars[0] + ".def",
                                            std::string("characters/zub/scripts/") + _mpAvatars[1] + ".def"};
  for (const bool sequence : {true, false}) {
    SCOPED_TRACE(sequence ? "in turns" : "riders' duel");
    theMetaGame.startMultiplayer();
    theMetaGame.addPlayer(eStringW(u"PL1"));
    theMetaGame.addPlayer(eStringW(u"PL2"));
    if (sequence)
      theMetaGame.playMultiplayerSequence();
    else
      theMetaGame.playMultiplayerDuel();
    app->_loadedLevel = sequence ? 2 : 3;
    showEmptyLevel(app.get());
    theMPGame.detachAllPlayers();
    heroesAsked().clear();
    {
      menusKit::Quiet quiet;
      app->loadHero(eString("characters/zub/scripts/Level"));
    }
    EXPECT_EQ(heroesAsked(), avatars);
    EXPECT_EQ(theMPGame.numPlayers, 2);
    theMPGame.detachAllPlayers();
    theFactory.drop(askedHero);
  }
  theGame.setMPMode(false);
  theMPGame.setupSPGame();
  setProxyScriptLink(saved);
}

}  // namespace
