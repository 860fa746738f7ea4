// The network lobby: the chat line's keys, the match vote's reading of the
// network log, the character selection's answers from the server, and the
// selection's pictures from the test disc as it draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/net/eLobby.h"
#include "app/eMPGame.h"
#include "app/tests/appKit.h"
#include "engine/render/eBitmap.h"
#include "foundation/eFactory.h"
#include "script/runtime/tests/scriptKit.h"
#include "sdk/host/tests/programRun.h"

namespace {

struct Lobby : ::testing::Test {
  void SetUp() override {
    theNetMgr = eNetMgr();
    theMPGame.setActiveViewport(1);  // a network game's client in slot 1
    theNetMgr._clientIndex = 1;
    theNetMgr._isServer = false;
    eChat::_IsEnabled = false;
  }
  void TearDown() override {
    theMPGame.setupSPGame();
    theNetMgr = eNetMgr();
    eChat::_IsEnabled = false;
  }
  // The text a client queued for its server.
  static std::string queued() { return std::string(theNetMgr._sv._pendingText, theNetMgr._sv._pendingTextLen); }
  static void type(eChat& c, const std::string& keys) {
    for (char k : keys) EXPECT_TRUE(c.onKey(static_cast<unsigned char>(k))) << k;
  }
};

TEST_F(Lobby, ChatLineKeys) {
  eChat chat;
  theMPGame.setActiveViewport(-1);
  EXPECT_FALSE(chat.onKey('t')) << "a local game keeps its keys";
  theMPGame.setActiveViewport(1);
  EXPECT_FALSE(chat.onKey('x'));
  EXPECT_TRUE(chat.onKey('T')) << "'T' opens the line as 't' does";
  type(chat, "hellp\bo\x01");
  EXPECT_EQ(std::string(chat.line), "hello") << "backspace removes, other codes are consumed";
  EXPECT_TRUE(chat.onKey(13));
  EXPECT_FALSE(chat.open);
  EXPECT_EQ(queued(), "hello");

  const struct Case {
    std::string typed;
    bool sent;
    bool netlog;
  } cases[] = {{"/E", false, true}, {"/d", false, false}, {" /e", true, false}, {"", true, false}, {"/break", false, false}};
  for (const Case& c : cases) {
    theNetMgr._sv._pendingTextLen = 0;
    theNetMgr._sv._pendingText[0] = 0;
    chat.onKey('t');
    type(chat, c.typed);
    chat.onKey(13);
    EXPECT_EQ(theNetMgr._sv._dirty != 0 && theNetMgr._sv._pendingTextLen == static_cast<int>(c.typed.size()), c.sent)
        << c.typed;
    EXPECT_EQ(eChat::_IsEnabled, c.netlog) << c.typed;
    theNetMgr._sv._dirty = 0;
  }

  chat.onKey('t');
  type(chat, std::string(70, 'a'));
  EXPECT_EQ(chat.lineLength, 63) << "the 64th character is ignored, the key still consumed";
  EXPECT_TRUE(chat.onKey(27));
  EXPECT_FALSE(chat.open);
}

TEST_F(Lobby, VoteReadsTheServersLines) {
  eVote vote;
  vote.characterSel.shown = vote.characterSel.waiting = true;
  theNetMgr._hostInfo.matchMode = eNetMgr::kWarmup;
  const struct Case {
    const char* line;
    bool shown, waiting;
    u8 mode;
  } cases[] = {
      {"/cmd:2:/setAvatarPassed", true, true, 1},      // another player's answer
      {"/cmd:1x:/setAvatarPassed", true, true, 1},     // not a slot number
      {"/cmd:1:/setAvatarFailed", true, false, 1},     // choose again
      {"/cmd:1:/setAvatarPassed:more", false, false, 1},
      {"/finished", false, false, 4},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    vote.log(c.line);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vote.characterSel.shown, c.shown) << c.line;
    EXPECT_EQ(vote.characterSel.waiting, c.waiting) << c.line;
    EXPECT_EQ(theNetMgr._hostInfo.matchMode, c.mode) << c.line;
    EXPECT_NE(out.find(c.line), std::string::npos) << "every line is printed";
  }
}

