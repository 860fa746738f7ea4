// Frame and input packets: actor states captured, compared against the
// newest frame a client acknowledged and applied with smoothing on the
// client; the client's own avatar predicted by replaying its recorded moves.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "app/net/eReplicationClient.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "script/runtime/gadgets/eActorThrower.h"

namespace {

constexpr int kHeader = 24;
constexpr u16 kFlCount = 0x3FF, kFlPlayersMask = 0x400, kFlOwn = 0x800, kFlWeapons = 0x1000, kFlToggle = 0x2000,
              kFlCRC = 0x4000, kFlReliable = 0x8000;
constexpr u8 kInToggle = 0x1, kInPlayer = 0x2, kInText = 0x4;
// The refusal of a packet older than the replication already played.
const char kPacketOrder[] = "packet order";

int modelNumberOf(const eModelCache* c) {
  const eModelSet* set = c ? c->getSet() : nullptr;
  if (!set) return 0;
  for (int i = 0; i < set->models.length(); ++i)
    if (set->models[i].get() == c->model) return i;
  return 0;
}

// The thrower index an actor carries in its owner tag: -1 after its restart,
// -2 once a thrower detached it, else the slot of the thrower holding it.
s16 throwerOf(const Actor* a) { return a->ownerTag() >= -2 ? a->ownerTag() : -1; }

// The state's indices make sense for the actor (script state, thrower,
// animations); null, else why not.
const char* checkState(Actor* a, const eActorState& s, bool withAnim) {
  const int states = a->script ? a->script->states.length() : 1;
  if (eActorState::stateIndex(s.bits) >= std::max(states, 1)) return "state index";
  if (s.thrower < -2 || s.thrower >= eActorThrowerMgr::kSlots) return "thrower index";
  const int n = eActorState::animCount(s.bits);
  if (n > 4) return "animation count";
  if (withAnim)
    for (int i = 0; i < n; ++i)
      if (s.anim[i] >= a->getPlayer().numTracks()) return "animation index";
  return nullptr;
}

}  // namespace

// ---- Actor state ----

void eNetMgr::buildActorState(eActorState* s, Actor* a) const {
  const eSRP& t = a->getLocalSRP();
  s->pos = t.position;
  s->scale = t.scale;
  packRotation(s->rot, t.rotation);
  s->thrower = throwerOf(a);
  eAnimate& p = a->getPlayer();
  const int n = p.numTracks() > 0 ? std::clamp(p.count, 0, 4) : 0;
  for (int i = 0; i < 4; ++i) {
    if (i < n) {
      const eAnimState& st = p.activeState(i);
      s->anim[i] = static_cast<u8>(st.track);
      s->time[i] = st.time;
      s->blend[i] = quantizeBlend(st.blendTime);
    } else {
      s->anim[i] = 0;
      s->time[i] = 0;
      s->blend[i] = 0;
    }
  }
  u32 refs = 0;
  for (int i = 1; i < a->nodeRefs.length() && i <= 32; ++i)
    if (a->nodeRefs[i] && a->nodeRefs[i]->hasFlags(0x8)) refs |= 1u << (i - 1);
  s->nodeRefBits = refs;
  const int state = std::clamp(getActorStateIndex(a), 0, 0x1FF);
  s->bits = static_cast<u16>((a->hasFlags(0x8) ? eActorState::kFlag8 : 0) | (a->hasFlags(0x1) ? eActorState::kFlag1 : 0) |
                             (a->hasFlags(0x400) ? eActorState::kFlag400 : 0) | state << 3 |
                             (a->hasFlags(0x1000) ? eActorState::kFlag1000 : 0) | n << 13);
  s->model = static_cast<u16>(modelNumberOf(a->modelCache));
}

