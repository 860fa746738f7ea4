// The test level end to end: the disc built by the project's tools as
// "make run" builds it, then the game booted headless on it, walked by a
// scripted remote, its pictures and its sound captured. Two boots of the
// same route must give the same captures.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the level shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='TestLevel*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFactory.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/cameraShakeArchive.h"
#include "minigames/tests/poolWaves.h"
#include "script/model/eModelMgr.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/referencePicture.h"
#include "tools/asset/assetDisc.h"
#include "tools/hudPictures.h"
#include "tools/tests/bootKit.h"
#include "ui/menu/menuPictures.h"

namespace {

namespace fs = std::filesystem;

// Remote 0 with its nunchuk. From its start deep in the cellar (y = 900),
// facing the doorway with its follow camera behind it, the hero runs away
// from the camera over the checkpoint's pad (y = 700), through the doorway
// (y = 420) into the hall and stands there from frame 200 (of 60 a second);
// at frame 210 it jumps (highest about frame 228, still in the air at 240)
// and lands by frame 250.
constexpr const char* kRoute =
    "frame 0 connect nunchuk\n"
    "frame 30 stick 0 1\n"
    "frame 200 stick 0 0\n"
    "frame 210 press a\n"
    "frame 212 release a\n";

// Remote 0 along the fight through both rooms. From its start the hero runs
// left and forward over the shield (about frame 90), which makes it immortal
// for ten seconds under its glow, into the wooden crate, which its kick (B)
// breaks; then right to the cellar's second energy pickup (about frame 270)
// and along the north wall to the doorway, where it backs off, turns and
// runs through the door into the hall, on towards the enemy. There it kicks
// every 26 frames (each kick lasts 24): the enemy comes at it, and every
// lunge meets a kick.
constexpr const char* kFightRoute =
    "frame 0 connect nunchuk\n"
    "frame 30 stick 0.45 1\n"
    "frame 110 stick 0 0\n"
    "frame 112 press b\n"
    "frame 114 release b\n"
    "frame 160 stick -1 0\n"
    "frame 280 stick 0.6 1\n"
    "frame 380 stick 1 0\n"
    "frame 480 stick 0 0\n"
    "frame 482 stick -1 0\n"
    "frame 496 stick 0 0\n"
    "frame 560 stick 0 -1\n"
    "frame 580 stick 0 0\n"
    "frame 600 stick 0 1\n"
    "frame 660 stick -0.5 1\n"
    "frame 720 stick 0 0\n"
    "frame 800 press b\n"
    "frame 802 release b\n"
    "frame 826 press b\n"
    "frame 828 release b\n"
    "frame 852 press b\n"
    "frame 854 release b\n"
    "frame 878 press b\n"
    "frame 880 release b\n"
    "frame 904 press b\n"
    "frame 906 release b\n"
    "frame 930 press b\n"
    "frame 932 release b\n"
    "frame 956 press b\n"
    "frame 958 release b\n"
    "frame 982 press b\n"
    "frame 984 release b\n"
    ;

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
void expectNoSanitizerReport(const std::string& output) { EXPECT_EQ(sanitizerReport({0, output}), "") << output; }

// How strongly the left channel carries a tone of hz in [from, to) (sample
// frames): about half the tone's amplitude (the Goertzel filter's magnitude
// over the window's length).
double toneLevel(const std::vector<std::int16_t>& s, size_t from, size_t to, double hz) {
  const double c = 2.0 * std::cos(2.0 * M_PI * hz / 32000.0);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to && 2 * i < s.size(); ++i) {
    const double s0 = s[2 * i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / double(to - from);
}

class TestLevel : public testing::Test {
 protected:
  // The disc, built once for all the tests: the sources, the glTF levels and
  // models, the sound tool's samples and songs, the particle effects, the
  // HUD's pictures and the menu's cursor (those the menus' tool writes), the
  // camera shake track.
  static void SetUpTestSuite() {
    tmp = new TempDir;
    disc = tmp->path / "disc";
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    asset::buildDisc(disc);
    theModelMgr.purge();
    theFactory.purge();
    const ProgramRun sound = runProgram("sounddisc", "'" + disc.string() + "'");
    ASSERT_EQ(sound.exitCode, 0) << sound.output;
    const ProgramRun particles = runProgram("particledisc", "'" + disc.string() + "'");
    ASSERT_EQ(particles.exitCode, 0) << particles.output;
    const ProgramRun navi = runProgram("navidisc", "'" + disc.string() + "'");
    ASSERT_EQ(navi.exitCode, 0) << navi.output;
    ASSERT_TRUE(hudPictures::write("testLevel", disc / "media"));
    const menuPictures::Picture cursor = menuPictures::menuCursor();
    const std::vector<u8> cursorBytes = sceneArchiveBytes(cursor.bitmap.get());
    tmp->write("disc/media/menu/" + menuPictures::archiveName(cursor.name),
               std::string_view(reinterpret_cast<const char*>(cursorBytes.data()), cursorBytes.size()));
    const std::vector<u8> shake = shakingCameraOffsetArchive();
    tmp->write(std::string("disc/media/build/fx/") + eGameCamera::kShakeArchive,
               std::string_view(reinterpret_cast<const char*>(shake.data()), shake.size()));
    tmp->write("route.txt", kRoute);
    tmp->write("fight.txt", kFightRoute);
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
  // (with its WAV beside it), on `level` (with its options), along the
  // route file `route` of the test's folder.
  // Every boot is also checked for a sanitizer's report in what it printed
  // (the test build runs the game under the address and undefined-behaviour
  // sanitizers; a report need not end the game). Only the captured frames are
  // drawn (the host's "--draw-captured-only"): a boot that captures none draws
  // nothing, and every capture is the same as with every frame drawn. A
  // level without its loading picture on the disc loads with "-nols".
  static std::string noLoadingScreen(const std::string& words) {
    std::istringstream in(words);
    std::string word;
    while (in >> word && word[0] == '-') {
    }
    return fs::exists(disc / "media/levels" / word / "loading.bmp") ? "" : "-nols ";
  }
  static Boot boot(const std::string& name, const std::string& nand, int frames, int every,
                   const std::string& level = "testlevel", const std::string& route = "route.txt") {
    Boot b;
    b.captures = tmp->path / name;
    b.wav = tmp->path / (name + ".wav");
    b.run = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" + (tmp->path / nand).string() +
                                     "' --input='" + (tmp->path / route).string() + "' --capture='" +
                                     b.captures.string() + "' --capture-every=" + std::to_string(every) + " --wav='" +
                                     b.wav.string() + "' --frames=" + std::to_string(frames) +
                                     " --draw-captured-only " + noLoadingScreen(level) + level);
    expectNoSanitizerReport(b.run.output);
    return b;
  }

  // The boot of the enemy's test (520 frames along the route), made once
  // for it and for the checks of the hall's other actors.
  static const Boot& hallBoot() {
    static const Boot run = boot("enemy", "enemy-nand", 520, 0);
    return run;
  }

  static TempDir* tmp;
  static fs::path disc;
};

TempDir* TestLevel::tmp = nullptr;
fs::path TestLevel::disc;

bool has(const std::string& output, const std::string& line) { return output.find(line) != std::string::npos; }

using bootKit::Ending;
using bootKit::ending;

std::vector<u8> picture(const fs::path& png, int& w, int& h) {
  std::vector<u8> rgb;
  std::string error;
  EXPECT_TRUE(testsupport::readPng(png.string(), rgb, w, h, error)) << error;
  return rgb;
}

TEST_F(TestLevel, TheHeroStartsInTheCellarAndStandsOnTheFloor) {
  const Boot standing = boot("standing", "standing-nand", 20, 0);
  ASSERT_EQ(standing.run.exitCode, 0) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "startPts: 'zub01' 'checkpoint01' 'zub02' 'zub03' 'zub04' \n"))
      << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "theGame.beginSession()\n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "'$hero' starts at (0, 900, 0)\n")) << standing.run.output;
  EXPECT_TRUE(has(standing.run.output, "'$hero' ends at (0, 900, 0) in 'HeroHud Standing'\n")) << standing.run.output;
}

