#include "engine/anim/eAnimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/anim/tests/animKit.h"
#include "foundation/tests/deathTest.h"

using namespace animKit;

namespace {

// ---- Tracks ----

TEST(Track, RegisteredRecordAndCopy) {
  const eTypeInfo* t = eTypeInfo::getTypeInfoByUID(static_cast<int>(0xAC000000));
  EXPECT_STREQ(t->name, "eTrack");
  EXPECT_EQ(t->parent, &eRefCounter::_TypeInfo);

  eRef<eTrack> walk = new eTrack("walk", 10, 40, REPEAT);
  EXPECT_EQ(recordBytes(walk), ArBytes().str("walk").f32(10).f32(40).u32(REPEAT).v);
  eRef<eTrack> back = roundTrip(walk.get());
  EXPECT_EQ(back->name, "walk");
  EXPECT_EQ(back->interval.max, 40);
  EXPECT_EQ(back->loopType, REPEAT);

  eCloner cloner;
  eRef<eTrack> copy = cloner.clone(walk.get());
  EXPECT_NE(copy.get(), walk.get());
  EXPECT_EQ(copy->name, "walk");
  // Not entered into the pass: a second request makes another copy.
  eRef<eTrack> again = cloner.clone(walk.get());
  EXPECT_NE(again.get(), copy.get());
}

// ---- Blend states ----

TEST(AnimState, InRangeTimeWrapsIntoTheLength) {
  EXPECT_EQ(inRangeTime(-1.0f, 30.0f), 29.0f);
  EXPECT_EQ(inRangeTime(60.0f, 30.0f), 0.0f);
  EXPECT_EQ(inRangeTime(65.0f, 30.0f), 5.0f);
}

TEST(AnimState, TrackTimeByLoopType) {
  struct Case {
    eAnimLoopType loop;
    float start, end, startTime, advance;
    float time, absTime;
  } cases[] = {
      {REPEAT, 10, 40, 0, 65, 15, 75},     // wraps; the unwrapped time runs on
      {SINGLE, 10, 40, 0, 65, 40, 75},     // held at the end
      {SINGLE, 10, 40, 0, -5, 5, 5},       // no clamp below the start
      {QUARTZ, 10, 40, 7, 3, 10, 10},      // the clock itself
      {REPEAT, 10, 10, 0, 7, 10, 10},      // an empty interval stays at its start
  };
  for (const Case& c : cases) {
    eAnimState s{};
    s.play(0, 0, c.startTime, c.loop, eInterval(c.start, c.end), 0);
    s.update(c.advance);
    EXPECT_EQ(s.time, c.time) << c.loop << " " << c.advance;
    EXPECT_EQ(s.absTime, c.absTime) << c.loop << " " << c.advance;
  }
}

TEST(AnimState, PlayPlacesTheClock) {
  eAnimState_play_arg7_moveBack = 2;
  eAnimState s{};
  // A start time of exactly the length starts at the interval start.
  for (eAnimLoopType loop : {SINGLE, REPEAT}) {
    s.play(3, 0, 30, loop, eInterval(5, 35), 0);
    EXPECT_EQ(s.time, 5);
    EXPECT_EQ(s.prevTime, 5);
    EXPECT_EQ(s.localTime, 30);
    EXPECT_EQ(s.absTime, 35);
    EXPECT_EQ(s.prevAbsTime, 33);  // one rate-scaled step back
    EXPECT_EQ(s.track, 3);
  }
  // A free clock: start time plus interval start at first, the clock itself after a step.
  s.play(0, 0, 7, QUARTZ, eInterval(4, 9), 0);
  EXPECT_EQ(s.time, 11);
  s.update(1);
  EXPECT_EQ(s.time, 8);
  // An empty interval takes no remainder by zero; a start before it is kept.
  struct Case {
    eAnimLoopType loop;
    float start, time;
  } empty[] = {{SINGLE, 3, 4}, {REPEAT, 3, 4}, {SINGLE, 0, 4}, {SINGLE, -2, 2}, {REPEAT, -2, 2}};
  for (const Case& c : empty) {
    s.play(0, 0, c.start, c.loop, eInterval(4, 4), 0);
    EXPECT_EQ(s.time, c.time) << c.loop << " from " << c.start;
  }
  eAnimState_play_arg7_moveBack = 0;
}

TEST(AnimState, WeightRisesOverTheBlendTime) {
  eAnimState s{};
  s.play(0, 10, 0, REPEAT, eInterval(0, 100), 0);
  EXPECT_EQ(s.weight, 0);
  EXPECT_FALSE(s.update(1));
  EXPECT_FLOAT_EQ(s.weight, 0.1f);
  for (int i = 2; i < 10; ++i) EXPECT_FALSE(s.update(1));
  EXPECT_TRUE(s.update(1));
  EXPECT_EQ(s.weight, 1);
  // Eased: slow at first.
  s.play(0, 10, 0, REPEAT, eInterval(0, 100), 0);
  s.blendEaseFrom = 0.5f;
  s.update(1);
  EXPECT_LT(s.weight, 0.1f);
  // Started inside the fade; no blend time means full weight at once.
  s.play(0, 10, 4, REPEAT, eInterval(0, 100), 0);
  EXPECT_FLOAT_EQ(s.weight, 0.4f);
  s.play(0, -1, 4, REPEAT, eInterval(0, 100), 0);
  EXPECT_EQ(s.weight, 1);
  EXPECT_TRUE(s.update(1));
}

// ---- Player ----

class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    addTracks(p, {{"idle", 0, 30, REPEAT}, {"walk-fast", 0, 20, REPEAT}, {"walk", 30, 60, SINGLE},
                  {"walker", 0, 10, SINGLE}, {"jump", 0, 15, SINGLE}});
  }
  // Ring indices of the active states, oldest first.
  std::vector<int> ring() {
    std::vector<int> r;
    for (int i = 0; i < p.count; ++i) r.push_back(static_cast<int>(&p.activeState(i) - p.states));
    return r;
  }
  eAnimate p;
};

