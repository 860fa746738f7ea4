#include "foundation/eCRC.h"

#include <gtest/gtest.h>

#include "foundation/eColorConversion.h"

namespace {

unsigned int fingerprint(std::initializer_list<unsigned int> values, const char* text = nullptr) {
  crcInit();
  unsigned int c;
  crcStart(&c);
  for (unsigned int v : values) crcNext(&c, v);
  if (text) crcNext(&c, eString(text));
  crcFinish(&c);
  return c;
}

TEST(Checksum, Fingerprints) {
  crcInit();
  EXPECT_EQ(crctab[0], 0u);
  EXPECT_EQ(crctab[1], 0xB71DC104u);
  EXPECT_EQ(fingerprint({}), 0xFFFFFFFFu);
  EXPECT_EQ(fingerprint({0x12345678}), 0xEDCBA987u);
  EXPECT_EQ(fingerprint({1, 2}), 0x48659221u);
  EXPECT_NE(fingerprint({2, 1}), 0x48659221u);
  EXPECT_EQ(fingerprint({}, "abc"), 0x2B2B2EA1u);
  EXPECT_EQ(fingerprint({7}, ""), fingerprint({7}));
  EXPECT_EQ(fingerprint({}, "\xE9"), fingerprint({0xFFFFFFE9}));
}

TEST(ColorConversion, RGBtoHSV) {
  const struct {
    float r, g, b, h, s, v;
  } cases[] = {
      {1, 0, 0, 0, 1, 1},   {0, 0, 1, 240, 1, 1},       {1, 0, 1, 300, 1, 1},
      {0, 1, 0, 120, 1, 1}, {0.5f, 0.5f, 0.5f, 0, 0, 0.5f}, {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    float h, s, v;
    eColorConversion::RGBtoHSV(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_EQ(h, c.h) << c.r << ' ' << c.g << ' ' << c.b;
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
  }
}

TEST(ColorConversion, HSVtoRGBAndBack) {
  const struct {
    float h, s, v, r, g, b;
  } cases[] = {
      {120, 1, 1, 0, 1, 0}, {360, 1, 1, 1, 0, 1}, {77, 0, 0.25f, 0.25f, 0.25f, 0.25f}, {-30, 1, 1, 1, 0, 0.5f},
  };
  for (const auto& c : cases) {
    float r, g, b;
    eColorConversion::HSVtoRGB(&r, &g, &b, c.h, c.s, c.v);
    EXPECT_EQ(r, c.r) << c.h;
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
  for (float h : {0.f, 30.f, 90.f, 150.f, 210.f, 270.f, 330.f}) {
    float r, g, b, h2, s2, v2;
    eColorConversion::HSVtoRGB(&r, &g, &b, h, 0.5f, 0.8f);
    eColorConversion::RGBtoHSV(r, g, b, &h2, &s2, &v2);
    EXPECT_NEAR(h2, h, 1e-3) << h;
    EXPECT_NEAR(s2, 0.5f, 1e-6);
    EXPECT_NEAR(v2, 0.8f, 1e-6);
  }
}

}  // namespace
