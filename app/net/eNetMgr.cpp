// The network manager's lifecycle, peers, player slots, level checksum and
// public net data. Packets live in eNetReplication.cpp, text commands in
// eNetText.cpp.
#include "app/net/eNetMgr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <utility>

#include "app/eApplication.h"
#include "app/net/eLobby.h"
#include "app/eMPGame.h"
#include "app/net/eNetDemo.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eCRC.h"
#include "foundation/errors.h"
#include "foundation/platform/egcn_reset.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

eNetMgr theNetMgr;
bool _IsReplay = false;

namespace {
constinit eNetDrvFactory installedNetDrvFactory = createHostNetDrv;
}  // namespace

eNetDrv* createNetDrv(int port) { return installedNetDrvFactory(port); }
eNetDrvFactory swapNetDrvFactory(eNetDrvFactory factory) { return std::exchange(installedNetDrvFactory, factory); }

// ---- Peer records ----

void eBaseNetInfo::reset() {
  _netID = 0;
  _sendTime = 0;
  _remoteFrameID = -1;
  _frameAck = -1;
  _ackToggle = _recvToggle = 0;
  _dirty = _inFlight = 0;
  _inFlightFrameID = -1;
  _reliableCount = 0;
  _sentText[0] = _pendingText[0] = 0;
  _sentTextLen = _pendingTextLen = 0;
  std::memset(_sentTimes, 0, sizeof _sentTimes);
}

void eClInfo::reset() {
  eBaseNetInfo::reset();
  _weapon = 0;
  std::memset(_ackedNetData, 0, sizeof _ackedNetData);
  std::memset(_sentNetData, 0, sizeof _sentNetData);
  _sentNetDataLen = 0;
}

void eSVInfo::reset() {
  eBaseNetInfo::reset();
  _lastServerTime = -1;
  _serverStartUS = 0;
  _hwTimeOffsetUS = 0;
}

bool eBaseNetInfo::say(const char* text) {
  const int len = static_cast<int>(std::strlen(text));
  int need = len + 2;
  if (_sentTextLen > 0) need += _sentTextLen + 1;
  if (_pendingTextLen > 0) need += _pendingTextLen + 1;
  if (need > kTextSize) {
    std::cout << egreen << "Text buffer overrun: " << text << enormal << eendl;
    return false;
  }
  if (_pendingTextLen > 0) _pendingText[_pendingTextLen++] = kTextSeparator;
  std::memcpy(_pendingText + _pendingTextLen, text, len + 1);
  _pendingTextLen += len;
  return true;
}

void eBaseNetInfo::reliableTransmited() {
  _inFlight = 0;
  _reliableCount = 0;
  _sentText[0] = 0;
  _sentTextLen = 0;
}

void eBaseNetInfo::reliableDropped() {
  _dirty |= _inFlight;
  _inFlight = 0;
  if (_sentTextLen > 0) {
    if (_pendingTextLen == 0) {
      std::memcpy(_pendingText, _sentText, _sentTextLen + 1);
      _pendingTextLen = _sentTextLen;
    } else {
      // The lost text goes back in front of the newer one; both fit, as say
      // checked their sum.
      char joined[kTextSize];
      std::memcpy(joined, _sentText, _sentTextLen);
      joined[_sentTextLen] = kTextSeparator;
      std::memcpy(joined + _sentTextLen + 1, _pendingText, _pendingTextLen + 1);
      _pendingTextLen += _sentTextLen + 1;
      std::memcpy(_pendingText, joined, _pendingTextLen + 1);
    }
  }
  _sentText[0] = 0;
  _sentTextLen = 0;
}

void eBaseNetInfo::confirm(int ack, int toggle) {
  if (_inFlight == 0 || _inFlightFrameID > ack) return;
  if (_ackToggle == toggle) {
    reliableDropped();
  } else {
    _ackToggle = toggle;
    reliableTransmited();
  }
}

void eBaseNetInfo::beginFlight(int frameID) {
  _inFlightFrameID = frameID;
  _inFlight = _dirty;
  _dirty = 0;
  ++_reliableCount;
  std::memcpy(_sentText, _pendingText, _pendingTextLen + 1);
  _sentTextLen = _pendingTextLen;
  _pendingText[0] = 0;
  _pendingTextLen = 0;
}

void eBaseNetInfo::writeTextBlock(eNetWriter& w, const char* overrun) const {
  w.u8v(static_cast<u8>(_pendingTextLen), overrun);
  w.bytes(_pendingText, _pendingTextLen, overrun);
}

