// Big-endian fields in byte buffers: console records (save images, the save
// record, replication records) are stored most significant byte first,
// whatever the host's order.
//
//   putBE32(out + 52, progress);
//   const u16 c = getBE16(in + 34);
#pragma once
#include "sdk/types.h"

inline void putBE16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}
inline void putBE32(u8* p, u32 v) {
  putBE16(p, static_cast<u16>(v >> 16));
  putBE16(p + 2, static_cast<u16>(v));
}
inline u16 getBE16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }
inline u32 getBE32(const u8* p) { return static_cast<u32>(getBE16(p)) << 16 | getBE16(p + 2); }
