#include <cstring>
#include <optional>

#include "foundation/eFS.h"
#include "foundation/platform/mainLoop.h"
#include "foundation/platform/tests/platformFixture.h"
#include "sdk/dvd/dvd.h"
#include "sdk/gx/gxhost.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/sc/sc.h"

namespace {

struct Ended {
  host::ProgramEnd how;
};

// A disc with the menu's files, each holding its own name.
struct HomeMenuTest : DisplayTest {
  TempDir tmp;
  PlainLoop app;

  void SetUp() override {
    DisplayTest::SetUp();
    host::settings().discDir = (tmp.path / "disc").string();
    for (const char* name : {"homeBtn.arc", "homeBtn_ENG.arc", "homeBtn_GER.arc", "homeBtn_FRA.arc", "homeBtn_SPA.arc",
                             "homeBtn_ITA.arc", "homeBtn_NED.arc", "SpeakerSe.arc", "home_nosave.csv", "config.txt",
                             "HomeButtonSe.brsar"})
      tmp.write(std::string("disc/media/misc/homemenu/") + name, name);
    host::dvd::refresh();
    eFS::setLocalCommonPath("media/");
    host::setEndHandler([](host::ProgramEnd how, int) { throw Ended{how}; });
  }
  void TearDown() override {
    shutdownHomeMenu();
    DisplayTest::TearDown();
  }

  // Runs up to n frames of main's loop; the program end they led to, if any.
  std::optional<host::ProgramEnd> frames(int n) {
    try {
      for (int i = 0; i < n; ++i) mainLoopFrame(app);
    } catch (const Ended& e) {
      return e.how;
    }
    return std::nullopt;
  }
};

TEST_F(HomeMenuTest, ResourcesByConsoleLanguage) {
  const struct {
    int language;
    const char* layout;
    int region;
  } cases[] = {
      {SC_LANG_JAPANESE, "homeBtn.arc", SC_LANG_JAPANESE},
      {SC_LANG_ENGLISH, "homeBtn_ENG.arc", SC_LANG_ENGLISH},
      {SC_LANG_DUTCH, "homeBtn_NED.arc", SC_LANG_DUTCH},
      {SC_LANG_KOREAN, "homeBtn_ENG.arc", SC_LANG_ENGLISH},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.layout);
    host::settings().language = c.language;
    initHomeButton();
    EXPECT_EQ(std::memcmp(HBMInfo.layoutBuf, c.layout, std::strlen(c.layout)), 0);
    EXPECT_EQ(HBMInfo.region, c.region);
    EXPECT_EQ(std::memcmp(HBMInfo.configBuf, "config.txt", 10), 0);
    EXPECT_EQ(HBMInfo.configBufSize, 10u);
    EXPECT_EQ(std::memcmp(soundData, "HomeButtonSe.brsar", 18), 0);
    EXPECT_EQ(HBMInfo.memSize, kHomeMenuMemSize);
    EXPECT_NE(soundBuf, nullptr);
    EXPECT_EQ(conData.wiiCon[3].use_devtype, 0u);
    shutdownHomeMenu();
  }
}

TEST_F(HomeMenuTest, HomeOpensTheMenuAndBReturnsToTheGame) {
  initHomeButton();
  useScript("frame 0 connect\nframe 3 press home\nframe 4 release home\nframe 6 press b\n");
  eInputManager::setVibration(1, 0, 0, 5);
  frames(2);  // the loop reads the remotes from frame 1
  EXPECT_TRUE(host::input::outputs(0).rumble);
  EXPECT_FALSE(isHomeMenuActive());
  frames(1);
  EXPECT_TRUE(isHomeMenuActive()) << "Home opens it";
  EXPECT_TRUE(hbmHostCreated());
  frames(1);
  EXPECT_FALSE(host::input::outputs(0).rumble) << "the first menu frame stops rumble";
  EXPECT_EQ(frames(3), std::nullopt);
  EXPECT_FALSE(isHomeMenuActive()) << "B goes back";
  EXPECT_FALSE(hbmHostCreated());
  EXPECT_EQ(egcn_reset::_restartDemand, egcn_reset::NONE);
}

// A choice made with the pointer or the cross key becomes a request that the
// same frame's swap acts on.
TEST_F(HomeMenuTest, ChoicesBecomeRequests) {
  auto at = [](int btn) {
    const KPADVec2 p = hbmHostButtonPointer(btn);
    return " pointer " + std::to_string(p.x) + " " + std::to_string(p.y);
  };
  const struct {
    std::string operate;
    host::ProgramEnd end;
  } cases[] = {
      {"frame 4 release home" + at(1) + "\nframe 6 press a\n", host::ProgramEnd::ReturnToMenu},
      {"frame 4 release home" + at(2) + "\nframe 6 press a\n", host::ProgramEnd::Restart},
      {"frame 4 release home press down\nframe 5 release down\nframe 6 press down\nframe 7 press a\n",
       host::ProgramEnd::Restart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operate);
    SetUp();
    initHomeButton();
    useScript("frame 0 connect\nframe 3 press home\n" + c.operate);
    testing::internal::CaptureStdout();
    EXPECT_EQ(frames(12), c.end);
    testing::internal::GetCapturedStdout();
    shutdownHomeMenu();
  }
}

TEST_F(HomeMenuTest, ForbiddenMenuFlashesTheIcon) {
  initHomeButtonIcon();
  initHomeButton();
  disableHomeMenu();
  useScript("frame 0 connect\nframe 3 press home\nframe 4 release home\nframe 40 press home\n");
  frames(4);
  EXPECT_FALSE(isHomeMenuActive());
  ASSERT_TRUE(homeVisible);
  const u64 start = timerStartTime;
  frames(40);
  EXPECT_EQ(timerStartTime, start) << "a press during the flash does not restart it";
  // Its callers draw it in the 2D frame, culling off.
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  gleSetupOrthoProjection(0, ORTHO_H, 0, ORTHO_W, -1, 1);
  GXSetCullMode(GX_CULL_NONE);
  showHomeBtnIcon(100, 100);
  EXPECT_TRUE(homeVisible);
  // The 50-unit icon at (100, 100) of the 2D frame: its blue disc left of the house.
  const GXColor disc = gxHostEfbPixel(116, 133);
  EXPECT_GT(disc.b, disc.r + 100) << int(disc.r) << " " << int(disc.g) << " " << int(disc.b);
  frames(60);
  showHomeBtnIcon(100, 100);
  EXPECT_FALSE(homeVisible) << "gone after 1.5 s";
  enableHomeMenu();
  EXPECT_EQ(homeDisabled, 0);
}

TEST(HomeIcon, FadesInHoldsAndFadesOut) {
  const std::pair<float, float> cases[] = {{0.0f, 0.0f},   {0.125f, 0.5f}, {1.0f, 1.0f},
                                           {1.375f, 0.5f}, {1.5f, 0.0f},   {3.0f, 0.0f}};
  for (auto [t, v] : cases) EXPECT_FLOAT_EQ(calcFadeVal(t), v) << t;
}

}  // namespace
