// The network lobby: the chat line's keys, the match vote's reading of the
// network log, the character selection's answers from the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/eLobby.h"
#include "app/eMPGame.h"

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

}  // namespace
