// The settings-saving notice: 60 drawn frames with the menu hidden, restarted
// by a second save; its box and lines laid out around the second line.
#include "shell/configSave.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/eFactory.h"
#include "foundation/eRef.h"
#include "foundation/platform/gle.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/tests/menuKit.h"
#include "ui/text/tests/textKit.h"

namespace {

struct ConfigSaveTest : textKit::TextTest {
  void SetUp() override {
    TextTest::SetUp();
    releaseTheFonts();  // the notice draws no text
    // The menu node loads its cursor's picture.
    useDisc();
    const menuKit::MenuCursorFile cursor = menuKit::menuCursorFile();
    writeMedia(cursor.name, cursor.bytes);
    menu = new eMenu(nullptr, false);
  }
  void TearDown() override {
    while (configSaveUpdate(&dc)) {
    }
    menu = nullptr;
    theFactory.purge();  // the cursor's picture goes with this test's heaps
    TextTest::TearDown();
  }
  eRef<eMenu> menu;
};

TEST_F(ConfigSaveTest, NoticeLastsSixtyFramesAndASecondSaveRestartsThem) {
  EXPECT_FALSE(isConfigSaveMode());
  EXPECT_FALSE(configSaveUpdate(&dc));
  ASSERT_EQ(theMenu, menu.get());
  configSave();
  EXPECT_TRUE(isConfigSaveMode());
  EXPECT_EQ(menu->blend, 0.0f) << "the menu is hidden";
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(configSaveUpdate(&dc));
  configSave();
  int frames = 0;
  std::vector<float> blends;
  while (configSaveUpdate(&dc)) ++frames, blends.push_back(menu->blend);
  EXPECT_EQ(frames + 1, 60);
  EXPECT_FALSE(isConfigSaveMode());
  EXPECT_EQ(blends, std::vector<float>(59, 0.0f));
  EXPECT_EQ(menu->blend, 1.0f) << "shown again after the last frame";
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