// Two players on a split screen: each has a hero of its own, the second
// of "heroHud2" with its own HUD, on its own start point beside the first.
// Outside the multiplayer list both heroes follow remote 0, so the route
// walks both towards the doorway: the first through it into the hall, the
// second, a step to its side, up to the cellar's wall beside the doorway.
// The sky stone's beam needs the second hero's "Torse" when the level
// starts. The run draws nothing.
TEST_F(TestLevel, TwoPlayersWalkAHeroEachToTheDoorway) {
  const Boot two = boot("two", "two-nand", 150, 0, "testlevel -np=2");
  ASSERT_EQ(two.run.exitCode, 0) << two.run.output;
  const std::string& out = two.run.output;
  EXPECT_TRUE(bootKit::inOrder(out, {"'$hero' starts at (0, 900, 0)\n", "'$hero-2' starts at (100, 900, 0)\n",
                                     "$hero-2 eUIItemBase::forceHide()", "'$hero' ends at",
                                     "'$hero' ends with energy 100\n", "'$hero-2' ends at",
                                     "'$hero-2' ends with energy 100\n", "theEnd\n"}));
  EXPECT_FALSE(has(out, "'$hero-3'")) << out;
  const Ending first = ending(out), second = ending(out, "$hero-2");
  EXPECT_EQ(first.states, "HeroHud Standing") << out;
  EXPECT_EQ(second.states, "HeroHud2 Standing") << out;
  EXPECT_LT(first.y, 400.0f) << "in the hall";
  EXPECT_GT(second.y, 420.0f) << "in the cellar";
  EXPECT_LT(second.y, 600.0f) << "past the checkpoint's pad";
  EXPECT_EQ(first.z, 0.0f);
  EXPECT_EQ(second.z, 0.0f);
}

