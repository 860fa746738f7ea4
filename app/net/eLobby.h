// The network lobby: eCharacterSel, the screen on which a player of a network
// game picks an avatar; eChat, the chat line and the sink of the network log;
// eVote, the chat line extended into the match screen (it owns the
// selection, reads the server's "/cmd:" lines and ends the match on
// "/finished"); eVoteDrawProxy, the node in the level's 2D overlay that
// draws the vote screen every frame.
//
// The selection loads its pictures ("menu/uiMP/CharacterSel/<name>.tga":
// the neutral panel "characterSel", a portrait per player named after the
// player's model set, the icons "B_cross", "B_circle", "B_square",
// "B_triangle") and draws them itself. Fonts, sounds and the menu's clock
// belong to the menus: what the lobby asks of them goes through one link,
// lobbyDrawLink(), which the user interface installs; until then the vote
// screen writes no text, no sound plays, the menu clock stands at 0 and the
// lobby's logic runs all the same.
//
//   eVote vote;
//   theNetMgr.setNetLog(&vote);      // the multiplayer menu
//   vote.characterSel.postLoadLevel(true);
//   chat.onKey('t'); ... chat.onKey(13);   // "hello" to the server
#pragma once
#include "app/net/eNetMgr.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eNode.h"
#include "foundation/eLinkTable.h"
#include "foundation/eObject.h"
#include "foundation/eStringW.h"

namespace host {
struct OptionTable;
}
class eCharacterSel;
class eVote;
class eDrawContext;

// What the lobby asks of the menus, installed whole by the user interface.
struct eLobbyDrawLink {
  // The vote screen's match-state text, its top line at y.
  void (*drawVoteLine)(const eStringW& text, float y, float alpha, eDrawContext* dc) =
      [](const eStringW&, float, float, eDrawContext*) {};
  // The menu's fail sound.
  void (*playFailSound)() = [] {};
  // The menu ignores its menu button until it was released.
  void (*holdMenuButton)() = [] {};
  // The menu's clock in frames; at 0 the panels never roll in.
  float (*menuClock)() = [] { return 0.0f; };
};
const eLobbyDrawLink& lobbyDrawLink();
void setLobbyDrawLink(const eLobbyDrawLink& link);
E_LINK_TABLE(eLobbyDrawLink, lobbyDrawLink, setLobbyDrawLink,
             E_SLOT(drawVoteLine),
             E_SLOT(playFailSound),
             E_SLOT(holdMenuButton),
             E_SLOT(menuClock));

class eCharacterSel {
 public:
  static bool _IsEnabled;
  static void disable() { _IsEnabled = false; }

  // The game shell's level hooks.
  void postLoadLevel(bool);
  void postRestart();
  // The vote screen's. loadMedia loads nothing after disable().
  void loadMedia();
  void freeMedia();
  void update(float);
  // The veil over the 2D frame and, with media loaded, the two panels with
  // their icons at the roll's positions: avatar 0 above, avatar 1 below; a
  // taken avatar (or one without a portrait) shows the neutral panel.
  void draw2D(eDrawContext* dc);
  // A server command addressed to a player; true when the selection took it.
  bool dispatchCommand(int player, const char* command, const char* argument);

  // The picture of the name, shared through the resource cache and turned
  // into an 8-bit palette image (with alpha when it has alpha), as a white,
  // two-sided, blended material with a clamped texture, uploaded.
  static eRef<eMaterial> createCharacterMaterial(const char* name);
  void selectAvatarAndBeginWait(int avatar);
  void selectLods();
  void rollDown();
  void rollUpdate();

  bool network = false;
  bool shown = false;
  bool waiting = false;
  eNode* rankingCamera = nullptr;  // borrowed from the level
  eNode* overlaySwitch = nullptr;
  eRef<eMaterial> panel;                // the neutral picture
  eMaterial veil;                       // untextured
  eArray<eRef<eMaterial>> portraits;    // per player; null: no model named
  eArray<eRef<eMaterial>> buttonIcons;  // icon i belongs to avatar i
  int rollState = 0;
  float rollStart[3] = {};
  float roll[3] = {};  // A, B, C in 0..1
};

class eChat : public eObject, public eNetLog {
 public:
  E_CLASS(eChat)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()
  static constexpr int kMaxLine = 63;
  static bool _IsEnabled;

  // True when the chat consumed the key.
  bool onKey(int key);
  void log(const char*) override {}
  void draw() {}

  bool open = false;
  char line[kMaxLine + 1] = {};
  int lineLength = 0;
};

class eVote : public eChat {
 public:
  E_CLASS(eVote)
  static constexpr int kStateTexts = 6;

  void log(const char* text) override;
  bool dispatchCommand(int, const char*, const char*) { return false; }
  void loadMedia();
  void freeMedia() { characterSel.freeMedia(); }
  // Attaches a draw proxy as the last child of the current scene's first
  // 2D overlay; nothing without one.
  void setupOrthoDraw();
  void draw2D(eDrawContext* dc);
  // The state text drawn now (empty: none) and its top line's y.
  const eStringW& currentText(float& y0) const;

  eCharacterSel characterSel;
  eStringW stateTexts[kStateTexts];
};

class eVoteDrawProxy : public eNode {
 public:
  E_CLASS(eVoteDrawProxy)
  E_HANDLER()
  eVoteDrawProxy();
  explicit eVoteDrawProxy(eVote* v) : eVoteDrawProxy() { vote = v; }
  void innerDraw(eDrawContext* dc) override;
  u32 vfCull(eDrawContext*) override { return kNoVFC; }

  eVote* vote = nullptr;
};
