#include "app/net/eNetPackets.h"

#include <cmath>
#include <cstdio>

#include "foundation/errors.h"

// ---- Player slot ----

void eNetPlayerInfo::setNick(const char16_t* s) {
  std::memset(nick, 0, sizeof nick);
  for (int i = 0; s && s[i] && i < E_NET_NICK_CHARS - 1; ++i) nick[i] = s[i];
}

void eNetPlayerInfo::setNick(const char* s) {
  std::memset(nick, 0, sizeof nick);
  for (int i = 0; s && s[i] && i < E_NET_NICK_CHARS - 1; ++i) nick[i] = static_cast<u8>(s[i]);
}

void eNetPlayerInfo::nick8(char out[E_NET_NICK_CHARS]) const {
  int i = 0;
  for (; i < E_NET_NICK_CHARS - 1 && nick[i]; ++i) out[i] = static_cast<char>(nick[i]);
  out[i] = 0;
}

void eNetPlayerInfo::encode(u8* out) const {
  out[0] = model;
  out[1] = color;
  out[2] = avatar;
  out[3] = 0;
  for (int i = 0; i < E_NET_NICK_CHARS; ++i) putBE16(out + 4 + 2 * i, nick[i]);
}

void eNetPlayerInfo::decode(const u8* in) {
  model = in[0];
  color = in[1];
  avatar = in[2];
  for (int i = 0; i < E_NET_NICK_CHARS; ++i) nick[i] = getBE16(in + 4 + 2 * i);
  nick[E_NET_NICK_CHARS - 1] = 0;
}

// ---- Game description ----

void eGameDesc::setLevelName(const char* name) {
  std::memset(levelName, 0, sizeof levelName);
  for (int i = 0; name && name[i] && i < kMaxLevelName; ++i) levelName[i] = name[i];
}

void eGameDesc::formatString(char* out, const char* level, int tl, int fl, int gt, int wt) {
  std::snprintf(out, 96, "%.23s?tl=%i&fl=%i&gt=%i&wt=%i", level, tl, fl, gt, wt);
}

void eGameDesc::encode(u8* out) const {
  putBE16(out, tl);
  putBE16(out + 2, fl);
  putBE16(out + 4, gt);
  putBE16(out + 6, wt);
  std::memcpy(out + 8, levelName, 24);
}

void eGameDesc::decode(const u8* in) {
  tl = getBE16(in);
  fl = getBE16(in + 2);
  gt = getBE16(in + 4);
  wt = getBE16(in + 6);
  std::memcpy(levelName, in + 8, 24);
}

// ---- Join packet ----

void eJoinPkt::encode(u8* out) const {
  const u8 head[8] = {version, numClients, numPlayers, slot, playersMask, matchMode, readyMask, 0};
  std::memcpy(out, head, 8);
  game.encode(out + 8);
  for (int i = 0; i < 4; ++i) players[i].encode(out + 40 + i * eNetPlayerInfo::kSize);
}

const char* eJoinPkt::decode(const u8* in, int length) {
  if (length != kSize) return "join packet length";
  // Checked before any field is taken.
  if (in[2] < 1 || in[2] > 4) return "player count";
  if (in[3] >= 4 && in[3] != E_NET_NONE) return "slot";
  if (in[1] > 4) return "client count";
  for (int i = 0; i < 4; ++i) {
    const u8 avatar = in[40 + i * eNetPlayerInfo::kSize + 2];
    if (avatar >= 4 && avatar != E_NET_NONE) return "avatar";
  }
  version = in[0];
  numClients = in[1];
  numPlayers = in[2];
  slot = in[3];
  playersMask = in[4];
  matchMode = in[5];
  readyMask = in[6];
  game.decode(in + 8);
  for (int i = 0; i < 4; ++i) players[i].decode(in + 40 + i * eNetPlayerInfo::kSize);
  return nullptr;
}

// ---- Client input ----

void eClInput::encode(u8* out) const {
  out[0] = buttons;
  out[1] = static_cast<u8>(lx);
  out[2] = static_cast<u8>(ly);
  out[3] = weapon;
  eNetWriter w(out + 4, 12);
  w.f32(dir.x, "");
  w.f32(dir.y, "");
  w.f32(dir.z, "");
}

void eClInput::decode(const u8* in) {
  buttons = in[0];
  lx = static_cast<s8>(in[1]);
  ly = static_cast<s8>(in[2]);
  weapon = in[3];
  eNetReader r(in + 4, 12);
  dir.x = r.f32();
  dir.y = r.f32();
  dir.z = r.f32();
}

// ---- Actor state ----

void eActorState::encode(u8* out) const {
  eNetWriter w(out, kSize);
  w.u16be(bits, "");
  w.u16be(static_cast<u16>(thrower), "");
  w.u32be(nodeRefBits, "");
  w.f32(scale, "");
  w.f32(pos.x, "");
  w.f32(pos.y, "");
  w.f32(pos.z, "");
  for (s16 r : rot) w.u16be(static_cast<u16>(r), "");
  w.u16be(model, "");
  w.bytes(anim, 4, "");
  for (float t : time) w.f32(t, "");
  w.bytes(blend, 4, "");
}

void eActorState::decode(const u8* in) {
  eNetReader r(in, kSize);
  bits = r.u16be();
  thrower = static_cast<s16>(r.u16be());
  nodeRefBits = r.u32be();
  scale = r.f32();
  pos.x = r.f32();
  pos.y = r.f32();
  pos.z = r.f32();
  for (s16& v : rot) v = static_cast<s16>(r.u16be());
  model = r.u16be();
  std::memcpy(anim, r.take(4), 4);
  for (float& t : time) t = r.f32();
  std::memcpy(blend, r.take(4), 4);
}

