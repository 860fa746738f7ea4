// The disc error box: made before the fonts exist, its frames and flips, the
// line cap, the languages, the small loading label, and the box the drive
// poll shows while the cover is open during a load.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/eDrawContext.h"
#include "foundation/eFS.h"
#include "foundation/eFSRaw.h"
#include "foundation/eLang.h"
#include "foundation/platform/homeButton.h"
#include "sound/eMusicManager.h"
#include "testsupport/referencePicture.h"
#include "ui/text/errorBox.h"
#include "ui/text/tests/textKit.h"

namespace {

using gxtest::Rgba;

bool isLit(Rgba p) { return p.r > 100; }

struct ErrorBoxTest : textKit::TextTest {
  void SetUp() override {
    TextTest::SetUp();
    sink = host::addFrameSink([this](const host::Frame& f) {
      ++flips;
      last.assign(f.rgb, f.rgb + size_t(f.width) * f.height * 3);
      width = f.width, height = f.height;
    });
  }
  void TearDown() override {
    host::removeFrameSink(sink);
    theLang.setLangID("en");
    TextTest::TearDown();
  }
  int sink = 0;
  int flips = 0;
  std::vector<u8> last;
  int width = 0, height = 0;
};

TEST_F(ErrorBoxTest, ShownBeforeAnythingExistsWithOneFrameLeftToTheCaller) {
  releaseTheFonts();
  eDrawContext::_Current = nullptr;  // before the application made its context
  errorBox(EB_COVER_OPEN, 1, 1.0f, 240.0f);
  eDrawContext::_Current = &dc;
  EXPECT_TRUE(theFont) << "the box made the default fonts";
  EXPECT_EQ(flips, 0) << "one frame: the caller's swap shows it";
  EXPECT_GT(count(0, 150, 640, 330, isLit), 200) << "lines around y 240";
  EXPECT_EQ(count(0, 0, 640, 100, isLit), 0);
  EXPECT_EQ(homeDisabled, 0) << "the Home menu is allowed again";
  EXPECT_FALSE(theMusicManager.musicMuted) << "the music is back as it was";
  errorBox(eStringW(u"x"), 3, 1.0f, 240.0f, false);
  EXPECT_EQ(flips, 3);
}

TEST_F(ErrorBoxTest, AtMostTwentyLinesCentredAroundTheHeight) {
  eStringW text;
  for (int i = 0; i < 30; ++i) text += u"i|";
  frame2D(theFont);
  const u64 before = triangles();
  drawText(&dc, theFont, text, 1.0f, 240.0f);
  EXPECT_EQ(triangles() - before, 2u * 20u);
  // Three lines: the first top 50 above y, so the middle line starts at y.
  clear();
  frame2D(theFont);
  drawText(&dc, theFont, eStringW(u"H|H|H"), 1.0f, 240.0f);
  const auto row = [](float y) { return int(y * 480 / 448); };
  EXPECT_GT(count(250, row(190), 390, row(225), isLit), 10);
  EXPECT_GT(count(250, row(240), 390, row(275), isLit), 10);
  EXPECT_EQ(count(0, 0, 640, row(185), isLit), 0);
}

TEST(ErrorBoxLanguages, EachIdHasItsTableAndAnyOtherIsEnglish) {
  const struct {
    const char* id;
    int index;
    const char16_t* const* table;
  } cases[] = {{"en", 0, Messages_EN}, {"pl", 0, Messages_EN}, {"fr", 1, Messages_FR}, {"de", 2, Messages_DE},
               {"it", 3, Messages_IT}, {"es", 4, Messages_ES}, {"nl", 5, Messages_NL}, {"", 0, Messages_EN}};
  for (const auto& c : cases) {
    theLang.setLangID(c.id);
    EXPECT_EQ(findLangID(), c.index) << c.id;
    for (int m = 0; m < kErrorBoxMessages; ++m) {
      ASSERT_NE(c.table[m], nullptr) << c.id << " " << m;  // a table one text short
      EXPECT_EQ(errorBoxMessage(ErrorBoxEnum(m)), c.table[m]) << c.id << " " << m;
    }
    EXPECT_EQ(std::u16string(c.table[EB_NO_DISC]), std::u16string(c.table[EB_WRONG_DISC]));
  }
  EXPECT_EQ(Messages_FR[EB_COVER_OPEN], Messages_EN[EB_COVER_OPEN]);
  theLang.setLangID("en");
}

TEST_F(ErrorBoxTest, LoadingIsDrawnSmallAt400_400) {
  errorBox(EB_LOADING, 1, 1.0f, 240.0f);
  const int corner = int(400 * 480 / 448.0f);
  EXPECT_GT(count(corner, corner, 640, 480, isLit), 50);
  EXPECT_EQ(count(0, 0, 640, corner - 2, isLit), 0);
  EXPECT_EQ(count(0, 0, corner - 2, 480, isLit), 0);
}

TEST_F(ErrorBoxTest, TheCoverOpenedDuringALoadShowsItsBoxUntilItCloses) {
  useDisc();
  tmp.write("disc/media/levels/town.ar", std::string(300, 'x'));
  host::dvd::refresh();
  theLang.setLangID("de");
  host::dvd::script({{DVD_STATE_COVER_OPEN, 2}});
  u32 size = 0;
  void* data = eFS::loadFile("levels/town.ar", size, 0);
  EXPECT_EQ(size, 300u);
  eFS::freeBuffer(data);
  EXPECT_EQ(flips % 10, 0);
  EXPECT_GE(flips, 20) << "ten frames for each poll that found the cover open";
  ASSERT_EQ(width, 640);
  EXPECT_TRUE(testsupport::matchesReference(last, width, height, "ui/text/tests/pictures/cover_open.png"));
}

}  // namespace
