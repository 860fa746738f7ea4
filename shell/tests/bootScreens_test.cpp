// The boot screens: the skip rules of a full-screen picture (A let go first,
// the least time, +) in seconds on 60 and 50 Hz, the wrist-strap sequence and
// its early end, the stored picture of a strap page, the logo movies, legal
// text and intro by language, and the title screen's pulse.
#include "shell/bootScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eLang.h"
#include "foundation/platform/homeButton.h"
#include "fx/effects/eFSSprite.h"
#include "sdk/thp/thpwriter.h"
#include "shell/bootPictures.h"
#include "shell/eLoadingScreen.h"
#include "shell/movie.h"
#include "sound/eMusicDriver.h"
#include "shell/tests/shellTestKit.h"
#include "testsupport/referencePicture.h"
#include "ui/text/tests/textKit.h"

namespace {

using bootPictures::bmpBytes;

// A grey picture size x size: the frames tell the pictures apart by their size.
std::vector<u8> sizedPicture(int size) {
  return shellTestKit::bmpFile(size, size, [](int, int) { return 0x808080u; });
}

// The loading screen, the disc and the remotes. Every presented frame is
// recorded: the grey of its centre (the brightness while the pictures are not
// drawn), and the size of the picture the loading screen holds (0 for none).
struct BootScreensTest : textKit::TextTest {
  struct Shown {
    int picture;
    int grey;
  };
  void SetUp() override {
    TextTest::SetUp();
    useDisc();
    theLang.setLangID("en");
    writeMedia("music/wii/empty.raw", std::vector<u8>(eMusicDriver::kBlockBytes, 0));
    screen = new eLoadingScreen;
    sink = host::addFrameSink([this](const host::Frame& f) {
      const eMaterial* m = screen->_active ? screen->_pictureMaterial.get() : nullptr;
      const eTexture* t = m && m->getNumMaps() > 0 ? m->getMap(0) : nullptr;
      const u8* centre = &f.rgb[(size_t(f.height / 2) * f.width + size_t(f.width / 2)) * 3];
      frames.push_back({t && t->getTexImage() ? t->getTexImage()->width : 0, centre[1]});
      if (int(frames.size()) == keepFrame) kept.assign(f.rgb, f.rgb + size_t(f.width) * f.height * 3), w = f.width, h = f.height;
    });
  }
  void TearDown() override {
    host::removeFrameSink(sink);
    screen = nullptr;
    theMusicDriver.release();
    isNTSC = true;
    theLang.setLangID("en");
    theLang.free();
    TextTest::TearDown();
  }
  // The remotes from a script whose frames count from now.
  static void input(const std::string& lines) { host::settings().inputScript = shellTestKit::scriptFromNow(lines); }
  // The fully lit stretches in order: the picture's size and the frames.
  std::vector<std::pair<int, int>> holds() const {
    std::vector<std::pair<int, int>> out;
    bool lit = false;
    for (const Shown& s : frames) {
      if (s.grey < 250 || !s.picture) {
        lit = false;
        continue;
      }
      if (!lit) out.push_back({s.picture, 0});
      lit = true;
      ++out.back().second;
    }
    return out;
  }
  float seconds() const { return float(frames.size()) / (isNTSC ? 60.0f : 50.0f); }

