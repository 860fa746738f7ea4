// The game's one multiplayer entry of the main menu and its players panel:
// the players choose how many of them play (2 to 4, entries of the others
// grey and unselectable), may type each player's nick on the on-screen
// keyboard, and start a multiplayer meta-game with those players.
//
// The application holds one eDorvoMultiplayerMenu and hands it every menu
// command before the shell's own processing (menuHandler; other commands
// are ignored here):
//   kEditPlayerNick + i   player entry i: the keyboard edits player i's nick
//   kNickAccepted         the keyboard's accept: the nick goes to the entry
//   kStartMultiplayer     "accept": a new game, theMetaGame.startMultiplayer()
//                         and one addPlayer per counted player (nick cut to 8)
// The menu does not choose sequence or duel; the mini-games' scripts do.
//
//   eDorvoMultiplayerMenu mp;                    // held by the application
//   mp.setupMultiplayerMenu(&mainPanel);         // while the shell fills its main panel
//   mp.loadMedia();  ...  mp.freeMedia();
//   mp.processMenu(command, [&](int c) { eZub2Gamelet::processMenu(c); });
#pragma once
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menus/eInteractiveMIG.h"
#include "ui/menus/eNickMenuGroup.h"

class ePlayersSelectGroup : public eMenuItemGroup {
 public:
  static constexpr int kPlayerSlots = 4;
  static constexpr float kDisabledGrey = 0.455f;

  ePlayersSelectGroup() = default;
  ~ePlayersSelectGroup() = default;
  // Builds the panel; the texts come from the language table.
  void setup();
  // Player entries below the count enabled and white, the others disabled
  // and grey; then the panel's own update.
  eMenuResult update(float dt) override;
  int playerCount() const { return countCounter.value; }

  eMenuItem titleItem;
  eMenuItem countItem;
  eIntCounter countCounter;
  eMenuItem playerItems[kPlayerSlots];
  eNickMenuGroup nickGroup;
  eMenuItem acceptItem;
  eMenuItem backItem;
};

class eDorvoMultiplayerMenu {
 public:
  static constexpr int kEditPlayerNick = 0x600;  // + the player's slot
  static constexpr int kNickAccepted = 0x700;
  static constexpr int kStartMultiplayer = 0x701;
  static constexpr int kMaxNick = 8;

  void setupMenu();
  // The game's application (eDorvoGamelet) calls these from its overrides
  // of the shell's setupMultiplayerMenu and processMenu. The entry goes into
  // the shell's main panel in place of the shell's own; every command
  // reaches the panel first, then the shell.
  void setupMultiplayerMenu(eMenuItemGroup* mainPanel) {
    setupMenu();
    mainPanel->addItem(&multiplayerItem);
  }
  template <class ShellProcessMenu>
  void processMenu(int command, ShellProcessMenu&& shell) {
    menuHandler(command);
    shell(command);
  }
  void loadMedia() { playersGroup.nickGroup.loadMedia(); }
  void freeMedia() { playersGroup.nickGroup.freeMedia(); }
  void menuHandler(int command);
  // The entry shown (and selectable) or hidden; for the shell's menu
  // reconfiguration.
  void setEntryVisible(bool visible) { multiplayerItem.visible = visible; }

  eMenuItem multiplayerItem;
  ePlayersSelectGroup playersGroup;
  int editedPlayer = 0;
};