void eNetMgr::unpackActorState(Actor* a, const eActorState& s, u16 mask) {
  if (mask & kRecPos) a->setPos(s.pos);
  if (mask & kRecRot) {
    eQuat q;
    unpackRotation(q, s.rot);
    a->setRot(q);
  }
  if (mask & kRecScale) a->setScl(s.scale);
  const int n = eActorState::animCount(s.bits);
  if ((mask & kRecAnim) && n > 0) {
    eAnimate& p = a->getPlayer();
    p.play(s.anim[0], 0, s.time[0], 0);
    for (int i = 1; i < n; ++i) p.play(s.anim[i], dequantizeBlend(s.blend[i]), s.time[i], 0);
  }
  a->setFlags(0x400, s.bits & eActorState::kFlag400);
  a->setFlags(0x1, s.bits & eActorState::kFlag1);
  a->setFlags(0x8, s.bits & eActorState::kFlag8);
  a->setFlags(0x1000, s.bits & eActorState::kFlag1000);
  if (a != _localActor) shiftActorToState(a, eActorState::stateIndex(s.bits));
  const s16 old = throwerOf(a);
  if ((mask & kRecThrower) && s.thrower != old) {
    if (s.thrower >= 0) {
      if (eActorThrower* t = theActorThrowerMgr.getThrower(s.thrower)) t->throwActor(a);
    } else if (s.thrower == -2 && old >= 0) {
      if (eActorThrower* t = theActorThrowerMgr.getThrower(old)) t->detachActor(a);
    }
    a->setOwnerTag(s.thrower);
  }
  if (mask & kRecNodeRefs)
    for (int i = 1; i < a->nodeRefs.length() && i <= 32; ++i)
      if (a->nodeRefs[i]) a->nodeRefs[i]->setFlags(0x8, s.nodeRefBits >> (i - 1) & 1);
  if ((mask & kRecModel) && a->modelCache) a->modelCache->setModel(s.model);
}

// ---- Input ----

void eNetMgr::buildClInput(eClInput& in, int slot) const {
  eInputManager::setActivePad(1);
  in.buttons = 0;
  for (int b = 0; b < 6; ++b)
    if (eInputManager::isDown(7 + b)) in.buttons |= static_cast<u8>(1 << b);
  in.lx = static_cast<s8>(std::clamp(std::trunc(127 * eInputManager::getLX()), -127.0f, 127.0f));
  in.ly = static_cast<s8>(std::clamp(std::trunc(127 * eInputManager::getLY()), -127.0f, 127.0f));
  eInputManager::setActivePad(0);
  eObserver* cam = slot >= 0 && slot < theMPGame.viewportCount ? theMPGame.getObserver(slot) : nullptr;
  in.dir = cam ? cam->dir : ePoint3(0, 1, 0);
}

void eNetMgr::applyClInput(const eClInput& in, int slot, int pad) const {
  if (pad + 1 < 0 || pad + 1 > 4) return;
  ePadDevice* d = eInputManager::getPad(pad + 1);
  for (int b = 0; b < 6; ++b) d->current.buttons[7 + b] = in.buttons >> b & 1;
  d->current.leftStickX = in.lx / 127.0f;
  d->current.leftStickY = in.ly / 127.0f;
  if (slot >= 0 && slot < theMPGame.viewportCount)
    if (eObserver* cam = theMPGame.getObserver(slot)) cam->setDir(in.dir);
}

void eNetMgr::buildFrameInfo(eFrameInfo* f) const {
  const int n = std::min(theActors.length(), static_cast<int>(f->states.size()));
  for (int i = 0; i < n; ++i) buildActorState(&f->states[i], theActors[i]);
  for (int s = 0; s < kMaxPlayers; ++s) f->weapons[s] = s < theMPGame.getPlayerCount() ? _cl[s]._weapon : 0;
  f->playersMask = _hostInfo.playersMask;
}

// ---- Server to client ----

