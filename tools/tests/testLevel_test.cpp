// The test level end to end: the disc built by the project's tools as
// "make run" builds it, then the game booted headless on it, walked by a
// scripted remote along the route through the door, its pictures and its
// sound captured. Two boots of the same route must give the same captures.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the level shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/test/tools_tests --gtest_filter='TestLevel*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/eFactory.h"
#include "game/GameCamera.h"
#include "game/cameraShakeArchive.h"
#include "script/model/eModelMgr.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/referencePicture.h"
#include "tools/asset/assetDisc.h"

namespace {

namespace fs = std::filesystem;

// Remote 0 with its nunchuk; the stick pushed fully forward from frame 30
// walks the hero from its start in the hall through the doorway.
constexpr const char* kRoute =
    "frame 0 connect nunchuk\n"
    "frame 30 stick 0 1\n";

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

// The loudest sample of [from, to) (sample frames of 48000 a second, both channels).
int peak(const std::vector<std::int16_t>& s, size_t from, size_t to) {
  int top = 0;
  for (size_t i = 2 * from; i < 2 * to && i < s.size(); ++i) top = std::max(top, std::abs(int(s[i])));
  return top;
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
  static Boot boot(const std::string& name, const std::string& nand, int frames, int every) {
    Boot b;
    b.captures = tmp->path / name;
    b.wav = tmp->path / (name + ".wav");
    b.run = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" + (tmp->path / nand).string() +
                                     "' --input='" + (tmp->path / "route.txt").string() + "' --capture='" +
                                     b.captures.string() + "' --capture-every=" + std::to_string(every) + " --wav='" +
                                     b.wav.string() + "' --frames=" + std::to_string(frames) +
                                     " -level=testlevel");
    return b;
  }

  static TempDir* tmp;
  static fs::path disc;
};

TempDir* TestLevel::tmp = nullptr;
fs::path TestLevel::disc;

bool has(const std::string& output, const std::string& line) { return output.find(line) != std::string::npos; }

TEST_F(TestLevel, TheHeroStartsInTheHallFacingTheDoor) {
  const Boot standing = boot("standing", "standing-nand", 20, 0);
  ASSERT_EQ(standing.run.exitCode, 0) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "startPts: 'zub01' 'checkpoint01' \n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "'$hero' starts at (0, -300, 0)\n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "'$hero' ends at (0, -300, 0) in 'Hero Standing'\n")) << standing.run.output;
  EXPECT_FALSE(has(standing.run.output, "handleSignal 'opening'")) << standing.run.output;
}

}  // namespace
