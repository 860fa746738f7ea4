// eNetMgr: the client/server layer of networked play; one instance, the
// global theNetMgr. Only its dormant form stands here: the fields that the
// application's frame, draw and waiting screen read, the settings its options
// write, and the entry points that the frame, the options and scene loading
// call. Until a host is set (setHostName, from "-net" or "-net=host") every
// entry point returns at once and the local game runs without it.
//
// A client is in step once the server acknowledged a frame sent after the
// last restart; while it is not, the application neither updates nor draws
// the scene:
//   if (theNetMgr.isClientWaiting()) ...   // enabled, not the server, not in step
#pragma once
#include "foundation/eString.h"
#include "sdk/types.h"

class Actor;
class eReplicationClient;

// The reliability record of one peer (here: the server, as a client sees it).
struct eBaseNetInfo {
  int _netID = 0;           // the driver's identifier of the peer; 0: none
  int _remoteFrameID = -1;  // the newest frame identifier received from the peer
  int _frameAck = -1;       // the newest of this machine's frames the peer acknowledged
};

struct eSVInfo : eBaseNetInfo {};

class eNetMgr {
 public:
  // Networking on: a server when host is empty, else a client of host.
  void setHostName(const eString& host);
  // 1 while dormant.
  int start(bool fromStartUp);
  // Back to the dormant state; the multiplayer game returns to its grid.
  void stop();
  // The level restarts: the restart frame is the current frame.
  void restart();
  // Asks the server for a restart (a network game's mini-game restart).
  void requestRestart() {}
  void preUpdate(float /*seconds*/) {}
  void postUpdate(float /*seconds*/) {}
  void handleConnections() {}

  // The history record of each player's actor, stored by its history
  // gadget while it runs; null when none.
  static constexpr int kMaxPlayers = 4;
  void setPlayerHistory(int player, eReplicationClient* history) {
    if (player >= 0 && player < kMaxPlayers) _playerHistories[player] = history;
  }
  eReplicationClient* getPlayerHistory(int player) const {
    return player >= 0 && player < kMaxPlayers ? _playerHistories[player] : nullptr;
  }

  int getClientIndex() const { return _clientIndex; }
  Actor* getLocalPlayerActor() const { return _localActor; }

  // Enabled, not the server, and the server has acknowledged nothing sent
  // after the last restart (or the first frame is still awaited).
  bool isClientWaiting() const {
    return _enabled && !_isServer && (_waitFirstFrame || _sv._frameAck <= _restartFrameID);
  }

  eSVInfo _sv;
  bool _enabled = false;
  bool _isServer = false;
  u8 _firstClient = 1;  // 0 with "-dedicated": the server has no local player
  eString _hostName;
  bool _waitFirstFrame = false;
  int _frameID = 0;
  int _levelFrameID = 0;    // _frameID when the level began; a restart leaves it
  int _restartFrameID = 0;  // _frameID at the last level begin or restart
  int _clientIndex = 0;
  Actor* _localActor = nullptr;
  eReplicationClient* _playerHistories[kMaxPlayers] = {};
  bool _logPackets = false;  // "-logpkts"
  bool _recordDemo = false;  // "-record"
  bool _playDemo = false;    // "-play"
};

extern eNetMgr theNetMgr;

// Set while a client replays its predicted moves; gadgets that must not act
// twice test it.
extern bool _IsReplay;
