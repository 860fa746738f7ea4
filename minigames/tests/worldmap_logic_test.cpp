// The world map's choice logic: the fixed world and film tables, which
// worlds and levels can be chosen, entering a world, the arrows' scroll, a
// press during a flip, play and its deactivated buttons, reopening on the
// last visited level, the camera button's rules, the film's states and
// events, the proxy's removal; and the multiplayer map's list, buttons and
// two-remote message.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/natives/NativeMemberFnct.h"
#include "foundation/natives/eEnumMsg.h"
#include "minigames/tests/worldmapKit.h"

namespace {

struct WorldMapTest : worldmapKit::MapTest {};

TEST_F(WorldMapTest, TablesAndFilmNumbers) {
  levelList();
  begin();
  EXPECT_EQ(eWorldMap_ClassID, 0x11211121u);
  EXPECT_EQ(eWorldMapMP_ClassID, 0x4062007u);
  EXPECT_EQ(map->worldCount, 6);
  const int starts[] = {1, 10, 19, 26, 33, 41};
  for (int w = 0; w < 6; ++w) EXPECT_EQ(map->worldStart[w], starts[w]) << w;
  const int films[][2] = {{17, 14}, {4, 3}, {40, 40}, {1, 1}, {0, 0}, {39, 36}, {11, 10}};
  for (const auto& f : films) EXPECT_EQ(map->getMovieNumber(f[0]), f[1]) << f[0];
  EXPECT_EQ(map->noOwnMovieLevels.length(), 17);
  // Strips: 8 world items, each world's levels and its closing frame.
  EXPECT_EQ(map->worldScroll.items.length(), 8);
  EXPECT_EQ(map->worldScroll.itemCount, 8);
  const int counts[] = {10, 10, 8, 8, 9};
  for (int w = 0; w < 5; ++w) {
    EXPECT_EQ(map->levelScroll[w].itemCount, counts[w]) << w;
    EXPECT_EQ(map->levelScroll[w].items.length(), counts[w]) << w;
    EXPECT_EQ(map->levelScroll[w].curOffset, eWorldMap::kStripOut) << w;
  }
  EXPECT_EQ(map->levelIfls.length(), 40);
  EXPECT_EQ(map->state, 0);
  EXPECT_EQ(map->selectedWorld, 0);
  EXPECT_FLOAT_EQ(map->selectionTimer, 7.5f);

  std::unique_ptr<FeatureList> list(extractFeatures(&eWorldMap::_TypeInfo));
  for (const char* e : {"changeLevel", "movieStarted", "movieStopped", "showMPPadWarnigMessage",
                        "MPPadWarnigMessageCanceled"})
    EXPECT_TRUE(list->findFeature(e, FK_EVENT)) << e;
  EXPECT_FALSE(list->findFeature("endingChosen", FK_EVENT)) << "five events";
  for (const char* p : {"getRequestedLevelIndex", "isMPLevelRequested", "enableDrawProxy", "showMPPadWarnigMessage"})
    EXPECT_TRUE(list->findFeature(p, FK_NATIVE_FNCT)) << p;
}

TEST_F(WorldMapTest, IflSpeedComesFromTheLevelList) {
  std::vector<std::string> props(41);
  props[3] = "[iflSpeed=0.5]";
  props[40] = "[iflSpeed=2]";
  levelList(props);
  begin();
  EXPECT_FLOAT_EQ(map->iflSpeed[3], 0.5f);
  EXPECT_FLOAT_EQ(map->iflSpeed[40], 2.0f);
  EXPECT_FLOAT_EQ(map->iflSpeed[1], 1.0f);
}

// With only level 1 open: worlds 2 to 5 refuse, the introduction and the
// ending can be chosen, the closing frame cannot; entering world 1 picks level 1.
TEST_F(WorldMapTest, OnlyLevelOneOpenLimitsTheWorldBoard) {
  levelList();
  open("1");
  begin();
  const struct {
    int item;
    bool chosen;
  } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const auto& c : cases) {
    map->pendingItem = -1;
    pointAtItem(map->worldScroll, c.item);
    pressA();
    EXPECT_EQ(map->pendingItem, c.chosen ? c.item : -1) << "item " << c.item;
    if (c.chosen) {
      EXPECT_FLOAT_EQ(map->selectionTimer, 15.0f);
    }
  }
  // The lower items after a scroll by hand; the ending frame (6) is chosen
  // like any other, and no choice raises an event.
  map->worldScroll.first = 4;
  for (const auto& c : {std::pair{4, false}, {5, false}, {6, true}, {7, false}}) {
    map->pendingItem = -1;
    pointAtItem(map->worldScroll, c.first);
    pressA();
    EXPECT_EQ(map->pendingItem, c.second ? c.first : -1) << "item " << c.first;
  }
  EXPECT_EQ(listener->take(), "");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(map->isWorldAccessible(i), i == 1) << i;