int eNetMgr::buildPacketToClient(u8* buf, eClInfo& cl, int slot, eFrameInfo* cur, const u8* netData, float step) {
  cl._sendTime = std::min(cl._sendTime - 1.0f / 60, 1.0f / 120);
  eNetWriter w(buf, E_NET_MAX_PACKET);
  w.bytes("frm!", 4, "sv: pkt buffer overrun.");
  w.u32be(static_cast<u32>(cl._remoteFrameID), "");
  w.u32be(static_cast<u32>(_StartFrameUS >> 32), "");
  w.u32be(static_cast<u32>(_StartFrameUS), "");
  w.f32(sceneOuterTime(eScene::current()), "");
  u8* flagsAt = w.reserve(2, "");
  w.u16be(0, "");
  u16 flags = cl._recvToggle ? kFlToggle : 0;
  if (cl._frameAck < _restartFrameID) {
    flags |= kFlCRC;
    w.u32be(_levelCRC, "sv: pkt buffer overrun.");
  }
  if (cl._inFlight == 0 && std::memcmp(netData, cl._ackedNetData, _netDataSize) != 0) cl._dirty |= eBaseNetInfo::kNetData;
  if (cl._inFlight == 0 && cl._dirty != 0) {
    flags |= kFlReliable;
    w.u16le(cl._dirty, "sv: pkt/nicks buffer overrun.");
    for (int i = 0; i < kMaxPlayers; ++i)
      if (cl._dirty & (1 << i)) _hostInfo.players[i].encode(w.reserve(eNetPlayerInfo::kSize, "sv: pkt/nicks buffer overrun."));
    if (cl._dirty & eBaseNetInfo::kText) cl.writeTextBlock(w, "sv: pkt: textblk: buffer overrun.");
    if (cl._dirty & eBaseNetInfo::kNetData) {
      putNetData(w, cl._ackedNetData, netData, "sv");
      std::memcpy(cl._sentNetData, netData, _netDataSize);
      cl._sentNetDataLen = _netDataSize;
    }
    cl.beginFlight(_frameID);
  }
  const bool fresh = cl._frameAck < 0 || _frameID - cl._frameAck > 63;
  eFrameInfo* base = fresh ? _baseFrame.get() : _frames[cl._frameAck % kFrames].get();
  const float baseTime = fresh ? 0.0f : cl._sentTimes[cl._frameAck % kFrames];
  if (cur->playersMask != base->playersMask) {
    flags |= kFlPlayersMask;
    w.u8v(cur->playersMask, "sv: pkt/playersMask buffer overrun.");
  }
  u8 weaponMask = 0;
  for (int s = 0; s < theMPGame.getPlayerCount() && s < kMaxPlayers; ++s)
    if (s != slot && cur->weapons[s] != base->weapons[s]) weaponMask |= static_cast<u8>(1 << s);
  if (weaponMask) {
    flags |= kFlWeapons;
    w.u8v(weaponMask, "sv: pkt/weapon buffer overrun.");
    for (int s = 0; s < kMaxPlayers; ++s)
      if (weaponMask & (1 << s)) w.u8v(cur->weapons[s], "sv: pkt/weapon buffer overrun.");
  }
  const u8 avatar = _hostInfo.players[slot].avatar;
  const int ownIndex = avatar < kMaxPlayers ? _playerActorIndex[avatar] : -1;
  eReplicationClient* rc = avatar < kMaxPlayers ? _cl[avatar]._rplClient : nullptr;
  if (ownIndex >= 0 && ownIndex < static_cast<int>(cur->states.size()) && rc) {
    flags |= kFlOwn;
    w.f32(step, "sv: pkt/client buffer overrun.");
    cur->states[ownIndex].encode(w.reserve(eActorState::kSize, "sv: pkt/client buffer overrun."));
    u8 rec[eReplicationClient::kMaxRecord];
    const int n = std::clamp(rc->packBytes(rec), 0, 255);
    w.u8v(static_cast<u8>(n), "sv: pkt/rplh buffer overrun.");
    w.bytes(rec, n, "sv: pkt/rplh buffer overrun.");
  }
  cl._sentTimes[_frameID % kFrames] = _netTime;
  int count = 0;
  const int n = std::min({theActors.length(), static_cast<int>(cur->states.size()), static_cast<int>(base->states.size())});
  for (int i = 0; i < n; ++i) {
    Actor* a = theActors[i];
    if (!a->isNotSimulated()) continue;
    const eActorState& c = cur->states[i];
    const bool running = a->hasFlags(0x400 | 0x8) && c.thrower != -2 && !a->getPlayer().paused;
    const u16 mask = compare(base->states[i], c, running ? _netTime - baseTime : 0.0f);
    if (!mask) continue;
    writeActorRecord(w, i, mask, c);
    ++count;
  }
  flags |= static_cast<u16>(count & kFlCount);
  putBE16(flagsAt, flags);
  int m = cl._frameAck == -1 ? _frameID + 1 : _frameID - cl._frameAck;
  if (m < 1) m = 1;  // an acknowledgement ahead of this frame was refused on receipt
  m = std::min(m, kFrames);
  w.u8v(static_cast<u8>(m), "sv: pkt/rpl buffer overrun.");
  for (int f = _frameID - m + 1; f <= _frameID; ++f) {
    const eRplBuffer& b = _frames[((f % kFrames) + kFrames) % kFrames]->rpl;
    w.bytes(b.data, std::max(b.length, 0), "sv: pkt/rpl buffer overrun.");
  }
  return w.length();
}