TEST_F(Player, StartsOnAFreeClock) {
  eAnimate fresh;
  EXPECT_EQ(fresh.count, 1);
  EXPECT_EQ(fresh.current, 1);
  EXPECT_FALSE(fresh.paused);
  EXPECT_EQ(fresh.newest().loopType, QUARTZ);
  EXPECT_EQ(fresh.computeRate(), 1);
  fresh.update(2.5f);
  EXPECT_EQ(fresh.newest().time, 2.5f);
}

TEST_F(Player, FiveCrossFadesInARowThenACut) {
  p.play(0, 0, 0, 0);  // cut: one state at ring index 2
  EXPECT_EQ(ring(), (std::vector<int>{2}));
  for (int i = 1; i <= 3; ++i) p.play(i, 10, 0, 0);
  EXPECT_EQ(ring(), (std::vector<int>{2, 3, 0, 1}));
  // The fifth state overwrites the oldest; the next oldest becomes the base.
  p.states[3].weight = 0.3f;
  p.play(4, 10, 0, 0);
  EXPECT_EQ(p.count, 4);
  EXPECT_EQ(ring(), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(p.states[3].weight, 1);
  EXPECT_EQ(p.states[3].blendTime, 0);
  EXPECT_EQ(p.states[3].track, 1);
  EXPECT_EQ(p.newest().track, 4);
  // None is fully blended in yet: all four advance.
  p.update(1);
  EXPECT_EQ(p.count, 4);
  // A cut leaves one state, in the next slot.
  p.play(2, 0, 0, 0);
  EXPECT_EQ(ring(), (std::vector<int>{3}));
  EXPECT_EQ(p.newest().track, 2);
  EXPECT_EQ(p.newest().time, 30);
}

TEST_F(Player, AFullyBlendedStateDropsTheOlderOnes) {
  p.play(0, 0, 0, 0);
  p.play(1, 4, 0, 0);
  p.play(2, 10, 0, 0);
  p.update(4);  // the middle state is in, the newest still fading
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.activeState(0).track, 1);
  EXPECT_EQ(p.activeState(0).localTime, 4);
  p.update(6);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.newest().track, 2);
}

TEST_F(Player, RateRampsLinearlyOnRawTime) {
  p.setRate(2, 10);
  p.update(2);
  p.update(3);
  EXPECT_FLOAT_EQ(p.computeRate(), 1.5f);
  p.update(5);
  EXPECT_EQ(p.computeRate(), 2);
  EXPECT_EQ(p.rampLength, 0);
  p.setRate(0.5f, 0);
  EXPECT_EQ(p.computeRate(), 0.5f);
  // A new ramp starts from the rate in force.
  p.setRate(1.5f, 4);
  EXPECT_EQ(p.rateFrom, 0.5f);
}

