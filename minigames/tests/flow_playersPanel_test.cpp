// The multiplayer entry and its players panel: the count and the grey
// entries, the commands (seen by the panel before the shell), the start of
// a multiplayer meta-game with the typed nicks; the high-score table's
// texts; and reference pictures of the panel and of three tables.
#include <gtest/gtest.h>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/createMesh.h"
#include "game/progress/eHOF.h"
#include "minigames/flow/drawHighScores.h"
#include "minigames/flow/eDorvoMultiplayerMenu.h"
#include "minigames/tests/flowKit.h"
#include "testsupport/referencePicture.h"

namespace {

struct PlayersPanelTest : flowKit::FlowTest {
  eDorvoMultiplayerMenu mp;
  eMenuItemGroup mainPanel;

  static std::string text(const eStringW& s) { return std::string(*s.toString()); }
  static std::string nicks() {
    std::string s;
    for (int i = 0; i < theMetaGame.getNumPlayers(); ++i) s += text(theMetaGame.getPlayerNick(i)) + "|";
    return s;
  }
  bool matches(const std::vector<u8>& rgb, const char* name) {
    return testsupport::matchesReference(rgb, 640, 480, std::string("minigames/tests/pictures/") + name);
  }
};

TEST_F(PlayersPanelTest, OpensAtTwoPlayersWithTheOthersGreyAndCountsTwoToFour) {
  mp.setupMultiplayerMenu(&mainPanel);
  ASSERT_EQ(mainPanel.itemCount(), 1);
  EXPECT_EQ(mainPanel.items[0], &mp.multiplayerItem);
  EXPECT_EQ(mp.multiplayerItem.target, &mp.playersGroup);
  EXPECT_EQ(text(mp.multiplayerItem.text), "Multiplayer");
  ePlayersSelectGroup& panel = mp.playersGroup;
  ASSERT_EQ(panel.itemCount(), 8);
  EXPECT_EQ(panel.items[0], &panel.titleItem);
  EXPECT_FALSE(panel.titleItem.selectable());
  EXPECT_EQ(panel.nickGroup.acceptItem.command, eDorvoMultiplayerMenu::kNickAccepted);
  EXPECT_EQ(panel.acceptItem.command, eDorvoMultiplayerMenu::kStartMultiplayer);
  EXPECT_EQ(panel.backItem.opcode, MENU_OPCODE_RETURN);

  const auto shown = [&] {
    panel.update(1.0f);
    std::string s;
    for (const eMenuItem& item : panel.playerItems)
      s += !item.enabled && item.colour[0] == ePlayersSelectGroup::kDisabledGrey ? '-'
           : item.enabled && item.colour[0] == 1.0f                            ? 'P'
                                                                               : '?';
    return s;
  };
  EXPECT_EQ(panel.playerCount(), 2);
  EXPECT_EQ(shown(), "PP--");
  for (int i = 0; i < 3; ++i) panel.countCounter.incrementValue();
  EXPECT_EQ(panel.playerCount(), 4);
  EXPECT_EQ(shown(), "PPPP");
  for (int i = 0; i < 5; ++i) panel.countCounter.decrementValue();
  EXPECT_EQ(panel.playerCount(), 2);
  panel.countCounter.incrementValue();
  EXPECT_EQ(shown(), "PPP-");
  EXPECT_EQ(text(panel.playerItems[3].text), "Player 4");
  EXPECT_EQ(panel.playerItems[3].command, eDorvoMultiplayerMenu::kEditPlayerNick + 3);

  mp.setEntryVisible(false);
  EXPECT_FALSE(mp.multiplayerItem.selectable());
}

TEST_F(PlayersPanelTest, TypedNicksReachTheMultiplayerGameCutToEight) {
  mp.setupMenu();
  mp.playersGroup.countCounter.setDefaultValue(3);
  std::vector<std::string> atShell;
  const auto shell = [&](int command) {
    atShell.push_back(std::to_string(command) + ":" + text(mp.playersGroup.nickGroup.nick));
  };
  mp.processMenu(eDorvoMultiplayerMenu::kEditPlayerNick + 1, shell);
  EXPECT_EQ(mp.editedPlayer, 1);
  mp.playersGroup.nickGroup.nick = eStringW("VERYLONGNAME");
  mp.processMenu(eDorvoMultiplayerMenu::kNickAccepted, shell);
  // The panel saw each command before the shell did.
  EXPECT_EQ(atShell, (std::vector<std::string>{"1537:Player 2", "1792:VERYLONGNAME"}));
  EXPECT_EQ(text(mp.playersGroup.playerItems[1].text), "VERYLONGNAME");
  // Commands that are not the panel's change nothing.
  for (int other : {eDorvoMultiplayerMenu::kEditPlayerNick + 4, 0x702, 0}) mp.menuHandler(other);
  EXPECT_EQ(mp.editedPlayer, 1);
  EXPECT_EQ(theMetaGame.getNumPlayers(), 0);

  menusKit::Quiet quiet;
  mp.processMenu(eDorvoMultiplayerMenu::kStartMultiplayer, shell);
  EXPECT_TRUE(theMetaGame.isMultiplayer());
  EXPECT_EQ(nicks(), "Player 1|VERYLONG|Player 3|");
  EXPECT_EQ(flowKit::FlowTest::open(false).substr(0, 3), "111");
}

TEST_F(PlayersPanelTest, HighScoreValuesShowAsPointsTimesOrADash) {
  const struct Case {
    eHOFScoreType type;
    float score;
    const char* text;
  } cases[] = {{kHOFSeconds, 83.5f, "1:23:50"}, {kHOFSeconds, 5.0f, "0:05:00"}, {kHOFPoints, 1234.9f, "1234"},
               {kHOFPoints, -3.5f, "-3"},        {kHOFEmpty, 99.0f, "  -"}};
  for (const Case& c : cases) {
    eHOFRecord r;
    r.type = c.type;
    r.score = c.score;
    EXPECT_EQ(text(hofRecordText(r)), c.text) << c.score;
  }
}

TEST_F(PlayersPanelTest, PanelPicture) {
  mp.setupMultiplayerMenu(&mainPanel);
  writeMenusPictures();
  mp.loadMedia();
  menusKit::Quiet quiet;
  build(true)->setItemGroup(1, &mp.playersGroup, false, false);
  input("frame 1 pointer 0.98 0.98\nframe 2 pointer off\n");
  menu->setActive(true, true);
  run(3);
  settle();
  EXPECT_TRUE(matches(draw(), "players_panel.png"));
}

// A time table, a points table (one nick of the full ten units) and an
// empty one, each on a background picture.
TEST_F(PlayersPanelTest, HighScoreTablePictures) {
  eRef<eBitmap> bitmap = new eBitmap(32, 32, eBitmap::RGBA8);
  u8* p = reinterpret_cast<u8*>(bitmap->pixels);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x, p += 4) {
      p[0] = u8(40 + 4 * y);
      p[1] = u8(20 + 2 * x);
      p[2] = 90;
      p[3] = 255;
    }
  const std::vector<u8> archive = sceneArchiveBytes(bitmap.get());
  writeDiscFile("menu/flow/highscores.ebt", archive.data(), archive.size());
  eRef<eMaterial> background =
      createMaterial("menu\\flow\\highscores.tga", eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
  ASSERT_TRUE(background);
  const auto record = [](eHOFRecord& r, eHOFScoreType type, float score, const char16_t* nick) {
    r.type = type;
    r.score = score;
    std::fill(std::begin(r.name), std::end(r.name), u'\0');
    for (int i = 0; nick[i] && i < eHOFRecord::kNameLength; ++i) r.name[i] = nick[i];
  };
  eHOFLevel times, points, empty;
  for (eHOFLevel* l : {&times, &points, &empty})
    for (eHOFRecord& r : l->records) r.makeEmpty();
  record(times.records[0], kHOFSeconds, 83.5f, u"ANN");
  record(times.records[1], kHOFSeconds, 95.25f, u"BOB");
  record(points.records[0], kHOFPoints, 1234.9f, u"ZUB");
  record(points.records[1], kHOFPoints, 800.0f, u"ABCDEFGHIJ");
  record(points.records[2], kHOFPoints, 15.0f, u"Q");
  const struct {
    const eHOFLevel* level;
    const char* picture;
  } tables[] = {{&times, "highscores_time.png"}, {&points, "highscores_points.png"}, {&empty, "highscores_empty.png"}};
  theFont->upload();
  for (const auto& t : tables) {
    clear();
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    GXSetCullMode(GX_CULL_NONE);
    dc.disableTexture();
    drawHighscoreTable(&dc, t.level, 60.0f, 40.0f, 130.0f, 60.0f, 0.8f, background.get());
    dc.endOrtho2D();
    std::vector<u8> rgb;
    for (const gxtest::Rgba& px : picture()) rgb.insert(rgb.end(), {px.r, px.g, px.b});
    EXPECT_TRUE(matches(rgb, t.picture)) << t.picture;
  }
}

}  // namespace