void eNetMgr::sendPacketToClient(eClInfo& cl, int slot, eFrameInfo* cur, const u8* netData, float step) {
  u8 buf[E_NET_MAX_PACKET];
  const int n = buildPacketToClient(buf, cl, slot, cur, netData, step);
  if (_logPackets) std::cout << "sv: frame " << _frameID << " to slot " << slot << ": " << n << " bytes" << eendl;
  if (_drv) _drv->send(cl._netID, _frameID, buf, n);
}

// ---- Client to server ----

int eNetMgr::buildPacketToServer(u8* buf) {
  _sv._sendTime = std::min(_sv._sendTime - 1.0f / 60, 1.0f / 120);
  eNetWriter w(buf, E_NET_MAX_PACKET);
  w.u32be(static_cast<u32>(_sv._remoteFrameID), "");
  u8* flagsAt = w.reserve(4, "");
  eClInput in;
  buildClInput(in, _clientIndex);
  in.weapon = _clientIndex >= 0 && _clientIndex < kMaxPlayers ? _cl[_clientIndex]._weapon : 0;
  in.encode(w.reserve(eClInput::kSize, ""));
  u8 flags = _sv._recvToggle ? kInToggle : 0;
  if (_sv._frameAck < 0) {
    flags |= kInPlayer;
    _localPlayer.encode(w.reserve(eNetPlayerInfo::kSize, "cl: cli buffer overrun."));
  }
  if (_sv._inFlight == 0 && _sv._dirty != 0) {
    flags |= static_cast<u8>(_sv._dirty);
    if (_sv._dirty & kInText) _sv.writeTextBlock(w, "cl: cli: textblk: buffer overrun.");
    _sv.beginFlight(_frameID);
  }
  flagsAt[0] = flags;
  flagsAt[1] = flagsAt[2] = flagsAt[3] = 0;
  _sv._sentTimes[_frameID % kFrames] = _netTime;
  return w.length();
}

void eNetMgr::sendPacketToServer() {
  u8 buf[E_NET_MAX_PACKET];
  const int n = buildPacketToServer(buf);
  if (_logPackets) std::cout << "cl: frame " << _frameID << " to the server: " << n << " bytes" << eendl;
  if (_drv) _drv->send(_sv._netID, _frameID, buf, n);
}

void eNetMgr::recvPacketsFromClients() {
  if (!_drv) return;
  u8 buf[E_NET_MAX_PACKET];
  for (int guard = 0; guard < 256; ++guard) {
    int netID = 0, frameID = 0;
    const int n = _drv->recv(netID, frameID, buf, sizeof buf);
    if (n < 1) break;
    receiveClientPacket(netID, frameID, buf, n);
  }
}

