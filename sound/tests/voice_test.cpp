#include <gtest/gtest.h>

#include <memory>

#include "sdk/ax/mix.h"
#include "sdk/host/audio.h"
#include "sound/tests/soundKit.h"

namespace {

// Sounds with their voices, outside any emitter.
struct VoiceTest : SoundTest {
  std::vector<std::unique_ptr<eSound>> sounds;

  eVirtualSound* voiceOf(eSample* s) {
    sounds.push_back(std::make_unique<eSound>(s, static_cast<eSndEmiter*>(nullptr), nullptr));
    return sounds.back()->voice;
  }
  void TearDown() override {
    sounds.clear();
    SoundTest::TearDown();
  }
};

TEST_F(VoiceTest, NineVoicesPerSampleAnd62ForEffectsBesideTheMusic) {
  eSample* a = sample("a.wav", true);
  std::vector<eVirtualSound*> v;
  for (int i = 0; i < 10; ++i) {
    v.push_back(voiceOf(a));
    v.back()->play();
  }
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(v[i]->isPlaying()) << i;
  EXPECT_FALSE(v[9]->allocated) << "a tenth start of one sample";
  v[4]->stop();
  v[9]->play();
  EXPECT_TRUE(v[9]->allocated);
  EXPECT_EQ(v[9]->channel, 4) << "the lowest free slot";

  // Seven samples more: AX runs out of voices after 62, the music has two.
  int started = 9;
  for (int k = 0; k < 7; ++k) {
    eSample* s = sample(("s" + std::to_string(k) + ".wav").c_str(), true);
    for (int i = 0; i < 9; ++i) {
      eVirtualSound* x = voiceOf(s);
      x->play();
      started += x->allocated;
    }
  }
  EXPECT_EQ(started, 62);
  EXPECT_EQ(eVirtualSound::playedSounds.length(), 62);
  EXPECT_EQ(v[0]->findFreeChannel(), 62);
}

TEST_F(VoiceTest, OneHundredAndTwentyEightChannelSlots) {
  eSample* a = sample("a.wav", true);
  eSound other(nullptr, static_cast<eSndEmiter*>(nullptr), nullptr);
  std::vector<std::unique_ptr<eVirtualSound>> slots;  // voices that only take a slot
  for (int c = 0; c < eVirtualSound::kMaxChannels; ++c) {
    slots.push_back(std::make_unique<eVirtualSound>(&other));
    slots.back()->channel = c;
    eVirtualSound::playedSounds.add(slots.back().get());
  }
  eVirtualSound* v = voiceOf(a);
  EXPECT_EQ(v->findFreeChannel(), -1);
  v->play();
  EXPECT_FALSE(v->allocated);
  slots.erase(slots.begin() + 5);
  v->play();
  EXPECT_EQ(v->channel, 5);
  slots.clear();
  v->stop();
}

TEST_F(VoiceTest, SetAllSendsOnlyWhatChanged) {
  eSample* s = sample("half.wav", true, 16000);
  eVirtualSound* v = voiceOf(s);
  v->play();
  v->setAll(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(MIXGetInput(v->voice), -2);
  EXPECT_EQ(MIXGetPan(v->voice), 127) << "128 limited by MIX";
  EXPECT_EQ(v->voice->pb.src.ratio, 0x8000u) << "16 kHz at 32 kHz";

  struct Step {
    float volume, pan, pitch;
    int input, panOut;
    u32 ratio;
  } steps[] = {
      {0.5f, 0.0f, 1.0f, -61, 64, 0x8000},
      {0.5005f, 0.0f, 1.0f, 7, 64, 0x8000},        // within 0.001: not sent (7 marks the old level)
      {0.502f, -1.0f, 2.0f, -60, 0, 0x10000},
      {0.0001f, -1.0f, 2.0f, -960, 0, 0x10000},  // silence
  };
  for (const Step& st : steps) {
    MIXSetInput(v->voice, 7);
    v->setAll(st.volume, st.pan, st.pitch);
    EXPECT_EQ(MIXGetInput(v->voice), st.input) << "volume " << st.volume;
    EXPECT_EQ(MIXGetPan(v->voice), st.panOut) << "pan " << st.pan;
    EXPECT_EQ(v->voice->pb.src.ratio, st.ratio) << "pitch " << st.pitch;
  }

  mVol = 0.5f;
  forceMonoOutput = true;
  v->setAll(1.0f, 0.5f, 2.0f);
  EXPECT_EQ(MIXGetInput(v->voice), -61) << "the master effects volume";
  EXPECT_EQ(MIXGetPan(v->voice), 64) << "mono output";
  EXPECT_FLOAT_EQ(eVirtualSound::linearToLogScale(0.0f), 1.0f);
}

TEST_F(VoiceTest, PauseKeepsVoicesAndResumeRestoresTheirPitch) {
  eSample* once = sample("once.wav");
  eSample* loop = sample("loop.wav", true);
  eVirtualSound* a = voiceOf(once);
  eVirtualSound* b = voiceOf(loop);
  a->play();
  b->play();
  a->setAll(1.0f, 0.0f, 1.5f);
  b->setAll(1.0f, 0.0f, 0.75f);
  host::pumpAudioFrames(30);  // the one-shot (50 ms) has ended
  EXPECT_FALSE(a->isPlaying());

  eVirtualSound::pauseAll();
  EXPECT_TRUE(eVirtualSound::isSoundSystemPaused());
  EXPECT_TRUE(a->isPlaying()) << "paused voices report that they play";
  EXPECT_EQ(b->voice->pb.src.ratio, 0u);
  b->setAll(1.0f, 0.0f, 1.25f);
  EXPECT_EQ(b->voice->pb.src.ratio, 0u) << "no pitch while paused";
  eVirtualSound* c = voiceOf(loop);
  c->play();
  EXPECT_FALSE(c->voicePaused) << "started after the pause";

  eVirtualSound::resumeSound(sounds[1].get());
  EXPECT_EQ(b->voice->pb.src.ratio, 0xC000u) << "its last applied pitch, 0.75";
  EXPECT_TRUE(a->voicePaused) << "only the sound named";
  eVirtualSound::resumeAll();
  EXPECT_FALSE(eVirtualSound::isSoundSystemPaused());
  EXPECT_EQ(a->voice->pb.src.ratio, 0x18000u);
}

TEST_F(VoiceTest, DestroyedOrDroppedVoicesGiveTheirAXVoiceBack) {
  eSample* s = sample("loop.wav", true);
  eVirtualSound* v = voiceOf(s);
  v->play();
  AXVPB* ax = v->voice;
  sounds.clear();
  EXPECT_EQ(ax->priority, AX_PRIORITY_FREE);
  EXPECT_TRUE(eVirtualSound::playedSounds.isEmpty());

  // AX takes the oldest effect voice for a more urgent request.
  std::vector<eVirtualSound*> v62;
  for (int k = 0; k < 7; ++k) {
    eSample* x = sample(("d" + std::to_string(k) + ".wav").c_str(), true);
    for (int i = 0; i < 9 && v62.size() < 62; ++i) {
      v62.push_back(voiceOf(x));
      v62.back()->play();
    }
  }
  AXVPB* urgent = AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0);
  ASSERT_EQ(urgent, v62[0]->voice);
  EXPECT_FALSE(v62[0]->allocated);
  EXPECT_FALSE(v62[0]->isPlaying());
  EXPECT_EQ(eVirtualSound::playedSounds.length(), 61);
  sounds.clear();
  EXPECT_EQ(urgent->priority, AX_PRIORITY_NODROP) << "freed by a voice that no longer held it";
  AXFreeVoice(urgent);
}

// Records which sounds the frame's end handed back.
struct Recorder : eSndEmiterAmb {
  void forceUpdateSound(eSound* s, float step, float time) override {
    forced.push_back(s);
    EXPECT_EQ(step, 2.0f);
    EXPECT_EQ(time, 40.0f);
  }
  std::vector<eSound*> forced;
};

TEST_F(VoiceTest, TheFrameEndRefreshesVoicesNoUpdateReached) {
  auto* e = new Recorder;
  e->mkRef();
  eSample* s = sample("loop.wav", true);
  eSound* a = e->play(s, 1.0f, 1.0f, 0.0f, nullptr);
  eSound* b = e->play(s, 1.0f, 1.0f, 0.0f, nullptr);
  e->update(nullptr, 1.0f, 0.0f, nullptr, false);  // both start
  ASSERT_EQ(eVirtualSound::playedSounds.length(), 2);
  eVirtualSound::setDirtyFlagForSounds();
  b->voice->setAll(1.0f, 0.0f, 1.0f);
  eVirtualSound::updateSoundsFromPausedEmiters(2.0f, 40.0f);
  EXPECT_EQ(e->forced, std::vector<eSound*>{a});
  e->unRef();
}

}  // namespace