TEST_F(Lobby, SelectionSendsTheAvatarAndWaits) {
  eCharacterSel sel;
  theNetMgr._enabled = true;
  sel.postLoadLevel(true);
  EXPECT_TRUE(sel.shown);
  EXPECT_EQ(sel.rollState, 1);
  sel.selectAvatarAndBeginWait(1);
  EXPECT_TRUE(sel.waiting);
  EXPECT_EQ(queued(), "/setAvatar 1");
  EXPECT_TRUE(sel.dispatchCommand(1, "/setAvatarFailed", ""));
  EXPECT_FALSE(sel.waiting);
  EXPECT_TRUE(sel.shown) << "a refused choice keeps the selection";
  EXPECT_FALSE(sel.dispatchCommand(1, "/other", ""));

  eCharacterSel offline;
  theNetMgr._enabled = false;
  offline.postLoadLevel(true);
  EXPECT_FALSE(offline.shown) << "networking off: never shown";
}

// ---- The selection's pictures ----

// The project's disc with the lobby's pictures built by arenadisc, made once
// for these tests, and three players: the scripts of the first two name the
// model set "hero", through "models" and through "mesh"; the third names none.
struct LobbyMedia : appKit::AppTest {
  static inline TempDir* disc = nullptr;
  static inline std::string toolOutput;
  static inline int toolExit = -1;
  static inline float clock = 0.0f;

  static void SetUpTestSuite() {
    disc = new TempDir;
    std::filesystem::copy(BRISKO_SOURCE_DIR "/disc", disc->path / "disc", std::filesystem::copy_options::recursive);
    const ProgramRun tool = runProgram("arenadisc", "'" + (disc->path / "disc").string() + "'");
    toolOutput = tool.output;
    toolExit = tool.exitCode;
  }
  static void TearDownTestSuite() {
    delete disc;
    disc = nullptr;
  }

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(toolExit, 0) << toolOutput;
    host::settings().discDir = (disc->path / "disc").string();
    host::dvd::refresh();
    clock = 0.0f;
    setLobbyDrawLink({.menuClock = [] { return clock; }});
    for (eNetPlayerInfo& p : theNetMgr._hostInfo.players) p.avatar = E_NET_NONE;
    const char* models[] = {"models", "mesh", nullptr};
    for (const char* property : models) {
      scriptKit::ScriptBuilder b("Player");
      if (property) b.misc(property)->setStringValue(b.text("hero"));
      eRef<Actor> a = new Actor;
      a->setScript(b.script);
      players.push_back(a);
      theMPGame.attachPlayer(a, nullptr);
    }
  }
  void TearDown() override {
    sel.freeMedia();
    theMPGame.detachAllPlayers();
    players.clear();
    setLobbyDrawLink({});
    eCharacterSel::_IsEnabled = true;
    theFactory.purge();
    AppTest::TearDown();
  }

  // The selection on screen with the panels rolled in, drawn over black in
  // the 2D frame.
  void drawRolledIn() {
    theNetMgr._enabled = true;
    sel.postLoadLevel(true);
    clock = 30.0f;
    clear();
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    sel.draw2D(&dc);
  }
  // The pixel of a point of the 2D frame (597.33 x 448 on 640 x 480).
  static gxtest::Rgba at(float x, float y) {
    return appKit::efb(static_cast<int>(x * 640.0f / ORTHO_W), static_cast<int>(y * 480.0f / ORTHO_H));
  }

  std::vector<eRef<Actor>> players;
  eCharacterSel sel;
};

