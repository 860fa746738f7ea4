// The kit hero carried over the kit level frame by frame on the virtual
// clock: what its vertical probe and its precipice check find along the way.
#include <gtest/gtest.h>

#include <vector>

#include "game/collision/eExtraAlbox.h"
#include "game/collision/checkers.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "sdk/host/host.h"

using namespace levelKit;
using P = ePhysicProp;

namespace {

struct Sample {
  int frame;
  s32 groundType;
  float groundZ;
  s32 ceilType;
  float ceilZ;
  int precipice;
  bool operator==(const Sample&) const = default;
};

constexpr float kSpeed = 25;  // units a frame along +x, at floor height

// The frames whose samples are kept: the hero stands at x = 25 frame.
const int kFrames[] = {0, 24, 148, 168, 192, 240, 264, 280, 292, 316};

std::vector<Sample> carry() {
  host::setNow(0);
  Level level;
  heroKit::Hero hero(level.scene, {0, 0, 0}, [](heroKit::Gadgets& g) { g.declare("extra", &eExtraAlbox::_TypeInfo); });
  eExtraAlbox* extra = hero.gadget<eExtraAlbox>();
  std::vector<Sample> out;
  size_t next = 0;
  for (int f = 0; next < std::size(kFrames); ++f) {
    if (f == 100) level.movePlatform({0, 0, 10});  // its top from 20 to 30
    hero.moveTo({kSpeed * static_cast<float>(f), 0, 0});
    hero.frame();
    if (f != kFrames[next]) continue;
    ++next;
    eHeroVerticalTrace t;
    t.setPtFromToRef(hero.position(), -2500, 600, 70);
    t.iterateColliders(hero.box());
    out.push_back({f, t.groundType, t.getGroundPoint().z, t.ceilType, t.getCeilPoint().z,
                   extra->checkPrecipice(0, 1)});
  }
  return out;
}

TEST(KitScenario, ProbesAlongThePathMatchTheLevel) {
  const float ramp = 150 * 0.57735027f;  // the 30 degree ramp 150 past its foot
  const Sample want[] = {
      {0, P::NORMAL, 0, -1, 600, 0},                        // kFlat
      {24, P::NORMAL, 0, P::NORMAL, ramp, 0},               // kRamp30, at its middle
      {148, P::NORMAL, 0, P::NORMAL, 100, 0},               // kCorridor: ceiling at 100
      {168, P::NORMAL, 30, -1, 600, 0},                     // kPlatform, raised by 10
      {192, s32(P::GIRAFFE_WATER), 60, -1, 600, 0},         // kWater: the surface is ground
      {240, P::NORMAL, 0, P::EARWALK, 180, 0},              // kEarwalk: its underside
      {264, s32(P::HURT_GROUND), 0, -1, 600, 0},            // kHurt
      {280, P::NORMAL, 0, -1, 600, 2},                      // kPrecipice, before the cliff
      {292, -1, -2500, -1, 600, 2},                         // over the pit
      {316, -1, -2500, -1, 600, 1},                         // past the level: nothing
  };
  const std::vector<Sample> got = carry();
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    const Sample &g = got[i], &w = want[i];
    EXPECT_EQ(g.groundType, w.groundType) << "frame " << w.frame;
    EXPECT_NEAR(g.groundZ, w.groundZ, 1e-3f) << "frame " << w.frame;
    EXPECT_EQ(g.ceilType, w.ceilType) << "frame " << w.frame;
    EXPECT_NEAR(g.ceilZ, w.ceilZ, 1e-3f) << "frame " << w.frame;
    EXPECT_EQ(g.precipice, w.precipice) << "frame " << w.frame;
  }
  EXPECT_TRUE(carry() == got);  // the same on a second run, to the bit
}

}  // namespace