bool eNetMgr::receiveClientPacket(int netID, int frameID, const u8* pkt, int length) {
  if (length < kHeader || length > E_NET_MAX_PACKET) {
    refuse(netID, "length");
    return false;
  }
  int slot = -1;
  for (int s = _firstClient; s < kMaxPlayers; ++s)
    if (_cl[s]._netID != 0 && _cl[s]._netID == netID) slot = s;
  if (slot < 0) {
    std::cout << ered << "WARNING: sv: unknown client netID '" << netID << "'." << enormal << eendl;
    refuse(netID, "unknown sender");
    return false;
  }
  eNetReader r(pkt, length);
  const int ack = static_cast<s32>(r.u32be());
  const u8 flags = r.u8v();
  r.take(3);
  eClInput in;
  if (const u8* b = r.take(eClInput::kSize)) in.decode(b);
  // The camera's view direction: a unit vector, near enough.
  const float d2 = in.dir.x * in.dir.x + in.dir.y * in.dir.y + in.dir.z * in.dir.z;
  if (!(d2 >= 0.25f && d2 <= 4.0f)) return refuse(netID, "view direction"), false;
  eNetPlayerInfo player;
  if (flags & kInPlayer) {
    const u8* p = r.take(eNetPlayerInfo::kSize);
    if (!p) return refuse(netID, "truncated"), false;
    if (p[2] >= kMaxPlayers && p[2] != E_NET_NONE) return refuse(netID, "avatar"), false;
    player.decode(p);
  }
  const u8* text = nullptr;
  if (flags & kInText) {
    text = r.at();
    const int n = r.u8v();
    if (!r.take(n)) return refuse(netID, "truncated"), false;
  }
  if (ack > _frameID || ack < -1) return refuse(netID, "sv: ack problem"), false;
  if (frameID <= _cl[slot]._remoteFrameID && frameID >= 0) return refuse(netID, "stale frame"), false;
  // Checked: apply.
  eClInfo& c = _cl[slot];
  c._remoteFrameID = frameID;
  c._weapon = in.weapon;
  c._frameAck = ack;
  c.confirm(ack, flags & kInToggle);
  applyClInput(in, slot, slot);
  if (flags & kInPlayer) {
    setSlotRecord(slot, player);
    updatePlayerColor(slot);
    dirtyToNotifyOtherClients(1 << slot, -1);
    updatePlayerModel(slot);
    updateServerInfo();
  }
  if (flags & 0xFC) c._recvToggle ^= 1;
  if (text) unpackAndDispachTextCommands(text, slot);
  return true;
}

// ---- Client: frame packets ----

void eNetMgr::recvPacketFromServer(float step) {
  if (!_drv) return;
  u8 buf[E_NET_MAX_PACKET];
  bool any = false;
  for (int guard = 0; guard < 256; ++guard) {
    int netID = 0, frameID = 0;
    const int n = _drv->recv(netID, frameID, buf, sizeof buf);
    if (n < 1) break;
    if (n < kHeader) {  // a short packet ends the drain until the next tick
      refuse(netID, "length");
      break;
    }
    if (netID != _sv._netID) {
      refuse(netID, "not the server");
      continue;
    }
    any |= receiveServerPacket(frameID, buf, n, step);
    if (!_enabled) return;  // the session ended
  }
  if (!any && _timeSinceRecv < 1.0f && _timeSinceRecv > 0.0f && _frames[0]) {
    const int n = std::min(theActors.length(), static_cast<int>(_clActorInfos.size()));
    for (int i = 0; i < n; ++i) {
      Actor* a = theActors[i];
      if (!a->isNotSimulated() || a == _localActor || throwerOf(a) == -2) continue;
      const eClActorInfo& r = _clActorInfos[i];
      a->setPos(r.pos + r.vel * (30 * _timeSinceRecv));
    }
  }
}

