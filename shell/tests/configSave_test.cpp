// The settings-saving notice: 60 drawn frames with the menu hidden, restarted
// by a second save; its box and lines laid out around the second line.
#include "shell/configSave.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/tests/renderKit.h"
#include "foundation/platform/gle.h"

namespace {

std::vector<float> opacities;

struct ConfigSaveTest : renderKit::RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    opacities.clear();
    eConfigSaveHooks h;
    h.setMenuOpacity = [](float o) { opacities.push_back(o); };
    setConfigSaveHooks(h);
  }
  void TearDown() override {
    while (configSaveUpdate(&dc)) {
    }
    setConfigSaveHooks({});
    RenderTest::TearDown();
  }
};

TEST_F(ConfigSaveTest, NoticeLastsSixtyFramesAndASecondSaveRestartsThem) {
  EXPECT_FALSE(isConfigSaveMode());
  EXPECT_FALSE(configSaveUpdate(&dc));
  configSave();
  EXPECT_TRUE(isConfigSaveMode());
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(configSaveUpdate(&dc));
  configSave();
  int frames = 0;
  while (configSaveUpdate(&dc)) ++frames;
  EXPECT_EQ(frames + 1, 60);
  EXPECT_FALSE(isConfigSaveMode());
  EXPECT_EQ(opacities, (std::vector<float>{0.0f, 0.0f, 1.0f})) << "hidden twice, shown once at the end";
  EXPECT_FALSE(isHOFSaveMode());
}

TEST(ConfigSaveBox, BoxIsFortyWiderThanTheSecondLineAndTheLinesStartTwentyInside) {
  const float w = 200;
  eConfigSaveBox b = configSaveBox(w);
  EXPECT_FLOAT_EQ(b.w, w + 40);
  EXPECT_FLOAT_EQ(b.h, 80);
  EXPECT_FLOAT_EQ(b.x, (ORTHO_W - (w + 80)) / 2);  // 20 left of a centred box 80 wider
  EXPECT_FLOAT_EQ(b.y, (ORTHO_H - 80) / 2);
  EXPECT_FLOAT_EQ(b.line1X, b.x + 20);
  EXPECT_FLOAT_EQ(b.line2X, b.x + 20);
  EXPECT_FLOAT_EQ(b.line1Y, b.y + 18);
  EXPECT_FLOAT_EQ(b.line2Y, b.y + 42);
}

}  // namespace
