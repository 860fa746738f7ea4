#include <gtest/gtest.h>

#include "engine/anim/eAnimate.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "foundation/eRnd.h"
#include "sdk/host/audio.h"
#include "sound/tests/soundKit.h"

namespace {

// An emitter whose shape answers what the test sets.
struct FixedShape : eSndEmiter {
  FixedShape() = default;
  FixedShape(FixedShape& source, eCloner& cloner) : eSndEmiter(source, cloner), result(source.result) {}
  eObject* clone(eCloner& cloner) override { return new FixedShape(*this, cloner); }
  bool calcParams(eSoundParams* out, float, eTransform* a) override {
    *out = result;
    actorSeen = a;
    return audible;
  }
  eSoundParams result{0.0f, 1.0f, 1.0f};
  bool audible = true;
  eTransform* actorSeen = nullptr;
};

// Counts what a sound told it; ends the sound when told to.
struct Callback : eSoundCallback {
  bool update(eSound*, eAnimate*, float step, float) override {
    ++updates;
    lastStep = step;
    return keep;
  }
  void soundRemoved() override { ++removed; }
  void soundPlay() override { ++played; }
  int updates = 0, removed = 0, played = 0;
  float lastStep = 0.0f;
  bool keep = true;
};

struct EmitterTest : SoundTest {
  FixedShape* emitter = nullptr;
  void SetUp() override {
    SoundTest::SetUp();
    emitter = new FixedShape;
    emitter->mkRef();
  }
  void TearDown() override {
    emitter->unRef();
    SoundTest::TearDown();
  }
  // One update of the emitter (no player).
  void tick(float step = 1.0f) { emitter->update(nullptr, step, 0.0f, nullptr, false); }
};

TEST_F(EmitterTest, VoiceParametersCombineAndAreLimited) {
  eSample* loop = sample("loop.wav", true);
  struct Case {
    float globalVolume, globalPitch, globalPan, emitterVolume, shapeVolume, shapePan;
    float volume, pitch, pan;
  } cases[] = {
      {1.0f, 3.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 2.5f, 0.0f},
      {1.0f, 0.2f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f},
      {1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f},
      {0.5f, 1.0f, -0.5f, 0.5f, 1.0f, -0.8f, 0.25f, 1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    emitter->emitterVolume = c.emitterVolume;
    emitter->result = {c.shapePan, c.shapeVolume, 1.0f};
    eSound* s = emitter->play(loop, c.globalVolume, c.globalPitch, c.globalPan, nullptr);
    ASSERT_NE(s, nullptr) << "a looped sound comes back";
    tick();
    EXPECT_EQ(s->voice->lastVolume, c.volume);
    EXPECT_EQ(s->voice->lastPitch, c.pitch);
    EXPECT_EQ(s->voice->lastPan, c.pan);
    s->remove();
    tick();
  }
  EXPECT_TRUE(emitter->sounds.isEmpty());
}

TEST_F(EmitterTest, CallbacksFollowTheSoundAndCanEndIt) {
  eSample* loop = sample("loop.wav", true);
  auto* cb = new Callback;
  eRef<Callback> hold(cb);
  eSound* s = emitter->play(loop, cb);
  EXPECT_EQ(cb->played, 1);
  tick(-2.0f);  // played backwards: the step counts by its size
  EXPECT_EQ(cb->updates, 1);
  EXPECT_EQ(cb->lastStep, 2.0f);
  EXPECT_TRUE(s->voice->isPlaying());
  cb->keep = false;
  tick();
  EXPECT_TRUE(emitter->sounds.isEmpty()) << "the callback ended a playing sound";
  EXPECT_EQ(cb->removed, 1);

  emitter->play(loop, cb)->remove();
  tick();
  EXPECT_EQ(cb->updates, 2) << "a removed sound ends before its callback is asked";
  EXPECT_EQ(cb->removed, 2);
}

TEST_F(EmitterTest, LoopsFollowAudibilityAndOneShotsEnd) {
  eSample* loop = sample("loop.wav", true);
  eSample* once = sample("once.wav");
  eSound* s = emitter->play(loop, 1.0f, 1.0f, 0.0f, nullptr);
  EXPECT_EQ(emitter->play(once, 1.0f, 1.0f, 0.0f, nullptr), nullptr) << "one-shots are not handed out";
  tick();
  ASSERT_EQ(emitter->sounds.length(), 2);
  EXPECT_TRUE(emitter->sounds[1]->voice->isPlaying());

  emitter->audible = false;
  tick();
  EXPECT_EQ(emitter->sounds.length(), 1) << "an inaudible one-shot is dropped";
  EXPECT_FALSE(s->started) << "an inaudible loop stops and stays";
  emitter->audible = true;
  tick();
  EXPECT_TRUE(s->voice->isPlaying());

  host::pumpAudioFrames(2);
  s->stop();
  EXPECT_FALSE(s->finished);
  EXPECT_FALSE(s->voice->isPlaying());
  tick();
  EXPECT_TRUE(s->voice->isPlaying()) << "restarted at the next audible update";
  EXPECT_EQ(s->voice->voice->pb.addr.currentAddress, 2 * reinterpret_cast<std::uintptr_t>(loop->data) + 2);

  emitter->play(once, 1.0f, 1.0f, 0.0f, nullptr);
  tick();
  host::pumpAudioFrames(20);  // 50 ms of sound
  tick();
  EXPECT_EQ(emitter->sounds.length(), 1) << "the one-shot played to its end";
}

TEST_F(EmitterTest, AHandleHoldsAOneShotUntilTheEmitterDeletesIt) {
  eSample* once = sample("once.wav");
  eRef<eSoundHandle> held = new eSoundHandle;
  ASSERT_TRUE(emitter->play(once, 0.5f, 1.0f, 0.0f, nullptr, held.get()));
  ASSERT_NE(held->get(), nullptr) << "a one-shot, handed out through the handle";
  EXPECT_EQ(held->get()->globalVolume, 0.5f);
  tick();
  EXPECT_TRUE(held->get()->voice->isPlaying());
  host::pumpAudioFrames(20);  // 50 ms: past its end
  tick();
  EXPECT_EQ(held->get(), nullptr) << "deleted by the emitter: the handle forgot it";
  EXPECT_TRUE(emitter->sounds.isEmpty());
}

TEST_F(EmitterTest, WithoutEveryFrameUpdatesTheCreationResultHolds) {
  eSample* loop = sample("loop.wav", true);
  eSample* once = sample("once.wav");
  emitter->updateEveryFrame = false;
  emitter->audible = false;
  emitter->play(once, 1.0f, 1.0f, 0.0f, nullptr);
  tick();
  EXPECT_TRUE(emitter->sounds.isEmpty()) << "inaudible when created: dropped unplayed";
  EXPECT_TRUE(eVirtualSound::playedSounds.isEmpty());

  emitter->audible = true;
  eSound* plain = emitter->play(loop, 1.0f, 1.0f, 0.0f, nullptr);
  eTransform actor;
  eSound* follows = emitter->play(loop, 1.0f, 1.0f, 0.0f, &actor);
  tick();
  EXPECT_EQ(emitter->actorSeen, nullptr) << "they start with the creation-time result, the emitter's own";
  emitter->audible = false;
  tick();
  EXPECT_EQ(emitter->actorSeen, &actor);
  EXPECT_TRUE(plain->voice->isPlaying()) << "without an actor the loop is not recomputed";
  EXPECT_FALSE(follows->voice->isPlaying());

  eVirtualSound::setDirtyFlagForSounds();
  eVirtualSound::updateSoundsFromPausedEmiters(1.0f, 0.0f);
  EXPECT_EQ(emitter->sounds.length(), 2) << "forceUpdateSound is ignored";
}

TEST_F(EmitterTest, NoSoundModeHandsOutTheEmptySound) {
  eSample* loop = sample("loop.wav", true);
  eSoundDevice::isNoSound = true;
  eSoundKey key;
  key.sampleName = "loop.wav";
  eSound* a = emitter->play(loop, 1.0f, 1.0f, 0.0f, nullptr);
  EXPECT_EQ(a, &eSndEmiter::emptySound);
  EXPECT_EQ(emitter->play(loop, static_cast<eSoundCallback*>(nullptr)), a);
  EXPECT_EQ(emitter->play(nullptr, &key), a);
  EXPECT_TRUE(emitter->sounds.isEmpty());
  a->stop();
  a->setGlobalVolume(0.5f);
  a->remove();
  EXPECT_EQ(eSndEmiter::emptySound.voice, nullptr);
}

TEST_F(EmitterTest, KeysOfALoopToggleAndFlaggedKeysVary) {
  sample("loop.wav", true);
  sample("once.wav");
  eSoundKey first, again, next;
  for (eSoundKey* k : {&first, &again, &next}) {
    k->sampleName = "loop.wav";
    k->looped = 1;
    k->param = 0.5f;
  }
  first.time = again.time = 5.0f;
  next.time = 10.0f;
  EXPECT_NE(emitter->play(nullptr, &first), nullptr);
  EXPECT_EQ(emitter->play(nullptr, &again), nullptr) << "the same key fired again keeps its loop";
  EXPECT_EQ(emitter->sounds.length(), 1);
  EXPECT_EQ(emitter->sounds[0]->globalVolume, 0.5f);
  EXPECT_EQ(emitter->play(nullptr, &next), nullptr);
  EXPECT_TRUE(emitter->sounds.isEmpty()) << "the next key of the loop stops it";

  eSoundKey varied;
  varied.sampleName = "once.wav";
  varied.param = 0.8f;
  varied.flag = 1;
  for (u32 seed : {0u, 18u, 0xFFFFFFFFu, 123456789u}) {
    eRnd::randomSeed = seed;
    const u32 s1 = seed * 214013u + 2531011u, s2 = s1 * 214013u + 2531011u;
    emitter->play(nullptr, &varied);
    const eSound* s = emitter->sounds[emitter->sounds.length() - 1];
    EXPECT_FLOAT_EQ(s->globalVolume, 0.8f * (0.5f + 0.5f * static_cast<float>(s1 / 4294967296.0))) << seed;
    EXPECT_FLOAT_EQ(s->globalPitch, 0.8f + 0.4f * static_cast<float>(s2 / 4294967296.0)) << seed;
    EXPECT_GE(s->globalVolume, 0.4f);
    EXPECT_LT(s->globalVolume, 0.8f);
    EXPECT_GE(s->globalPitch, 0.8f);
    EXPECT_LT(s->globalPitch, 1.2f);
  }
}

TEST_F(EmitterTest, KeyTracksFireOnlyWhileThePlayerRuns) {
  sample("once.wav");
  auto* track = new eSoundCtrl;
  track->start = 0.0f;
  track->end = 30.0f;
  eSoundKey k;
  k.time = 1.0f;
  k.sampleName = "once.wav";
  k.param = 1.0f;
  track->keys.add(k);
  emitter->soundTracks.tracks.add(track);
  eAnimate player;
  player.addTrack(new eTrack("walk", 0.0f, 30.0f, REPEAT));
  player.play(0, 0, 0, 0);
  player.update(2.0f);
  const eSRP identity(eCtorIDENTITY);

  player.pause();
  emitter->update(&player, 2.0f, 2.0f, &identity, false);
  EXPECT_TRUE(emitter->sounds.isEmpty()) << "no keys from a paused player";
  player.resume();
  emitter->update(&player, 2.0f, 2.0f, &identity, false);
  EXPECT_EQ(emitter->sounds.length(), 1);
}

TEST_F(EmitterTest, ClonesShareTracksAndStartSilent) {
  eSample* loop = sample("loop.wav", true);
  emitter->soundTracks.tracks.add(new eSoundCtrl);
  eMultiSoundCtrlHistory history;
  emitter->soundTracks.history = &history;
  emitter->materialType = 0x1000;
  emitter->updateEveryFrame = false;
  emitter->emitterVolume = 0.5f;
  emitter->play(loop, 1.0f, 1.0f, 0.0f, nullptr);
  eCloner cloner;
  eRef<FixedShape> copy(static_cast<FixedShape*>(cloner.cloneObject(emitter)));
  EXPECT_TRUE(copy->sounds.isEmpty());
  EXPECT_EQ(copy->soundTracks.tracks[0].get(), emitter->soundTracks.tracks[0].get());
  EXPECT_EQ(copy->soundTracks.history, &history);
  EXPECT_EQ(copy->materialType, 0x1000);
  EXPECT_FALSE(copy->updateEveryFrame);
  EXPECT_EQ(copy->emitterVolume, 0.5f);

  auto* omni = new eSndEmiterOmni(10.0f, 20.0f);
  eRef<eSndEmiterOmni> holdOmni(omni);
  eRef<eSndEmiterOmni> omniCopy(static_cast<eSndEmiterOmni*>(eCloner().cloneObject(omni)));
  EXPECT_EQ(omniCopy->getType(), &eSndEmiterOmni::_TypeInfo);
  EXPECT_EQ(omniCopy->outerRadius, 20.0f);
}

// ---- Records ----

TEST(SoundRecords, ShapesKeepTheirFieldsAndTheReservedWordMustBeZero) {
  auto* box = new eSndEmiterBox;
  box->innerHalfExtents = {1, 2, 3};
  box->outerHalfExtents = {4, 5, 6};
  box->soundTracks.tracks.add(new eSoundCtrl);
  auto* dir = new eSndEmiterDir;
  dir->setRadiuses(3, 4);
  dir->dirValue1 = 5;
  dir->dirValue2 = 6;
  box->attachChild(dir, -1);
  eRef<eNode> hold(box);
  eRef<eNode> back(static_cast<eNode*>(loadFromMemory(saveToMemory(box))));
  auto* b = static_cast<eSndEmiterBox*>(back.get());
  ASSERT_EQ(b->getType(), &eSndEmiterBox::_TypeInfo);
  EXPECT_EQ(b->outerHalfExtents, (ePoint3{4, 5, 6}));
  EXPECT_EQ(b->innerHalfExtents, (ePoint3{1, 2, 3}));
  EXPECT_EQ(b->soundTracks.tracks.length(), 1);
  auto* d = static_cast<eSndEmiterDir*>(b->getIthChild(0));
  EXPECT_EQ(d->getType(), &eSndEmiterDir::_TypeInfo);
  EXPECT_EQ(d->outerRadius, 4.0f);
  EXPECT_EQ(d->dirValue2, 6.0f);
  EXPECT_EQ(eSndEmiter::_TypeInfo.newObject(), nullptr) << "only the shapes are made by class";

  auto* amb = new eSndEmiterAmb;
  eRef<eNode> holdAmb(amb);
  std::vector<u8> bytes = saveToMemory(amb);
  bytes[bytes.size() - 4] = 1;  // the reserved word is the record's last
  EXPECT_EXIT(
      {
        consoleToStderr();
        loadFromMemory(bytes);
      },
      testing::ExitedWithCode(1), "eSndEmiterAmb: ar.version\\(\\) no longer supported. THIS SHOULD NEVER HAPPEN.");
}

TEST_F(EmitterTest, ASoundRecordRestartsItsSoundAndDropsItsKey) {
  eSample* loop = sample("loop.wav", true);
  auto* omni = new eSndEmiterOmni(30.0f, 60.0f);
  eRef<eSndEmiterOmni> hold(omni);
  auto* cb = new Callback;
  eSound* s = omni->play(loop, cb);
  s->params = {0.25f, 0.5f, 1.0f};
  s->setGlobalPitch(1.5f);
  s->reserved = 7.0f;
  eArchive out;
  out.saveBegin(149, false);
  s->serialize(out);
  out.saveClose();

  eArchive::MemoryBlock block{0, out.data(), out.size()};
  eArchive in;
  in.load(block.name());
  in.loadBegin(0, 1000, false);
  eSound read;
  read.serialize(in);
  in.loadClose();
  ASSERT_NE(read.emitter, nullptr);
  eRef<eSndEmiter> holdRead(read.emitter);
  EXPECT_EQ(read.emitter->getType(), &eSndEmiterOmni::_TypeInfo);
  EXPECT_EQ(read.sample, loop);
  EXPECT_EQ(read.params.volume, 0.5f);
  EXPECT_EQ(read.globalPitch, 1.5f);
  EXPECT_EQ(read.reserved, 7.0f);
  EXPECT_EQ(read.key, nullptr);
  ASSERT_NE(read.callback.get(), nullptr);
  EXPECT_EQ(read.callback->getType(), &eSoundCallback::_TypeInfo);
  ASSERT_NE(read.voice, nullptr);
  EXPECT_FALSE(read.voice->allocated || read.started || read.finished) << "it starts again through its next update";
}

// A track record with one key (before version 91 the key enters the
// reference table: track 0, key 1, its name 2), then a sound record whose key
// slot holds `keyTag`; the sound's reserved float is 9.
std::vector<u8> trackThenSound(u32 keyTag, int version) {
  ArBytes b;
  b.header(version, 8).object(0x44444555);
  b.u32(OORT_NONE).u32(OORT_NONE).f32(0).f32(10).u32(1);
  if (version < 91) b.u32(0).u32(0);
  b.f32(2.0f).str("k.wav").f32(1.0f);
  if (version >= 96) b.v.push_back(0);
  b.u32(1).u32(1);  // no emitter, no sample name
  for (int i = 0; i < 6; ++i) b.f32(1.0f);
  b.u32(1).u32(keyTag);
  if (keyTag == 0) {
    b.f32(3.0f).str("dropped.wav").f32(1.0f);
    if (version >= 96) b.v.push_back(1);
  }
  b.f32(9.0f);
  return b.v;
}

// Reads the track and then the sound of such an archive.
eRef<eSoundCtrl> readTrackThenSound(const std::vector<u8>& bytes, eSound& s) {
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive ar;
  ar.load(block.name());
  ar.loadBegin(0, 1000, false);
  eSoundCtrl* track = nullptr;
  ar.serializeObject(track);
  eRef<eSoundCtrl> hold(track);
  s.serialize(ar);
  ar.loadClose();
  return hold;
}

TEST(SoundRecords, TheKeySlotDropsItsKeyAndDestroysNothing) {
  struct Case {
    u32 tag;
    int version;
  } cases[] = {{3, 90}, {1, 90}, {0, 90}, {0, 149}};
  for (const Case& c : cases) {
    eSound s;
    const eRef<eSoundCtrl> track = readTrackThenSound(trackThenSound(c.tag, c.version), s);
    EXPECT_EQ(s.key, nullptr) << "tag " << c.tag;
    EXPECT_EQ(s.reserved, 9.0f) << "tag " << c.tag << ": the record was read to its end";
    ASSERT_EQ(track->keys.length(), 1);
    EXPECT_EQ(track->keys[0].sampleName, "k.wav") << "the back-referenced key lives on";
  }
  EXPECT_EXIT(
      {
        consoleToStderr();
        eSound s;
        readTrackThenSound(trackThenSound(2, 90), s);  // names the track, an object
      },
      testing::ExitedWithCode(1), "entry 0 is an object, not a record\\.");
}

}  // namespace
