// The shared sine table: 5121 floats, entry i = sin(i × 2π / 4096), a full
// turn of 4096 steps and a quarter turn more, so that the cosine of step i is
// entry i + 1024 of the same table. Empty (all 0) until initSinCosTable; the
// engine package's registration fills it once at start-up.
//
//   initSinCosTable();
//   float s = sinCosTable[step & 4095], c = sinCosTable[(step & 4095) + 1024];
#pragma once

constexpr int kSinCosTableSize = 4096 + 1024 + 1;
extern float sinCosTable[kSinCosTableSize];

void initSinCosTable();
