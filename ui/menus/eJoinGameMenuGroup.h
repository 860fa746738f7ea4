// eJoinGameMenuGroup: the panel that searches the local network for hosted
// games and lists up to five of them. Entering it starts a search through the
// network manager's driver; each server that answers fills the next line
// (eMIDiscoveredServer); a blinking "searching..." text shows while the
// search runs; the search ends after `searchLimit` units and a fresh one
// starts every 300 units (the list cleared), even while the player stays on
// the panel. Choosing a line remembers its server and sends the join command;
// joinGame() then makes it the network manager's host.
//
// Answers are kept within the lines' room: a record beyond 256 bytes and a
// name beyond 79 characters are cut, answers beyond the fifth ignored.
// Without a network driver the panel searches nothing and lists nothing; a
// driver that cannot search sends the player back out of the panel.
//
//   join.loadMedia();
//   join.setJoinMenuCommand(MC_JOIN_SERVER);
//   ... the menu node enters, updates and draws it
//   join.joinGame();          // on MC_JOIN_SERVER: theNetMgr's host is set
#pragma once
#include "app/net/eNetDrv.h"
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

// One server line: the item shows the server's name.
class eMIDiscoveredServer : public eMenuItem {
 public:
  static constexpr int kNameRoom = 80;  // with the terminating zero
  static constexpr int kInfoRoom = 256;

  char hostName[kNameRoom] = {};
  int infoSize = 0;
  float ping = 0.0f;  // milliseconds, whole, at least 1
  u8 serverInfo[kInfoRoom] = {};
};

class eJoinGameMenuGroup : public eMenuItemGroup, public eNetDiscoverNotify {
 public:
  static constexpr int kServers = 5;
  static constexpr float kSearchLimit = 100.0f;
  static constexpr float kRestartTime = 300.0f;

  void loadMedia();
  void freeMedia();
  void setJoinMenuCommand(int command) {
    for (eMIDiscoveredServer& s : servers) s.command = command;
  }
  void enter() override;
  void leave() override;
  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  eMenuResult update(float dt) override;
  void draw(eDrawContext* dc, eFont* font, float scale) override;
  void drawDiscovery(eDrawContext* dc, eFont* font, float scale);
  // The chosen server becomes the network manager's host; false when no
  // server was chosen.
  bool joinGame();
  // driver = the network manager's driver, made first when it has none
  // (null when this machine makes none).
  void updateNetDrv();
  void startSearching();
  void serverFound(const void* info, int size, const char* name, float time) override;

  eNetDrv* driver = nullptr;
  int found = 0;
  float searchLimit = kSearchLimit;
  float searchTime = 0.0f;
  bool searching = false;
  bool blinking = false;
  float restartTimer = kRestartTime;
  eMIDiscoveredServer* chosen = nullptr;
  eMIDiscoveredServer servers[kServers];
  eMenuItem titleItem;
  eStringW searchingText;
};
