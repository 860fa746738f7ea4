// Particle sets and their controllers: emission counts, ageing and
// compaction, the records, and what the controllers write.
#include <gtest/gtest.h>

#include "foundation/tests/archive_bytes.h"
#include "fx/particles/tests/particleKit.h"

using namespace particleKit;

namespace {

eGlobalParams at(float time, float step = 1.0f, bool loop = true) {
  eGlobalParams p;
  p.time = time, p.step = step, p.loop = loop;
  p.size = p.alpha = p.speed = 1.0f;
  return p;
}

TEST(particleSet, DeadParticlesLeaveTheLiveOnesCompact) {
  Effect<ePointEmiter> fx(newSet(0, 100, 8));
  eParticleSet* s = fx.set;
  const float lifetimes[] = {1, 1, 100, 100, 1, 1};
  for (int i = 0; i < 6; ++i) {
    s->particles[size_t(i)] = eParticle{};
    s->particles[size_t(i)].lifetime = lifetimes[i];
    s->particles[size_t(i)].reserved0 = float(i);  // a tag
  }
  s->activeCount = 6;
  s->liveParticle(at(10));
  ASSERT_EQ(s->activeCount, 2);
  EXPECT_EQ(s->deadCount, 4);
  EXPECT_EQ(s->particles[0].reserved0, 3.0f) << "the last live particle fills the first hole";
  EXPECT_EQ(s->particles[1].reserved0, 2.0f);
  EXPECT_EQ(normTimeTable[0], 6553u);  // 65535 × 10 / 100
  EXPECT_EQ(normTimeTable[1], 6553u);
}

TEST(particleSet, ALifetimeOfZeroEndsAtTheFirstAgeing) {
  Effect<ePointEmiter> fx(newSet(0, 100, 4));
  eParticleSet* s = fx.set;
  for (float lifetime : {0.0f, -1.0f}) {
    s->particles[0] = eParticle{};
    s->particles[0].lifetime = lifetime;
    s->particles[0].birthTime = 10;
    s->activeCount = 1;
    s->liveParticle(at(10));
    EXPECT_EQ(s->activeCount, 0) << lifetime;
  }
}

TEST(particleSet, LoopingAndOneShotCounts) {
  Effect<ePointEmiter> loop(newSet(2, 10, 8));
  loop.set->loop = true;
  loop.set->addParticles(at(3));
  EXPECT_EQ(loop.set->activeCount, 6);
  loop.set->addParticles(at(10));
  EXPECT_EQ(loop.set->activeCount, 8) << "capped at maxCount";
  loop.set->liveParticle(at(13));  // those born before 3 are gone
  loop.set->addParticles(at(13));
  EXPECT_EQ(loop.set->activeCount, 8);
  EXPECT_GT(loop.set->emittedCount, 8);

  Effect<ePointEmiter> once(newSet(2, 10, 5), 100, false);
  for (float t : {1.0f, 2.0f, 3.0f}) once.set->addParticles(at(t, 1, false));
  EXPECT_EQ(once.set->activeCount, 5);
  once.set->liveParticle(at(50, 1, false));
  EXPECT_EQ(once.set->activeCount, 0);
  once.set->addParticles(at(51, 1, false));
  EXPECT_EQ(once.set->activeCount, 0) << "a one-shot emits maxCount particles in all";
}

TEST(particleSet, StartEmitResumesFromNowWithoutABurst) {
  Effect<ePointEmiter> fx(newSet(1, 3.5f, 16));
  eParticleSet* s = fx.set;
  s->loop = true;
  for (float t = 1; t <= 10; t += 1) {
    s->liveParticle(at(t));
    s->addParticles(at(t));
  }
  s->finishEmit();
  s->addParticles(at(15));
  s->liveParticle(at(20));
  EXPECT_EQ(s->activeCount, 0);
  s->startEmit(at(20));
  s->addParticles(at(24));
  EXPECT_EQ(s->activeCount, 4) << "rate × (24 − 20), not the particles of the pause";
}

TEST(particleSet, EmissionTimesSpreadOverTheStep) {
  Effect<ePointEmiter> fx(newSet(4, 100, 16));
  fx.set->addParticles(at(1));
  ASSERT_EQ(fx.set->activeCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(fx.set->particles[size_t(i)].birthTime, 0.25f * float(i)) << i;
}

TEST(particleSet, RecordLowersMaxCountToRateTimesLifetimeAndToTheTable) {
  particleRegistration();
  eRef<eParticleSet> s = newSet(2, 10, 50);
  s->posCtrl->speedCurve = curve({{0, 1}, {1, 3}});
  eRef<eObject> read = loadFromMemory(saveToMemory(s), 139, 149);
  auto* r = static_cast<eParticleSet*>(read.get());
  EXPECT_EQ(r->maxCount, 20);
  EXPECT_EQ(r->getTotalCount(), 20);
  EXPECT_EQ(r->posCtrl->speedCurve.getTableLength(), 10) << "compiled with the lifetime as sample count";
  EXPECT_TRUE(r->posCtrl->speedCurve.isIntegrated());

  eRef<eParticleSet> big = newSet(1000, 100, 0);
  big->maxCount = 5000;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  eRef<eObject> clamped = loadFromMemory(saveToMemory(big), 139, 149);
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(static_cast<eParticleSet*>(clamped.get())->maxCount, kNormTimeEntries);
  EXPECT_EQ(static_cast<eParticleSet*>(clamped.get())->particles.size(), size_t(kNormTimeEntries));
  EXPECT_NE(out.find("5000 particles asked, 2048 kept"), std::string::npos) << out;
  EXPECT_EQ(out.find("kept", out.find("kept") + 1), std::string::npos) << "one warning: " << out;
}

TEST(particleSet, LiveParticlesSurviveTheRecord) {
  Effect<ePointEmiter> fx(newSet(2, 10, 20));
  fx.place({5, 0, 0});
  fx.set->addParticles(at(2));
  eRef<eParticleSet> alone = fx.set;
  alone->detach();  // the record of the set alone, without its parents
  eRef<eObject> read = loadFromMemory(saveToMemory(alone), 139, 149);
  auto* r = static_cast<eParticleSet*>(read.get());
  ASSERT_EQ(r->activeCount, 4);
  EXPECT_EQ(r->particles[3].position, fx.set->particles[3].position);
  EXPECT_EQ(r->particles[3].birthTime, fx.set->particles[3].birthTime);
  EXPECT_EQ(r->getName(), "set");
}

// Reads the controllers' curves at version 58: a third curve between the
// gravity and the size is skipped.
struct OldPosRecord {
  eLinearCtrl speed = flat(1), gravity = flat(2), extra = flat(7), size = flat(3);
  void serialize(eArchive& ar) {
    for (eLinearCtrl* c : {&speed, &gravity, &extra, &size}) c->serialize(ar);
  }
};

TEST(particleControllers, OldPositionRecordsSkipTheExtraCurve) {
  OldPosRecord old;
  ePosCtrl pos;
  readRecord(pos, recordOf(old, 58), 58);
  EXPECT_EQ(pos.sizeCurve.getValue(0.5f), 3.0f);
  ePosCtrl now;
  now.sizeCurve = flat(5);
  ePosCtrl read;
  readRecord(read, recordOf(now));
  EXPECT_EQ(read.sizeCurve.getValue(0.5f), 5.0f);
}

TEST(particleControllers, GlobalRecordResetsMasterBlendAndMovesTheLastKey) {
  eGlobalCtrl g;
  unitTimeline(g, 40, false);
  g.masterBlend = 0.25f;
  g.params.time = 12;
  g.alphaCurve = curve({{0, 0}, {5, 1}, {9, 1}});
  g.sizeCurve = eLinearCtrl();
  g.sizeCurve.addKey({3, 2});
  eGlobalCtrl read;
  readRecord(read, recordOf(g));
  EXPECT_EQ(read.masterBlend, 1.0f);
  EXPECT_EQ(read.params.time, 0.0f);
  EXPECT_EQ(read.period, 40.0f);
  EXPECT_FALSE(read.loop);
  EXPECT_EQ(read.alphaCurve.getKey(2)->x, 40.0f);
  EXPECT_EQ(read.alphaCurve.rangeXMax, 40.0f);
  g.sizeCurve = eLinearCtrl();
  g.sizeCurve.addKey({3, 2});
  g.setLifetime(70);
  EXPECT_EQ(g.sizeCurve.getKey(0)->x, 3.0f) << "a single key stays";
}

TEST(particleControllers, ConstantSpeedCyclesAndWobble) {
  eParticle p{};
  p.position = {1, 2, 3};
  p.direction = {0, 1, 0};
  p.lifetime = 30;
  p.speedScale = 1.5f;
  p.sizeScale = 2;
  eGlobalParams g = at(0);
  g.speed = 2;
  g.size = 1;
  ePosCtrl pos;
  pos.speedCurve = flat(1);
  pos.gravityCurve = flat(0);
  pos.sizeCurve = flat(4);
  pos.compile(30);
  normTimeTable[0] = 32768;  // half the life
  ePoint4 out{};
  pos.calculatePos(&out, &p, g, 1);
  EXPECT_NEAR(out.y, 2 + 0.5f * 30 * 2 * 1.5f, 1e-3f);
  EXPECT_FLOAT_EQ(out.w, 8.0f);

  eColorCtrl colour;
  colour.alphaCurve = curve({{0, 0.5f}, {1, 1}});
  colour.colorCurve.addKey({0, 1, 0, 0});
  colour.colorCurve.addKey({1, 0, 0, 1});
  colour.compile(30);
  colour.cycles = 0;
  ePoint4 c{};
  colour.calculateColor(&c, &p, g, 1);
  EXPECT_TRUE(c.x == 1 && c.y == 0 && c.z == 0 && c.w == 0.5f) << "no cycles: the curves' start";

  // 360 degrees a frame for 30 frames: whole turns at every whole share of the life.
  eOscilationCtrl wobble;
  wobble.amplitudeX = flat(10);
  wobble.amplitudeY = flat(0);
  wobble.frequencyX = wobble.frequencyY = flat(360);
  wobble.compile(30);
  normTimeTable[0] = 65536 / 30 * 7;
  ePoint4 w{0, 0, 0, 0};
  wobble.calculatePos(&w, &p, g, 1);
  EXPECT_NEAR(w.x, 0.0f, 0.5f);
}

}  // namespace