  // World 1 chosen; the enter button takes us to its first open level.
  map->pendingItem = 1;
  settle();
  map->showButtons(1);
  EXPECT_TRUE(lit(map->playChapterButton));
  EXPECT_FALSE(lit(map->cameraButton));
  EXPECT_FALSE(lit(map->playButton));
  click(map->playChapterButton);
  update();
  EXPECT_EQ(map->state, 1);
  EXPECT_EQ(map->selectedWorld, 0);
  EXPECT_EQ(map->pendingItem, 0);
  EXPECT_EQ(map->selectedLevel, -1);
  EXPECT_FLOAT_EQ(map->worldScroll.reqOffset, eWorldMap::kStripOut);
  EXPECT_FLOAT_EQ(map->levelScroll[0].reqOffset, 0.0f);
  EXPECT_FLOAT_EQ(map->levelScroll[0].offsetTimer, 20.0f);
  settle();
  EXPECT_EQ(map->getGameLevelIndex(), 1);
}

TEST_F(WorldMapTest, EnteringAWorldChoosesItsFirstOpenLevel) {
  levelList();
  open("0000000000011");  // levels 12 and 13
  begin();
  map->selectedWorld = 2;
  settle();
  map->showButtons(1);
  click(map->playChapterButton);
  update();
  EXPECT_EQ(map->selectedWorld, 1);
  EXPECT_EQ(map->pendingItem, 2) << "level 12 is the third of world 1";
}

// Level board: a press while the flip runs (timer not below -10) or with a
// choice pending is ignored; a locked level and the closing frame are refused.
TEST_F(WorldMapTest, LevelBoardTakesOpenLevelsOfItsWorldAfterTheFlip) {
  levelList();
  open("1111111111");  // world 0 and level 10 (world 1's first)
  begin();
  map->setState(1);
  map->selectedWorld = 0;
  eScrollInfo& strip = map->levelScroll[0];
  strip.curOffset = strip.reqOffset = 0;
  strip.first = 6;  // items 6 to 9: levels 7, 8, 9 and the closing frame
  const struct {
    float timer;
    int pending, item, expected;
    const char* what;
  } cases[] = {
      {-15, -1, 6, 6, "settled: taken"},
      {-10, -1, 6, -1, "the timer not below -10: ignored"},
      {-12, 3, 6, 3, "a choice pending: ignored"},
      {-15, -1, 9, -1, "the closing frame (would name world 1's level 10)"},
  };
  for (const auto& c : cases) {
    map->selectionTimer = c.timer;
    map->pendingItem = c.pending;
    pointAtItem(strip, c.item);
    pressA();
    EXPECT_EQ(map->pendingItem, c.expected) << c.what;
  }
  open("1101");
  strip.first = 0;
  map->selectionTimer = -15, map->pendingItem = -1;
  pointAtItem(strip, 2);
  pressA();
  EXPECT_EQ(map->pendingItem, -1) << "a locked level";
}

// The down arrow scrolls on A only once the pointer rested past 0.5 and at
// least five items remain from the top; the up arrow only above item 0.
TEST_F(WorldMapTest, ArrowsScrollAfterHoverWithEnoughItems) {
  levelList();
  open("1");
  begin();
  eScrollInfo& s = map->worldScroll;  // 8 items
  const struct {
    int first;
    float down, up;
    int expected;
    const char* what;
  } cases[] = {
      {0, 0.5f, 0, 0, "hover 0.5 is not enough"},
      {0, 0.51f, 0, 1, "past 0.5 scrolls down"},
      {3, 1, 0, 4, "five items left"},
      {4, 1, 0, 4, "four items left"},
      {4, 0, 0.6f, 3, "up"},
      {0, 0, 1, 0, "up at the top"},
  };
  for (const auto& c : cases) {
    s.first = c.first, s.downHover = c.down, s.upHover = c.up, s.scrollSteps = 0;
    at(s.x + 64, c.up > 0 ? 20 : ORTHO_H - 20);
    pressA();
    EXPECT_EQ(s.first, c.expected) << c.what;
    EXPECT_EQ(s.scrollSteps, c.expected != c.first ? 10 : 0) << c.what;
  }
}

