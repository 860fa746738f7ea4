// eNetMgr: the client/server layer of networked play; one instance, the
// global theNetMgr. One machine is the server and simulates the level; up to
// three others (four with a dedicated server) join as clients, send their
// input every tick and receive the state of every actor. Until a host is set
// (setHostName, from "-net" or "-net=host[:port]") every entry
// point returns at once and the local game runs without it.
//
// It also keeps the four player slots (model, colour, avatar, nickname) even
// offline: gadgets ask it which player an avatar belongs to.
//
// Invariants: client record i is in use exactly when its _netID is nonzero;
// at most 17 public net data buffers of 128 bytes in all; at most 450 actors
// in a network level. Every packet from a peer is checked whole before any of
// its fields is applied; a bad one is dropped with one console line
// "net: refused packet from <peer>: <reason>".
//
// A client is in step once the server acknowledged a frame sent after the
// last restart; while it is not, the application neither updates nor draws
// the scene:
//   theNetMgr.setHostName("");     // server
//   theNetMgr.start(true);         // driver made, server started
//   ... preUpdate(T); scene substeps; postUpdate(T); handleConnections();
//   theNetMgr.stop();
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "app/net/eNetDrv.h"
#include "app/net/eNetPackets.h"
#include "foundation/eString.h"
#include "script/runtime/eReplicator.h"

class Actor;
class eReplicationClient;

// The reliability record of one peer.
struct eBaseNetInfo {
  static constexpr int kTextSize = 256;
  static constexpr char kTextSeparator = 0x01;
  // Reliable item bits of _dirty and _inFlight.
  static constexpr u16 kClientText = 0x4;  // a client's text block
  static constexpr u16 kText = 0x200;      // the server's text block
  static constexpr u16 kNetData = 0x400;   // the server's net data block

  virtual ~eBaseNetInfo() = default;
  void reset();
  // Queues one text command; false (and a console line) when it does not fit.
  bool say(const char* text);
  virtual void reliableTransmited();
  virtual void reliableDropped();
  // The confirmation of a reliable block: the peer's toggle in a packet
  // acknowledging ack.
  void confirm(int ack, int toggle);
  // The dirty items leave with the packet of frameID: in flight, the pending
  // text becomes the sent text.
  void beginFlight(int frameID);
  // The pending text as a text block (length byte and bytes).
  void writeTextBlock(eNetWriter& w, const char* overrun) const;

  int _netID = 0;
  float _sendTime = 0;
  int _remoteFrameID = -1;
  int _frameAck = -1;
  int _ackToggle = 0;
  int _recvToggle = 0;
  u16 _dirty = 0;
  u16 _inFlight = 0;
  int _inFlightFrameID = -1;
  int _reliableCount = 0;
  char _sentText[kTextSize] = {};
  int _sentTextLen = 0;
  char _pendingText[kTextSize] = {};
  int _pendingTextLen = 0;
  float _sentTimes[64] = {};
};

// A client as the server sees it.
struct eClInfo : eBaseNetInfo {
  void reset();
  void reliableTransmited() override;
  void reliableDropped() override;

  u8 _weapon = 0;
  eReplicationClient* _rplClient = nullptr;
  u8 _ackedNetData[128] = {};
  u8 _sentNetData[128] = {};
  int _sentNetDataLen = 0;
};

// The server as a client sees it.
struct eSVInfo : eBaseNetInfo {
  void reset();
  float _lastServerTime = -1;
  u64 _serverStartUS = 0;
  u64 _hwTimeOffsetUS = 0;
};

// Where text commands are logged (the chat line).
class eNetLog {
 public:
  virtual ~eNetLog() = default;
  virtual void log(const char* text) = 0;
};

// Applies received public net data instead of a plain copy.
class eNetDataMutator {
 public:
  virtual ~eNetDataMutator() = default;
  virtual void updateNetData(void* buffer, const void* received, int size) = 0;
};

struct eNetDataBuf {
  void* buffer = nullptr;
  int size = 0;
  eNetDataMutator* mutator = nullptr;
};