TEST_F(TestLevel, TheCheckpointSavesTheGameAndALevelWordStillStartsAtTheStart) {
  // Along the route up to the checkpoint's pad.
  const Boot reach = boot("checkpoint", "checkpoint-nand", 100, 0);
  ASSERT_EQ(reach.run.exitCode, 0) << reach.run.output;
  EXPECT_TRUE(has(reach.run.output, "'$hero' starts at (0, 900, 0)\n")) << reach.run.output;
  const Ending onPad = ending(reach.run.output);
  EXPECT_NEAR(onPad.y, 700.0f, 60.0f) << reach.run.output;
  EXPECT_NEAR(onPad.z, 2.0f, 0.01f) << "on the pad";
  EXPECT_TRUE(has(reach.run.output, "END: saveGame( 0 )\n")) << reach.run.output;
  bool saved = false;
  for (const auto& f : fs::recursive_directory_iterator(tmp->path / "checkpoint-nand"))
    saved = saved || f.path().extension() == ".sav";
  EXPECT_TRUE(saved) << "a save file in the NAND folder";

  // The next boot on the same NAND folder names the level on its command
  // line: a new game there, from the level's first start point (the save is
  // the save-game menu's to load).
  const Boot again = boot("again", "checkpoint-nand", 20, 0);
  ASSERT_EQ(again.run.exitCode, 0) << again.run.output;
  EXPECT_FALSE(has(again.run.output, "resuming at")) << again.run.output;
  EXPECT_TRUE(has(again.run.output, "'$hero' starts at (0, 900, 0)\n")) << again.run.output;
}

