// The test-disc tool, run on a copy of the project's disc.
#include <gtest/gtest.h>

#include <filesystem>

#include "sdk/host/tests/programRun.h"
#include "sound/tests/soundKit.h"

namespace {

namespace fs = std::filesystem;

ProgramRun sounddisc(const fs::path& disc) { return runProgram("sounddisc", "'" + disc.string() + "'"); }

TEST_F(SoundTest, TheDiscToolBuildsFootstepsTheSourcesSamplesAndTheLevelsSongs) {
  const fs::path disc = tmp.path / "disc";
  fs::copy(BRISKO_SOURCE_DIR "/disc", disc, fs::copy_options::recursive);
  const ProgramRun run = sounddisc(disc);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::dvd::refresh();
  for (const char* name : {"empty", "sp_start", "menu", "meadow", "cave"})
    EXPECT_TRUE(fs::exists(disc / "media/music/wii" / (std::string(name) + ".raw"))) << name;
  EXPECT_EQ(fs::file_size(disc / "media/music/wii/meadow.raw") % eMusicDriver::kBlockBytes, 0u);

  eSample* step = createSmpl("zub\\stepSoft1.wav", false, false);
  ASSERT_EQ(eSoundDevice::samples.length(), 6);
  EXPECT_EQ(step->sampleRate, 32000u);
  EXPECT_FALSE(step->isLooped());
  EXPECT_EQ(createSmpl("characters/pelikan/step2.wav", false, false)->getName(), "characters\\pelikan\\step2.wav");
  // The samples the glTF sources name: the level's hum loops, the hero's steps do not.
  EXPECT_TRUE(createSmpl("ambient\\hum.wav", false, false)->isLooped());
  theMiscINI.load("meadow");
  theMusicManager.begin(nullptr, nullptr);
  EXPECT_EQ(*theMusicDriver.songs[0]->name, std::string("music/wii/meadow.raw"));
  EXPECT_EQ(*theMusicDriver.songs[3]->name, std::string("music/wii/empty.raw"));
  theMusicManager.play(2);
  EXPECT_EQ(theMusicDriver.size, 8 * eMusicDriver::kBlockBytes);
  theMusicManager.end(nullptr, nullptr);

  const fs::path badSource = disc / "sources/levels/bad.gltf";
  writeHostFile(badSource.string(), std::vector<u8>{'{', '"'});
  const ProgramRun refused = sounddisc(disc);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find("sounddisc: " + badSource.string() + ": "), std::string::npos) << refused.output;
  fs::remove(badSource);

  writeHostFile((disc / "media/levels/bad/misc.ini").string(), std::vector<u8>{'m', 'i', 'd', 'i', '1', '=', '"', '.', '.', '/',
                                                                                'x', '"'});
  const ProgramRun bad = sounddisc(disc);
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("the song name '../x' (midi1) is no file name"), std::string::npos) << bad.output;
}

}  // namespace
