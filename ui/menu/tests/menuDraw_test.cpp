// What the menus draw: the roll, the pointer hover, the selection bar, the
// background and door, the rounded box, the cursors, and reference pictures
// of a two-level menu, a question over it and the door in the closing roll.
#include <gtest/gtest.h>

#include "engine/render/draw2D.h"
#include "testsupport/referencePicture.h"
#include "ui/menu/eQuestion.h"
#include "ui/menu/tests/menuKit.h"

namespace {

int lit(const std::vector<u8>& rgb, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += rgb[3 * (size_t(y) * 640 + x)] + rgb[3 * (size_t(y) * 640 + x) + 1] > 60;
  return n;
}
const u8* pixel(const std::vector<u8>& rgb, float x, float y) {
  const int px = int(x * 640 / ORTHO_W), py = int(y * 480 / ORTHO_H);
  return &rgb[3 * (size_t(py) * 640 + px)];
}

// A panel that draws a legend box with a line of text under its items.
struct LegendPanel : menuKit::CountingPanel {
  void drawLegend(eDrawContext* dc, eFont* font, float alpha) override {
    if (!theMenu || !theMenu->hasMaterials()) return;
    alpha *= theMenu->roll.output;  // it rolls with the panel
    theMenu->setMenuMaterial(dc, eMenu::MM_LEGEND);
    drawTexturedAlphaRect(60, 390, ORTHO_W - 120, 34, ePoint3(1, 1, 1), alpha);
    dc->setMaterial(font, 0);
    font->drawString(eStringW("A  select     Z  back"), 0, 396, 0.7f, 0, 1, 1, 1, 0, alpha, false, false, false);
  }
};

// A panel that asks while `asking` is set.
struct AskingLegendPanel : LegendPanel {
  eMenuItemGroup* question = nullptr;
  bool asking = false;
  eMenuItemGroup* getQuestion() override { return asking ? question : nullptr; }
};

struct MenuDrawTest : menuKit::MenuTest {
  LegendPanel first;
  AskingLegendPanel second;
  std::vector<eMenuItem> a, b;
  void TearDown() override {
    theMPGame.numPlayers = 1;
    theLang.free();
    MenuTest::TearDown();
  }
  // Pointer of pad p at (x, y) in the 2D frame, moved from (px, py).
  static void pointer(int p, float x, float y, float px, float py) {
    ePadData& d = eInputManager::pad[p].current;
    d.cursorX = x / ORTHO_W, d.cursorY = y / ORTHO_H;
    eInputManager::pad[p].previous.cursorX = px / ORTHO_W;
    eInputManager::pad[p].previous.cursorY = py / ORTHO_H;
  }
  // The two-level menu: "Main menu" calls "Options", which is shown.
  void twoLevels(bool withResources) {
    useTexts({{"menu_yes", "Yes"}, {"menu_no", "No"}});
    panel(first, a, {"Start game", "Options", "Extras"});
    first.setTitle(eStringW("Main menu"));
    a[1].target = &second;
    a[1].setOpcode(MENU_OPCODE_CALL);
    panel(second, b, {"Sound", "Screen", "Back"});
    second.setTitle(eStringW("Options"));
    second.posX = 120;
    second.posY = 80;
    b[2].setOpcode(MENU_OPCODE_RETURN);
    build(withResources);
    menu->setItemGroup(1, &first, false, false);
    // The pointer rests left of the background rectangle: no item under it.
    input("frame 1 pointer -0.9 0.3\n");
    menu->setActive(true, true);
    run(1);
    settle();
    first.selected = 1;
    menu->followItem(&a[1], &menu->context(1));
    settle();
    run(50);  // the remote counts as connected
  }
};

TEST_F(MenuDrawTest, RollZeroDrawsOneFrameAboveTheScreen) {
  panel(first, a, {"Visible?"});
  build(false);
  for (float roll : {0.0f, 1.0f}) {
    clear();
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    GXSetCullMode(GX_CULL_NONE);
    dc.setMaterial(theFont, 0);
    float y = 200;
    first.drawItem(&dc, theFont, 1.0f, &a[0], y, 0, 0, roll);
    dc.endOrtho2D();
    std::vector<u8> rgb;
    for (const gxtest::Rgba& p : picture()) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    if (roll == 0)
      EXPECT_EQ(lit(rgb, 0, 0, 640, 480), 0);
    else
      EXPECT_GT(lit(rgb, 0, 200, 640, 260), 50);
    EXPECT_FLOAT_EQ(y, 200 + 40 * 0.8f) << "the item advance of drawing";
  }
}

TEST_F(MenuDrawTest, PointerSelectsOnlyAfterItMoved) {
  panel(first, a, {"One", "Two", "Three"});
  build(true);
  menu->setItemGroup(1, &first, false, false);
  menu->setActive(true, true);
  settle();
  // Item 1's row: drawn at 20 - 0.8 + 32 (posY -1, scale 0.8).
  const float row = -0.8f + 20 + 32 + 8;
  pointer(0, 320, row, 320, row);
  pointer(1, 320, row, 320, row);
  draw();
  EXPECT_EQ(first.selected, 0) << "resting still";
  pointer(0, 320, row, 320, row + 0.0005f * ORTHO_H);
  draw();
  EXPECT_EQ(first.selected, 0) << "moved by less than 0.001";
  pointer(0, 320, row, 320, row + 0.002f * ORTHO_H);
  draw();
  EXPECT_EQ(first.selected, 1);
  EXPECT_EQ(playing(eMenu::kMove), 1);
  pointer(0, 20, row + 32, 20, row);
  draw();
  EXPECT_EQ(first.selected, 1) << "left of the background rectangle";
  pointer(0, 320, row + 32, 320, row);
  draw();
  EXPECT_EQ(first.selected, 2);
}

TEST_F(MenuDrawTest, WithoutResourcesOnlyTheTextsAndTheCursorAreDrawn) {
  panel(first, a, {"One", "Two"});
  build(false);
  menu->setItemGroup(1, &first, false, false);
  menu->setActive(true, true);
  settle();
  // Remote 1 connected, its pointer below the items.
  eInputManager::pad[1].current.connectedFrames = eInputManager::kConnectedFrames;
  pointer(1, 320, 300, 320, 300);
  const std::vector<u8> rgb = draw();
  EXPECT_GT(lit(rgb, 200, 0, 440, 100), 30) << "the items";
  EXPECT_GT(lit(rgb, 0, 100, 640, 480), 0) << "the cursor";
  menu->cursor->passivate();
  const std::vector<u8> bare = draw();
  EXPECT_EQ(lit(bare, 0, 100, 640, 480), 0) << "no background or bar";
  clear();
  dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  eMenuItemGroup::drawRoundedRect(&dc, 100, 100, 200, 100, ePoint3(1, 1, 1), 1);
  dc.endOrtho2D();
  int n = 0;
  for (const gxtest::Rgba& p : picture()) n += p.r > 0;
  EXPECT_EQ(n, 0) << "no rounded box";
}

TEST_F(MenuDrawTest, RoundedBoxFillsItsRectangle) {
  build(true);
  clear();
  dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  GXSetCullMode(GX_CULL_NONE);
  eMenuItemGroup::drawRoundedRect(&dc, 100, 100, 200, 100, ePoint3(1, 0, 0), 1);
  dc.endOrtho2D();
  std::vector<u8> rgb;
  for (const gxtest::Rgba& p : picture()) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  EXPECT_GT(pixel(rgb, 200, 150)[2], 60) << "the background picture inside";
  EXPECT_EQ(lit(rgb, 0, 0, 640, int(70 * 480 / ORTHO_H)), 0);
  EXPECT_EQ(lit(rgb, int(340 * 640 / ORTHO_W), 0, 640, 480), 0);
}

TEST(CursorAlpha, OnlyTheLastQuarterOfAFadeShows) {
  const float cases[][2] = {{0.5f, 0.0f}, {0.875f, 0.5f}, {1.0f, 1.0f}, {0.75f, 0.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    eCursor::setGlobalAlpha(c[0]);
    EXPECT_FLOAT_EQ(eCursor::_GlobalAlpha, c[1]) << c[0];
  }
  eCursor::setGlobalAlpha(1);
}

TEST_F(MenuDrawTest, ScriptCursorOverTheMenuCursorRestoresIt) {
  build(true);
  eCursor* mine = menu->cursor.get();
  mine->playRadius = 0.05f;
  mine->sensitivity = 0.5f;
  mine->activate();
  EXPECT_EQ(eCursor::_CurrentCursors[0], mine);
  EXPECT_EQ(eCursor::_CurrentCursors[1], mine);
  eRef<eCursor> script = new eCursor(eString(menuPictures::kPlayerCursors[0]), 32);
  script->player = 0;
  script->playRadius = 0.1f;
  script->sensitivity = 0.2f;
  script->activate();
  EXPECT_EQ(eCursor::_CurrentCursors[0], script.get());
  EXPECT_EQ(eCursor::_CurrentCursors[1], mine);
  EXPECT_FLOAT_EQ(eInputManager::senspos, 0.1f);
  EXPECT_FLOAT_EQ(eInputManager::sensitive, 0.2f);
  script->passivate();
  EXPECT_EQ(eCursor::_CurrentCursors[0], mine);
  EXPECT_FLOAT_EQ(eInputManager::senspos, 0.05f);
  EXPECT_FLOAT_EQ(eInputManager::sensitive, 0.5f);
  script = nullptr;
  mine->passivate();
  EXPECT_EQ(eCursor::_CurrentCursors[0], nullptr);
  EXPECT_EQ(eCursor::_CurrentCursors[1], nullptr);
}

TEST_F(MenuDrawTest, CursorsDrawSlotOneFirstAndDimTheMenuCursorsCopy) {
  build(true);
  eRef<eCursor> blue = new eCursor(eString(menuPictures::kPlayerCursors[0]), 48);
  eRef<eCursor> red = new eCursor(eString(menuPictures::kPlayerCursors[1]), 48);
  blue->player = 0;
  red->player = 1;
  blue->activate();
  red->activate();
  for (int p : {1, 2}) eInputManager::pad[p].current.connectedFrames = eInputManager::kConnectedFrames;
  pointer(1, 300, 200, 300, 200);
  pointer(2, 300, 200, 300, 200);
  // A point inside the arrow of a centred cursor at (x, y).
  const auto tip = [](const std::vector<u8>& rgb, float x, float y) { return pixel(rgb, x - 14, y + 10); };
  const auto at = [&](const std::vector<u8>& rgb) { return tip(rgb, 300, 200); };
  theMPGame.numPlayers = 1;
  pointer(2, 100, 100, 100, 100);
  std::vector<u8> rgb = draw();
  EXPECT_GT(at(rgb)[2], at(rgb)[0] + 50) << "one player: slot 0 (blue)";
  EXPECT_EQ(tip(rgb, 100, 100)[0], 0) << "and not slot 1";
  theMPGame.numPlayers = 2;
  rgb = draw();
  EXPECT_GT(at(rgb)[2], at(rgb)[0] + 50);
  EXPECT_GT(tip(rgb, 100, 100)[0], tip(rgb, 100, 100)[2] + 50) << "slot 1 (red) at its own pointer";
  pointer(2, 300, 200, 300, 200);
  rgb = draw();
  EXPECT_GT(at(rgb)[2], at(rgb)[0]) << "slot 0 is drawn last, over slot 1";
  red->passivate();
  blue->passivate();

  // The menu cursor for both players: slot 1's copy dimmed to 0.7 at alpha 0.5.
  menu->cursor->offset = ePoint2(0.5f, 0.5f);
  menu->cursor->activate();
  pointer(2, 100, 100, 100, 100);
  rgb = draw();
  const int bright = tip(rgb, 300, 200)[0], dim = tip(rgb, 100, 100)[0];
  EXPECT_GT(bright, 240);
  EXPECT_NEAR(dim, 255 * 0.7 * 0.5, 8);
  thePopupMgr.setListener(&listener);
  eMenuItemGroup popup;
  thePopupMgr.setPopup(0, &popup);
  rgb = draw();
  EXPECT_LT(tip(rgb, 300, 200)[0], 200) << "no cursor while a popup shows";
  menu->cursor->passivate();
}

TEST_F(MenuDrawTest, TwoLevelPanelWithTitleLegendBarAndCursor) {
  twoLevels(true);
  ASSERT_EQ(menu->context(1).current, &second);
  EXPECT_EQ(second.selected, 0);
  const std::vector<u8> rgb = draw();
  EXPECT_EQ(b[0].barStyle, 1) << "decided at the first draw";
  EXPECT_TRUE(testsupport::matchesReference(rgb, 640, 480, "ui/menu/tests/pictures/menu_two_levels.png"));
}

TEST_F(MenuDrawTest, QuestionOverThePanel) {
  twoLevels(true);
  eMenuItemGroup question;
  configureQuestion(question, &second, eStringW("Keep the new screen settings?"), 0, ANSWER_YES | ANSWER_NO | 0xFF,
                    0xFFFFF, 0xFFFFF);
  second.question = &question;
  second.asking = true;
  run(1);
  settle();
  ASSERT_EQ(menu->context(1).current, &question);
  EXPECT_EQ(question.selected, 1) << "\"no\" first";
  const std::vector<u8> rgb = draw();
  EXPECT_TRUE(testsupport::matchesReference(rgb, 640, 480, "ui/menu/tests/pictures/menu_question.png"));
}

TEST_F(MenuDrawTest, DoorInTheClosingRoll) {
  twoLevels(true);
  b[0].command = 12;  // "Sound" closes the menu with a command: the door stays
  menu->followItem(&b[0], &menu->context(1));
  ASSERT_EQ(menu->rollMode, eMenu::BG_UP_IN_PROGRESS);
  run(20);
  ASSERT_EQ(menu->roll.value, menu->roll.target) << "the panels are gone";
  ASSERT_NE(menu->backgroundRoll.value, menu->backgroundRoll.target) << "the background still rolls";
  std::vector<u8> rgb;
  for (int i = 0; i < 10; ++i) rgb = draw();
  EXPECT_FLOAT_EQ(mVol, 0.0f) << "the sounds are muted under the door";
  EXPECT_NEAR(menu->doorFade, 0.7f, 1e-4);
  EXPECT_TRUE(testsupport::matchesReference(rgb, 640, 480, "ui/menu/tests/pictures/menu_door.png"));
  for (int i = 0; i < 12; ++i) rgb = draw();
  EXPECT_LT(menu->doorFade, 0.4f);
  EXPECT_GT(lit(rgb, 0, 0, 640, 480), 640 * 480 / 2) << "the open door grows over the frame";
  settle();
  EXPECT_EQ(listener.calls, (menuKit::Calls{"on 2", "cmd 2", "cmd 12", "off 2"}));
}

}  // namespace