TEST_F(TestLevel, TheHeroWalksThroughTheDoorItOpensUnderTheSongAndTheRouteRepeatsItself) {
  constexpr int kFrames = 270, kEvery = 20;
  const Boot first = boot("route", "route-nand", kFrames, kEvery);
  ASSERT_EQ(first.run.exitCode, 0) << first.run.output;

  // The stick runs the hero over the checkpoint, which saves the game, then
  // out of the cellar through the doorway into the hall, where it stands on
  // the floor, jumps and lands there again. The door stays shut until the
  // hero reaches it, opens for it and shuts behind it on its timer, once; the
  // hero's jump comes after.
  const Ending end = ending(first.run.output);
  EXPECT_EQ(end.states, "HeroHud Standing") << first.run.output;
  EXPECT_LT(end.y, 300.0f) << first.run.output;
  EXPECT_EQ(end.z, 0.0f) << "on the floor";
  size_t at = first.run.output.find("END: saveGame( 0 )");
  ASSERT_NE(at, std::string::npos) << first.run.output;
  EXPECT_EQ(first.run.output.rfind("handleSignal '", at), std::string::npos) << "the door waits for the hero";
  for (const char* signal : {"opening", "closed", "jumped"}) {
    at = first.run.output.find(std::string("handleSignal '") + signal + "'", at);
    ASSERT_NE(at, std::string::npos) << signal << " in " << first.run.output;
    ++at;
  }
  EXPECT_EQ(first.run.output.find("handleSignal '", at), std::string::npos) << first.run.output;

  // The pictures, each through the hero's follow camera behind it: at the
  // start in the cellar, the hero's model running through the open doorway,
  // the hero coming down from its jump in the hall and standing there after it
  // (the camera risen over the cellar's wall behind it).
  for (const auto& [frame, reference] : {std::pair{20, "testlevel_cellar.png"}, {140, "testlevel_doorway.png"},
                                         {240, "testlevel_jump.png"}, {260, "testlevel_hall.png"}}) {
    bootKit::expectPicture(first.captures / bootKit::captureName(frame), reference);
  }

  // The sound: silent while the level loads, then the level's song; the
  // hall's hum (a 60 Hz loop) is out of reach in the cellar and heard in
  // the hall at the route's end.
  const std::vector<std::int16_t> wav = wavSamples(first.wav);
  ASSERT_GT(wav.size(), 2u * 140000);
  EXPECT_EQ(peak(wav, 0, 3200), 0);
  EXPECT_GT(peak(wav, 16000, 32000), 1000);
  EXPECT_LT(toneLevel(wav, 16000, 80000, 60.0), 30.0);
  EXPECT_GT(toneLevel(wav, 112000, 140000, 60.0), 150.0);

  // The footsteps, by the ground under the hero: stone in the cellar (500
  // and 560 Hz, one foot after the other), grass in the hall (180 and 202
  // Hz); none before the stick moves (frame 30) or after it lets go (frame
  // 200). The loudest quarter second of [from, to) seconds at hz:
  const auto loudest = [&](double hz, double from, double to) {
    double top = 0;
    for (double t = from; t + 0.25 <= to; t += 0.25)
      top = std::max(top, toneLevel(wav, size_t(t * 32000), size_t((t + 0.25) * 32000), hz));
    return top;
  };
  for (const double hz : {500.0, 560.0, 180.0, 202.0}) {
    SCOPED_TRACE(hz);
    const bool stone = hz > 400;
    const double cellar = loudest(hz, 0.5, 2.5), hall = loudest(hz, 2.5, 3.5);
    EXPECT_GT(stone ? cellar : hall, 400.0) << "on its own ground";
    EXPECT_LT(stone ? hall : cellar, 100.0) << "on the other ground";
    EXPECT_LT(loudest(hz, 0.0, 0.5), 150.0) << "standing";
    EXPECT_LT(loudest(hz, 3.75, 4.25), 100.0) << "standing again";
  }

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

// The hall's enemy: once the hero stands in the hall it comes at it over the
// floor and strikes in turn, each blow that lands taking 5 of the hero's 100
// energy; the hero, standing still, is not driven from its place. A second
// boot gives the same blows and the same ending.
TEST_F(TestLevel, TheHallsEnemyComesAtTheHeroAndStrikesAndTheBootRepeatsItself) {
  const auto strikes = [](const std::string& output) {
    std::string lines;
    for (size_t at = output.find("ZUB: strike"); at != std::string::npos; at = output.find("ZUB: strike", at + 1))
      lines += output.substr(at, output.find('\n', at) - at) + "\n";
    return lines;
  };
  const auto energy = [](const std::string& output) {
    const size_t at = output.find("'$hero' ends with energy ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 25);
  };
  const Boot& first = hallBoot();
  ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
  const std::string blows = strikes(first.run.output);
  const int n = int(std::count(blows.begin(), blows.end(), '\n'));
  EXPECT_GE(n, 2) << first.run.output;
  EXPECT_EQ(energy(first.run.output), 100 - 5 * n) << first.run.output;
  const Ending end = ending(first.run.output);
  EXPECT_EQ(end.states, "HeroHud Standing") << first.run.output;
  EXPECT_LT(end.y, 300.0f);
  EXPECT_EQ(end.z, 0.0f);

  const Boot second = boot("enemy-again", "enemy-again-nand", 520, 0);
  ASSERT_EQ(second.run.exitCode, 0) << second.run.output;
  EXPECT_EQ(strikes(second.run.output), blows);
  EXPECT_EQ(energy(second.run.output), energy(first.run.output));
  const Ending again = ending(second.run.output);
  EXPECT_EQ(std::make_tuple(again.x, again.y, again.z), std::make_tuple(end.x, end.y, end.z));
}

// The hero's fight under its HUD, along the fight's route: the shield holds
// while the hero breaks the crate (the shield's glow then goes out), the
// pickup is eaten, and the enemy, kicked at each lunge, is hurt three times
// and beaten without landing a blow. The pickups, crates and enemies
// counted are read back from the HUD by the scripts that count them, the
// energy from the hero's bar. The pictures: the shield's glow on the
// hero's head with its ring under the energy bar and the crate counter
// slid in; the pickup counter beside it; the enemy counter in the hall
// after the fight, under the HUD board's third page.
TEST_F(TestLevel, TheHeroBreaksTheCrateEatsAPickupAndBeatsTheEnemyUnderItsHud) {
  const Boot fight = boot("fight", "fight-nand", 1010, 200, "testlevel", "fight.txt");
  ASSERT_EQ(fight.run.exitCode, 0) << fight.run.output;
  const std::string& out = fight.run.output;
  size_t at = 0;
  for (const char* line : {"Float::print: shieldOn: 0\n", "Float::print: cratesBroken: 1\n",
                           "Float::print: pickupsEaten: 1\n", "Float::print: shieldOff: 0\n",
                           "ZUB: hurt  strength=1, type=5", "ZUB: hurt  strength=1, type=5",
                           "ZUB: hurt  strength=1, type=5", "Float::print: enemyBeaten: 1\n",
                           "Float::print: hudPage: 3\n"}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in " << out;
    ++at;
  }
  EXPECT_EQ(out.find("ZUB: hurt", at), std::string::npos) << "beaten, it is hurt no more";
  EXPECT_EQ(out.find("ZUB: strike"), std::string::npos) << "every lunge met a kick";
  EXPECT_TRUE(has(out, "'$hero' ends with energy 100\n")) << out;
  // The sky's stone fell on this route beside the hall, where no ground
  // stops it: it is given up and the sky's stone rain ends all the same.
  EXPECT_TRUE(has(out, "skyStoneLost")) << out;
  for (const auto& [frame, reference] : {std::pair{200, "testlevel_fight_shield.png"},
                                         {400, "testlevel_fight_pickup.png"},
                                         {1000, "testlevel_fight_beaten.png"}}) {
    bootKit::expectPicture(fight.captures / bootKit::captureName(frame), reference);
  }
}

// The hall's physics bodies and world movers are seen in the enemy's boot
// along the route (the hero in the hall from frame 200, 520 frames), the
// arena's swarm in a boot of its own: their scripts tell the console through
// their Float gadgets ("Float::print: <name>: <value>").
//
// How often a script told the console `name` (with the value `value`), and
// where it first did.
size_t told(const std::string& output, const std::string& name, int value = 0) {
  const std::string line = "Float::print: " + name + ": " + std::to_string(value) + "\n";
  size_t n = 0;
  for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++n;
  return n;
}
size_t firstTold(const std::string& output, const std::string& name, int value = 0) {
  return output.find("Float::print: " + name + ": " + std::to_string(value) + "\n");
}

// The stone thrower lobs its stone onto the egg target, where the stone comes
// to rest and finds the target; the crate bursts into four pieces that fly off
// and settle; the item box bursts out its four energy items, which land and
// settle.
TEST_F(TestLevel, TheThrowerHitsTheTargetTheCrateBurstsAndTheItemBoxBurstsItsItems) {
  const std::string& out = hallBoot().run.output;
  ASSERT_TRUE(has(out, "'$hero' ends at (")) << out;
  size_t at = 0;
  for (const char* name : {"stoneThrown", "stoneAtRest", "stoneOnTarget"}) {
    EXPECT_EQ(told(out, name), 1u) << name << " in " << out;
    const size_t next = firstTold(out, name);
    EXPECT_TRUE(next != std::string::npos && next >= at) << name << " in order";
    at = next;
  }
  // The burst, then each of the four parts off, then each at rest.
  for (const auto& [whole, off, rest] :
       {std::tuple{"crateBurst", "pieceFlying", "pieceAtRest"}, {"itemBoxOpen", "itemOut", "itemAtRest"}}) {
    SCOPED_TRACE(whole);
    EXPECT_EQ(told(out, whole), 1u) << out;
    EXPECT_EQ(told(out, off), 4u) << out;
    EXPECT_EQ(told(out, rest), 4u) << out;
    EXPECT_LT(firstTold(out, whole), firstTold(out, off));
    EXPECT_LT(firstTold(out, off), firstTold(out, rest));
  }
  EXPECT_FALSE(has(out, "throw:")) << "no throw fell back: " << out;
}

// The lamps switch on and off as one, every second; the crate on the lift
// rides to both ends of its travel; the chime over the doorway swings as the
// door opens and its two marks sound once, in order.
TEST_F(TestLevel, TheLampsSwitchTheCrateRidesTheLiftAndTheChimeMarksSound) {
  const std::string& out = hallBoot().run.output;
  ASSERT_TRUE(has(out, "'$hero' ends at (")) << out;
  // Off from frame 0, on from 60, off from 120 ... (60 frames a second): over
  // 520 frames off five times and on four, the four lamps together.
  EXPECT_EQ(told(out, "lampOn"), 4u * 4u) << out;
  EXPECT_EQ(told(out, "lampOff"), 4u * 5u) << out;
  EXPECT_LT(out.find("Float::print: lampOff"), out.find("Float::print: lampOn"));

  EXPECT_EQ(told(out, "crateAtLiftStop", 1), 1u) << "the north end: " << out;
  EXPECT_EQ(told(out, "crateAtLiftStop", 2), 1u) << "the south end: " << out;
  EXPECT_LT(firstTold(out, "crateAtLiftStop", 1), firstTold(out, "crateAtLiftStop", 2)) << "north first";

  const size_t opening = out.find("handleSignal 'opening'");
  ASSERT_NE(opening, std::string::npos) << out;
  EXPECT_EQ(told(out, "chimeMarkA"), 1u) << out;
  EXPECT_EQ(told(out, "chimeMarkB"), 1u) << out;
  EXPECT_LT(opening, firstTold(out, "chimeMarkA"));
  EXPECT_LT(firstTold(out, "chimeMarkA"), firstTold(out, "chimeMarkB"));
}

// Away from the hero's route: the statue in the south-east corner shatters
// with its beams, the pool's surface sways, and the pebble dropped over the
// pool splashes into it, rings spreading around it with a splash.
TEST_F(TestLevel, TheStatueShattersThePoolSwaysAndRingsSpreadAroundTheDroppedPebble) {
  const std::string& out = hallBoot().run.output;
  ASSERT_TRUE(has(out, "'$hero' ends at (")) << out;
  for (const char* name : {"statueShatters", "poolSways", "pebbleDropped", "pebbleSplash"})
    EXPECT_EQ(told(out, name), 1u) << name << " in " << out;
  EXPECT_LT(firstTold(out, "pebbleDropped"), firstTold(out, "pebbleSplash"));
  EXPECT_FALSE(has(out, "Cannot find bone")) << out;
}

// In the cellar's north-west corner the crackling character's beams strike
// the pigeon beside it.
TEST_F(TestLevel, TheCracklingCharacterStrikesThePigeon) {
  const std::string& out = hallBoot().run.output;
  ASSERT_TRUE(has(out, "'$hero' ends at (")) << out;
  EXPECT_EQ(told(out, "pigeonStruck"), 1u) << out;
}

// Over the hall a standing stone drops from the sky, once, and comes to rest
// where it meets the world.
TEST_F(TestLevel, AStoneDropsFromTheSkyIntoTheHall) {
  const std::string& out = hallBoot().run.output;
  ASSERT_TRUE(has(out, "'$hero' ends at (")) << out;
  EXPECT_EQ(told(out, "skyStoneFalls"), 1u) << out;
  EXPECT_EQ(told(out, "skyStoneLanded"), 1u) << out;
  EXPECT_LT(firstTold(out, "skyStoneFalls"), firstTold(out, "skyStoneLanded"));
}

// The sky during the stone rain. Along the route into the hall, with the
// cross key's down held from frame 250 the follow camera tilts up until the
// top of the picture is the sky's dome (its picture's blue, 110 160 235,
// under white vertex colours). Once the stone sets off (about frame 330)
// the sky fades from its normal colours to the stone rain's (the dome's
// tint 0.55 0.15 0) over 20 frames, half way 10 frames in, and holds it
// until the stone lands (some 30 frames later); then it fades back. The
// dome's colour is checked on a grid over the picture's top: snowflakes
// drift over it and the clouds, tinted too, turn through it, but at least
// a third of its points show the dome.
TEST_F(TestLevel, TheSkyTakesTheStoneRainsTintWhileTheStoneFallsAndLosesItAfter) {
  tmp->write("skyward.txt", std::string(kRoute) + "frame 250 press down\n");
  constexpr int kFrames = 420, kEvery = 2, kFade = 20;
  const Boot sky = boot("sky", "sky-nand", kFrames, kEvery, "testlevel", "skyward.txt");
  ASSERT_EQ(sky.run.exitCode, 0) << sky.run.output;
  EXPECT_LT(firstTold(sky.run.output, "skyStoneFalls"), sky.run.output.find("handleSignal 'stoneRainBegins'"));
  EXPECT_LT(firstTold(sky.run.output, "skyStoneLanded"), sky.run.output.find("handleSignal 'stoneRainEnds'"));

  struct Rgb {
    float r = 0, g = 0, b = 0;
  };
  // The dome at t along the fade: the picture's blue under the vertex
  // colour, each component of which is truncated to a byte.
  const auto at = [](float t) {
    const auto byte = [](float c) { return float(int(c * 255.0f)) / 255.0f; };
    return Rgb{110 * byte(1 - 0.45f * t), 160 * byte(1 - 0.85f * t), 235 * byte(1 - t)};
  };
  const auto captureOf = [&](int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return sky.captures / name;
  };
  std::map<int, std::vector<u8>> top;  // the grid's points, RGB, of each capture from frame 300
  for (int frame = 300; frame < kFrames; frame += kEvery) {
    int w = 0, h = 0;
    const std::vector<u8> rgb = picture(captureOf(frame), w, h);
    ASSERT_EQ(w * h * 3, int(rgb.size()));
    for (int y = 10; y <= 100; y += 15)
      for (int x = 20; x < w; x += 20)
        for (int c = 0; c < 3; ++c) top[frame].push_back(rgb[size_t(3 * (y * w + x) + c)]);
  }
  const auto shows = [&](int frame, const Rgb& want) {
    const std::vector<u8>& p = top[frame];
    size_t n = 0;
    for (size_t i = 0; i + 2 < p.size(); i += 3)
      n += std::abs(p[i] - want.r) <= 2 && std::abs(p[i + 1] - want.g) <= 2 && std::abs(p[i + 2] - want.b) <= 2;
    return 3 * n >= p.size() / 3;
  };
  // Normal until the stone sets off; the frame it did (t 0) from the first
  // capture after it, one or two frames into the fade.
  int first = 0;
  for (const auto& [frame, points] : top)
    if (!first && !shows(frame, at(0))) first = frame;
  ASSERT_GT(first, 300);
  int setOff = 0;
  for (int k = 1; k <= kEvery && !setOff; ++k)
    if (shows(first, at(float(k) / kFade))) setOff = first - k;
  ASSERT_GT(setOff, 0) << "the capture at frame " << first << " is one or two frames into the fade";
  // Every capture of the fade shows its own point of it (half way 10
  // frames in), then the full tint until the stone lands; back to normal
  // within the fade after that.
  int landed = 0;
  for (const auto& [frame, points] : top) {
    if (frame < first || landed) continue;
    const float t = std::min(1.0f, float(frame - setOff) / kFade);
    if (t == 1 && !shows(frame, at(1))) landed = frame;
    else EXPECT_TRUE(shows(frame, at(t))) << "frame " << frame << ", " << t << " into the fade";
  }
  EXPECT_GT(landed, setOff + kFade);
  for (const auto& [frame, points] : top)
    if (landed && frame >= landed + kFade) EXPECT_TRUE(shows(frame, at(0))) << "frame " << frame;

  int w = 0, h = 0;
  const int half = setOff + kFade / 2 + setOff % kEvery;
  const std::vector<u8> rgb = picture(captureOf(half), w, h);
  EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, "tools/tests/pictures/testlevel_sky_tint.png"));
}

