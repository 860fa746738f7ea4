// The records of network play as they travel: the join packet, a player
// slot, a game description, one tick of client input and the replicated
// state of one actor, with the bounded writer and reader that every packet
// is built and read through.
//
// Wire order: multi-byte fields are big-endian, floats IEEE single, except
// the reliable item mask and the index word of an actor record, which are
// written low byte first. Every record is encoded and decoded field by field.
//
// A writer that would pass its end is fatal with the caller's label: it only
// holds what this machine builds. A reader never passes its end: every get
// tests the bytes left and the reader remembers the first shortfall, so a
// packet is read whole into plain records, checked, and only then applied.
//
//   eNetWriter w(buf, sizeof buf);
//   w.u16be(flags); w.bytes(rec, 32, "sv: pkt/nicks buffer overrun.");
//   eNetReader r(pkt, n);
//   const u32 crc = r.u32be();
//   if (!r.ok()) refuse("truncated");
#pragma once
#include <cstring>

#include "foundation/bigEndian.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "sdk/types.h"

constexpr int E_NET_PROTOCOL_VERSION = 35;
constexpr int E_NET_MAX_PACKET = 16384;
constexpr int E_NET_MAX_ACTORS = 450;
constexpr int E_NET_NICK_CHARS = 14;  // 13 used and a terminator
constexpr u8 E_NET_NONE = 255;        // no model, no avatar, no slot

// One player slot: 32 bytes.
struct eNetPlayerInfo {
  static constexpr int kSize = 32;
  u8 model = 0;   // 255: none
  u8 color = 0;   // 0 to 6
  u8 avatar = 0;  // 255: none
  char16_t nick[E_NET_NICK_CHARS] = {};

  void setNick(const char16_t* s);  // at most 13 characters
  void setNick(const char* s);      // 8-bit characters widened
  // The nickname as 8-bit characters (each code unit's low byte).
  void nick8(char out[E_NET_NICK_CHARS]) const;
  bool hasModelAndAvatar() const { return model != E_NET_NONE && avatar != E_NET_NONE; }
  void encode(u8* out) const;
  void decode(const u8* in);  // the nickname always ends within its 14 units
};

// A multiplayer game: 32 bytes.
struct eGameDesc {
  static constexpr int kSize = 32;
  static constexpr int kMaxLevelName = 23;
  u16 tl = 0, fl = 0, gt = 0, wt = 0;
  char levelName[24] = {};

  void setLevelName(const char* name);  // at most 23 characters
  // "%s?tl=%i&fl=%i&gt=%i&wt=%i"; out holds at least 96 bytes.
  static void formatString(char* out, const char* level, int tl, int fl, int gt, int wt);
  void encode(u8* out) const;
  void decode(const u8* in);  // levelName keeps its 24 bytes as received
};

// The join packet: 168 bytes.
struct eJoinPkt {
  static constexpr int kSize = 168;
  u8 version = 0;
  u8 numClients = 0;
  u8 numPlayers = 0;
  u8 slot = 0;  // 255: server full
  u8 playersMask = 0;
  u8 matchMode = 0;
  u8 readyMask = 0;
  eGameDesc game;
  eNetPlayerInfo players[4];

  void encode(u8* out) const;
  // Reads a received packet; null when it is whole and its fields in range,
  // else why it is refused (the version and the level name are the caller's
  // checks, with their own messages).
  const char* decode(const u8* in, int length);
};

// One tick of client input: 16 bytes.
struct eClInput {
  static constexpr int kSize = 16;
  u8 buttons = 0;  // logical buttons 7 to 12 in bits 0 to 5
  s8 lx = 0, ly = 0;
  u8 weapon = 0;
  // The camera's view direction; an input built without a camera looks along +Y
  // (a zero vector has no direction: the server refuses it and a camera set
  // from it has no pitch).
  ePoint3 dir{0, 1, 0};

  void encode(u8* out) const;
  void decode(const u8* in);
};

// The replicated state of one actor: 56 bytes.
struct eActorState {
  static constexpr int kSize = 56;
  // Bit word.
  static constexpr u16 kFlag8 = 0x1, kFlag1 = 0x2, kFlag400 = 0x4, kFlag1000 = 0x1000;
  static int stateIndex(u16 bits) { return bits >> 3 & 0x1FF; }
  static int animCount(u16 bits) { return bits >> 13; }

