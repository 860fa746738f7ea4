#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/tests/deathTest.h"
#include "sdk/ax/mix.h"
#include "sound/tests/soundKit.h"

namespace {

std::vector<std::string> cachedNames() {
  std::vector<std::string> names;
  for (const eSample* s : eSoundDevice::samples) names.emplace_back(*s->getName());
  return names;
}

TEST_F(SoundTest, CacheNamesIgnoreCaseAndSlashesAndLoadEachFileOnce) {
  writeSample("Zub/Thing.wav", tone(300.0, 0.01, 0.5, 32000));
  eSample* first = createSmpl("Zub/Thing.wav", false, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getName(), "Zub\\Thing.wav") << "named after the first request, with backslashes";
  std::filesystem::remove_all(tmp.path / "disc/media/sound");
  host::dvd::refresh();
  EXPECT_EQ(createSmpl("zub\\thing.WAV", true, true), first) << "read from the file again";
  EXPECT_EQ(createSmpl("ZUB/THING.wav", false, false), first);
  EXPECT_EQ(cachedNames(), std::vector<std::string>{"Zub\\Thing.wav"});
  EXPECT_EQ(first->getRefCount(), 1) << "the cache's reference";
}

TEST_F(SoundTest, TheFirstRequestsFlagsWin) {
  writeSample("speech.wav", tone(300.0, 0.01, 0.5, 32000), false, 32000, {1, 2, 3});
  eSample* s = createSmpl("speech.wav", true, true);
  EXPECT_TRUE(s->noData);
  EXPECT_EQ(s->data, nullptr);
  EXPECT_EQ(s->envelope, nullptr);
  EXPECT_EQ(createSmpl("speech.wav", true, false), s);
  EXPECT_TRUE(s->noData) << "a cached sample comes back unchanged";
}

TEST_F(SoundTest, AFootstepLoadsItsFiveVariantsAndRemoveSmplsForgetsThem) {
  writeFootsteps();
  createSmpl("zub\\stepSoft1.wav", false, false);
  EXPECT_EQ(cachedNames(), (std::vector<std::string>{"zub\\stepSoft1.wav", "zub\\stepWood1.wav", "zub\\stepMetal1.wav",
                                                     "zub\\stepStone1.wav", "zub\\stepSnow1.wav", "zub\\stepSand1.wav"}));

  eSoundDevice::removeSmpls();
  EXPECT_EQ(eSoundDevice::samples.length(), 0);
  EXPECT_EQ(eSoundDevice::samples.capacity(), 0);
  writeSample("zub/stepWood1.wav", tone(300.0, 0.01, 0.5, 16000), false, 16000);
  EXPECT_EQ(createSmpl("zub\\stepWood1.wav", false, false)->sampleRate, 16000u) << "the file is read again";
}

TEST_F(SoundTest, NoSoundOptionLeavesTheCacheEmpty) {
  sample("before.wav");
  eSoundDevice::removeSmpls();
  eSoundDevice::isNoSound = true;  // what the application's "-nosound" sets
  EXPECT_EQ(createSmpl("before.wav", false, false), nullptr);
  EXPECT_TRUE(eSoundDevice::samples.isEmpty());
  EXPECT_EQ(eSoundDevice::transTbl.convertSample(nullptr, 0x1000), nullptr);
}

TEST_F(SoundTest, TheConsolesSoundModeChoosesMonoOrStereo) {
  struct Case {
    int setting;
    u32 mode;
    bool mono;
  } cases[] = {{0, MIX_SOUND_MODE_MONO, true}, {1, MIX_SOUND_MODE_STEREO, false}, {2, MIX_SOUND_MODE_STEREO, false}};
  for (const Case& c : cases) {
    host::settings().soundMode = c.setting;
    eSoundDevice::purgeCache();
    EXPECT_EQ(MIXGetSoundMode(), c.mode) << "setting " << c.setting;
    EXPECT_EQ(forceMonoOutput, c.mono) << "setting " << c.setting;
    EXPECT_TRUE(soundInitFinished);
  }
}

TEST_F(SoundTest, SurfacesExchangeKeySamplesForTheirVariants) {
  writeFootsteps();
  struct Case {
    const char* sample;
    int material;
    const char* expected;
  } cases[] = {
      {"zub\\stepSoft1.wav", 0x11000, "zub\\stepWood1.wav"},  // only the low 16 bits count
      {"ZUB\\STEPSOFT1.WAV", 0x2000, "zub\\stepMetal1.wav"},
      {"zub\\landingSoft.wav", 1, "zub\\landingSand.wav"},
      {"characters\\pelikan\\stepSoft1.wav", 0x2000, "characters\\pelikan\\stepSoft1.wav"},
      {"characters\\pelikan\\stepSoft1.wav", 0x1000, "characters\\pelikan\\step1.wav"},
      {"zub\\stepSoftSlow2.wav", 1, "zub\\stepSoftSlow2.wav"},
      {"zub\\stepWood1.wav", 0x3000, "zub\\stepWood1.wav"},  // no key: no lookup, no error
      {"zub\\stepSoft2.wav", 0, "zub\\stepSoft2.wav"},
  };
  for (const Case& c : cases) {
    eSample* key = createSmpl(c.sample, false, false);
    EXPECT_EQ(eSoundDevice::transTbl.convertSample(key, c.material)->getName(), c.expected)
        << c.sample << " on " << c.material;
  }
  EXPECT_EQ(eSoundDevice::transTbl.items.length(), 27);
}

TEST_F(SoundTest, UnknownSurfacesAndMissingVariantsAreFatal) {
  writeFootsteps();
  eSample* key = createSmpl("zub\\stepSoft1.wav", false, false);
  EXPECT_EXIT(
      {
        consoleToStderr();
        eSoundDevice::transTbl.convertSample(key, 0x3000);
      },
      testing::ExitedWithCode(1), "Unrecognized material type !!! 12288 ");
  std::filesystem::remove(tmp.path / "disc/media/sound/zub/stepSnow2.dsp");
  host::dvd::refresh();
  EXPECT_EXIT(
      {
        consoleToStderr();
        createSmpl("zub/stepSoft2.wav", false, false);
      },
      testing::ExitedWithCode(1), "stepsnow2.dsp': File not found\\.");
}

}  // namespace
