#include "foundation/eCRC.h"

unsigned int crctab[256];

void crcInit() {
  for (unsigned int i = 0; i < 256; ++i) {
    unsigned int c = i << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    crctab[i] = __builtin_bswap32(c);
  }
}

void crcStart(unsigned int* c) { *c = 0; }

namespace {

void step4(unsigned int* c) {
  for (int k = 0; k < 4; ++k) *c = (*c >> 8) ^ crctab[*c & 0xFF];
}

}  // namespace

void crcNext(unsigned int* c, unsigned int v) {
  step4(c);
  *c ^= v;
}

void crcNext(unsigned int* c, const eString& s) {
  for (int i = 0; i < s.length(); ++i) crcNext(c, static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(s[i]))));
}

void crcFinish(unsigned int* c) { *c = ~*c; }