// The companion's dialogue: five seconds in, the level's cue tells it to
// talk, and it speaks its three lines in turn in the dialogue box, each
// with its voice (the sound tool's syllables at 180, 220 and 260 Hz), its
// jaw moving as it speaks; then it is done. Nothing is heard of it before.
TEST_F(TestLevel, TheCompanionSpeaksItsThreeLinesWithItsJaw) {
  tmp->write("still.txt", "frame 0 connect nunchuk\n");
  const Boot talk = boot("dialogue", "dialogue-nand", 1020, 0, "testlevel", "still.txt");
  ASSERT_EQ(talk.run.exitCode, 0) << talk.run.output;
  const std::string& out = talk.run.output;
  size_t at = 0;
  for (int line = 1; line <= 3; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(told(out, "companionLine", line), 1u) << out;
    EXPECT_GT(firstTold(out, "companionLine", line), at);
    at = firstTold(out, "companionLine", line);
  }
  EXPECT_EQ(told(out, "companionDone"), 1u) << out;
  EXPECT_GT(firstTold(out, "companionDone"), at);
  EXPECT_FALSE(has(out, "checkTag")) << out;

  // The voice: from the cue (150 ticks, frame 300: 5 s) on, not before.
  const std::vector<std::int16_t> wav = wavSamples(talk.wav);
  const auto voice = [&](double from, double to) {
    double top = 0;
    for (const double hz : {180.0, 220.0, 260.0})
      for (double t = from; t + 0.25 <= to; t += 0.25)
        top = std::max(top, toneLevel(wav, size_t(t * 32000), size_t((t + 0.25) * 32000), hz));
    return top;
  };
  EXPECT_LT(voice(1.0, 4.75), 1000.0);
  EXPECT_GT(voice(5.0, 8.0), 3000.0);
}