void eClInfo::reliableTransmited() {
  if (_inFlight & kNetData) std::memcpy(_ackedNetData, _sentNetData, _sentNetDataLen);
  eBaseNetInfo::reliableTransmited();
}

void eClInfo::reliableDropped() {
  eBaseNetInfo::reliableDropped();
  _dirty &= ~kNetData;
}

void ePrediction::push(const eClInput& in, float time, float step) {
  tail = nextMove(tail);
  if (tail == head) head = nextMove(head);
  moves[tail] = {in, time, step};
}

// ---- Construction ----

eNetMgr::eNetMgr() {
  _localPlayer.model = 0;
  _localPlayer.avatar = E_NET_NONE;
  _localPlayer.setNick("player");
}

eNetMgr::~eNetMgr() = default;

void eNetMgr::setHostName(const eString& host) {
  _enabled = true;
  _isServer = host.length() == 0;
  // A host's ":port" names the server's port; a port alone, on this machine.
  const char* h = host;
  const char* colon = std::strrchr(h, ':');
  if (colon) {
    const int port = std::atoi(colon + 1);
    if (port > 0 && port < 65536) _port = port;
  }
  _hostName = colon ? eString(h).left(static_cast<int>(colon - h)) : host;
  if (!_isServer && _hostName.length() == 0) _hostName = eString("127.0.0.1");
}

// ---- Lifecycle ----

void eNetMgr::clearPending() {
  _pendingGame = eGameDesc();
  _pendingGameTimer = -1;
  _pendingRestart = false;
  _pendingRestartTimer = -1;
}