bool eNetMgr::receiveServerPacket(int frameID, const u8* pkt, int length, float step) {
  eFramePkt f;
  if (const char* why = decodeServerPacket(frameID, pkt, length, f)) {
    if (why == kPacketOrder)
      std::cout << ered << "cl: packet order problem [_sv._remoteFrameID = " << frameID
                << "], [_lastPktRemoteFrameID = " << _lastPktRemoteFrameID << "]." << enormal << eendl;
    refuse(_sv._netID, why);
    return false;
  }
  return applyServerPacket(frameID, length, f, step);
}

const char* eNetMgr::decodeServerPacket(int frameID, const u8* pkt, int length, eFramePkt& f) const {
  f = eFramePkt();
  if (length < kHeader || length > E_NET_MAX_PACKET) return "length";
  eNetReader r(pkt, length);
  r.take(4);
  f.ack = static_cast<s32>(r.u32be());
  f.startUS = static_cast<u64>(r.u32be()) << 32;
  f.startUS |= r.u32be();
  f.time = r.f32();
  f.flags = r.u16be();
  r.take(2);
  if (f.flags & kFlCRC) f.crc = r.u32be();
  if (f.flags & kFlReliable) {
    f.items = r.u16le();
    for (int i = 0; i < kMaxPlayers; ++i) {
      if (!(f.items & (1 << i))) continue;
      const u8* p = r.take(eNetPlayerInfo::kSize);
      if (!p) return "truncated";
      if (p[2] >= kMaxPlayers && p[2] != E_NET_NONE) return "avatar";
      f.slots[i].decode(p);
    }
    if (f.items & eBaseNetInfo::kText) {
      f.text = r.at();
      if (!r.take(r.u8v())) return "truncated";
    }
    if (f.items & eBaseNetInfo::kNetData) {
      f.netData = r.at();
      const int n = checkNetData(r.at(), r.left());
      if (n < 0) return "net data index";
      r.take(n);
    }
  }
  if (f.flags & kFlPlayersMask) f.playersMask = r.u8v();
  if (f.flags & kFlWeapons) {
    f.weaponMask = r.u8v();
    if (f.weaponMask & 0xF0) return "weapon slot";
    for (int s = 0; s < kMaxPlayers; ++s)
      if (f.weaponMask & (1 << s)) f.weapons[s] = r.u8v();
  }
  if (f.flags & kFlOwn) {
    f.ownStep = r.f32();
    f.ownState = r.take(eActorState::kSize);
    f.ownLength = r.u8v();
    f.ownBytes = r.take(f.ownLength);
    if (f.ownState && _localActor) {
      eActorState s;
      s.decode(f.ownState);
      if (const char* why = checkState(_localActor, s, true)) return why;
    }
  }
  const int count = f.flags & kFlCount;
  int last = -1;
  for (int k = 0; k < count; ++k) {
    u16 word;
    eActorState s;
    if (!readActorRecord(r, word, s)) return "truncated";
    const int i = word & kRecIndexMask;
    if (i >= theActors.length() || i >= static_cast<int>(_clActorInfos.size()) || i <= last)
      return "actor index";
    if (const char* why = checkState(theActors[i], s, word & kRecAnim)) return why;
    last = i;
    f.records.emplace_back(word, s);
  }
  f.rplCount = r.u8v();
  f.rpl = r.at();
  for (int k = 0; k < f.rplCount && r.ok(); ++k) {
    const u8* len = r.take(2);
    if (!len || getBE16(len) < 2 || !r.take(getBE16(len) - 2)) return "replication frame";
  }
  if (!r.ok()) return "truncated";
  f.rplSize = static_cast<int>(r.at() - f.rpl);
  if (f.rplCount > 0 && _lastPktRemoteFrameID != -1 && s64(frameID) - _lastPktRemoteFrameID < 1) return kPacketOrder;
  if (f.ack > _frameID) return "ack ahead";
  if (f.ack < -1) return "ack";
  return nullptr;
}