void packRotation(s16* out, const eQuat& q) {
  const float s = q.w < 0.0f ? -1.0f : 1.0f;
  out[0] = static_cast<s16>(s * q.x * 32767.0f);
  out[1] = static_cast<s16>(s * q.y * 32767.0f);
  out[2] = static_cast<s16>(s * q.z * 32767.0f);
}

void unpackRotation(eQuat& q, const s16* in) {
  q.x = in[0] / 32767.0f;
  q.y = in[1] / 32767.0f;
  q.z = in[2] / 32767.0f;
  const float ww = 1.0f - q.x * q.x - q.y * q.y - q.z * q.z;
  q.w = ww > 0.0f ? std::sqrt(ww) : 0.0f;
}

u8 quantizeBlend(float v) {
  if (!(v >= 0.0f)) return 0;
  const float q = std::trunc(2.0f * v) + 1.0f;
  return q >= 255.0f ? 255 : static_cast<u8>(q);
}

float dequantizeBlend(u8 b) { return b == 0 ? -1.0f : (b - 1) * 0.5f; }

u16 compare(const eActorState& old, const eActorState& cur, float dt) {
  u16 m = 0;
  if (old.bits != cur.bits) m |= kCmpBits;
  if (old.thrower != cur.thrower) m |= kCmpThrower;
  if (old.nodeRefBits != cur.nodeRefBits) m |= kCmpNodeRefs;
  if (old.pos.x != cur.pos.x || old.pos.y != cur.pos.y || old.pos.z != cur.pos.z) m |= kCmpPos;
  if (std::memcmp(old.rot, cur.rot, sizeof cur.rot) != 0) m |= kCmpRot;
  if (old.scale != cur.scale) m |= kCmpScale;
  if (old.model != cur.model) m |= kCmpModel;
  const int n = eActorState::animCount(cur.bits);
  if (eActorState::animCount(old.bits) != n) {
    m |= kCmpAnim;
  } else {
    for (int i = 0; i < n && i < 4; ++i)
      if (old.anim[i] != cur.anim[i] || old.blend[i] != cur.blend[i] ||
          std::fabs(cur.time[i] - (old.time[i] + dt)) >= 0.01f)
        m |= kCmpAnim;
  }
  return m;
}

u16 recordBitsOf(u16 c) {
  u16 w = 0;
  if (c & kCmpThrower) w |= kRecThrower;
  if (c & kCmpNodeRefs) w |= kRecNodeRefs;
  if (c & kCmpPos) w |= kRecPos;
  if (c & kCmpRot) w |= kRecRot;
  if (c & kCmpScale) w |= kRecScale;
  if (c & kCmpAnim) w |= kRecAnim;
  if (c & kCmpModel) w |= kRecModel;
  return w;
}

void writeActorRecord(eNetWriter& w, int actorIndex, u16 cmpMask, const eActorState& s) {
  static const char* const overrun = "sv: pkt/as buffer overrun.";
  w.need(E_NET_MAX_ACTOR_RECORD, overrun);
  const u16 word = static_cast<u16>(recordBitsOf(cmpMask) | (actorIndex & kRecIndexMask));
  w.u16le(word, overrun);
  w.u16be(s.bits, overrun);
  if (word & kRecThrower) w.u16be(static_cast<u16>(s.thrower), overrun);
  if (word & kRecNodeRefs) w.u32be(s.nodeRefBits, overrun);
  if (word & kRecPos) {
    w.f32(s.pos.x, overrun);
    w.f32(s.pos.y, overrun);
    w.f32(s.pos.z, overrun);
  }
  if (word & kRecRot)
    for (s16 r : s.rot) w.u16be(static_cast<u16>(r), overrun);
  if (word & kRecScale) w.f32(s.scale, overrun);
  if (word & kRecModel) w.u16be(s.model, overrun);
  if (word & kRecAnim) {
    const int n = eActorState::animCount(s.bits);
    w.bytes(s.anim, n, overrun);
    for (int i = 0; i < n; ++i) w.f32(s.time[i], overrun);
    if (n > 1) w.bytes(s.blend + 1, n - 1, overrun);
  }
}

bool readActorRecord(eNetReader& r, u16& word, eActorState& s) {
  word = r.u16le();
  s.bits = r.u16be();
  if (word & kRecThrower) s.thrower = static_cast<s16>(r.u16be());
  if (word & kRecNodeRefs) s.nodeRefBits = r.u32be();
  if (word & kRecPos) {
    s.pos.x = r.f32();
    s.pos.y = r.f32();
    s.pos.z = r.f32();
  }
  if (word & kRecRot)
    for (s16& v : s.rot) v = static_cast<s16>(r.u16be());
  if (word & kRecScale) s.scale = r.f32();
  if (word & kRecModel) s.model = r.u16be();
  if (word & kRecAnim) {
    const int n = eActorState::animCount(s.bits);
    if (n > 4) return false;
    if (const u8* a = r.take(n)) std::memcpy(s.anim, a, n);
    for (int i = 0; i < n; ++i) s.time[i] = r.f32();
    if (n > 1)
      if (const u8* b = r.take(n - 1)) std::memcpy(s.blend + 1, b, n - 1);
  }
  return r.ok();
}

void eNetWriter::need(int n, const char* overrun) const {
  if (end - p < n) errorf("%s", overrun);
}