// The arena's tool run on the disc, with the menus' and the mini-game
// screen's pictures its match keeper's clock and pages draw with.
ProgramRun arenaOnDisc(const fs::path& disc) {
  return bootKit::buildDisc(disc, {"menudisc", "flowdisc", "arenadisc", "navidisc"});
}

// The arena (its tool run on the same disc), two heroes at their starts: the
// scorpion swarm on the far side runs at them and reaches the marks before
// both.
TEST_F(TestLevel, TheArenasScorpionSwarmComesAtBothHeroes) {
  const ProgramRun tool = arenaOnDisc(disc);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  const Boot arena = boot("arena", "arena-nand", 400, 0, "arena");
  ASSERT_EQ(arena.run.exitCode, 0) << arena.run.output;
  EXPECT_EQ(told(arena.run.output, "scorpionsAtHero", 1), 1u) << arena.run.output;
  EXPECT_EQ(told(arena.run.output, "scorpionsAtHero", 2), 1u) << arena.run.output;
  EXPECT_TRUE(has(arena.run.output, "'$hero' ends at (-300, 0, 0)")) << "the swarm moves no hero";
  // The stone thrower throws its stone, but a stone flies only on a serving
  // machine: here it never comes down.
  EXPECT_EQ(told(arena.run.output, "arenaStoneThrown"), 1u) << arena.run.output;
  EXPECT_EQ(told(arena.run.output, "arenaStoneLanded"), 0u) << arena.run.output;
}