bool eNetMgr::applyServerPacket(int frameID, int length, const eFramePkt& f, float step) {
  const bool inStep = isClientInStep();
  _sv._remoteFrameID = frameID;
  bool skip = false;
  if (f.flags & kFlCRC) {
    if (f.crc != _levelCRC) {
      char msg[128];
      std::snprintf(msg, sizeof msg, "CRC check failed: local crc: 0x%08X, server crc: 0x%08X.\n", _levelCRC, f.crc);
      std::cout << ered << msg << enormal << eendl;
      stop();
      return false;
    }
    if (_waitFirstFrame) {
      _waitFirstFrame = false;
      _sv._lastServerTime = f.time;
      _sv._serverStartUS = f.startUS;
    } else {
      skip = _pendingGameTimer >= 0 || _pendingRestartTimer >= 0;
    }
  } else {
    skip = _waitFirstFrame;
  }
  _sv._frameAck = f.ack;
  _sv.confirm(f.ack, (f.flags & kFlToggle) ? 1 : 0);
  if (f.flags & kFlReliable) {
    _sv._recvToggle ^= 1;
    for (int i = 0; i < kMaxPlayers; ++i) {
      if (!(f.items & (1 << i))) continue;
      _hostInfo.players[i] = f.slots[i];
      updatePlayerModel(i);
      const bool on = f.slots[i].hasModelAndAvatar();
      updatePlayerEnable(i, on);
      if (i == _clientIndex && on) _localActor = viewportActor(f.slots[i].avatar);
    }
    if (f.text) unpackAndDispachTextCommands(f.text, -1);
    if (!_enabled) return false;
    if (f.netData) unpackNetData(f.netData);
  }
  if (f.flags & kFlPlayersMask) _hostInfo.playersMask = f.playersMask;
  for (int s = 0; s < kMaxPlayers; ++s)
    if (f.weaponMask & (1 << s)) _cl[s]._weapon = f.weapons[s];
  if (_logPackets)
    std::cout << "cl: frame " << frameID << " from the server: " << length << " bytes, " << f.records.size()
              << " actors" << (skip || !_frames[0] ? " (skipped)" : "") << eendl;
  const bool read = !skip && _frames[0];
  if (read) {
    float dt = f.time - _sv._lastServerTime;
    _sv._lastServerTime = f.time;
    if (dt < 0 || dt > 30) dt = 1;
    int prev = 0;
    for (const auto& [word, s] : f.records) {
      const int i = word & kRecIndexMask;
      Actor* a = theActors[i];
      eClActorInfo& info = _clActorInfos[i];
      const bool hasPos = word & kRecPos;
      if (!inStep || info.missing > 0 || !hasPos || _timeSinceRecv == 0 || dt == 0) {
        info.vel = ePoint3(0, 0, 0);
        a->setPos(info.pos);
      } else {
        const ePoint3 d = s.pos - info.pos;
        info.vel = d.x * d.x + d.y * d.y + d.z * d.z <= 250000.0f ? d * (1.0f / dt) : ePoint3(0, 0, 0);
      }
      if (hasPos) {
        info.pos = s.pos;
        info.missing = 0;
      }
      if (word & kRecRot) unpackRotation(info.rot, s.rot);
      if (!(a == _localActor && inStep)) unpackActorState(a, s, word);
      if (_logPackets && hasPos)
        std::cout << "cl:   '" << *a->getName() << "' at (" << s.pos.x << ", " << s.pos.y << ", " << s.pos.z << ")"
                  << eendl;
      for (int j = prev + 1; j < i; ++j) {
        Actor* o = theActors[j];
        if (!o->isNotSimulated() || o == _localActor) continue;
        eClActorInfo& oi = _clActorInfos[j];
        oi.vel = ePoint3(0, 0, 0);
        ++oi.missing;
        o->setPos(oi.pos);
      }
      prev = i;
    }
    int p = f.rplCount;
    if (_lastPktRemoteFrameID != -1) p = int(std::min<s64>(f.rplCount, s64(frameID) - _lastPktRemoteFrameID));
    if (p > 0) eRplBufferPlayer().play(f.rpl, f.rplSize, f.rplCount - p, p);
    _timeSinceRecv = 0;
    _lastPktRemoteFrameID = frameID;
  }
  if (!inStep) {
    if (Actor* a = viewportActor(_clientIndex)) theMPGame.sendv(a, "resetCamera");
    if (_logPackets && isClientInStep()) std::cout << "cl: in step with the server at frame " << frameID << eendl;
  }
  if (_frameID - f.ack < 64) {
    if (!inStep) _prediction.clear();
    else if (read && f.ownState && theMPGame.viewportCount > 1 && _localActor)
      predict(f.ownState, f.ownBytes, f.ownLength, f.time, step);
  }
  return true;
}