// One network frame: the script events recorded in it and every actor's state.
struct eFrameInfo {
  eRplBuffer rpl;
  u8 weapons[4] = {};
  u8 playersMask = 0;
  std::vector<eActorState> states;
};

// A frame packet from the server, read whole and checked against the
// client's session (decodeServerPacket) before anything is applied. The
// pointers point into the packet's bytes: text, net data and replication
// blocks as they stand, the own actor's state and record.
struct eFramePkt {
  int ack = -1;
  u64 startUS = 0;
  float time = 0;
  u16 flags = 0;
  u32 crc = 0;
  u16 items = 0;
  eNetPlayerInfo slots[4];
  const u8* text = nullptr;
  const u8* netData = nullptr;
  u8 playersMask = 0;
  u8 weaponMask = 0;
  u8 weapons[4] = {};
  float ownStep = 0;
  const u8* ownState = nullptr;
  const u8* ownBytes = nullptr;
  int ownLength = 0;
  std::vector<std::pair<u16, eActorState>> records;
  int rplCount = 0;
  const u8* rpl = nullptr;
  int rplSize = 0;
};

// Client smoothing record of one actor.
struct eClActorInfo {
  ePoint3 pos{0, 0, 0};
  eQuat rot{0, 0, 0, 1};
  ePoint3 vel{0, 0, 0};
  int missing = 0;
};

// The client's recorded moves, replayed over the server's state.
class ePrediction {
 public:
  static constexpr int kMoves = 128;
  struct Move {
    eClInput input;
    float time = 0;
    float step = 0;
  };
  void clear() { head = tail = 0; }
  int length() const { return (tail - head + kMoves) % kMoves; }
  static int nextMove(int i) { return (i + 1) % kMoves; }
  // Records a move at the next tail place, pushing the head on when full.
  void push(const eClInput& in, float time, float step);
  // Writes in into the local pad and the camera of viewport slot and runs
  // the actor's own node update for step frames at time.
  void apply(Actor* a, const eClInput& in, int slot, float time, float step);

  Move moves[kMoves];
  int head = 0, tail = 0;
};

class eNetMgr : public eNetConnectNotify {
 public:
  static constexpr int kMaxPlayers = 4;
  static constexpr int kFrames = 64;
  static constexpr int E_MAX_NET_DATA_BUFS = 17;
  static constexpr int E_MAX_NET_DATA_SIZE = 128;
  static constexpr int kDefaultPort = 24835;
  enum MatchMode : u8 { kInitial = 0, kWarmup = 1, kReadySteadyGo = 2, kFinished = 4 };

  eNetMgr();
  eNetMgr(eNetMgr&&) = default;
  eNetMgr& operator=(eNetMgr&&) = default;
  ~eNetMgr() override;

  // ---- Configuration and lifecycle ----
  // Networking on: a server when host is empty or only ":port", else a
  // client of host (a ":port" suffix names the server's port).
  void setHostName(const eString& host);
  // 1 on success or while dormant; 0 when the driver refuses or the join fails.
  int start(bool fromStartUp);
  void stop();
  void createNetDrv();
  void handleConnections();
  void preBegin();
  void postBegin();
  void postEnd();
  void restart();
  void preUpdate(float T);
  void postUpdate(float T);
  void setNetLog(eNetLog* log) { _netLog = log; }
  int connection(int netID, const char* name) override;
  void disconnection(int netID) override;

  // ---- Accessors ----
  int getClientIndex() const { return _clientIndex; }
  Actor* getLocalPlayerActor() const { return _localActor; }
  int getMaxClients() const;
  void fadeOutActiveViewport();
  // Enabled, not the server, and the server has acknowledged nothing sent
  // after the last restart (or the first frame is still awaited).
  bool isClientWaiting() const { return isClient() && (_waitFirstFrame || _sv._frameAck <= _restartFrameID); }
  bool isClientInStep() const { return isClient() && _sv._netID != 0 && !isClientWaiting(); }
  // The manager runs as a client: enabled (a host was named: from then on,
  // while it connects and plays) and not serving. This differs from
  // theMPGame.isMPClient(), the game's mode, which holds only once the
  // server's answer gave this machine its slot (and its viewport); the frame
  // loop's waits and the connection dots go by this one, scripts and gadgets
  // by the game's.
  bool isClient() const { return _enabled && !_isServer; }