int eNetMgr::start(bool fromStartUp) {
  if (!_enabled) return 1;
  _sv.reset();
  for (eClInfo& c : _cl) c.reset();
  _hostInfo = eJoinPkt();
  _hostInfo.version = E_NET_PROTOCOL_VERSION;
  _hostInfo.numClients = _hostInfo.playersMask = _firstClient;
  _hostInfo.numPlayers = static_cast<u8>(std::clamp(theMPGame.numPlayers, 1, static_cast<int>(kMaxPlayers)));
  if (_firstClient == 1) _hostInfo.players[0] = _localPlayer;
  for (int i = _firstClient; i < kMaxPlayers; ++i) {
    _hostInfo.players[i] = eNetPlayerInfo();
    _hostInfo.players[i].model = _hostInfo.players[i].avatar = E_NET_NONE;
  }
  clearPending();
  _frameID = 0;
  _lastPktRemoteFrameID = -1;
  // The host's keyboard line is typed in the first session only.
  if (std::string& line = host::settings().chatLine; !line.empty()) {
    _typedChat = eString(line.c_str());
    line.clear();
  }
  createNetDrv();
  if (!_drv) {
    std::cout << ered << "net: no network driver on this machine." << enormal << eendl;
    return 0;
  }
  if (_isServer) {
    updatePlayerColor(0);
    setWarmupMode();
    if (!_drv->startServer()) {
      std::cout << "unable to startServer. (Only one server allowed on this machine)" << eendl;
      return 0;
    }
    _clientIndex = _firstClient == 0 ? -1 : 0;
    theMPGame.setActiveViewport(0);
    theMPGame.isServer = true;
    return 1;
  }
  const eString host = _hostName;
  if (!_drv->startClient(host, fromStartUp)) {
    stop();
    return 0;
  }
  _sv._hwTimeOffsetUS = _drv->getHardwareTimeOffsetUS();
  _drv->notifyConnect(this);
  // The join packet, within a bounded wait that still serves reset and power.
  u8 pkt[E_NET_MAX_PACKET];
  int n = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(_joinWaitMS);
  while (std::chrono::steady_clock::now() < deadline) {
    int netID = 0, frameID = 0;
    _drv->notifyConnect(this);
    n = _drv->recv(netID, frameID, pkt, sizeof pkt);
    if (n > 0 && netID == _sv._netID) break;
    if (n > 0) {
      refuse(netID, "not the server");
      n = 0;
      continue;
    }
    egcn_reset::checkRestartDemand();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const char* failure = nullptr;
  char message[160];
  if (n > 0 && pkt[0] != E_NET_PROTOCOL_VERSION) {
    std::snprintf(message, sizeof message, "Invalid protocol version.\nServer uses version %i.\nYou've got version %i.",
                  pkt[0], E_NET_PROTOCOL_VERSION);
    failure = message;
  } else if (n != eJoinPkt::kSize) {
    std::snprintf(message, sizeof message, "Unable to recv eJoinPkt. (%i bytes recv)", n);
    failure = message;
  } else if (pkt[8 + 8] == 0 || pkt[8 + 8 + 23] != 0) {
    failure = "Wrong level name in eJoinPkt.";
  } else if (const char* why = eJoinPkt().decode(pkt, n)) {
    refuse(_sv._netID, why);
    failure = "Unable to recv eJoinPkt.";
  }
  if (failure) {
    std::cout << ered << failure << enormal << eendl;
    stop();
    return 0;
  }
  _hostInfo.decode(pkt, n);
  std::cout << "_hostInfo recv'd: level: " << _hostInfo.game.levelName << ", #P = " << int(_hostInfo.numClients)
            << " / " << int(_hostInfo.numPlayers) << ", slot = " << int(_hostInfo.slot)
            << ", PM = " << int(_hostInfo.playersMask) << ", GT = " << _hostInfo.game.gt << eendl;
  for (int i = 0; i < kMaxPlayers; ++i) {
    char nick[E_NET_NICK_CHARS];
    _hostInfo.players[i].nick8(nick);
    std::cout << "player#" << i << ": " << nick << ", mdl=" << int(_hostInfo.players[i].model)
              << ", avatar=" << int(_hostInfo.players[i].avatar) << ", color=" << int(_hostInfo.players[i].color)
              << eendl;
  }
  if (_hostInfo.slot >= kMaxPlayers) {
    std::cout << ered << "Server is Full." << enormal << eendl;
    stop();
    return 0;
  }
  _game = _hostInfo.game;
  _clientIndex = _hostInfo.slot;
  _hostInfo.players[_clientIndex] = _localPlayer;
  theMPGame.setActiveViewport(_clientIndex);
  theMPGame.isServer = false;
  theMPGame.numPlayers = _hostInfo.numPlayers;
  setApplicationLevelName(_hostInfo.game.levelName);
  return 1;
}

void eNetMgr::setApplicationLevelName(const char* name) {
  if (eApplication* app = eApplication::_Current) {
    eRef<eRefMsg> msg = new eRefMsg(eString("setUserLevelName"), new eString2(eString(name)));
    app->send(app, msg);
  }
}

void eNetMgr::stop() {
  if (_drv) {
    freeMemory();
    _drv->disconnect();
    _drv->close();
    _drv.reset();
  }
  _enabled = false;
  _playDemo = false;
  _clientIndex = 0;
  theMPGame.setActiveViewport(eMPGame::kGrid);
  theMPGame.isServer = false;
  setInitialMode();
  clearPending();
}

void eNetMgr::createNetDrv() {
  if (_drv) return;
  if (_playDemo) {
    _drv.reset(new eNetDemoPlayer);
  } else {
    _drv.reset(::createNetDrv(_port));
    if (_drv && _recordDemo) _drv.reset(new eNetDemoRecorder(_drv.release()));
  }
  if (_drv) _drv->init();
}

void eNetMgr::handleConnections() {
  if (_drv) _drv->notifyConnect(this);
}

void eNetMgr::freeMemory() {
  _clActorInfos.clear();
  for (auto& f : _frames) f.reset();
  _baseFrame.reset();
}

void eNetMgr::preBegin() {
  _levelFrameID = _restartFrameID = _frameID;
  _pendingGameTimer = _pendingRestartTimer = -1;
  _pendingRestart = false;
  _localActor = nullptr;
}

void eNetMgr::postBegin() {
  if (_enabled) sizeActorTables();
  _startMatchRequested = false;
}

void eNetMgr::sizeActorTables() {
  const int n = theActors.length();
  _clActorInfos.assign(n, eClActorInfo());
  for (auto& f : _frames) {
    f = std::make_unique<eFrameInfo>();
    f->states.assign(n, eActorState());
    f->rpl.reset();
  }
  _baseFrame = std::make_unique<eFrameInfo>();
  _baseFrame->states.assign(n, eActorState());
  _baseFrame->rpl.reset();
  int simulated = 0;
  for (int i = 0; i < n; ++i) simulated += theActors[i]->isNotSimulated() ? 0 : 1;
  std::cout << "theActors.length() = " << n << ", numSimulatedActors = " << simulated << eendl;
  _levelCRC = computeLevelCRC();
  _waitFirstFrame = true;
  for (int k = 0; k < kMaxPlayers; ++k)
    _playerActorIndex[k] = k < theMPGame.viewportCount ? actorIndex(theMPGame.getPlayer(k)) : -1;
}

void eNetMgr::postEnd() {
  if (_enabled) {
    if (_baseFrame) clearAvatarsAndUpdateServerInfo();
    freeMemory();
  }
  _numNetData = _netDataSize = 0;
}

Actor* eNetMgr::viewportActor(int slot) const {
  return slot >= 0 && slot < theMPGame.viewportCount ? theMPGame.getPlayer(slot) : nullptr;
}

int eNetMgr::actorIndex(Actor* a) const { return a ? theActors.find(a) : -1; }

void eNetMgr::restart() {
  _restartFrameID = _frameID;
  const int players = theMPGame.getPlayerCount();
  if (theMPGame.activeViewport < 0 || !_enabled) {
    for (int i = 0; i < theMPGame.viewportCount; ++i)
      if (Actor* a = theMPGame.getPlayer(i)) theMPGame.sendv(a, "enablePlayer");
    _enabledAvatars = static_cast<u8>((1 << players) - 1);
    return;
  }
  if (_startMatchRequested) {
    setReadySteadyGoMode();
    _startMatchRequested = false;
  }
  const int n = theActors.length();
  if (n > E_NET_MAX_ACTORS) errorf("Too many actors (%i, max %i).", n, E_NET_MAX_ACTORS);
  _waitFirstFrame = true;
  for (eClInfo& c : _cl) {
    c._remoteFrameID = -1;
    std::memset(c._ackedNetData, 0, sizeof c._ackedNetData);
    std::memset(c._sentNetData, 0, sizeof c._sentNetData);
  }
  const bool client = !_isServer;
  if (client && static_cast<int>(_clActorInfos.size()) >= n)
    for (int i = 0; i < n; ++i) {
      const eSRP& t = theActors[i]->getLocalSRP();
      _clActorInfos[i] = {t.position, t.rotation, ePoint3(0, 0, 0), 0};
    }
  _enabledAvatars = 0;
  bool avatarUsed[kMaxPlayers] = {};
  for (int slot = 0; slot < players && slot < kMaxPlayers; ++slot) {
    if (eObserver* cam = slot < theMPGame.viewportCount ? theMPGame.getObserver(slot) : nullptr)
      cam->setFlags(0x400, false);
    const eNetPlayerInfo& p = _hostInfo.players[slot];
    if ((_hostInfo.playersMask & (1 << slot)) && p.hasModelAndAvatar() && p.avatar < kMaxPlayers) {
      avatarUsed[p.avatar] = true;
      updatePlayerModel(slot);
      if (Actor* a = viewportActor(p.avatar)) theMPGame.sendv(a, "enablePlayer");
      // Marked by the avatar, as updatePlayerEnable reads it: a slot's own
      // number would leave the avatar it plays unmarked.
      _enabledAvatars |= static_cast<u8>(1 << p.avatar);
    }
  }
  for (int v = 0; v < players && v < theMPGame.viewportCount; ++v)
    if (!avatarUsed[v])
      if (Actor* a = theMPGame.getPlayer(v)) theMPGame.sendv(a, "disablePlayer");
  if (_isServer && _firstClient == 1 && theMPGame.viewportCount > 0)
    if (eObserver* cam = theMPGame.getObserver(0)) cam->setFlags(0x400, true);
  if (!_baseFrame) return;
  buildFrameInfo(_baseFrame.get());
  for (int v = 0; v < players && v < theMPGame.viewportCount; ++v) {
    const int i = actorIndex(theMPGame.getPlayer(v));
    if (i < 0 || i >= static_cast<int>(_baseFrame->states.size())) continue;
    eActorState& s = _baseFrame->states[i];
    s.pos = ePoint3(1000000, 1000000, 1000000);
    s.rot[0] = s.rot[1] = s.rot[2] = 0;
    s.scale = 1;
    if (client) theMPGame.getPlayer(v)->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), s.pos, 1));
  }
  for (auto& f : _frames) {
    f->states = _baseFrame->states;
    std::memcpy(f->weapons, _baseFrame->weapons, 4);
    f->rpl.reset();
  }
  std::memset(_baseFrame->weapons, 0, 4);
  _baseFrame->playersMask = 0;
  _timeSinceRecv = 0;
  _netTime = 0;
  _prediction.clear();
}

