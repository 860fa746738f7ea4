// The program's own checksum: 32-bit fingerprints of sequences of values and
// strings (level fingerprints, save-game stamps, saved-variable layouts).
// Stored fingerprints depend on every detail: the table comes from the CRC-32
// polynomial, but each value is stepped in four times before the next one is
// XORed in, which matches no standard CRC.
#pragma once
#include "foundation/eString.h"

extern unsigned int crctab[256];

void crcInit();  // before any checksum (the engine package's registration)
void crcStart(unsigned int* c);
void crcNext(unsigned int* c, unsigned int v);
// Each byte is XORed in sign-extended (0x80-0xFF as 0xFFFFFF80-0xFFFFFFFF).
void crcNext(unsigned int* c, const eString& s);
void crcFinish(unsigned int* c);