TEST_F(LobbyMedia, LoadsThePanelThePortraitsAndTheIconsFromTheDisc) {
  sel.loadMedia();
  ASSERT_TRUE(sel.panel);
  ASSERT_EQ(sel.portraits.length(), 3);
  ASSERT_EQ(sel.buttonIcons.length(), 4);
  const struct Case {
    const char* what;
    eMaterial* material;
    int size;
  } cases[] = {
      {"panel", sel.panel, 32},
      {"portrait by models", sel.portraits[0], 32},
      {"portrait by mesh", sel.portraits[1], 32},
      {"B_cross", sel.buttonIcons[0], 16},
      {"B_triangle", sel.buttonIcons[3], 16},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.material) << c.what;
    const eTexture* t = c.material->getMap(0);
    EXPECT_EQ(t->bitmap->width, c.size) << c.what;
    EXPECT_EQ(t->bitmap->format, eBitmap::PAL8_RGBA8) << c.what;
    EXPECT_TRUE(t->bitmap->uploaded) << c.what;
    EXPECT_EQ(t->getUWrap(), eTexture::WRAP_CLAMP) << c.what;
    EXPECT_TRUE(c.material->isTwoSided()) << c.what;
    EXPECT_EQ(c.material->getTranspMode(), eMaterial::TM_BLEND) << c.what;
    const ePoint4& d = c.material->getMaterialState()->diffuse;
    EXPECT_TRUE(d.x == 1 && d.y == 1 && d.z == 1 && d.w == 1) << c.what;
  }
  EXPECT_EQ(sel.portraits[0]->getMap(0)->bitmap, sel.portraits[1]->getMap(0)->bitmap) << "one bitmap, shared";
  EXPECT_FALSE(sel.portraits[2]) << "a script that names no model has no portrait";
  EXPECT_TRUE(sel.veil.isTwoSided() && sel.veil.getTranspMode() == eMaterial::TM_BLEND && sel.veil.getNumMaps() == 0);

  sel.freeMedia();
  EXPECT_FALSE(sel.panel);
  EXPECT_TRUE(sel.portraits.isEmpty() && sel.buttonIcons.isEmpty());
  eCharacterSel::disable();
  sel.loadMedia();
  EXPECT_FALSE(sel.panel) << "-nocharactersel loads nothing";
  EXPECT_TRUE(sel.portraits.isEmpty() && sel.buttonIcons.isEmpty());
}

// The veil tints the frame blue; a free avatar's panel shows its portrait
// (red behind the hero), a taken one the neutral grey panel; the icons sit
// in the panels' lower right corners.
TEST_F(LobbyMedia, DrawsTheVeilThePanelsAndTheirIcons) {
  sel.loadMedia();
  theNetMgr._hostInfo.players[1].avatar = 1;  // avatar 1 is taken
  drawRolledIn();
  EXPECT_EQ(sel.rollState, 0) << "rolled in";
  const gxtest::Rgba veil = at(580, 10);
  EXPECT_TRUE(veil.r < 4 && veil.g < 4 && veil.b > 70 && veil.b < 82) << veil;
  // Panels stand at x = -11, y = 24 (avatar 0) and y = 234 (avatar 1).
  const gxtest::Rgba portrait = at(10, 45), neutral = at(10, 255);
  EXPECT_TRUE(portrait.r > 170 && portrait.g < 60) << "the hero's red portrait: " << portrait;
  EXPECT_TRUE(neutral.r < 100 && neutral.r > 50 && std::abs(neutral.g - neutral.r) < 3)
      << "the neutral panel: " << neutral;
  // The icons (45 units over 16 texels): the middle of the blue cross, the
  // left of the red ring.
  const gxtest::Rgba cross = at(124 + 22.5f, 24 + 135 + 22.5f), ring = at(124 + 3.5f * 2.8125f, 234 + 135 + 22.5f);
  EXPECT_TRUE(cross.b > 200 && cross.r < 160) << "B_cross: " << cross;
  EXPECT_TRUE(ring.r > 200 && ring.b < 160) << "B_circle: " << ring;
  EXPECT_EQ(at(300, 100), veil) << "right of the panels: the veil alone";

  // Without media only the veil is drawn.
  sel.freeMedia();
  drawRolledIn();
  EXPECT_EQ(at(10, 45), veil);
  EXPECT_EQ(at(10, 255), veil);
}

}  // namespace