void eNetMgr::preUpdate(float T) {
  if (!_enabled || !_frames[0]) return;
  applyPendingRestart(30 * T);
  if (_isServer) {
    eFrameInfo* cur = _frames[_frameID % kFrames].get();
    u8 netData[E_MAX_NET_DATA_SIZE];
    collectNetData(netData);
    for (int slot = _firstClient; slot < kMaxPlayers; ++slot) {
      eClInfo& c = _cl[slot];
      if (c._netID == 0) continue;
      c._sendTime += T;
      if (c._sendTime >= 1.0f / 60 && c._remoteFrameID >= 0) sendPacketToClient(c, slot, cur, netData, 30 * T);
    }
  } else if (_sv._netID != 0) {
    _sv._sendTime += T;
    if (_sv._sendTime >= 1.0f / 60) sendPacketToServer();
  }
  _netTime += 30 * T;
  _timeSinceRecv += T;
  ++_frameID;
  if (_drv) _drv->notifyConnect(this);
  if (_isServer) {
    recvPacketsFromClients();
    theReplicator.beginFrame(&_frames[_frameID % kFrames]->rpl);
  } else if (_sv._netID != 0) {
    recvPacketFromServer(30 * T);
  }
}

void eNetMgr::postUpdate(float T) {
  if (!_enabled || !_frames[0]) return;
  if (_isServer) {
    if (theReplicator.isRecording()) theReplicator.endFrame();
    eFrameInfo* f = _frames[_frameID % kFrames].get();
    const int n = std::min(theActors.length(), static_cast<int>(f->states.size()));
    for (int i = 0; i < n; ++i) buildActorState(&f->states[i], theActors[i]);
    for (int s = 0; s < theMPGame.getPlayerCount() && s < kMaxPlayers; ++s) f->weapons[s] = _cl[s]._weapon;
    f->playersMask = _hostInfo.playersMask;
  } else if (isClientInStep()) {
    if (!eApplication::_Current || eApplication::_Current->freezeMask == 0) postUpdateClientScene(30 * T);
    eClInput in;
    buildClInput(in, _clientIndex);
    _prediction.push(in, _netTime, 30 * T);
  }
  applyPendingGame(30 * T);
  if (!_typedChat.isEmpty()) typeChatLine();
}