TEST_F(WorldMapTest, PlayRequestsTheLevelAndDeactivatesTheButtonsUntilRestart) {
  levelList();
  open("1111");
  begin();
  map->setState(1);
  map->selectedWorld = 0, map->selectedLevel = 2;
  settle();
  map->showButtons(1);
  ASSERT_TRUE(lit(map->playButton));
  listener->take();
  click(map->playButton);
  update();
  EXPECT_EQ(listener->take(), "changeLevel");
  EXPECT_EQ(map->getRequestedLevelIndex(), 3);
  EXPECT_FALSE(map->isMPLevelRequested());
  EXPECT_TRUE(map->buttonsDeactivated);
  click(map->playButton);
  update();
  EXPECT_EQ(listener->take(), "") << "deactivated";
  map->restart();
  EXPECT_FALSE(map->buttonsDeactivated);
  EXPECT_FALSE(map->playButton->deactivated);
}

TEST_F(WorldMapTest, BackButtonReturnsToTheWorldItem) {
  levelList();
  open("1111111111111");
  begin();
  map->setState(1);
  map->selectedWorld = 1, map->selectedLevel = 1;
  settle();
  map->showButtons(1);
  click(map->backButton);
  update();
  EXPECT_EQ(map->state, 0);
  EXPECT_EQ(map->selectedWorld, 2);
  EXPECT_EQ(map->selectedLevel, 0);
  EXPECT_FLOAT_EQ(map->worldScroll.reqOffset, 0);
  EXPECT_FLOAT_EQ(map->levelScroll[1].reqOffset, eWorldMap::kStripOut);
}

TEST_F(WorldMapTest, ReopensOnTheLastVisitedLevelThirdFromTheTop) {
  levelList();
  open("11111111111111111");
  const struct {
    int last;
    int state, world, level, first;
  } cases[] = {{17, 1, 1, 7, 5}, {2, 1, 0, 1, 0}, {33, 1, 4, 0, 0}, {0, 0, 0, -1, 0}, {45, 1, 0, -1, 0}};
  for (const auto& c : cases) {
    theGame._lastVisitedLevel = c.last;
    if (map) map->end(listener, nullptr);
    begin();
    EXPECT_EQ(map->state, c.state) << c.last;
    EXPECT_EQ(map->selectedWorld, c.world) << c.last;
    EXPECT_EQ(map->selectedLevel, c.level) << c.last;
    if (c.state == 1) {
      EXPECT_EQ(map->levelScroll[c.world].first, c.first) << c.last;
      EXPECT_FLOAT_EQ(map->levelScroll[c.world].curOffset, 0) << c.last;
      EXPECT_FLOAT_EQ(map->worldScroll.curOffset, eWorldMap::kStripOut) << c.last;
      EXPECT_FLOAT_EQ(map->boardOpenPrev, 1) << c.last;
    }
  }
}

// The camera button: off on the ending until the list's last level is
// finished, off on levels without their own film, off on a locked level.
TEST_F(WorldMapTest, CameraButtonFollowsFilmsAndTheFinishedGame) {
  levelList();
  open("1111111111111111111111111111111111111111");
  begin();
  settle();
  const struct {
    int state, world, level;
    bool finished, camera;
    const char* what;
  } cases[] = {
      {0, 6, 0, false, false, "ending, game not finished"},
      {0, 6, 0, true, true, "ending, last level finished"},
      {0, 0, 0, false, true, "introduction"},
      {0, 2, 0, false, false, "a world: enter instead"},
      {1, 0, 3, false, false, "level 4 has no film"},
      {1, 0, 2, false, true, "level 3 has its own"},
      {1, 1, 7, false, false, "level 17 has none"},
      {1, 4, 7, false, true, "level 40"},
  };
  for (const auto& c : cases) {
    theGame.getActiveList()[40]->_finished = c.finished;
    map->state = c.state, map->selectedWorld = c.world, map->selectedLevel = c.level;
    map->showButtons(1);
    EXPECT_EQ(lit(map->cameraButton), c.camera) << c.what;
  }
  map->state = 1, map->selectedWorld = 0, map->selectedLevel = 2;
  open("11");
  map->showButtons(1);
  EXPECT_FALSE(lit(map->cameraButton));
  EXPECT_FALSE(lit(map->playButton));
  map->selectionTimer = 0.5f;
  open("111");
  map->showButtons(1);
  EXPECT_FALSE(lit(map->playButton)) << "during the flip";
}