// ---- Prediction ----

void eNetMgr::predict(const u8* ownState, const u8* ownBytes, int ownLength, float serverTime, float step) {
  float delay = 30.0f * static_cast<float>(static_cast<double>(static_cast<s64>(
                            _StartFrameUS - (_sv._serverStartUS + _sv._hwTimeOffsetUS)))) / 1000000.0f;
  if (delay < -1 || delay > 10 || delay < 0) delay = 0;
  const float T0 = _netTime - step - delay;
  _IsReplay = true;
  eClInput live;
  buildClInput(live, _clientIndex);
  eActorState s;
  s.decode(ownState);
  // The script walks to the server's state as a shift would: leaving and
  // entering below the common parent.
  State* current = getActorState(_localActor);
  State* target = getStateByIndex(_localActor, eActorState::stateIndex(s.bits));
  if (current && target && current != target) {
    State* common = findCommonParent(_localActor, current, target);
    if (!current->leave(common, _localActor) && common != target) target->enter(common, _localActor);
  }
  unpackActorState(_localActor, s, 0xFFFF);
  if (eReplicationClient* rc = getCurrentReplicationClient()) rc->unpackBytes(ownBytes, ownLength);
  ePrediction& pr = _prediction;
  while (pr.length() > 0 && pr.moves[ePrediction::nextMove(pr.head)].time < T0) pr.head = ePrediction::nextMove(pr.head);
  if (pr.length() > 0) {
    int at = ePrediction::nextMove(pr.head);
    float offset = pr.moves[at].time - T0;
    const float threshold = pr.length() == 1 ? 0.001f : 0.1f;
    int queued;
    if (offset <= threshold) {
      queued = pr.length() - 1;
    } else {
      queued = pr.length();
      if (queued < 8) pr.apply(_localActor, pr.moves[at].input, _clientIndex, T0, offset);
      offset = 0;
    }
    if (queued < 8) {
      for (int i = ePrediction::nextMove(at); i != ePrediction::nextMove(pr.tail); i = ePrediction::nextMove(i)) {
        pr.apply(_localActor, pr.moves[i].input, _clientIndex, pr.moves[i].time - offset, pr.moves[i].step + offset);
        offset = 0;
      }
    } else {
      pr.clear();
    }
  }
  applyClInput(live, _clientIndex, 0);
  _IsReplay = false;
  if (eScene* sc = eScene::current()) sc->getPlayer().setTime(serverTime - delay);
}

void ePrediction::apply(Actor* a, const eClInput& in, int slot, float time, float step) {
  theNetMgr.applyClInput(in, slot, 0);
  eScene* sc = eScene::current();
  if (!sc || !a) return;
  eAnimate& p = sc->getPlayer();
  const float oldTime = p.outerTime, oldDelta = p.delta;
  p.setTime(time);
  p.setDelta(step);
  a->update(&p, step, time, &sc->getWorldSRP(), true);
  p.setTime(oldTime);
  p.setDelta(oldDelta);
}