void eNetMgr::typeChatLine() {
  bool inStep = isClientInStep();
  if (_isServer)
    for (int s = _firstClient; s < kMaxPlayers; ++s)
      inStep |= _cl[s]._netID != 0 && _cl[s]._frameAck > _restartFrameID;
  if (!inStep) return;
  eChat chat;
  chat.onKey('t');
  for (const char* c = *_typedChat; *c; ++c) chat.onKey(static_cast<u8>(*c));
  chat.onKey(13);
  _typedChat = eString();
}

void eNetMgr::postUpdateClientScene(float t) {
  for (int i = 0; i < theActors.length(); ++i) {
    Actor* a = theActors[i];
    if (!a->isNotSimulated() || a == _localActor) continue;
    if (a->ownerTag() == -2) continue;  // detached by a thrower
    a->setFlags(0x10000, false);
  }
  eScene* scene = eScene::current();
  const int view = theMPGame.activeViewport;
  if (scene && view >= 0 && view < eMPGame::kMaxViewports)
    if (eObserver* camera = theMPGame.getObserver(view)) {
      eAnimate& player = scene->getPlayer();
      camera->update(&player, t, player.outerTime, &scene->getWorldSRP(), true);
    }
  for (int i = 0; i < theMPGame.viewportCount; ++i)
    if (Actor* a = theMPGame.getPlayer(i)) a->setPrevWorldSRP(a->getWorldSRP());
}

int eNetMgr::connection(int netID, const char* name) {
  if (!_isServer) {
    _sv._netID = netID;
    return 1;
  }
  u8 pkt[eJoinPkt::kSize];
  for (int slot = _firstClient; slot < playerSlots(); ++slot) {
    eClInfo& c = _cl[slot];
    if (c._netID != 0) continue;
    c.reset();
    c._netID = netID;
    ++_hostInfo.numClients;
    _hostInfo.slot = static_cast<u8>(slot);
    _hostInfo.playersMask |= static_cast<u8>(1 << slot);
    eNetPlayerInfo& p = _hostInfo.players[slot];
    p.setNick(name);
    p.model = E_NET_NONE;
    _hostInfo.encode(pkt);
    if (_drv) _drv->send(netID, -1, pkt, sizeof pkt);
    updateServerInfo();
    dirtyToNotifyOtherClients(1 << slot, slot);
    return 1;
  }
  // A flood of strangers must not flood the console: one line a second.
  ++_refusedSinceLine;
  if (_refusedLineFrame < 0 || _frameID - _refusedLineFrame >= 60) {
    std::cout << "'Server is Full': rejecting connection.";
    if (_refusedSinceLine > 1) std::cout << " (" << _refusedSinceLine - 1 << " more since the last line)";
    std::cout << eendl;
    _refusedLineFrame = _frameID;
    _refusedSinceLine = 0;
  }
  _hostInfo.slot = E_NET_NONE;
  _hostInfo.encode(pkt);
  if (_drv) _drv->send(netID, -1, pkt, sizeof pkt);
  return 0;
}