// Countdown 7 then "movieStarted"; a film that cannot be read ends at the
// first frame; the camera sinks 7 steps before "movieStopped".
TEST_F(WorldMapTest, FilmCountsDownPlaysAndFadesWithItsEvents) {
  levelList();
  open("111");
  begin();
  map->setState(1);
  map->selectedWorld = 0, map->selectedLevel = 2;
  settle();
  map->showButtons(1);
  listener->take();
  click(map->cameraButton);
  update();
  EXPECT_TRUE(map->countdownRunning);
  for (int i = 0; i < 6; ++i) update();
  EXPECT_EQ(listener->take(), "");
  update();
  EXPECT_EQ(listener->take(), "movieStarted");
  EXPECT_TRUE(map->moviePlaying);
  EXPECT_FALSE(lit(map->playButton)) << "no buttons during a film";
  map->draw(&dc);  // the player has no frame: the film has ended
  EXPECT_TRUE(map->movieEnded);
  for (int i = 0; i < 6; ++i) update();
  EXPECT_EQ(listener->take(), "");
  EXPECT_TRUE(map->moviePlaying);
  update();
  EXPECT_EQ(listener->take(), "movieStopped");
  EXPECT_FALSE(map->moviePlaying);
  EXPECT_FLOAT_EQ(map->countdownTime, 0);

  // restart stops a playing film.
  map->countdownRunning = true, map->countdownTime = 6.5f;
  update();
  EXPECT_EQ(listener->take(), "movieStarted");
  map->restart();
  EXPECT_EQ(listener->take(), "movieStopped");
  EXPECT_FALSE(map->moviePlaying);
}

// The proxy stays in its group when the map ends, still drawing the map; the
// map's destruction takes it out.
TEST_F(WorldMapTest, EndKeepsTheProxyAndTheMapsDestructionTakesItOut) {
  levelList();
  begin();
  eRef<eGroup> group = new eGroup;
  eRef<eDrawProxy> proxy = map->proxyRef;
  group->attachChild(proxy, -1);
  map->enableDrawProxy(false);
  EXPECT_FALSE(map->proxyEnabled());
  map->selectionTimer = 3;
  update();
  EXPECT_FLOAT_EQ(map->selectionTimer, 3) << "a hidden map does nothing";
  map->end(listener, nullptr);
  EXPECT_EQ(proxy->getParent(), group.get());
  EXPECT_EQ(proxy->target, map.get());
  map = nullptr;
  EXPECT_FALSE(proxy->getParent());
  EXPECT_FALSE(proxy->target);
}

// ---- the multiplayer map ----

struct WorldMapMPTest : worldmapKit::MapTest {
  // The multiplayer map settled with the board open.
  eWorldMapMP* mpMap(int players) {
    eWorldMapMP* m = MapTest::mpMap(players);
    settle();
    m->boardOpen = 1;
    return m;
  }
};

TEST_F(WorldMapMPTest, MultiplayerLevelsMakeOneStrip) {
  eWorldMapMP* m = mpMap(2);
  EXPECT_EQ(m->mpLevels.length(), 3);
  const int levels[] = {2, 4, 6};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m->mpLevels[k], levels[k]);
  EXPECT_EQ(m->levelScroll[0].itemCount, 4);
  EXPECT_EQ(m->levelScroll[0].items.length(), 4);
  EXPECT_EQ(m->levelIfls.length(), 3);
  EXPECT_EQ(m->state, 1);
  EXPECT_FLOAT_EQ(m->worldScroll.x, ORTHO_W);
  EXPECT_FALSE(m->backButton);
  EXPECT_FALSE(m->cameraButton);
  // Items name levels 3, 5, 7; the closing frame none.
  for (int k = 0; k < 4; ++k) {
    m->selectedLevel = k;
    EXPECT_EQ(m->getGameLevelIndex(), k < 3 ? levels[k] + 1 : -1) << k;
    EXPECT_EQ(m->isLevelAccessible(m->remapLevelIndex(k + 1)), k < 3) << k;
  }
  m->selectionTimer = -15, m->pendingItem = -1;
  pointAtItem(m->levelScroll[0], 3);
  pressA();
  EXPECT_EQ(m->pendingItem, -1) << "the closing frame";
  theGame._lastVisitedLevel = 5;
  m->restart();
  EXPECT_EQ(m->pendingItem, 1) << "level 5 is item 1";
}

TEST_F(WorldMapMPTest, DuelButtonNeedsTwoPlayersAndADuelLevel) {
  const struct {
    int players, item;
    bool duel;
  } cases[] = {{2, 1, true}, {2, 0, false}, {3, 1, false}, {3, 0, false}};
  for (const auto& c : cases) {
    if (map) map->end(listener, nullptr);
    eWorldMapMP* m = mpMap(c.players);
    m->selectedLevel = c.item;
    m->playButton->disable();
    m->showButtons(1);
    EXPECT_EQ(lit(m->playButton), c.duel) << c.players << " players, item " << c.item;
    EXPECT_TRUE(lit(m->secondPlayButton)) << c.players << " players, item " << c.item;
  }
  map->boardOpen = 0.5f;
  map->showButtons(1);
  EXPECT_FALSE(lit(map->secondPlayButton)) << "the board not open";
}

