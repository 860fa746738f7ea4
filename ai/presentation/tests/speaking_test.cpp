// The speaking character: voice sample names, the envelope's levels and the
// silent tail, the interpolation factors of the two bones, rotations the
// other way and about a zero axis, stop, the shared bone controller, bone
// switches, and silence without sound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/presentation/tests/dialogueKit.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "foundation/eLang.h"
#include "foundation/tests/deathTest.h"
#include "sound/eDspWriter.h"
#include "sound/eSample.h"
#include "sound/eSoundDevice.h"

namespace {

struct Speaking : dialogueKit::DialogueTest {
  void SetUp() override {
    DialogueTest::SetUp();
    useDisc();
    scene->getPlayer().setDelta(1.0f);
  }
  void TearDown() override {
    theLang.setLangID(eString("en"));
    samples.clear();
    DialogueTest::TearDown();
  }
  // A speech of that envelope on the speaker, as say gives it (without the voice).
  eSpeaking* speaking(const std::vector<s16>& envelope, const char* jaw = "jaw", const char* head = "head") {
    writeMedia("sound/voices_en/0042.dsp", dspFile(std::vector<int>(1400, 0), 32000, false, envelope));
    eGCAdpcm file;
    file.load(eString("voices_en\\0042.dsp"));
    eRef<eSample> s = new eSample(file, true, false);
    samples.push_back(s);
    eSpeaking* sp = DialogueTest::speaking(speaker(jaw, head));
    sp->sample = s.get();
    sp->playing = true;
    return sp;
  }
  std::vector<eRef<eSample>> samples;
};

TEST_F(Speaking, TagsNameTheirVoiceSamplesInTheAudioLanguage) {
  const struct {
    const char* lang;
    const char* tag;
    const char* wave;
  } cases[] = {{"en", "7", "voices_en\\0007.wav"},   {"en", "42", "voices_en\\0042.wav"},
               {"en", "123", "voices_en\\0123.wav"}, {"en", "12345", "voices_en\\12345.wav"},
               {"nl", "7", "voices_en\\0007.wav"},   {"de", "outro", "voices_de\\outro.wav"}};
  for (const auto& c : cases) {
    theLang.setLangID(eString(c.lang));
    EXPECT_EQ(tagNameToWave(eString(c.tag)), c.wave) << c.lang << " " << c.tag;
  }
}

TEST_F(Speaking, TheLoudnessOpensTheMouthButNotInTheLastTenEntries) {
  eSpeaking* shortOne = speaking(std::vector<s16>(10, 20000));
  for (int k = 0; k < 10; ++k) {
    shortOne->update(nullptr);
    EXPECT_EQ(shortOne->openness, 0.0f) << "under 11 entries: never open";
  }
  EXPECT_EQ(shortOne->sample, nullptr) << "the end of the envelope";
  EXPECT_FALSE(shortOne->playing);

  // 512 and more is 0.7, 10000 and more 1.0 (read unsigned: -1 is loud).
  const struct {
    s16 value;
    float level;
  } levels[] = {{511, 0.0f}, {512, 0.7f}, {9999, 0.7f}, {10000, 1.0f}, {-1, 1.0f}};
  for (const auto& l : levels) {
    eSpeaking* sp = speaking(std::vector<s16>(40, l.value));
    sp->update(nullptr);
    EXPECT_FLOAT_EQ(sp->openness, 0.09f * l.level) << l.value;
    EXPECT_EQ(sp->position, 2.0f) << "two entries a frame";
  }
}

TEST_F(Speaking, TheTempoSetsTheBonesInterpolationFactors) {
  const struct {
    float tempo, bone1, bone2;
  } cases[] = {{5.0f, 0.3f, 0.29f}, {17.0f, 0.0f, -0.01f}};
  for (const auto& c : cases) {
    eSpeaking* sp = speaking(std::vector<s16>(100, 20000));
    sp->tempo = c.tempo;
    sp->update(nullptr);
    EXPECT_NEAR(sp->boneCtrl[0]->_interpolationFactor, c.bone1, 1e-6f) << c.tempo;
    EXPECT_NEAR(sp->boneCtrl[1]->_interpolationFactor, c.bone2, 1e-6f) << c.tempo;
  }
}

TEST_F(Speaking, ANegativeScaleTurnsTheOtherWayAndAZeroAxisGivesNoVectorPart) {
  eSpeaking* sp = speaking(std::vector<s16>(100, 0));
  sp->update(nullptr);  // closed: bone 1 rests at -offset = 10 degrees
  const ePoint3 along = sp->boneCtrl[0]->_rot * ePoint3(1, 0, 0);
  EXPECT_NEAR(std::fabs(along.y), 0.1736f, 1e-3f) << "sin 10 degrees";
  sp->bone1Scale = -1.0f;
  sp->update(nullptr);
  const ePoint3 back = sp->boneCtrl[0]->_rot * ePoint3(1, 0, 0);
  EXPECT_NEAR(back.y, -along.y, 1e-4f) << "the same angle the other way";
  sp->bone1AxsisZ = 0.0f;
  sp->update(nullptr);
  const eQuat q = sp->boneCtrl[0]->_rot;
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
}

TEST_F(Speaking, StopRestsTheBonesForFiveFramesThenFallsSilent) {
  eSpeaking* sp = speaking(std::vector<s16>(100, 20000));
  sp->update(nullptr);
  sp->stop();
  EXPECT_FALSE(sp->playing);
  EXPECT_EQ(sp->boneCtrl[0]->_rot.w, 1.0f);
  for (int k = 0; k < 4; ++k) sp->update(nullptr);
  EXPECT_NE(sp->sample, nullptr);
  EXPECT_EQ(sp->boneCtrl[0]->_rot.w, 1.0f) << "at rest meanwhile";
  sp->update(nullptr);
  EXPECT_EQ(sp->sample, nullptr);
}

TEST_F(Speaking, BonesShareOneControllerAndTheSwitchesWeighThem) {
  eSpeaking* sp = speaking(std::vector<s16>(100, 20000));
  eTransform* jaw = static_cast<eTransform*>(sp->actor->findNode(eString("jaw")));
  eExtraRotMultiCtrl* again = nullptr;
  attachMultiRotController(&jaw, &again);
  EXPECT_EQ(again, sp->boneCtrl[0]);
  eRefMsg enable(eString("enableBone"), new eFloat(2.0f));
  sp->vhandler(&enable);
  EXPECT_EQ(sp->boneWeight[1], 0.0f) << "enableBone holds bone 2 still";
  eRefMsg disable(eString("disableBone"), new eFloat(2.0f));
  sp->vhandler(&disable);
  EXPECT_EQ(sp->boneWeight[1], 1.0f);
  sp->restart();
  EXPECT_EQ(sp->boneCtrl[0]->_interpolationFactor, 1.0f);
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRefMsg bad(eString("enableBone"), new eFloat(2.5f));
        sp->vhandler(&bad);
      },
      testing::ExitedWithCode(1), "enabledBone cannot be otheer than 1 or 2");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eSpeaking> fresh = new eSpeaking;
        fresh->bone1Name = eString("lips");
        fresh->begin(actor(), nullptr);
      },
      testing::ExitedWithCode(1), "no bone lips in actor");
}

TEST_F(Speaking, WithoutSoundASpeechIsSilentAndRaisesNoError) {
  ASSERT_TRUE(eSoundDevice::isNoSound);
  eSpeaking* sp = DialogueTest::speaking(speaker("jaw"));
  sp->say(eString("0007"));
  EXPECT_EQ(sp->sample, nullptr);
  EXPECT_FALSE(sp->playing);
  EXPECT_FALSE(sp->isSpeaking());
  sp->update(nullptr);
}

}  // namespace
