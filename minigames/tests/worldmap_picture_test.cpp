// The world map's drawing: the flip's opening and closing with the choice
// applied half-way, the content's fade-in, the timers the drawing advances;
// and pictures of the world board (clouds, carriages), a flip, the level
// board with a preview, the two-remote message and the multiplayer strip
// against stored references.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/tests/worldmapKit.h"
#include "sdk/gx/gx.h"
#include "sdk/thp/thpwriter.h"
#include "testsupport/referencePicture.h"
#include "ui/text/eFont.h"

namespace {

struct WorldMapPictureTest : worldmapKit::MapTest {
  void SetUp() override {
    MapTest::SetUp();
    theFont->upload();
  }
  // One drawn frame of the map alone, after `step` frames, as RGB rows.
  std::vector<u8> frame(float time = 40.0f) {
    clear();
    dc.time = time;
    GXSetCullMode(GX_CULL_NONE);
    map->draw(&dc);
    std::vector<u8> rgb;
    for (const gxtest::Rgba& px : picture()) rgb.insert(rgb.end(), {px.r, px.g, px.b});
    return rgb;
  }
  bool matches(const std::vector<u8>& rgb, const char* name) {
    return testsupport::matchesReference(rgb, 640, 480, std::string("minigames/tests/pictures/") + name);
  }
};

// A choice with the board open: it closes by 7.5 (the choice applied there),
// is open again by 0 and settles by -15; the content fades in from 0 to -5.
TEST_F(WorldMapPictureTest, FlipClosesAtHalfTimeAndAppliesTheChoice) {
  levelList();
  open("1");
  begin();
  map->selectionTimer = -15, map->boardOpenPrev = 1;
  frame();
  map->pendingItem = 1;
  map->selectionTimer = 15;
  float least = 1, leastAt = 0;
  std::vector<std::pair<float, float>> trace;  // timer before the draw, opening after
  while (map->selectionTimer > -15) {
    const float t = map->selectionTimer;
    const int world = map->selectedWorld;
    map->draw(&dc);
    trace.push_back({t, map->boardOpen});
    if (map->boardOpen < least) least = map->boardOpen, leastAt = t;
    EXPECT_EQ(t > 7.5f ? world : map->selectedWorld, t > 7.5f ? 0 : 1) << "the choice at " << t;
  }
  EXPECT_LT(least, 0.1f);
  EXPECT_NEAR(leastAt, 7.0f, 1.5f) << "closed near half time (smoothed)";
  for (const auto& [t, open] : trace)
    EXPECT_TRUE(t > -2 || open > 0.85f) << "open again at " << t;
  EXPECT_EQ(map->pendingItem, -1);
  EXPECT_FLOAT_EQ(map->selectionTimer, -15);
  // The content's fade: the buttons' transparency follows it.
  const struct {
    float timer, alpha;
  } fades[] = {{-1, 0.2f}, {-2.5f, 0.5f}, {-5, 1}, {-15, 1}};
  map->selectedWorld = 0;  // the introduction: the camera button shows
  for (const auto& f : fades) {
    map->step = 0.0f;  // the timer stays where it is set
    map->selectionTimer = f.timer;
    map->draw(&dc);
    EXPECT_NEAR(map->cameraButton->transparency, f.alpha, 1e-4f) << f.timer;
  }
}

TEST_F(WorldMapPictureTest, DrawingAdvancesCarriagesScrollsAndHovers) {
  levelList();
  open("1");
  begin();
  map->step = 2;
  eScrollInfo& s = map->worldScroll;
  s.first = 1, s.scrollSteps = 10, s.y = 0;
  at(s.x + 64, ORTHO_H - 10);  // on the down arrow
  map->draw(&dc);
  EXPECT_FLOAT_EQ(map->carriageTime1, 2);
  EXPECT_FLOAT_EQ(map->carriageTime2, 2.3f);
  EXPECT_EQ(s.scrollSteps, 8);
  EXPECT_FLOAT_EQ(s.downHover, 0.5f) << "two steps of a quarter";
  map->moviePlaying = true;
  map->draw(&dc);
  EXPECT_FLOAT_EQ(s.downHover, 0.5f) << "kept while a film plays";
  map->moviePlaying = false;
}

// The introduction's frame of the count-down takes the world strip's first
// item over, and the next draw sets it opaque as it does every item.
TEST_F(WorldMapPictureTest, TheIntroductionsFrameTakesTheFirstItemAndTurnsOpaque) {
  levelList();
  open("11");
  begin();
  map->selectedWorld = 1;  // the board shows the first world, not the introduction
  map->draw(&dc);
  eMaterial* intro = map->worldScroll.items[0].get();
  bool ofTheCountdown = false;
  for (const eRef<eMaterial>& f : map->countdownIfl->frames) ofTheCountdown |= f.get() == intro;
  EXPECT_TRUE(ofTheCountdown);
  intro->setTranspMode(eMaterial::TM_BLEND);
  map->draw(&dc);
  EXPECT_EQ(intro->getTranspMode(), eMaterial::TM_OPAQUE);
}

TEST_F(WorldMapPictureTest, WorldBoardMatchesItsPicture) {
  levelList();
  open("1111111111");
  begin();
  map->selectedWorld = 1;
  map->selectionTimer = -15, map->boardOpenPrev = 1;
  map->carriageTime1 = 60, map->carriageTime2 = 40;
  at(map->worldScroll.x + 64, 200);
  EXPECT_TRUE(matches(frame(), "worldmap_worlds.png"));
  // Half-way through a flip.
  map->pendingItem = 2;
  map->selectionTimer = 9, map->boardOpenPrev = 0.3f;
  EXPECT_TRUE(matches(frame(), "worldmap_flip.png"));
}

TEST_F(WorldMapPictureTest, LevelBoardWithAPreviewMatchesItsPicture) {
  levelList();
  open("1111111111");
  theGame._lastVisitedLevel = 4;
  begin();
  map->selectionTimer = -15, map->boardOpenPrev = 1;
  map->animTime = 1;  // the preview's second frame
  EXPECT_TRUE(matches(frame(), "worldmap_levels.png"));
}

// Level 3's film on the board, a few frames in, the camera up.
TEST_F(WorldMapPictureTest, FilmOnTheBoardMatchesItsPicture) {
  const std::vector<u8> film = thpWriteTestMovie(160, 128, 8, 1, 30000);
  writeDiscFile("movies/new/03.thp", film.data(), film.size());
  levelList();
  open("111");
  theGame._lastVisitedLevel = 3;
  begin();
  map->selectionTimer = -15, map->boardOpenPrev = 1;
  frame();
  listener->take();
  click(map->cameraButton);
  for (int i = 0; i < 8; ++i) update();
  EXPECT_EQ(listener->take(), "movieStarted");
  frame();
  EXPECT_TRUE(matches(frame(), "worldmap_film.png"));
  EXPECT_FALSE(map->movieEnded);
}

TEST_F(WorldMapPictureTest, MultiplayerStripAndTwoRemoteMessageMatchTheirPictures) {
  mpMap(2);
  map->selectionTimer = -15, map->boardOpenPrev = 1;
  map->selectedLevel = 1;
  frame();
  EXPECT_TRUE(matches(frame(), "worldmap_mp.png"));
  remote(1, true);
  map->showMPPadWarnigMessage();
  EXPECT_TRUE(matches(frame(), "worldmap_two_remotes.png"));
}

}  // namespace