void eNetMgr::disconnection(int netID) {
  if (!_isServer) {
    _sv._netID = 0;
    return;
  }
  for (int slot = _firstClient; slot < kMaxPlayers; ++slot) {
    eClInfo& c = _cl[slot];
    if (c._netID != netID || netID == 0) continue;
    c.reset();
    --_hostInfo.numClients;
    _hostInfo.slot = static_cast<u8>(slot);
    _hostInfo.playersMask &= static_cast<u8>(~(1 << slot));
    updatePlayerEnable(slot, false);
    eNetPlayerInfo& p = _hostInfo.players[slot];
    p.setNick("");
    p.model = p.avatar = E_NET_NONE;
    updateServerInfo();
    dirtyToNotifyOtherClients(1 << slot, slot);
    return;
  }
}

int eNetMgr::getMaxClients() const { return theMPGame.getPlayerCount(); }

void eNetMgr::fadeOutActiveViewport() {
  if (Actor* a = _clientIndex >= 0 ? viewportActor(_clientIndex) : nullptr) theMPGame.sendv(a, "fadeOut");
}

// ---- Server information ----

void eNetMgr::setLevelName(const char* name) {
  if (!_isServer || !_drv) return;
  const int players = theMPGame.getPlayerCount() > 0 ? theMPGame.getPlayerCount() : theMPGame.numPlayers;
  _hostInfo.numPlayers = static_cast<u8>(std::clamp(players, 1, static_cast<int>(kMaxPlayers)));
  _hostInfo.game.setLevelName(name);
  _game.setLevelName(name);
  updateServerInfo();
}

void eNetMgr::updateServerInfo() {
  if (!_isServer || !_drv) return;
  u8 pkt[eJoinPkt::kSize];
  _hostInfo.encode(pkt);
  _drv->setServerInfo(pkt, sizeof pkt);
  // Full: the driver tells strangers so itself, keeping nothing of them.
  bool full = true;
  for (int slot = _firstClient; slot < playerSlots(); ++slot) full &= _cl[slot]._netID != 0;
  if (full) {
    eJoinPkt refusal = _hostInfo;
    refusal.slot = E_NET_NONE;
    refusal.encode(pkt);
    _drv->setServerFull(pkt, sizeof pkt);
  } else {
    _drv->setServerFull(nullptr, 0);
  }
}

void eNetMgr::clearAvatarsAndUpdateServerInfo() {
  u8 before[kMaxPlayers];
  for (int slot = 0; slot < kMaxPlayers; ++slot) {
    before[slot] = _hostInfo.players[slot].avatar;
    _hostInfo.players[slot].avatar = E_NET_NONE;
  }
  bool changed = false;
  for (int slot = 0; slot < kMaxPlayers; ++slot) changed |= _hostInfo.players[slot].avatar != before[slot];
  if (changed && _drv) updateServerInfo();
}

int eNetMgr::playerSlots() const {
  const int n = theMPGame.getPlayerCount() > 0 ? theMPGame.getPlayerCount() : _hostInfo.numPlayers;
  return std::clamp(n, 0, static_cast<int>(kMaxPlayers));
}

void eNetMgr::dirtyToNotifyOtherClients(int bits, int except) {
  for (int slot = _firstClient; slot < playerSlots(); ++slot)
    if (_cl[slot]._netID != 0 && slot != except) _cl[slot]._dirty |= static_cast<u16>(bits);
}

// ---- Player slots ----

int eNetMgr::convertAvatarToPlayer(u8 avatar) const {
  for (int slot = 0; slot < theMPGame.getPlayerCount() && slot < kMaxPlayers; ++slot)
    if (_hostInfo.players[slot].avatar == avatar) return slot;
  return -1;
}

bool eNetMgr::avatarTaken(int slot, u8 avatar) const {
  if (avatar == E_NET_NONE) return false;
  for (int o = 0; o < kMaxPlayers; ++o)
    if (o != slot && _hostInfo.players[o].avatar == avatar) return true;
  return false;
}