// The armed duel on the arena, served by one machine that no client joins
// (a level word alone boots the arena as a single-player level): both
// avatars are the armed multiplayer duelists, whose power-ups, item selector,
// thrower and magnet with its horn all begin. The server's player holds B and
// lets go; its avatar throws a glove along its aim across the ring (600
// wide), the glove reaches the second avatar, whose script takes the blow,
// its whole energy, and the power-ups name the thrower as the killer (the
// match warms up while no client has joined, so no frag counts). The second
// avatar is no player's, so its pad is pad 0, the serving machine's own: it
// throws back at the same press and knocks the first out too. The swarm
// still reaches both marks, and the events, and where the heroes end with
// what energy and frags, make a table that two boots of the same route repeat.
constexpr const char* kDuelRoute =
    "frame 0 connect nunchuk\n"
    "frame 60 press b\n"
    "frame 66 release b\n";

// The duel's lines of a boot's output, in order.
std::string duelTable(const std::string& output) {
  std::istringstream lines(output);
  std::string table;
  for (std::string line; std::getline(lines, line);)
    for (const char* kind : {"hero ", "fragCount: ", "Float::print: scorpionsAtHero", "'$hero"})
      if (line.rfind(kind, 0) == 0) {
        table += line + "\n";
        break;
      }
  return table;
}

