#include "foundation/perlin.h"

#include <gtest/gtest.h>

namespace {

TEST(Perlin, TablesFromTheFixedSeed) {
  perlin::initNoise();
  const int p[] = {0, 3, 1, 2, 0, 3, 1, 2, 0, 3};
  const float g1[] = {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(perlin::p[i], p[i]) << i;
    EXPECT_EQ(perlin::g1[i], g1[i]) << i;
  }
  const unsigned int seed = perlin::holdrand;
  perlin::initNoise();
  EXPECT_EQ(perlin::holdrand, seed);
}

TEST(Perlin, ZeroOnTheLatticeAndPeriodic) {
  perlin::initNoise();
  for (float x : {0.f, 1.f, 5.f, -3.f}) EXPECT_EQ(perlin::noise1(x), 0.f) << x;
  float on[3] = {1, -2, 7};
  EXPECT_EQ(perlin::noise3(on), 0.f);
  for (float x : {0.3f, 1.7f, 2.5f}) EXPECT_FLOAT_EQ(perlin::noise1(x + 4), perlin::noise1(x)) << x;
  float v[3] = {0.3f, 1.6f, 2.2f};
  const float n = perlin::noise3(v);
  EXPECT_NE(n, 0.f);
  for (int k = 0; k < 3; ++k) {
    float w[3] = {v[0], v[1], v[2]};
    w[k] += 4;
    EXPECT_FLOAT_EQ(perlin::noise3(w), n) << k;
  }
}

}  // namespace