  eRef<eLoadingScreen> screen;
  int sink = 0, keepFrame = -1, w = 0, h = 0;
  std::vector<Shown> frames;
  std::vector<u8> kept;
};

TEST_F(BootScreensTest, APictureSkipsOnlyAfterItsLeastTimeOnAFreshAOrPlusTheSameSecondsAt50Hz) {
  struct Case {
    const char* name;
    const char* script;
    bool skipped;
    float seconds;  // the time shown; negative: until the frame of the last line
  };
  const Case cases[] = {
      {"A held from before, never let go", "frame 0 press a\n", false, 6.2f},
      {"A held from before, let go, pressed early", "frame 0 press a\nframe 10 release a\nframe 30 press a\n", true, 1.75f},
      {"A let go and pressed after the least time", "frame 0 press a\nframe 10 release a\nframe 120 press a\n", true, -120},
      {"+ held from the start", "frame 0 press plus\n", true, 1.75f},
  };
  for (bool ntsc : {true, false}) {
    isNTSC = ntsc;
    host::settings().tvFormat = ntsc ? 0 : 1;
    for (const Case& c : cases) {
      input(c.script);
      eInputManager::update();
      frames.clear();
      const bool skipped = showFullscreenBitmap(*screen, nullptr, 0.5f, 5.5f, 0.2f, 1.75f, true);
      const float expected = c.seconds < 0 ? -c.seconds / (ntsc ? 60.0f : 50.0f) : c.seconds;
      EXPECT_EQ(skipped, c.skipped) << c.name << (ntsc ? " at 60 Hz" : " at 50 Hz");
      EXPECT_NEAR(seconds(), expected, 0.05f) << c.name << (ntsc ? " at 60 Hz" : " at 50 Hz");
    }
  }
  EXPECT_EQ(homeDisabled, 0);
  EXPECT_FALSE(screen->_active);
  EXPECT_TRUE(screen->_mayBegin);
  EXPECT_FALSE(theFSSprite.suppressed) << "the sprite draws again afterwards";
}

TEST_F(BootScreensTest, TheStrapPagesRunABABThenTheLicenceAndASkippedFirstPageJumpsToTheLicence) {
  const int pageA = 8, pageB = 16, licence = 32;
  writeMedia("menu/TRC/strapon/strapAen.bmp", sizedPicture(pageA));
  writeMedia("menu/TRC/strapon/strapBen.bmp", sizedPicture(pageB));
  writeMedia("menu/TRC/licneceByNintendo.bmp", sizedPicture(licence));
  screen->_fadeShowsPicture = false;  // the brightness alone, quicker to draw
  input("");
  showWristStrapOnMessages(*screen);
  // The holds of 5.5 s, 5 s, 5 s, 5 s and 2.1 s.
  const std::vector<std::pair<int, int>> held = holds();
  ASSERT_EQ(held.size(), 5u);
  const int order[] = {pageA, pageB, pageA, pageB, licence};
  const float hold[] = {5.5f, 5.0f, 5.0f, 5.0f, 2.1f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(held[size_t(i)].first, order[i]) << i;
    EXPECT_NEAR(held[size_t(i)].second / 60.0f, hold[i], 0.05f) << i;
  }
  EXPECT_NEAR(seconds(), 6.2f + 5.45f * 2 + 5.75f + 3.1f, 0.1f);
  EXPECT_EQ(homeDisabled, 0);
  EXPECT_FALSE(theMusicDriver.isPlaying()) << "the silent stream stops";
  EXPECT_EQ(theMusicDriver.getNumSongs(), 0) << "and goes";

  // + held: page A goes after 1.75 s, then the licence after 2.1 s.
  frames.clear();
  input("frame 0 press plus\n");
  showWristStrapOnMessages(*screen);
  for (const Shown& s : frames) EXPECT_NE(s.picture, pageB);
  EXPECT_EQ(frames.back().picture, licence);
  EXPECT_NEAR(seconds(), 1.75f + 2.1f, 0.05f);
}

TEST_F(BootScreensTest, TheDiscsStrapPageLooksAsStored) {
  for (const bootPictures::Picture& p : bootPictures::all()) writeMedia(p.path, bmpBytes(*p.bitmap));
  input("");
  keepFrame = 2;  // held, at full brightness
  showFullscreenBitmap(*screen, eLoadingScreen::loadImage(strapPagePath('A', "de")), 0.0f, 0.05f, 0.0f, 0.0f, true);
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(testsupport::matchesReference(kept, w, h, "shell/tests/pictures/strapPageA_de.png"));
}

TEST_F(BootScreensTest, MissingPicturesAreReportedAndTheirTimeStillPasses) {
  input("frame 0 press plus\n");
  testing::internal::CaptureStdout();
  showWristStrapOnMessages(*screen);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("boot picture 'menu//TRC//strapon//strapAen.bmp' not found"), std::string::npos) << said;
  EXPECT_NEAR(seconds(), 1.75f + 2.1f, 0.05f);
}

