// eMultiplayerMenu: the controller of the multiplayer panels: the main menu's
// multiplayer entry (confirmed by a question), the multiplayer panel, the host
// panel with its level list, the join panel with its server list, the mission
// objectives, the voting entries of a running match (new match, change map),
// the disconnect and back-to-single-player questions, and the parameters of a
// hosted game (frag limit, time limit, two game flags). A plain class held by
// value in the game shell, which calls its operations and carries out the
// commands its items send. It owns the match vote, whose log the network
// manager writes into from construction until destruction.
//
// The hosted game's parameters start at 20 frags, 5 minutes, gt 1, wt 0;
// "-fl=" and "-tl=" on the command line set what a hosted game gets (there is
// no panel for them).
//
//   eMultiplayerMenu mp;                     // held by the game shell
//   mp.parseOption(eString("-fl=30"));
//   mp.setupMPMenu(&options.optionsItem, nullptr, nullptr);
//   mp.loadMedia();
//   mp.configureMenu(true);                  // the front end's entries
//   ... MC_HOST_LEVEL + k: mp.getGameParamsFromUI(); mp.setupGameParams(level);
//   ... MC_JOIN_SERVER:    mp.setupHostToJoin(); theNetMgr.start(false);
#pragma once
#include "app/net/eLobby.h"
#include "foundation/eString.h"
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menus/eHostGameMenuGroup.h"
#include "ui/menus/eJoinGameMenuGroup.h"
#include "ui/menus/eMissionObjectives.h"
#include "ui/menus/eTextMenu.h"

namespace host {
struct OptionTable;
}

inline constexpr int MC_MP_GAME = 0x3001;        // yes to the multiplayer entry's question
inline constexpr int MC_SP_GAME = 0x3000;        // yes to the back entry's question
inline constexpr int MC_MP_DISCONNECT = 0x1003;  // yes to the disconnect entry's question
inline constexpr int MC_MP_HOST = 0x1002;        // the host item (works through its panel)
inline constexpr int MC_MP_HOST_BACK = 0x1012;   // back from the host panel
inline constexpr int MC_JOIN_SERVER = 0x1001;    // a server of the join panel
inline constexpr int MC_NEW_MATCH = 0x100E;
inline constexpr int MC_CHANGE_MAP = 0x1011;

class eMultiplayerMenu {
 public:
  static constexpr int kDefaultFragLimit = 20;
  static constexpr int kDefaultTimeLimit = 5;
  static constexpr int kUserLevel = 51;

  eMultiplayerMenu();
  ~eMultiplayerMenu();
  eMultiplayerMenu(const eMultiplayerMenu&) = delete;
  eMultiplayerMenu& operator=(const eMultiplayerMenu&) = delete;

  // "-fl=<frags>", "-tl=<minutes>", "-gtd"; false for any other option.
  bool parseOption(const eString& option);
  static const host::OptionTable& optionTable();
  // Builds the panels; the third argument is not used.
  void setupMPMenu(eMenuItem* optionsItem, eMenuItem* debugItem, eMenuItemGroup* unused);
  // The entries of the front end (true) or of a running game (false).
  void configureMenu(bool frontEnd);
  void configureVoting(bool on);
  void enableVoteItems();
  void disableVoteItems();
  // The objectives panel for a level number (1 and below, and the user
  // level, show index 0 without a title).
  void setMissionObjectiveLevelId(int level);
  // There is no panel for the parameters: frag limit 20, time limit 5, gt 1,
  // wt 0, whatever the command line said.
  void getGameParamsFromUI();
  void setupGameParams(const eString& level);
  void requestChangeLevel(const eString& level);
  // The chosen server becomes the network manager's host; false when none
  // was chosen.
  bool setupHostToJoin() { return joinPanel.joinGame(); }
  void loadMedia();
  void freeMedia();

  eConfirmMenu multiplayerEntry;
  eMenuItemGroup panel;
  eMenuItem titleItem;
  eMenuItem hostItem;
  eMenuItem objectivesItem;
  eMissionObjectives objectivesPanel;
  eConfirmMenu backEntry;
  eConfirmMenu disconnectEntry;
  eMenuItem newMatchItem;
  eMenuItem changeMapItem;
  eMenuItem startItem;
  eHostGameMenuGroup hostPanel;
  eMenuItem joinItem;
  eJoinGameMenuGroup joinPanel;
  int fragLimit = kDefaultFragLimit;
  int timeLimit = kDefaultTimeLimit;
  int gtFlag = 1;
  int wtFlag = 0;
  eVote vote;
};