  // The history record of each player's actor, stored by its history
  // gadget while it runs; null when none.
  void setPlayerHistory(int player, eReplicationClient* history) {
    if (player >= 0 && player < kMaxPlayers) _cl[player]._rplClient = history;
  }
  eReplicationClient* getPlayerHistory(int player) const {
    return player >= 0 && player < kMaxPlayers ? _cl[player]._rplClient : nullptr;
  }

  // ---- Server information ----
  void setLevelName(const char* name);
  void updateServerInfo();
  void clearAvatarsAndUpdateServerInfo();
  void dirtyToNotifyOtherClients(int bits, int except);

  // ---- Player slots ----
  u8 getPlayerAvatar(int slot) const { return _hostInfo.players[slot].avatar; }
  int convertAvatarToPlayer(u8 avatar) const;
  const char16_t* getClientName(int slot) const { return _hostInfo.players[slot].nick; }
  u8 getClientColor(int slot) const { return _hostInfo.players[slot].color; }
  eReplicationClient* getCurrentReplicationClient() const;
  void setPlayerModel(u8 model);
  void setPlayerNickW(const char16_t* nick);
  void updatePlayerEnable(int slot, bool enable);
  void updatePlayerModel(int slot);
  void updatePlayerColor(int slot);
  void writePlayerDataAsText(int flags);
  // Another slot already plays avatar (255, none, is never taken): no two
  // slots drive one actor, however the avatar is chosen.
  bool avatarTaken(int slot, u8 avatar) const;
  // A player record into the slot; an avatar another slot plays is not
  // taken, the slot keeps its own.
  void setSlotRecord(int slot, const eNetPlayerInfo& p);

  // ---- Level checksum and public net data ----
  u32 computeLevelCRC() const;
  void attachPublicNetData(eNetDataMutator* m, void* buffer, int size);
  void collectNetData(u8* out) const;
  // Writes the count and each buffer that differs between acked and cur.
  void putNetData(eNetWriter& w, const u8* acked, const u8* cur, const char* label) const;
  // Checks a net data block (at most `left` bytes); its length, or -1.
  int checkNetData(const u8* p, int left) const;
  void unpackNetData(const u8* p);

  // ---- Packets and replication ----
  void buildActorState(eActorState* s, Actor* a) const;
  void unpackActorState(Actor* a, const eActorState& s, u16 mask);
  void buildClInput(eClInput& in, int slot) const;
  void applyClInput(const eClInput& in, int slot, int pad) const;
  void buildFrameInfo(eFrameInfo* f) const;
  // Builds one frame packet into buf; its length.
  int buildPacketToClient(u8* buf, eClInfo& cl, int slot, eFrameInfo* cur, const u8* netData, float step);
  void sendPacketToClient(eClInfo& cl, int slot, eFrameInfo* cur, const u8* netData, float step);
  int buildPacketToServer(u8* buf);
  void sendPacketToServer();
  void recvPacketsFromClients();
  void recvPacketFromServer(float step);
  // One input packet from a client of the server; false when refused.
  bool receiveClientPacket(int netID, int frameID, const u8* pkt, int length);
  // One frame packet on a client; false when refused.
  bool receiveServerPacket(int frameID, const u8* pkt, int length, float step);
  // Reads one frame packet of the server's frame frameID into f and checks
  // it whole against the session (the actors, their states and animations,
  // the net data buffers, this client's frames); it changes nothing else.
  // Null when the packet may be applied, else the reason to refuse it.
  const char* decodeServerPacket(int frameID, const u8* pkt, int length, eFramePkt& f) const;