TEST_F(Player, RateScalesTheStepOfStatesAndOuterClock) {
  p.play(0, 0, 0, 0);
  p.setRate(2, 0);
  p.update(1);
  EXPECT_EQ(p.delta, 2);
  EXPECT_EQ(p.outerTime, 2);
  EXPECT_EQ(p.newest().localTime, 2);
  p.pauseOuterAnim();
  p.update(1);
  EXPECT_EQ(p.outerTime, 2);
}

TEST_F(Player, AnimByNameTakesTheBaseBeforeADash) {
  EXPECT_EQ(p.getAnimByName("idle"), 0);
  EXPECT_EQ(p.getAnimByName("walk"), 1);  // "walk-fast" stands before "walk"
  EXPECT_EQ(p.getAnimByName("walk-fast"), 1);
  EXPECT_EQ(p.getAnimByName("walke"), -1);  // "walker" only begins with it
  EXPECT_EQ(p.getAnimByName("run"), -1);
}

TEST_F(Player, RestartWithoutAutoplayWaitsOnTrackZero) {
  p.autoplay = false;
  p.startFrame = 3;
  p.setRate(3, 0);
  p.play(2, 5, 0, 0);
  p.restart();
  EXPECT_TRUE(p.paused);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.newest().track, 0);
  EXPECT_EQ(p.newest().time, 3);
  EXPECT_EQ(p.computeRate(), 1);
  EXPECT_EQ(p.outerTime, 0);
  EXPECT_FALSE(p.wasStateChanged());
  p.play(0, 0, 4, 0);  // another start time
  EXPECT_TRUE(p.wasStateChanged());
  p.setRate(2, 0);  // never while the rate is not 1
  EXPECT_FALSE(p.wasStateChanged());
  p.setRate(1, 0);
  p.play(1, 0, 3, 0);  // another track
  EXPECT_TRUE(p.wasStateChanged());
  p.play(0, 0, 3, 0);
  p.play(0, 2, 3, 0);  // a blend
  EXPECT_TRUE(p.wasStateChanged());
  p.autoplay = true;
  EXPECT_FALSE(p.wasStateChanged());
  // Without tracks: the free clock.
  eAnimate empty;
  empty.quartz(0, 5);
  empty.restart();
  EXPECT_EQ(empty.newest().loopType, QUARTZ);
  EXPECT_EQ(empty.newest().localTime, 0);
}

TEST_F(Player, EndOfTrackAndSetTime) {
  p.play(4, 0, 0, 0);
  p.update(14);
  EXPECT_FALSE(p.isAtEndOfTrack());
  p.update(1);
  EXPECT_TRUE(p.isAtEndOfTrack());
  p.play(0, 0, 0, 0);
  p.play(1, 5, 0, 0);
  p.setTime(8);
  EXPECT_EQ(p.outerTime, 8);
  const eAnimState& base = p.activeState(0);
  EXPECT_EQ(base.localTime, 8);
  EXPECT_EQ(base.time, 8);
  EXPECT_EQ(base.prevAbsTime, 8);
  EXPECT_EQ(p.newest().localTime, 0);
}

TEST_F(Player, DumpsStatesAndTracks) {
  p.play(1, 0, 0, 0);
  std::ostringstream os;
  p.dumpState(os);
  p.dumpTracks(os);
  EXPECT_NE(os.str().find("Animate: [rate: 1, startFrame: 0]\n - walk-fast itt=(0, 0, 0)"), std::string::npos)
      << os.str();
  EXPECT_NE(os.str().find("2: (name: walk, interval: (30, 60), LT: S)"), std::string::npos) << os.str();
}

TEST(PlayerDeath, PlayingATrackOutsideTheTableIsFatal) {
  eAnimate p;
  addTracks(p, {{"idle", 0, 30, REPEAT}});
  EXPECT_DEATH((consoleToStderr(), p.play(1, 0, 0, 0)), "track 1 out of range \\(1 tracks\\)");
}

// ---- Archive record ----

