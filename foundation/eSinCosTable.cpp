#include "foundation/eSinCosTable.h"

#include <cmath>
#include <numbers>

float sinCosTable[kSinCosTableSize];

void initSinCosTable() {
  for (int i = 0; i < kSinCosTableSize; ++i)
    sinCosTable[i] = static_cast<float>(std::sin(i * 2.0 * std::numbers::pi / 4096.0));
}