void eNetMgr::setSlotRecord(int slot, const eNetPlayerInfo& p) {
  const u8 kept = _hostInfo.players[slot].avatar;
  _hostInfo.players[slot] = p;
  if (avatarTaken(slot, p.avatar)) _hostInfo.players[slot].avatar = kept;
}

eReplicationClient* eNetMgr::getCurrentReplicationClient() const {
  if (_clientIndex < 0) return nullptr;
  const u8 avatar = _hostInfo.players[_clientIndex].avatar;
  return avatar < kMaxPlayers ? _cl[avatar]._rplClient : nullptr;
}

void eNetMgr::setPlayerModel(u8 model) {
  _localPlayer.model = model;
  writePlayerDataAsText(1);
}

void eNetMgr::setPlayerNickW(const char16_t* nick) {
  _localPlayer.setNick(nick);
  writePlayerDataAsText(2);
}

void eNetMgr::updatePlayerEnable(int slot, bool enable) {
  std::cout << (_isServer ? "[server]" : "[client]") << ": updatePlayerEnable( " << slot << ", " << enable << ")" << eendl;
  if (slot < 0 || slot >= kMaxPlayers) return;
  if (enable) _hostInfo.playersMask |= static_cast<u8>(1 << slot);
  else _hostInfo.playersMask &= static_cast<u8>(~(1 << slot));
  const u8 avatar = _hostInfo.players[slot].avatar;
  if (slot >= theMPGame.getPlayerCount() || avatar >= kMaxPlayers) return;
  Actor* a = viewportActor(avatar);
  const u8 bit = static_cast<u8>(1 << avatar);
  if (enable && !(_enabledAvatars & bit)) {
    if (a) theMPGame.sendv(a, "enablePlayer");
    _enabledAvatars |= bit;
  } else if (!enable && (_enabledAvatars & bit)) {
    if (a) theMPGame.sendv(a, "disablePlayer");
    _enabledAvatars &= static_cast<u8>(~bit);
  }
}

void eNetMgr::updatePlayerModel(int slot) {
  const eNetPlayerInfo& p = _hostInfo.players[slot];
  if (!p.hasModelAndAvatar() || slot >= theMPGame.viewportCount) return;
  if (Actor* a = viewportActor(p.avatar)) theMPGame.sendi(a, "setModel", p.model);
}

void eNetMgr::updatePlayerColor(int slot) {
  const char16_t* nick = _hostInfo.players[slot].nick;
  int len = 0;
  while (len < E_NET_NICK_CHARS && nick[len]) ++len;
  u32 h = 0;
  for (int i = len - 1; i >= 0; --i) h = h * 31 + nick[i] + (h >> 16);
  u32 color = (h + h / 333333) % 7;
  for (int tries = 0; tries < 7; ++tries) {
    bool taken = false;
    for (int o = 0; o < theMPGame.getPlayerCount() && o < kMaxPlayers; ++o)
      if (o != slot && _hostInfo.players[o].model != E_NET_NONE && _hostInfo.players[o].color == color) taken = true;
    if (!taken) break;
    color = (color + 1) % 7;
  }
  _hostInfo.players[slot].color = static_cast<u8>(color);
}

void eNetMgr::writePlayerDataAsText(int flags) {
  if (!_drv) return;
  if (!_isServer && _sv._netID != 0) {
    char text[64];
    if (flags & 1) {
      std::snprintf(text, sizeof text, "/m %i", _localPlayer.model);
      clientSay(text);
    }
    if (flags & 2) {
      char nick[E_NET_NICK_CHARS];
      _localPlayer.nick8(nick);
      std::snprintf(text, sizeof text, "/n %s", nick);
      clientSay(text);
    }
  }
  if (_isServer && _firstClient == 1) {
    // The local data names no avatar unless one was chosen: the host keeps
    // the one its slot plays.
    eNetPlayerInfo own = _localPlayer;
    if (own.avatar == E_NET_NONE) own.avatar = _hostInfo.players[0].avatar;
    setSlotRecord(0, own);
    if (_hostInfo.players[0].hasModelAndAvatar() && theMPGame.getPlayerCount() > 0) updatePlayerModel(0);
    updateServerInfo();
    for (eClInfo& c : _cl)
      if (c._netID != 0) c._dirty |= 1;
  }
}

// ---- Level checksum and public net data ----

