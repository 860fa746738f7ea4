// The loading screen: the bar's run over the file opens, "-nols", the pictures
// of the user level and of a listed level, the band and the full frame, the
// fade's brightness, the bar's two colours, and the picture at 50 %.
#include "shell/eLoadingScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/platform/homeButton.h"
#include "foundation/tests/archive_bytes.h"
#include "game/progress/eLevelList.h"
#include "shell/tests/shellTestKit.h"
#include "testsupport/referencePicture.h"
#include "ui/text/tests/textKit.h"

namespace {

using gxtest::Rgba;

using shellTestKit::bmpFile;

// Records the progress of every loading-mode frame.
struct RecordingScreen : eLoadingScreen {
  void drawLoadingBar(eDrawContext* dc, float progress) override {
    drawn.push_back(progress);
    eLoadingScreen::drawLoadingBar(dc, progress);
  }
  std::vector<float> drawn;
};

struct LoadingScreenTest : textKit::TextTest {
  void SetUp() override {
    TextTest::SetUp();
    useDisc();
    const std::u16string texts = u"\xFEFFloading_in_progress,0,\"Loading\"\r\n";
    theLang.free();
    theLang.parseBuffer("texts", reinterpret_cast<const u8*>(texts.data()), u32(texts.size() * 2));
    theLang.sortAndCheck();
    eRef<eBitmap> bar = new eBitmap(8, 8, eBitmap::RGBA8);
    for (u32 k = 0; k < bar->getImageSize(); ++k) bar->pixels[k] = 255;
    writeMedia("misc/powerBars/loading_bar.ebt", saveToMemory(bar.get()));
    writeMedia("levels/loading.bmp", bmpFile(64, 64, [](int x, int y) { return y < 48 ? 0x2040C0u + u32(x) : 0xFF0000u; }));
    screen = new RecordingScreen;
    sink = host::addFrameSink([this](const host::Frame& f) {
      ++flips;
      last.assign(f.rgb, f.rgb + size_t(f.width) * f.height * 3);
      width = f.width, height = f.height;
    });
  }
  void TearDown() override {
    host::removeFrameSink(sink);
    screen = nullptr;
    theLang.free();
    TextTest::TearDown();
  }
  // A pixel of the last presented frame.
  Rgba at(int x, int y) const {
    const u8* p = &last[size_t(y * width + x) * 3];
    return {p[0], p[1], p[2], 255};
  }
  // The virtual 2D frame's y as a pixel row.
  static int row(float y) { return int(y * 480 / 448); }

