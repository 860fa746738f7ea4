// The game's loading screen: the scene drawn from the shared seed at every
// bar load, every picture loaded and freed, no level picture or name, the
// French logo, and the five scenes against stored pictures (the safe's and
// the dynamite's on both sides of the 0.9 mark).
#include "minigames/flow/eDorvoLoadingScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eLang.h"
#include "foundation/eRnd.h"
#include "minigames/tests/flowSceneKit.h"
#include "sdk/host/host.h"
#include "testsupport/referencePicture.h"

namespace {

struct DorvoLoadingScreenTest : flowSceneKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    screen = new eDorvoLoadingScreen;
    sink = host::addFrameSink([this](const host::Frame& f) {
      last.assign(f.rgb, f.rgb + size_t(f.width) * f.height * 3);
      width = f.width, height = f.height;
    });
  }
  void TearDown() override {
    host::removeFrameSink(sink);
    screen = nullptr;
    theLang.setLangID("en");
    SceneTest::TearDown();
  }
  // The pictures of the screen, in loading order (image lists as their first frame).
  std::vector<eMaterial*> pictures() const {
    const eDorvoLoadingScreen& s = *screen;
    auto first = [](const eRef<eIfl>& l) { return l && l->frames.length() ? l->frames[0].get() : nullptr; };
    return {s.logo,         s.logoFR,        s.cactus, s.cactusSmall, s.ground,   s.hill,
            first(s.horseAnim), s.safeFigures, s.safeDynamite, s.safeFuse, s.safeFuseSpark, s.safe,
            s.wagon,        s.rails,         first(s.trainAnim), s.gun, s.bullet, s.boomLogo,
            s.blastDynamite, s.blastFuse,    s.explosion, s.boomStar};
  }
  // One frame of the load at the progress, with the scene given.
  void frameAt(int variant, float progress) {
    screen->beginLoadingScreen2("meadow", 0);
    screen->variant = variant;
    screen->tickLoadingScreen(progress, false, 1.0f, true, false);
    screen->endLoadingScreen2();
    screen->_mayBegin = true;
  }
  struct Rgb {
    int r, g, b;
  };
  Rgb at(float x, float y) const {
    const int px = int(x * 640 / ORTHO_W), py = int(y * 480 / ORTHO_H);
    const u8* p = &last[size_t(py * width + px) * 3];
    return {p[0], p[1], p[2]};
  }

  eRef<eDorvoLoadingScreen> screen;
  int sink = 0, width = 0, height = 0;
  std::vector<u8> last;
};

TEST_F(DorvoLoadingScreenTest, EachBarLoadDrawsTheSceneFromTheSharedSeed) {
  const u32 seeds[] = {0, 18, 0x12345678, 0x80000000u, 0xFFFFFFFFu, 777};
  for (u32 seed : seeds) {
    eRnd::randomSeed = seed;
    const u32 next = seed * 214013u + 2531011u;
    const int expected = std::min(int(double(next) / 4294967296.0 * 5), 4);
    screen->loadLoadingBar();
    EXPECT_EQ(eRnd::randomSeed, next) << "one draw for seed " << seed;
    EXPECT_EQ(screen->variant, expected) << "seed " << seed;
    for (eMaterial* m : pictures()) EXPECT_TRUE(m) << "every picture, whatever the scene";
    screen->freeLoadingBar();
    for (eMaterial* m : pictures()) EXPECT_FALSE(m);
    EXPECT_FALSE(screen->horseAnim);
    EXPECT_FALSE(screen->trainAnim);
  }
  // Over a run of loads every scene comes up.
  bool seen[5] = {};
  for (int i = 0; i < 60; ++i) {
    screen->loadLoadingBar();
    seen[screen->variant] = true;
  }
  for (int v = 0; v < 5; ++v) EXPECT_TRUE(seen[v]) << v;
  EXPECT_EQ(screen->horseAnim->frames.length(), 4);
  EXPECT_TRUE(screen->safeFuse->getMap(0)->getUWrap() == eTexture::WRAP_REPEAT);
  EXPECT_TRUE(screen->safe->getMap(0)->getUWrap() == eTexture::WRAP_CLAMP);
  EXPECT_EQ(screen->logo->getTranspMode(), eMaterial::TM_OPAQUE);
  EXPECT_EQ(screen->cactus->getTranspMode(), eMaterial::TM_BLEND);
}

TEST_F(DorvoLoadingScreenTest, NoLevelPictureAndNoNameOnlyTheLogoAndTheScene) {
  EXPECT_FALSE(screen->loadLoadingImage("meadow", 0));
  frameAt(2, 0.5f);
  EXPECT_FALSE(screen->logo) << "freed at the load's end";
  const Rgb logo = at(0.5f * ORTHO_W - 150, 0.5f * (ORTHO_H - 200) - 80);
  EXPECT_GT(logo.r, 200) << "the gold of the logo";
  EXPECT_LT(logo.b, 100);
  const Rgb name = at(40, ORTHO_H - 40);
  EXPECT_LT(name.r + name.g + name.b, 60) << "no level name, no bar";
}

TEST_F(DorvoLoadingScreenTest, FrenchShowsTheFrenchLogo) {
  for (const char* lang : {"fr", "de", "en"}) {
    theLang.setLangID(lang);
    frameAt(3, 0.2f);
    const Rgb left = at(0.5f * ORTHO_W - 150, 0.5f * (ORTHO_H - 200) - 80);
    EXPECT_EQ(left.b > 120 && left.r < 80, std::string(lang) == "fr") << lang;
  }
}

TEST(DorvoLoadingScreenType, RegisteredBelowTheShellsScreenWithEverythingCleared) {
  const eTypeInfo* t = eTypeInfo::getTypeInfoByName("eDorvoLoadingScreen");
  ASSERT_TRUE(t);
  EXPECT_EQ(eDorvoLoadingScreen_ClassID, 0x07060221u);
  EXPECT_EQ(t->parent, &eLoadingScreen::_TypeInfo);
  eRef<eDorvoLoadingScreen> s = static_cast<eDorvoLoadingScreen*>(t->newObject());
  EXPECT_FALSE(s->logo);
  EXPECT_FALSE(s->horseAnim);
  EXPECT_EQ(s->variant, 0);
}

// The five scenes half-way; the safe's star and the dynamite's appear at 0.9.
TEST_F(DorvoLoadingScreenTest, ScenesMatchTheirReferencePictures) {
  const struct {
    int variant;
    float progress;
    const char* name;
  } cases[] = {{0, 0.5f, "horse"},        {1, 0.5f, "safe"},     {1, 0.89f, "safe_089"}, {1, 0.9f, "safe_090"},
               {2, 0.5f, "train"},        {3, 0.5f, "gun"},      {4, 0.5f, "dynamite"},  {4, 0.89f, "dynamite_089"},
               {4, 0.9f, "dynamite_090"}};
  for (const auto& c : cases) {
    frameAt(c.variant, c.progress);
    ASSERT_EQ(width, 640);
    EXPECT_TRUE(testsupport::matchesReference(last, width, height,
                                              std::string("minigames/tests/pictures/loading_") + c.name + ".png"))
        << c.name;
  }
}

}  // namespace