  // ---- Text commands and match flow ----
  void clientSay(const char* text);
  void serverSay(const char* text);
  void sayToPlayer(int slot, const char* text);
  void sayToClients(const char* text);
  void logs(const char* text);
  void unpackAndDispachTextCommands(const u8* block, int slot);
  void dispachTextCommand(const char* text, int slot);
  void requestStartMatch() { clientSay("/startMatch"); }
  void requestChangeLevel(const char* level, int tl, int fl, int gt, int wt);
  void requestRestart();
  void setupPendingRestart();
  void parsePendingGame(const char* gameString);
  void applyPendingGame(float t);
  void applyPendingRestart(float t);
  void setInitialMode();
  void setWarmupMode();
  void setReadySteadyGoMode();
  void setFinishedMode();

  // ---- State ----
  eSVInfo _sv;
  eClInfo _cl[kMaxPlayers];
  int _playerActorIndex[kMaxPlayers] = {-1, -1, -1, -1};
  bool _enabled = false;
  eJoinPkt _hostInfo;
  eNetPlayerInfo _localPlayer;
  u8 _enabledAvatars = 0;
  int _frameID = 0;
  int _lastPktRemoteFrameID = -1;
  float _timeSinceRecv = 0;
  int _clientIndex = 0;
  std::unique_ptr<eFrameInfo> _frames[kFrames];
  std::unique_ptr<eFrameInfo> _baseFrame;
  float _netTime = 0;
  std::vector<eClActorInfo> _clActorInfos;
  Actor* _localActor = nullptr;
  eGameDesc _pendingGame;
  eGameDesc _game;
  float _pendingGameTimer = -1;
  bool _pendingRestart = false;
  float _pendingRestartTimer = -1;
  bool _startMatchRequested = false;
  ePrediction _prediction;
  std::unique_ptr<eNetDrv> _drv;
  bool _isServer = false;
  u8 _firstClient = 1;  // 0 with "-dedicated": the server has no local player
  eString _hostName;
  int _port = kDefaultPort;
  int _joinWaitMS = 10000;  // how long a joining client waits for the join packet
  u32 _levelCRC = 0;
  bool _waitFirstFrame = false;
  int _levelFrameID = 0;    // _frameID when the level began; a restart leaves it
  int _restartFrameID = 0;  // _frameID at the last level begin or restart
  eNetLog* _netLog = nullptr;
  bool _logPackets = false;  // "-logpkts"
  // The host's "--chat=" line, typed into the chat once the session is in
  // step, as the keyboard would type it.
  eString _typedChat;
  bool _recordDemo = false;  // "-record"
  bool _playDemo = false;    // "-play"
  int _refusedLineFrame = -1;  // _frameID of the last "Server is Full" line
  int _refusedSinceLine = 0;    // refusals since that line
  int _numNetData = 0;
  int _netDataSize = 0;
  eNetDataBuf _netData[E_MAX_NET_DATA_BUFS];

 private:
  bool pendingGame() const { return _pendingGame.levelName[0] != 0; }
  void clearPending();
  void freeMemory();
  void setMatchMode(u8 mode, const char* name, bool clearReady);
  void setApplicationLevelName(const char* name);
  void postUpdateClientScene(float t);
  void typeChatLine();
  // The per-actor tables, the level checksum and the players' actor indices
  // for the actors in theActors.
  void sizeActorTables();
  bool countDown(float& timer, float t) const;
  // The slots clients may take: the game's player count, or the announced
  // one while no player has been attached yet (before the level's heroes).
  int playerSlots() const;
  Actor* viewportActor(int slot) const;
  int actorIndex(Actor* a) const;
  void refuse(int netID, const char* why) const;
  // Applies a frame packet decodeServerPacket accepted; false when the
  // session ended on it (a level checksum that differs, a text command).
  bool applyServerPacket(int frameID, int length, const eFramePkt& f, float step);
  void predict(const u8* ownState, const u8* ownBytes, int ownLength, float serverTime, float step);
};

extern eNetMgr theNetMgr;

// Set while a client replays its predicted moves; gadgets that must not act
// twice test it.
extern bool _IsReplay;