  eRef<RecordingScreen> screen;
  int sink = 0, flips = 0, width = 0, height = 0;
  std::vector<u8> last;
};

TEST_F(LoadingScreenTest, EveryTenthFileOpenFillsTheBarAndItRunsBackAfterForty) {
  writeMedia("a.txt", {'a'});
  screen->beginLoadingScreen2("user", -1);
  EXPECT_TRUE(screen->_active);
  for (int i = 0; i < 11; ++i) {
    u32 size = 0;
    eFS::freeBuffer(eFS::loadFile("a.txt", size, 0));
  }
  EXPECT_EQ(screen->drawn, (std::vector<float>{0.0f, 1 / 40.0f})) << "the 1st and 11th opens of the disc";
  EXPECT_EQ(flips, 2);
  for (int i = 11; i < 411; ++i) screen->notifyFileOpen();
  ASSERT_EQ(screen->drawn.size(), 42u);
  for (int q = 0; q <= 40; ++q) EXPECT_FLOAT_EQ(screen->drawn[size_t(q)], q / 40.0f) << "open " << 10 * q + 1;
  EXPECT_FLOAT_EQ(screen->drawn[41], 39 / 40.0f) << "the 411th runs back";
  screen->notifyStreamProgress(3, 4);
  EXPECT_FLOAT_EQ(screen->drawn.back(), 0.75f);

  screen->endLoadingScreen2();
  EXPECT_FALSE(screen->_active);
  EXPECT_FALSE(screen->_barMaterial);
  EXPECT_EQ(homeDisabled, 0);
  screen->notifyFileOpen();
  u32 size = 0;
  eFS::freeBuffer(eFS::loadFile("a.txt", size, 0));
  EXPECT_EQ(flips, 43) << "nothing drawn once ended";
}

TEST_F(LoadingScreenTest, BeginsWithinOneFrameSetUpOnceAndEachTakesAHomeLock) {
  screen->beginLoadingScreen(nullptr);
  eMaterial* plain = screen->_plainMaterial.get();
  screen->beginLoadingScreen(nullptr);
  EXPECT_EQ(screen->_plainMaterial.get(), plain) << "the latch was cleared by the first";
  EXPECT_EQ(homeDisabled, 2);
  screen->endLoadingScreen();
  screen->endLoadingScreen();
  EXPECT_EQ(homeDisabled, 0);
}

TEST_F(LoadingScreenTest, NoLoadingScreenTakesAndDrawsNothing) {
  screen->_disabled = true;
  screen->beginLoadingScreen2("user", -1);
  EXPECT_FALSE(screen->_active);
  EXPECT_FALSE(screen->_barMaterial) << "no bar";
  EXPECT_FALSE(screen->_pictureMaterial) << "no picture";
  EXPECT_EQ(homeDisabled, 0) << "no Home-menu lock";
  screen->tickLoadingScreen(0.0f, false, 1.0f, true, false);
  for (int i = 0; i < 30; ++i) screen->notifyFileOpen();
  EXPECT_EQ(flips, 0);
  EXPECT_TRUE(screen->drawn.empty());
  screen->endLoadingScreen2();
  EXPECT_EQ(homeDisabled, 0) << "and gives none back";
}

TEST_F(LoadingScreenTest, UserLevelShowsTheCommonPictureAndTheLoadingText) {
  screen->beginLoadingScreen2("anything", -1);
  ASSERT_TRUE(screen->_pictureMaterial->getMap(0));
  EXPECT_STREQ(*screen->_pictureMaterial->getMap(0)->getTexImage()->name, "levels/loading.bmp");
  EXPECT_EQ(screen->getCurrentLevelName(), eStringW(u"Loading"));
  screen->endLoadingScreen2();

  // A listed level: its own picture and its display name.
  writeMedia("levels/meadow/loading.bmp", bmpFile(16, 16, [](int, int) { return 0xFFFFFFu; }));
  eRef<eLevelDesc> meadow = new eLevelDesc(eString("meadow"));
  meadow->_displayName = eStringW(u"Meadow");
  theGame.getActiveList().add(meadow.get());
  const int index = theGame.getActiveList().length() - 1;
  screen->_mayBegin = true;
  screen->beginLoadingScreen2("meadow", index);
  EXPECT_STREQ(*screen->_pictureMaterial->getMap(0)->getTexImage()->name, "levels/meadow/loading.bmp");
  EXPECT_EQ(screen->getCurrentLevelName(), eStringW(u"Meadow"));
  screen->endLoadingScreen2();
  theGame.getActiveList().removeOrdered(meadow.get());
}

TEST_F(LoadingScreenTest, BandIsRaisedWhileLoadingAndCentredInTheFade) {
  writeMedia("band.bmp", bmpFile(512, 256, [](int, int) { return 0xFF0000u; }));
  eRef<eBitmap> band = eLoadingScreen::loadImage("band.bmp");
  screen->beginLoadingScreen(band.get());
  const float h = ORTHO_W / 2;
  const auto lit = [&](float y) { return at(320, row(y)).r > 200 && at(320, row(y)).g < 50; };
  struct Case {
    float progress;
    float top;
  } cases[] = {{0.5f, ((ORTHO_H - ORTHO_H / 9) - h) / 2}, {-1.0f, (ORTHO_H - h) / 2}};
  for (const Case& c : cases) {
    screen->tickLoadingScreen(c.progress, false, 1.0f, true, false);
    EXPECT_FALSE(lit(c.top - 3)) << c.progress;
    EXPECT_TRUE(lit(c.top + 3)) << c.progress;
    EXPECT_TRUE(lit(c.top + h - 3)) << c.progress;
    EXPECT_FALSE(lit(c.top + h + 3)) << c.progress;
  }
  screen->endLoadingScreen();
}

TEST_F(LoadingScreenTest, OtherPicturesFillTheFrameWithThreeQuartersOfTheTexture) {
  eRef<eBitmap> picture = eLoadingScreen::loadImage("levels/loading.bmp");  // blue above row 48, red below
  screen->beginLoadingScreen(picture.get());
  for (bool full : {false, true}) {
    screen->tickLoadingScreen(-1.0f, false, 1.0f, true, full);
    EXPECT_GT(at(320, 4).b, 150) << full;
    EXPECT_EQ(at(320, 475).r > 200, full) << "the bottom quarter only with the full texture";
  }
  screen->endLoadingScreen();
}

TEST_F(LoadingScreenTest, FadeDrawsThePictureAtTheBrightnessOverItsGrey) {
  writeMedia("white.bmp", bmpFile(16, 16, [](int, int) { return 0xFFFFFFu; }));
  eRef<eBitmap> white = eLoadingScreen::loadImage("white.bmp");
  screen->beginLoadingScreen(white.get());
  for (float b : {1.0f, 0.5f}) {
    screen->tickLoadingScreen(-1.0f, false, b, false, false);
    EXPECT_NEAR(at(320, 240).g, 255 * b, 3) << b;
  }
  screen->_fadeShowsPicture = false;
  screen->tickLoadingScreen(-1.0f, false, 0.25f, false, false);
  EXPECT_NEAR(at(320, 240).g, 64, 3) << "the grey alone";
  screen->endLoadingScreen();
}

TEST_F(LoadingScreenTest, BarIsWhiteForTheProgressShareAndBlackOverTheRest) {
  screen->beginLoadingScreen2("user", -1);
  const int y = row(ORTHO_H - 17.5f);
  const int left = int(31 * 640 / ORTHO_W), right = int((ORTHO_W - 31) * 640 / ORTHO_W);
  struct Case {
    float progress;
    bool leftWhite, rightWhite;
  } cases[] = {{1.0f, true, true}, {0.0f, false, false}, {0.5f, true, false}};
  for (const Case& c : cases) {
    screen->tickLoadingScreen(c.progress, false, 1.0f, true, false);
    EXPECT_EQ(at(left, y).r > 200, c.leftWhite) << c.progress;
    EXPECT_EQ(at(right, y).r > 200, c.rightWhite) << c.progress;
    EXPECT_LT(at(right, row(ORTHO_H - 12)).r, 50) << "nothing below the bar";
  }
  screen->endLoadingScreen2();
}

// The usual picture, a band, with the name below it and the bar half full.
TEST_F(LoadingScreenTest, LoadingScreenAtHalfMatchesItsReferencePicture) {
  writeMedia("levels/loading.bmp", bmpFile(512, 256, [](int x, int y) { return u32(x / 2) << 16 | u32(y) << 8 | 0x60u; }));
  screen->beginLoadingScreen2("user", -1);
  screen->tickLoadingScreen(0.5f, false, 1.0f, true, false);
  screen->endLoadingScreen2();
  ASSERT_EQ(width, 640);
  EXPECT_TRUE(testsupport::matchesReference(last, width, height, "shell/tests/pictures/loading_half.png"));
}

TEST(LoadingScreenType, RegisteredUnderItsIdentifierAndNotListed) {
  const eTypeInfo* t = eTypeInfo::getTypeInfoByName("eLoadingScreen");
  ASSERT_TRUE(t);
  EXPECT_EQ(eLoadingScreen_ClassID, 0x7060220u);
  eRef<eLoadingScreen> s = static_cast<eLoadingScreen*>(t->newObject());
  EXPECT_EQ(s->getObjectIndex(), eRefCounter::kNotListed);
  EXPECT_TRUE(s->_mayBegin);
  EXPECT_TRUE(s->_fadeShowsPicture);
}

}  // namespace
