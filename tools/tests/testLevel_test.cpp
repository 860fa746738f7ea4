// The test level end to end: the disc built by the project's tools as
// "make run" builds it, then the game booted headless on it, walked by a
// scripted remote, its pictures and its sound captured. Two boots of the
// same route must give the same captures.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the level shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/test/tools_tests --gtest_filter='TestLevel*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/eFactory.h"
#include "game/GameCamera.h"
#include "game/cameraShakeArchive.h"
#include "script/model/eModelMgr.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/referencePicture.h"
#include "tools/asset/assetDisc.h"

namespace {

namespace fs = std::filesystem;

// Remote 0 with its nunchuk; the stick pulled fully back from frame 30: the
// hero walks towards the camera, through the doorway into the hall.
constexpr const char* kRoute =
    "frame 0 connect nunchuk\n"
    "frame 30 stick 0 -1\n";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The 16-bit stereo samples of a WAV file the host wrote (after its 44-byte header).
std::vector<std::int16_t> wavSamples(const fs::path& p) {
  const std::string bytes = readFile(p);
  std::vector<std::int16_t> out;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(std::int16_t(u16(u8(bytes[i])) | u16(u8(bytes[i + 1])) << 8));
  return out;
}

// The loudest sample of [from, to) (sample frames of 32000 a second, both channels).
int peak(const std::vector<std::int16_t>& s, size_t from, size_t to) {
  int top = 0;
  for (size_t i = 2 * from; i < 2 * to && i < s.size(); ++i) top = std::max(top, std::abs(int(s[i])));
  return top;
}

// The reports of the sanitizers the test build links in.
void expectNoSanitizerReport(const std::string& output) {
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(output.find(report), std::string::npos) << output;
}

class TestLevel : public testing::Test {
 protected:
  // The disc, built once for all the tests: the sources, the glTF levels and
  // models, the sound tool's samples and songs, the camera shake track.
  static void SetUpTestSuite() {
    tmp = new TempDir;
    disc = tmp->path / "disc";
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    asset::buildDisc(disc);
    theModelMgr.purge();
    theFactory.purge();
    const ProgramRun sound = runProgram("sounddisc", "'" + disc.string() + "'");
    ASSERT_EQ(sound.exitCode, 0) << sound.output;
    const std::vector<u8> shake = shakingCameraOffsetArchive();
    tmp->write(std::string("disc/media/build/fx/") + eGameCamera::kShakeArchive,
               std::string_view(reinterpret_cast<const char*>(shake.data()), shake.size()));
    tmp->write("route.txt", kRoute);
  }
  static void TearDownTestSuite() {
    delete tmp;
    tmp = nullptr;
  }

  struct Boot {
    ProgramRun run;
    fs::path captures, wav;
  };
  // The game on the level for `frames` frames along the route with the NAND
  // folder `nand`, capturing every `every` frames into the folder `name`
  // (with its WAV beside it).
  // Every boot is also checked for a sanitizer's report in what it printed
  // (the test build runs the game under the address and undefined-behaviour
  // sanitizers; a report need not end the game).
  static Boot boot(const std::string& name, const std::string& nand, int frames, int every) {
    Boot b;
    b.captures = tmp->path / name;
    b.wav = tmp->path / (name + ".wav");
    b.run = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" + (tmp->path / nand).string() +
                                     "' --input='" + (tmp->path / "route.txt").string() + "' --capture='" +
                                     b.captures.string() + "' --capture-every=" + std::to_string(every) + " --wav='" +
                                     b.wav.string() + "' --frames=" + std::to_string(frames) +
                                     " -level=testlevel");
    expectNoSanitizerReport(b.run.output);
    return b;
  }

  static TempDir* tmp;
  static fs::path disc;
};

TempDir* TestLevel::tmp = nullptr;
fs::path TestLevel::disc;

bool has(const std::string& output, const std::string& line) { return output.find(line) != std::string::npos; }

// The "'$hero' ends at (x, y, z) in '...'" line the game prints as it ends.
struct Ending {
  float x = 0, y = 0, z = 0;
  std::string states;
};
Ending ending(const std::string& output) {
  Ending e;
  const size_t at = output.find("'$hero' ends at (");
  if (at == std::string::npos) return e;
  char states[128] = {};
  std::sscanf(output.c_str() + at, "'$hero' ends at (%f, %f, %f) in '%127[^']'", &e.x, &e.y, &e.z, states);
  e.states = states;
  return e;
}

std::vector<u8> picture(const fs::path& png, int& w, int& h) {
  std::vector<u8> rgb;
  std::string error;
  EXPECT_TRUE(testsupport::readPng(png.string(), rgb, w, h, error)) << error;
  return rgb;
}

TEST_F(TestLevel, TheHeroStartsInTheCellarAndStandsOnTheFloor) {
  const Boot standing = boot("standing", "standing-nand", 20, 0);
  ASSERT_EQ(standing.run.exitCode, 0) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "startPts: 'zub01' 'checkpoint01' \n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "theGame.beginSession()\n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "'$hero' starts at (0, 480, 0)\n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "'$hero' ends at (0, 480, 0) in 'Hero Standing'\n")) << standing.run.output;
}

TEST_F(TestLevel, TheHeroWalksThroughTheDoorItOpensUnderTheSongAndTheRouteRepeatsItself) {
  constexpr int kFrames = 300, kEvery = 20;
  const Boot first = boot("route", "route-nand", kFrames, kEvery);
  ASSERT_EQ(first.run.exitCode, 0) << first.run.output;

  // The stick walks the hero out of the cellar through the doorway into the
  // hall, on the floor. The door opens as the level starts (its push
  // animation, of which it has none, ends at once) and shuts on its timer;
  // then the hero walks into it, it opens again and shuts behind the hero.
  const Ending end = ending(first.run.output);
  EXPECT_EQ(end.states, "Hero Standing") << first.run.output;
  EXPECT_LT(end.y, 300.0f) << first.run.output;
  EXPECT_EQ(end.z, 0.0f) << "on the floor";
  size_t at = 0;
  for (const char* signal : {"opening", "closed", "opening", "closed"}) {
    at = first.run.output.find(std::string("handleSignal '") + signal + "'", at);
    ASSERT_NE(at, std::string::npos) << signal << " in " << first.run.output;
    ++at;
  }

  // The pictures: at the start in the cellar, and in the hall.
  for (const auto& [frame, reference] : {std::pair{20, "testlevel_cellar.png"}, {280, "testlevel_hall.png"}}) {
    SCOPED_TRACE(reference);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    int w = 0, h = 0;
    const std::vector<u8> rgb = picture(first.captures / name, w, h);
    EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, std::string("tools/tests/pictures/") + reference));
  }

  // The sound: silent while the level loads, then the level's song.
  const std::vector<std::int16_t> wav = wavSamples(first.wav);
  ASSERT_GT(wav.size(), 2u * 32000);
  EXPECT_EQ(peak(wav, 0, 3200), 0);
  EXPECT_GT(peak(wav, 16000, 32000), 1000);

  // A second boot along the same route gives the same captures.
  const Boot second = boot("route-again", "route-again-nand", kFrames, kEvery);
  ASSERT_EQ(second.run.exitCode, 0) << second.run.output;
  for (int frame = 0; frame < kFrames; frame += kEvery) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    EXPECT_EQ(readFile(first.captures / name), readFile(second.captures / name)) << name;
  }
  EXPECT_EQ(readFile(first.wav), readFile(second.wav));
}

}  // namespace