// A test object that carries a player, as a pivot does.
class eAnimHolder : public eRefCounter {
 public:
  E_CLASS(eAnimHolder)
  void serialize(eArchive& ar) override { anim.serialize(ar); }
  eAnimate anim;
};
E_REGISTER(eAnimHolder, eRefCounter, 0x7E5A0801);

TEST(PlayerArchive, RecordRoundTripsAtEveryVersionGate) {
  struct Case {
    int version;
    u32 stateBytes;  // per state
    bool absTimes;
  } cases[] = {{37, 44, false}, {38, 48, false}, {110, 48, false}, {111, 64, true}};
  for (const Case& c : cases) {
    eRef<eAnimHolder> h = new eAnimHolder;
    eAnimate& a = h->anim;
    addTracks(a, {{"idle", 0, 30, REPEAT}, {"walk", 10, 40, SINGLE}});
    a.play(0, 0, 2, 0);
    a.play(1, 10, 0, 0);
    a.update(3);
    a.newest().blendEaseFrom = 0.25f;
    a.startFrame = 6;
    a.paused = true;
    a.autoplay = false;

    // count, states, table (count, two tracks), paused, startFrame, autoplay
    const std::vector<u8> record = recordBytes(h, c.version);
    const u32 trackBytes = 2 * (8 + 4 + 8 + 12);
    EXPECT_EQ(record.size(), 4 + 2 * c.stateBytes + 4 + trackBytes + 1 + 4 + 1) << c.version;

    eRef<eAnimHolder> back = roundTrip(h.get(), c.version);
    eAnimate& b = back->anim;
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(b.current, 1);
    EXPECT_EQ(b.numTracks(), 2);
    EXPECT_EQ(b.tracks[1]->name, "walk");
    EXPECT_EQ(b.tracks[1]->interval.min, 10);
    EXPECT_EQ(b.tracks[1]->loopType, SINGLE);
    EXPECT_TRUE(b.paused);
    EXPECT_FALSE(b.autoplay);
    EXPECT_EQ(b.startFrame, 6);
    for (int i = 0; i < 2; ++i) {
      const eAnimState &x = a.activeState(i), &y = b.activeState(i);
      EXPECT_EQ(y.track, x.track);
      EXPECT_EQ(y.localTime, x.localTime);
      EXPECT_EQ(y.time, x.time);
      EXPECT_EQ(y.prevTime, x.prevTime);
      EXPECT_EQ(y.weight, x.weight);
      EXPECT_EQ(y.blendTime, x.blendTime);
      EXPECT_EQ(y.loopType, x.loopType);
      EXPECT_EQ(y.interval.max, x.interval.max);
      EXPECT_EQ(y.absTime, c.absTimes ? x.absTime : x.time) << c.version;
      EXPECT_EQ(y.blendEaseFrom, c.absTimes ? x.blendEaseFrom : 0) << c.version;
    }
  }
}

TEST(PlayerArchive, QuickSaveLeavesTheTracksOut) {
  eRef<eAnimHolder> h = new eAnimHolder;
  addTracks(h->anim, {{"idle", 0, 30, REPEAT}});
  h->anim.play(0, 0, 4, 0);
  eArchive out;
  out.saveBegin(149, true);
  eObject* root = h;
  out.serializeObject(root);
  out.saveClose();
  EXPECT_EQ(out.size(), 12 + 8 + 4 + 64 + 1 + 4 + 1);
}

TEST(PlayerArchiveDeath, BrokenRecordsAreFatal) {
  struct Case {
    u32 count, track;
    const char* message;
  } cases[] = {{5, 0, "5 blend states"}, {0, 0, "0 blend states"}, {1, 2, "plays track 2 of 1"}};
  for (const Case& c : cases) {
    ArBytes b;
    b.header(149, 3).object(0x7E5A0801).u32(c.count);
    for (int i = 0; i < 4 && static_cast<u32>(i) < c.count; ++i) {
      b.u32(c.track);
      for (int f = 0; f < 7; ++f) b.f32(0);
      b.u32(REPEAT).f32(0).f32(10).f32(0).f32(0).f32(0).f32(0).f32(0);
    }
    b.u32(1).object(eTrack_ClassID).str("idle").f32(0).f32(10).u32(REPEAT);
    b.v.insert(b.v.end(), {0, 0, 0, 0, 0, 1});
    EXPECT_DEATH((consoleToStderr(), loadFromMemory(b.v)), c.message);
  }
}

}  // namespace
