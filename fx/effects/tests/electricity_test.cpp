// The electric arc: its corners, the ribbons of one segment, the phase
// timeline, the noise and its table, and the arc sound.
#include <gtest/gtest.h>

#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/eElectricity.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/tests/lookKit.h"
#include "sound/tests/soundKit.h"

namespace {

constexpr const char* kTexture = "fx\\arc.tga";

struct Arc {
  effectKit::Stage stage;
  eRef<eElectricity> arc = new eElectricity;
  explicit Arc(const ePoint3& lo, const ePoint3& hi, int segments = 8) {
    arc->textureName = kTexture;
    arc->minX = lo.x, arc->minY = lo.y, arc->minZ = lo.z;
    arc->maxX = hi.x, arc->maxY = hi.y, arc->maxZ = hi.z;
    arc->numSegments = segments;
  }
  void begin(u32 seed = 18) {
    eRnd::randomSeed = seed;
    arc->begin(stage.actor, nullptr);
  }
  ~Arc() { arc->Gadget::end(stage.actor, nullptr); }
  const ePoint3& vertex(int i) { return arc->mesh->getGeoSet()->getPointArray()->data[i]; }
};

struct Electricity : testing::Test {
  void SetUp() override { disc.writeImage("fx/arc.ebt", 120, 160, 255); }
  lookKit::Disc disc;
};

TEST_F(Electricity, SwappedCornersGiveTheSameArc) {
  Arc ordered({-100, 0, 20}, {100, 50, 80});
  Arc swapped({100, 50, 20}, {-100, 0, 80});
  ordered.begin();
  swapped.begin();
  EXPECT_EQ(swapped.arc->start, ePoint3(-100, 0, 20));
  EXPECT_EQ(swapped.arc->end, ePoint3(100, 50, 80));
  for (Arc* a : {&ordered, &swapped}) a->arc->modifier->evalAt(a->arc->mesh->getGeoSet(), 37.0f);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(ordered.vertex(i), swapped.vertex(i)) << "vertex " << i;
  EXPECT_EQ(ordered.arc->mesh->getName(), "Electricity");
  EXPECT_EQ(ordered.arc->mesh->getParent(), ordered.stage.actor);
  const eBox3& box = ordered.arc->mesh->getBoxBound();
  EXPECT_EQ(box.min, ePoint3(-148, -48, 4)) << "radius + width across, width along z";
  EXPECT_EQ(box.max, ePoint3(148, 98, 96));
  EXPECT_EQ(ordered.arc->points.length(), 9);
}

TEST_F(Electricity, OneSegmentKeepsNarrowEndsWithoutNoise) {
  Arc one({0, 0, 0}, {0, 0, 300}, 1);
  one.begin();
  eGeoSet* gs = one.arc->mesh->getGeoSet();
  ASSERT_EQ(gs->getNumVerts(), 8);
  ASSERT_EQ(gs->getStripArray()->count, 4);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(gs->getStripArray()->data[s], 2);
  for (float t : {0.0f, 5.0f, 123.0f}) {
    one.arc->modifier->evalAt(gs, t);
    const float w = 16.0f * 0.3f;
    EXPECT_EQ(one.vertex(0), ePoint3(0, w, 0)) << "start + V2 at time " << t;
    EXPECT_EQ(one.vertex(3), ePoint3(-w, 0, 0));
    EXPECT_EQ(one.vertex(4), ePoint3(0, 0.8f * w, 150)) << "halfway, the narrower pair";
    EXPECT_EQ(one.vertex(7), ePoint3(-0.8f * w, 0, 150));
  }
}

TEST_F(Electricity, PhasesStartAfterThePreDelayAndEndWhenTheirTimerExceedsTheLength) {
  Arc a({0, 0, 0}, {0, 0, 100});
  a.arc->preDelay = 10;
  a.begin();
  a.arc->restart();
  std::string timeline;
  for (int frame = 1; frame <= 230; ++frame) {
    a.arc->advance(1.0f);
    for (const std::string& e : a.stage.actor->heard) timeline += std::to_string(frame) + ":" + e + " ";
    a.stage.actor->heard.clear();
  }
  EXPECT_EQ(timeline, "101:isNotActive 132:isActive 223:isNotActive ");
  a.arc->alwaysActive = true;
  a.arc->timer = 0;
  for (int i = 0; i < 200; ++i) a.arc->advance(1.0f);
  EXPECT_EQ(a.arc->timer, 0.0f) << "always active: nothing counts";
}

TEST_F(Electricity, TheNoiseDependsOnItsInputAloneAndEverySetUpFillsTheSameTable) {
  eElectricityModyfier m;
  const float first = m.perlinNoise(17.25f);
  EXPECT_EQ(m.perlinNoise(17.25f), first);
  EXPECT_EQ(m.octaveIndex, static_cast<int>(17.25f * 32));
  EXPECT_FLOAT_EQ(m.octaveFraction, 0.0f);
  for (float x = 0; x < 300; x += 0.75f) EXPECT_LE(std::fabs(m.perlinNoise(x)), 2.5f) << x;
  Arc a({0, 0, 0}, {0, 0, 100});
  a.begin(18);
  float table[eElectricityModyfier::kLookUp];
  std::copy(std::begin(eElectricityModyfier::perlinNoiseLookUp), std::end(eElectricityModyfier::perlinNoiseLookUp),
            table);
  Arc b({0, 0, 0}, {10, 0, 0});
  b.begin(99);
  EXPECT_NE(a.arc->modifier->timeOffset, b.arc->modifier->timeOffset) << "the offset is drawn";
  for (int i = 0; i < eElectricityModyfier::kLookUp; ++i)
    EXPECT_EQ(eElectricityModyfier::perlinNoiseLookUp[i], table[i]) << i;
  EXPECT_EQ(eElectricityModyfier::fastPerlinNoise(300.9f), table[300 % 256]) << "one value per whole frame";
}

TEST_F(Electricity, UnorderableCornersStop) {
  Arc broken({NAN, 0, 0}, {0, 0, 0});
  EXPECT_DEATH(
      {
        consoleToStderr();
        broken.begin();
      },
      "Electricity: min > max !");
}

struct ElectricitySound : SoundTest {};

TEST_F(ElectricitySound, EnablingTwicePlaysOneSoundAndDisablingStopsIt) {
  write("fx/arc.ebt", saveToMemory(lookKit::solid(100, 100, 255)));
  writeSample("objects//electricity//electr.wav", tone(300.0, 0.05, 0.5, 32000), true);
  Arc a({0, 0, 0}, {0, 0, 400});
  a.arc->emitSound = true;
  a.begin();
  ASSERT_NE(a.arc->soundEmitter, nullptr);
  EXPECT_EQ(a.arc->soundEmitter->getName(), "electr sound emiter");
  a.arc.get()->sendv(a.arc.get(), "enableElectricity");
  eSound* first = a.arc->sound;
  ASSERT_NE(first, nullptr);
  a.arc.get()->sendv(a.arc.get(), "enableElectricity");
  ASSERT_NE(a.arc->sound, nullptr);
  int playing = 0;
  for (eSound* s : a.arc->soundEmitter->sounds) playing += !s->finished;
  EXPECT_EQ(playing, 1) << "the first sound was stopped";
  EXPECT_TRUE(a.arc->mesh->hasFlags(eNode::kVisible));
  a.arc.get()->sendv(a.arc.get(), "disableElectricity");
  EXPECT_FALSE(a.arc->mesh->hasFlags(eNode::kVisible));
  EXPECT_EQ(a.arc->sound, nullptr);
  a.arc->soundEmitter->restart(nullptr);
}

}  // namespace