  u16 bits = 0;
  s16 thrower = -1;
  u32 nodeRefBits = 0;
  float scale = 1;
  ePoint3 pos{0, 0, 0};
  s16 rot[3] = {};
  u16 model = 0;
  u8 anim[4] = {};
  float time[4] = {};
  u8 blend[4] = {};

  void encode(u8* out) const;
  void decode(const u8* in);
};

// Compare bits and the index-word bits of an actor record.
enum : u16 {
  kCmpBits = 0x01, kCmpThrower = 0x02, kCmpNodeRefs = 0x04, kCmpPos = 0x08,
  kCmpRot = 0x10, kCmpScale = 0x20, kCmpAnim = 0x40, kCmpModel = 0x80,
};
enum : u16 {
  kRecModel = 0x200, kRecThrower = 0x400, kRecNodeRefs = 0x800, kRecPos = 0x1000,
  kRecRot = 0x2000, kRecScale = 0x4000, kRecAnim = 0x8000, kRecIndexMask = 0x1FF,
};
constexpr int E_NET_MAX_ACTOR_RECORD = 58;

// x, y, z of the unit quaternion × 32767, negated first when w < 0.
void packRotation(s16* out, const eQuat& q);
void unpackRotation(eQuat& q, const s16* in);
// v < 0: 0; else min(255, trunc(2 v) + 1). 0 decodes to -1, b to (b - 1) / 2.
u8 quantizeBlend(float v);
float dequantizeBlend(u8 b);
// What changed from old to cur, animation clocks allowed to run by dt.
u16 compare(const eActorState& old, const eActorState& cur, float dt);
// The index-word bits of a compare mask.
u16 recordBitsOf(u16 cmpMask);

class eNetWriter {
 public:
  eNetWriter(u8* buf, int capacity) : start(buf), p(buf), end(buf + capacity) {}
  // Fatal with `overrun` when fewer than n bytes remain.
  void need(int n, const char* overrun) const;
  u8* reserve(int n, const char* overrun) {
    need(n, overrun);
    u8* at = p;
    p += n;
    return at;
  }
  void bytes(const void* b, int n, const char* overrun) { std::memcpy(reserve(n, overrun), b, n); }
  void u8v(u8 v, const char* o) { *reserve(1, o) = v; }
  void u16be(u16 v, const char* o) { putBE16(reserve(2, o), v); }
  void u16le(u16 v, const char* o) {
    u8* at = reserve(2, o);
    at[0] = static_cast<u8>(v);
    at[1] = static_cast<u8>(v >> 8);
  }
  void u32be(u32 v, const char* o) { putBE32(reserve(4, o), v); }
  void f32(float f, const char* o) {
    u32 v;
    std::memcpy(&v, &f, 4);
    u32be(v, o);
  }
  int length() const { return static_cast<int>(p - start); }
  int left() const { return static_cast<int>(end - p); }
  u8* at() { return p; }

 private:
  u8* start;
  u8* p;
  u8* end;
};

class eNetReader {
 public:
  eNetReader(const u8* buf, int length) : p(buf), end(buf + (length > 0 ? length : 0)) {}
  bool ok() const { return good; }
  bool has(int n) const { return good && end - p >= n; }
  int left() const { return static_cast<int>(end - p); }
  // Null (and the reader spent) when fewer than n bytes remain.
  const u8* take(int n) {
    if (n < 0 || !has(n)) {
      good = false;
      p = end;
      return nullptr;
    }
    const u8* at = p;
    p += n;
    return at;
  }
  u8 u8v() {
    const u8* b = take(1);
    return b ? b[0] : 0;
  }
  u16 u16be() {
    const u8* b = take(2);
    return b ? getBE16(b) : 0;
  }
  u16 u16le() {
    const u8* b = take(2);
    return b ? static_cast<u16>(b[0] | b[1] << 8) : 0;
  }
  u32 u32be() {
    const u8* b = take(4);
    return b ? getBE32(b) : 0;
  }
  float f32() {
    const u32 v = u32be();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  const u8* at() const { return p; }

 private:
  const u8* p;
  const u8* end;
  bool good = true;
};

// One actor record into w (index word, bit word, then the fields the
// record bits name); fatal "sv: pkt/as buffer overrun." without room.
void writeActorRecord(eNetWriter& w, int actorIndex, u16 cmpMask, const eActorState& s);
// One actor record from r into word and s (fields absent from the record
// keep s's values); false when it is cut short.
bool readActorRecord(eNetReader& r, u16& word, eActorState& s);
