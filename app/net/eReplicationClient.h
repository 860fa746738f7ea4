// eReplicationClient: an object whose state travels between machines as a
// byte record inside a player's history record (the history gadget packs its
// own fields, then each attached client's bytes behind a length byte).
//
// A record is written and read by its owner alone: there is no magic,
// version or length inside it, so both sides attach the same clients in the
// same order. A reader never trusts its input: unpackBytes returns false and
// changes nothing when the bytes do not make a whole record.
//
//   u8 buf[kMaxRplRecord];
//   const int n = pad->packBytes(buf);       // 5
//   other->unpackBytes(buf, n);              // padState and flag copied
//   pad->dumpBytes(std::cout, buf, n);       // "pad.padState      = 10040" ...
//
// Multi-byte fields are big-endian, as the console stores them; the helpers
// below write and read them field by field.
#pragma once
#include <cstring>
#include <iosfwd>

#include "foundation/bigEndian.h"
#include "foundation/ePoint.h"
#include "sdk/types.h"

class eReplicationClient {
 public:
  // The most bytes any one record (with its clients) takes.
  static constexpr int kMaxRecord = 1024;

  virtual ~eReplicationClient() = default;
  // Writes the record into out (room for kMaxRecord bytes); its length.
  virtual int packBytes(u8* out) = 0;
  // Takes the record's values; false (and nothing changed) for a bad record.
  virtual bool unpackBytes(const u8* in, int length) = 0;
  // The record as text, one "name = value" line per field.
  virtual void dumpBytes(std::ostream& os, const u8* in, int length) = 0;
};

// ---- Big-endian fields ----
namespace rpl {

inline u8* putU32(u8* p, u32 v) {
  putBE32(p, v);
  return p + 4;
}
inline u8* putU16(u8* p, u16 v) {
  putBE16(p, v);
  return p + 2;
}
inline u8* putF32(u8* p, float f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  return putU32(p, v);
}
inline u8* putVec(u8* p, const ePoint3& v) { return putF32(putF32(putF32(p, v.x), v.y), v.z); }

inline u32 getU32(const u8* p) { return getBE32(p); }
inline u16 getU16(const u8* p) { return getBE16(p); }
inline float getF32(const u8* p) {
  const u32 v = getU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
inline ePoint3 getVec(const u8* p) { return {getF32(p), getF32(p + 4), getF32(p + 8)}; }

}  // namespace rpl