TEST_F(WorldMapMPTest, SequenceIsNoDuelRequest) {
  eWorldMapMP* m = mpMap(2);
  m->selectedLevel = 1;
  m->showButtons(1);
  listener->take();
  click(m->secondPlayButton);
  update();
  EXPECT_EQ(listener->take(), "changeLevel");
  EXPECT_EQ(m->getRequestedLevelIndex(), 5);
  EXPECT_FALSE(m->isMPLevelRequested());
  m->restart();
  settle();
  m->boardOpen = 1, m->selectedLevel = 1;
  m->showButtons(1);
  click(m->playButton);
  update();
  EXPECT_EQ(listener->take(), "showMPPadWarnigMessage");
  EXPECT_TRUE(m->isMPLevelRequested());
  EXPECT_FALSE(m->buttonsDeactivated) << "the duel button leaves them";
}

// One remote: the message; minus leaves it. The second remote (40 frames)
// and A held request the level on every drawn frame.
TEST_F(WorldMapMPTest, TwoRemoteMessage) {
  eWorldMapMP* m = mpMap(2);
  m->selectedLevel = 1;
  remote(1, true);
  m->showMPPadWarnigMessage();
  EXPECT_TRUE(m->padMessageShown);
  EXPECT_FALSE(lit(m->playButton));
  listener->take();
  m->draw(&dc);
  EXPECT_EQ(listener->take(), "");
  hold(PAD_MINUS, true);
  m->draw(&dc);
  EXPECT_EQ(listener->take(), "MPPadWarnigMessageCanceled");
  EXPECT_FALSE(m->padMessageShown);
  hold(PAD_MINUS, false);

  m->showMPPadWarnigMessage();
  eInputManager::pad[2].current.connectedFrames = eInputManager::kConnectedFrames - 1;
  hold(PAD_CROSS, true);
  m->draw(&dc);
  EXPECT_EQ(listener->take(), "") << "39 frames are not connected";
  remote(2, true);
  m->draw(&dc);
  m->draw(&dc);
  EXPECT_EQ(listener->take(), "changeLevel changeLevel");
  EXPECT_TRUE(m->buttonsDeactivated);

  // Both connected from the start: requested at once.
  m->restart();
  m->showMPPadWarnigMessage();
  EXPECT_FALSE(m->padMessageShown);
  EXPECT_EQ(listener->take(), "changeLevel");
}

// The map and its play buttons hang in the HUD's common group, drawn in the
// level's 2D frame with the rest of the HUD, not in the overlay group.
TEST_F(WorldMapMPTest, TheMapAndItsButtonsHangInTheCommonGroup) {
  eRef<eScene> scene = new eScene;
  eCurrentSceneKeeper keep;
  eRef<eOrtho2D> ortho = new eOrtho2D;
  ortho->setName(eString("OrthoNode"));
  scene->attachChild(ortho, -1);
  scene->setAsCurrent();
  theUIManager.begin(nullptr, nullptr);
  eWorldMapMP* m = mpMap(2);
  eGroup* common = theUIManager.getUIGroup(nullptr, true);
  ASSERT_TRUE(common);
  for (eDrawProxy* p : {m->proxyRef.get(), m->playButton->proxyRef.get(), m->secondPlayButton->proxyRef.get()}) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getParent(), common);
  }
  EXPECT_EQ(theUIManager.extraOrthoGroup->numChildren(), 0);
  map->end(listener, nullptr);
  map = nullptr;
  theUIManager.end(nullptr, nullptr);
  theUIManager.unregisterAllItems();
}

TEST_F(WorldMapMPTest, NoMultiplayerLevelsLeavesNothingToChoose) {
  levelList({}, 4);
  open("111");
  eWorldMapMP* m = begin<eWorldMapMP>();
  EXPECT_EQ(m->mpLevels.length(), 0);
  EXPECT_EQ(m->levelScroll[0].itemCount, 1);
  settle();
  m->boardOpen = 1;
  m->showButtons(1);
  EXPECT_FALSE(lit(m->secondPlayButton));
  EXPECT_FALSE(m->isLevelAccessible(m->getGameLevelIndex()));
  m->draw(&dc);
}

}  // namespace