u32 eNetMgr::computeLevelCRC() const {
  u32 c;
  crcStart(&c);
  crcNext(&c, static_cast<u32>(theActors.length()));
  for (int i = 0; i < theActors.length(); ++i) {
    Actor* a = theActors[i];
    crcNext(&c, static_cast<u32>(a->gadgets.length()));
    for (int g = 0; g < a->gadgets.length(); ++g)
      crcNext(&c, a->gadgets[g] ? a->gadgets[g]->getType()->getUID() : 0u);
    if (a->nodeRefs.length() > 33)
      errorf("'%s': Too many noderefs (%i, max 32 + 1).", static_cast<const char*>(a->getName()), a->nodeRefs.length());
    crcNext(&c, static_cast<u32>(a->nodeRefs.length()));
    for (int r = 0; r < a->nodeRefs.length(); ++r)
      crcNext(&c, a->nodeRefs[r] ? a->nodeRefs[r]->getType()->getUID() : 0u);
    eAnimate& player = a->getPlayer();
    crcNext(&c, static_cast<u32>(player.numTracks()));
    for (int t = 0; t < player.numTracks(); ++t) {
      const eTrack* tr = player.getTrack(t);
      u32 id;
      crcStart(&id);
      crcNext(&id, tr->name);
      crcFinish(&id);
      crcNext(&c, static_cast<u32>(static_cast<int>(tr->interval.max - tr->interval.min)) << 16 | id);
    }
    const int strings = a->script ? a->script->strings.length() : 0;
    crcNext(&c, static_cast<u32>(strings));
    for (int s = 0; s < strings; ++s) crcNext(&c, a->script->strings[s]);
    crcNext(&c, a->modelCache ? 1u : 0u);
  }
  crcNext(&c, static_cast<u32>(theObjects.length()));
  for (int i = 0; i < theObjects.length(); ++i)
    crcNext(&c, theObjects[i] ? theObjects[i]->getType()->getUID() : 0xFEEEFEEEu);
  crcNext(&c, static_cast<u32>(_numNetData));
  for (int i = 0; i < _numNetData; ++i)
    crcNext(&c, static_cast<u32>(_netData[i].size) ^ (_netData[i].mutator ? 0x100000u : 0u));
  crcFinish(&c);
  return c;
}

void eNetMgr::attachPublicNetData(eNetDataMutator* m, void* buffer, int size) {
  for (int i = 0; i < _numNetData; ++i)
    if (_netData[i].buffer == buffer) return;
  if (_numNetData == E_MAX_NET_DATA_BUFS)
    errorf("Too many publicNetData buffers attached. E_MAX_NET_DATA_BUFS=%i.", E_MAX_NET_DATA_BUFS);
  _netDataSize += size;
  if (_netDataSize > E_MAX_NET_DATA_SIZE)
    errorf("Too many publicNetData bytes attached (%i B). E_MAX_NET_DATA_SIZE=%i.", _netDataSize,
           E_MAX_NET_DATA_SIZE);
  _netData[_numNetData++] = {buffer, size, m};
}

void eNetMgr::collectNetData(u8* out) const {
  for (int i = 0; i < _numNetData; ++i) {
    std::memcpy(out, _netData[i].buffer, _netData[i].size);
    out += _netData[i].size;
  }
}

void eNetMgr::putNetData(eNetWriter& w, const u8* acked, const u8* cur, const char* label) const {
  char overrun[64];
  std::snprintf(overrun, sizeof overrun, "%s: netData: buffer overrun.", label);
  w.need(_numNetData + _netDataSize + 1, overrun);
  u8* count = w.reserve(1, overrun);
  *count = 0;
  int at = 0;
  for (int i = 0; i < _numNetData; ++i) {
    const int size = _netData[i].size;
    if (std::memcmp(acked + at, cur + at, size) != 0) {
      w.u8v(static_cast<u8>(i), overrun);
      w.bytes(cur + at, size, overrun);
      ++*count;
    }
    at += size;
  }
}

int eNetMgr::checkNetData(const u8* p, int left) const {
  eNetReader r(p, left);
  const int k = r.u8v();
  for (int e = 0; e < k && r.ok(); ++e) {
    const int i = r.u8v();
    if (!r.ok() || i >= _numNetData) return -1;
    r.take(_netData[i].size);
  }
  return r.ok() ? left - r.left() : -1;
}

void eNetMgr::unpackNetData(const u8* p) {
  const int k = *p++;
  for (int e = 0; e < k; ++e) {
    const eNetDataBuf& b = _netData[*p++];
    if (b.mutator) b.mutator->updateNetData(b.buffer, p, b.size);
    else std::memcpy(b.buffer, p, b.size);
    p += b.size;
  }
}

void eNetMgr::refuse(int netID, const char* why) const {
  std::cout << ered << "net: refused packet from " << netID << ": " << why << enormal << eendl;
}