TEST_F(BootScreensTest, TheDemoPlaysTheLogosTheLegalTextAndTheIntroOfTheLanguage) {
  for (const char* m : {"misc/legal/logo_zelvo", "misc/legal/logo_vorp", "misc/legal/logo_pratu", "movies/gameIntro",
                        "movies/gameIntroFR"})
    writeMedia(std::string(m) + ".thp", thpWriteTestMovie(64, 48, 4, 1));
  const int en = 8, fr = 16;
  writeMedia("misc/legal/dorvo_legal_lines_en.bmp", sizedPicture(en));
  writeMedia("misc/legal/dorvo_legal_lines_fr.bmp", sizedPicture(fr));
  screen->_fadeShowsPicture = false;

  testing::internal::CaptureStdout();
  prepareDemo(*screen, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("playVideo"), std::string::npos);
  EXPECT_TRUE(frames.empty()) << "without the boot screens nothing shows";

  struct Case {
    const char* lang;
    const char* intro;
    int legal;
  };
  for (const Case& c : {Case{"fr", "movies/gameIntroFR.thp", fr}, Case{"de", "movies/gameIntro.thp", en}}) {
    theLang.setLangID(c.lang);
    frames.clear();
    input("");
    testing::internal::CaptureStdout();
    prepareDemo(*screen, true);
    const std::string said = testing::internal::GetCapturedStdout();
    std::size_t at = 0;
    const std::vector<std::string> movies = {"misc/legal/logo_zelvo.thp", "misc/legal/logo_vorp.thp",
                                             "misc/legal/logo_pratu.thp", c.intro};
    for (const std::string& m : movies) {
      at = said.find("playVideo(" + m + ")", at);
      EXPECT_NE(at, std::string::npos) << c.lang << " " << m << "\n" << said;
    }
    const std::vector<std::pair<int, int>> held = holds();
    ASSERT_EQ(held.size(), 1u) << c.lang;
    EXPECT_EQ(held[0].first, c.legal) << c.lang;
    EXPECT_NEAR(held[0].second / 60.0f, 3.0f, 0.05f) << c.lang;
    EXPECT_EQ(homeDisabled, 0);
    EXPECT_EQ(theMusicDriver.getNumSongs(), 0);
  }
}

TEST_F(BootScreensTest, TheTitleLinePulsesWithAPeriodOfTwoSeconds) {
  const std::u16string texts = u"\xFEFF" u"additional_naci\u015Bnij_przycisk_start,0,\"PRESS START\"\r\n";
  theLang.free();
  theLang.parseBuffer("texts", reinterpret_cast<const u8*>(texts.data()), u32(texts.size() * 2));
  theLang.sortAndCheck();
  eRef<eBitmap> grey = new eBitmap(8, 8, eBitmap::RGBA8);
  for (u32 k = 0; k < grey->getImageSize(); ++k) grey->pixels[k] = (k % 4 == 3) ? 255 : 64;
  eRef<eMaterial> title = new eMaterial(new eTexture(grey.get()));
  title->setTwoSided(true);
  title->upload();
  // Bright pixels of the line's band at a time.
  auto bright = [&](float seconds) {
    gleClear3f(0, 0, 0);
    drawPimbraxTitleScreen(&dc, title, seconds);
    return count(0, int((ORTHO_H - 80) * 480 / 448), 640, int((ORTHO_H - 40) * 480 / 448),
                 [](const gxtest::Rgba& p) { return p.r > 200; });
  };
  const int lit = bright(0.5f), dark = bright(1.5f), again = bright(2.5f);
  EXPECT_GT(lit, 100);
  EXPECT_EQ(dark, 0) << "opacity 0 at 1.5 s";
  EXPECT_EQ(again, lit);
  EXPECT_GT(count(0, 0, 640, 100, [](const gxtest::Rgba& p) { return p.r > 40 && p.r < 90; }), 60000)
      << "the title picture over the frame";
}

}  // namespace