TEST_F(TestLevel, TheArmedDuelistsGloveKnocksOutTheOtherAndTheBootRepeatsItself) {
  const ProgramRun tool = arenaOnDisc(disc);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  tmp->write("duel.txt", kDuelRoute);
  const std::string served = "--net-loopback arena -mpgame -net --net-port=" + std::to_string(20000 + (getpid() * 2 + 7) % 20000);
  const Boot first = boot("duel", "duel-nand", 200, 0, served, "duel.txt");
  ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
  const std::string table = duelTable(first.run.output);
  EXPECT_EQ(table,
            "'$hero' starts at (-300, 0, 0)\n"
            "'$hero-2' starts at (300, 0, 0)\n"
            "hero 1 killed by 0\n"
            "hero 0 killed by 1\n"
            "Float::print: scorpionsAtHero: 1\n"
            "Float::print: scorpionsAtHero: 2\n"
            "'$hero' ends at (-300, 0, 0) in 'ArenaDuelist Standing'\n"
            "'$hero' ends with energy 0\n"
            "'$hero' ends with 0 frags\n"
            "'$hero-2' ends at (300, 0, 0) in 'ArenaDuelist Standing'\n"
            "'$hero-2' ends with energy 0\n"
            "'$hero-2' ends with 0 frags\n")
      << first.run.output;
  EXPECT_EQ(first.run.output.find("refused"), std::string::npos) << first.run.output;
  // On the serving machine the thrower's stone flies its arc and lands.
  EXPECT_EQ(told(first.run.output, "arenaStoneThrown"), 1u) << first.run.output;
  EXPECT_EQ(told(first.run.output, "arenaStoneLanded"), 1u) << first.run.output;
  EXPECT_LT(firstTold(first.run.output, "arenaStoneThrown"), firstTold(first.run.output, "arenaStoneLanded"));
  const Boot second = boot("duel2", "duel2-nand", 200, 0, served, "duel.txt");
  ASSERT_EQ(second.run.exitCode, 0) << second.run.output;
  EXPECT_EQ(duelTable(second.run.output), table);
}

// The armed duel served with no client joining, Minus pressed on the
// server's remote: its avatar turns to face the second across the ring with
// its magnet on, and the magnet drains the second, 5 energy a drain, at
// most once in five frames; the drainer keeps its own energy.
TEST_F(TestLevel, TheFirstAvatarsMagnetDrainsTheSecond) {
  const ProgramRun tool = arenaOnDisc(disc);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  tmp->write("magnet.txt", "frame 0 connect nunchuk\nframe 20 press minus\nframe 22 release minus\n");
  const std::string served = "--net-loopback arena -mpgame -net --net-port=" + std::to_string(20000 + (getpid() * 2 + 9) % 20000);
  const Boot magnet = boot("magnet", "magnet-nand", 80, 0, served, "magnet.txt");
  ASSERT_EQ(magnet.run.exitCode, 0) << magnet.run.output;
  const std::string& out = magnet.run.output;
  EXPECT_TRUE(has(out, "'$hero' ends at (-300, 0, 0) in 'ArenaDuelist Magnetising'")) << out;
  const size_t drains = told(out, "magnetDrain");
  EXPECT_GE(drains, 4u) << out;
  EXPECT_LE(drains, 12u) << "one drain in five frames at most: " << out;
  EXPECT_TRUE(has(out, "'$hero-2' ends with energy " + std::to_string(100 - 5 * int(drains)) + "\n")) << out;
  EXPECT_TRUE(has(out, "'$hero' ends with energy 100\n")) << out;
}

// The values a script told the console for `name` ("Float::print: <name>:
// <value>"), in order.
std::vector<float> toldValues(const std::string& output, const std::string& name) {
  std::vector<float> values;
  const std::string line = "Float::print: " + name + ": ";
  for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
    values.push_back(std::strtof(output.c_str() + at + line.size(), nullptr));
  return values;
}

// The hall's pool, in the enemy's boot: its fish swim about inside the
// water's box (the flock's box, 140 by 90 around the pond at (-240, -330),
// kept a unit from its walls), under the water at the lowest its waves
// take it.
TEST_F(TestLevel, TheFishSwimAboutInThePool) {
  const std::string& out = hallBoot().run.output;
  ASSERT_TRUE(has(out, "'$hero' ends at (")) << out;
  const std::vector<float> x = toldValues(out, "fishX"), y = toldValues(out, "fishY"), z = toldValues(out, "fishZ");
  ASSERT_EQ(x.size(), 2u) << out;
  ASSERT_EQ(y.size(), 2u) << out;
  ASSERT_EQ(z.size(), 2u) << out;
  const poolWaves::Range waves = poolWaves::range();
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(x[i], -309.0f);
    EXPECT_LE(x[i], -171.0f);
    EXPECT_GE(y[i], -374.0f);
    EXPECT_LE(y[i], -286.0f);
    EXPECT_LT(z[i], waves.lowest - 2.0f) << "under the lowest trough";
    EXPECT_GT(z[i], 0.0f) << "above the hall's floor";
  }
  EXPECT_GT(std::hypot(x[1] - x[0], y[1] - y[0]), 10.0f) << "the fish swam on";
}

}  // namespace
