#include <gtest/gtest.h>

#include <sstream>

#include "engine/anim/eAnimate.h"
#include "foundation/tests/archive_bytes.h"
#include "sound/tests/soundKit.h"

namespace {

eSoundCtrl* track(std::initializer_list<float> times, eOORT before, eOORT after, float start = 0, float end = 10) {
  auto* t = new eSoundCtrl;
  t->oortBefore = before;
  t->oortAfter = after;
  t->start = start;
  t->end = end;
  for (float time : times) {
    eSoundKey k;
    k.time = time;
    k.sampleName = "key.wav";
    k.param = 1.0f;
    t->keys.add(k);
  }
  return t;
}

// Key tracks fired at an ambient emitter; what fired is read off the sounds
// the keys started.
struct KeyTest : SoundTest {
  eSndEmiterAmb* emitter = nullptr;
  void SetUp() override {
    SoundTest::SetUp();
    sample("key.wav");
    emitter = new eSndEmiterAmb;
    emitter->mkRef();
  }
  void TearDown() override {
    emitter->unRef();
    SoundTest::TearDown();
  }
  // The times of the keys fired since the last call, in firing order.
  std::vector<float> fired() {
    std::vector<float> times;
    for (eSound* s : emitter->sounds) {
      times.push_back(s->key->time);
      delete s;
    }
    emitter->sounds.empty();
    return times;
  }
  std::vector<float> emit(eSoundCtrl* t, float a, float b) {
    eRef<eSoundCtrl> hold(t);
    t->emit(a, b, emitter);
    return fired();
  }
};

using Times = std::vector<float>;

TEST_F(KeyTest, WindowsFireTheKeysTheyCross) {
  struct Case {
    eOORT before, after;
    float a, b;
    Times expected;
  } cases[] = {
      {OORT_LOOP, OORT_LOOP, 9, 13, {2}},  // the next period's key at 12
      {OORT_LOOP, OORT_LOOP, -8, -7, {2}},  // period -1's key at -8
      {OORT_LOOP, OORT_LOOP, -10, -9, {}},
      {OORT_LOOP, OORT_LOOP, 2, 8, {2}},    // a key at a fires, at b not
      {OORT_LOOP, OORT_LOOP, 0, 20, {2, 8, 2, 8}},
      {OORT_LOOP, OORT_LOOP, 5, 5, {}},
      {OORT_NONE, OORT_NONE, 11, 15, {}},
      {OORT_NONE, OORT_NONE, 9, 15, {}},  // the window runs on past the interval
      {OORT_NONE, OORT_NONE, -5, 0, {}},
      {OORT_NONE, OORT_NONE, -5, 3, {2}},
      {OORT_NONE, OORT_NONE, 0, 100, {2, 8}},
      {OORT_NONE, OORT_PINGPONG, 10, 20, {8, 2}},  // backwards: 8 at 12, 2 at 18
      {OORT_NONE, OORT_PINGPONG, 13, 20, {2}},
      {OORT_NONE, OORT_PINGPONG, 0, 30, {2, 8, 8, 2, 2, 8}},
      {OORT_PINGPONG, OORT_NONE, -10, 0, {8, 2}},  // period -1 runs backwards too
  };
  for (const Case& c : cases)
    EXPECT_EQ(emit(track({2, 8}, c.before, c.after), c.a, c.b), c.expected)
        << eSoundCtrl::oortToString(c.before) << "/" << eSoundCtrl::oortToString(c.after) << " [" << c.a << ", "
        << c.b << ")";
}

TEST_F(KeyTest, KeysOutsideTheIntervalAndEmptyPeriodsFireNothing) {
  EXPECT_EQ(emit(track({-1, 2, 12}, OORT_NONE, OORT_NONE), -5, 20), (Times{2}));
  EXPECT_EQ(emit(track({0, 8}, OORT_LOOP, OORT_LOOP), -10, -9), (Times{0})) << "a window from a period's start";
  EXPECT_EQ(emit(track({5}, OORT_LOOP, OORT_LOOP, 5, 5), 0, 100), Times{}) << "a repeating track without a period";
  EXPECT_EQ(emit(track({5}, OORT_LOOP, OORT_PINGPONG, 6, 4), 0, 100), Times{}) << "a reversed interval";
  EXPECT_EQ(emit(track({5}, OORT_NONE, OORT_NONE, 5, 5), 0, 100), (Times{5}));
  EXPECT_EQ(emit(track({}, OORT_LOOP, OORT_LOOP), 0, 100), Times{});
}

TEST_F(KeyTest, PlayersFireTheirStatesWindowAndTheHistoryFiresItOnce) {
  eRef<eSoundCtrl> t(track({0.5f, 2.0f, 9.5f}, OORT_LOOP, OORT_LOOP));
  emitter->soundTracks.tracks.add(t.get());
  eAnimate player;
  player.addTrack(new eTrack("walk", 0.0f, 10.0f, REPEAT));
  player.play(0, 0, 0, 0);
  eAnimState& s = player.newest();
  // A forward window; a backward one (a negative rate) has its unwrapped time fall.
  auto window = [&](float a, float b, bool forward = true) {
    s.prevTime = a;
    s.time = b;
    s.prevAbsTime = 20;
    s.absTime = forward ? 20 + (b < a ? b + 10 - a : b - a) : 20 - (a - b);
    emitter->soundTracks.emit(0, 0, &player, emitter);
    return fired();
  };
  EXPECT_EQ(window(9, 1), (Times{9.5f, 0.5f})) << "a window wrapped at the end";
  EXPECT_EQ(window(3, 4), Times{});
  EXPECT_EQ(window(4, 1, false), Times{}) << "played backwards over two keys";
  EXPECT_EQ(window(1, 0.2f, false), Times{}) << "played backwards over one key";

  eMultiSoundCtrlHistory history;
  history.reset();
  emitter->soundTracks.history = &history;
  EXPECT_EQ(window(0, 1), (Times{0.5f}));
  EXPECT_EQ(window(0, 1), Times{}) << "the same window again";
  EXPECT_EQ(window(3, 4), (Times{2.0f})) << "after a gap: from where the last one ended";
  EXPECT_EQ(window(8, 9.6f), (Times{9.5f}));
  EXPECT_EQ(window(9.6f, 0.6f), (Times{0.5f})) << "wrapped, after the history folded it";
  EXPECT_EQ(history.entries[0].track, 0);

  s.track = 5;
  EXPECT_EQ(window(0, 1), Times{}) << "a track without sounds";
}

TEST(SoundKeyHistory, EntriesAgeAndTheOldestGivesWay) {
  eMultiSoundCtrlHistory h;
  h.reset();
  for (const auto& e : h.entries) EXPECT_EQ(e.age, 5);
  h.findEntry(1).track = 1;
  h.findEntry(2).track = 2;
  for (int i = 0; i < 4; ++i) h.findEntry(2);
  EXPECT_EQ(h.entries[0].track, 1) << "five calls without a match: still there";
  EXPECT_EQ(h.entries[0].age, 5);
  h.findEntry(2);
  EXPECT_EQ(h.entries[0].track, -1) << "freed on the sixth";

  h.findEntry(3).track = 3;
  h.findEntry(4).track = 4;
  EXPECT_EQ(&h.findEntry(4), &h.entries[2]) << "a match";
  eMultiSoundCtrlHistory::Entry& taken = h.findEntry(7);
  EXPECT_EQ(&taken, &h.entries[1]) << "full: the oldest, track 2";
  EXPECT_EQ(taken.track, -1);
  EXPECT_EQ(taken.age, 0);
}

TEST_F(KeyTest, ALoneLoopedKeyRepeatsEveryThirtyFramesWithoutRestarting) {
  sample("hum.wav", true);
  eRef<eSoundCtrl> t(track({5}, OORT_NONE, OORT_LOOP));
  t->keys[0].sampleName = "hum.wav";
  t->uploadSamples();
  EXPECT_EQ(t->keys[0].looped, 1);
  EXPECT_EQ(t->oortBefore, OORT_LOOP);
  EXPECT_EQ(t->start, 5.0f);
  EXPECT_EQ(t->end, 35.0f);
  t->emit(0, 30, emitter);
  t->emit(30, 60, emitter);
  ASSERT_EQ(emitter->sounds.length(), 1) << "the loop keeps playing";
  std::ostringstream dump;
  t->dump(dump, 2);
  EXPECT_EQ(dump.str(), "  SoundCtrl: OORT_LOOP OORT_LOOP (5, 35)\n");
  EXPECT_STREQ(eSoundCtrl::oortToString(static_cast<eOORT>(1)), "OORT_<invalid>");
}

TEST(SoundKeyRecords, KeyFormatsFollowTheArchiveVersion) {
  for (int version : {90, 95, 96, 149}) {
    eRef<eSoundCtrl> t(track({1, 2}, OORT_NONE, OORT_PINGPONG, 0, 4));
    t->keys[1].flag = 1;
    t->keys[1].looped = 1;
    t->keys[1].param = 0.25f;
    const std::vector<u8> bytes = saveToMemory(t, version);
    EXPECT_EQ(t->keys[1].looped, 0) << "writing clears it";
    eRef<eSoundCtrl> back(static_cast<eSoundCtrl*>(loadFromMemory(bytes)));
    ASSERT_EQ(back->keys.length(), 2) << version;
    EXPECT_EQ(back->oortAfter, OORT_PINGPONG);
    EXPECT_EQ(back->end, 4.0f);
    EXPECT_EQ(back->keys[1].sampleName, "key.wav");
    EXPECT_EQ(back->keys[1].param, 0.25f);
    EXPECT_EQ(back->keys[1].flag, version >= 96 ? 1 : 0) << version;
  }
  ArBytes old;  // two keys of a version-90 track: 8 bytes more each
  old.header(90, 5).object(0x44444555).u32(0).u32(0).f32(0).f32(1).u32(2);
  old.u32(7).u32(7).f32(0.5f).str("a.wav").f32(1).u32(7).u32(7).f32(0.75f).u32(4).f32(1);  // entries: track, key, name, key
  eRef<eSoundCtrl> back(static_cast<eSoundCtrl*>(loadFromMemory(old.v)));
  EXPECT_EQ(back->keys[1].sampleName, "a.wav") << "a back-reference to the first key's name";
}

}  // namespace
