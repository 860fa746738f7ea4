// Network play between processes: a server and clients of the game, headless
// on the real clock over the loopback address (the processes' virtual clocks
// would not keep pace with each other), each for a limited number of frames
// under a time-out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <sstream>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

// brisko beside the test program, ended by the time-out after 120 s at most
// (a client whose server ends first loads the network lobby as well, which
// under the sanitizers on a busy machine takes tens of seconds).
// The source disc carries the sound tool's songs (a missing song is fatal).
ProgramRun brisko(const std::string& args, std::string disc = "") {
  if (disc.empty()) {
    std::string failure;
    disc = sourceDiscWithSongs(&failure).string();
    EXPECT_FALSE(disc.empty()) << failure;
  }
  return runProgram("brisko", "--headless --realtime --net-loopback --disc='" + disc + "' " + args, "timeout 120");
}

std::string freePort(int offset) { return std::to_string(20000 + (getpid() * 2 + offset) % 20000); }

TEST(NetPlay, AServerAndTwoClientsJoinAndPlayInStep) {
  const std::string port = freePort(0);
  // Frames on the real clock: the clients' three seconds leave room for a
  // server that starts late on a busy machine, and the server outlives them.
  // The source disc (with its songs) holds no level archive and no picture:
  // all play the empty scene ("empty"), without the loading screen and a hero.
  const std::string level = "empty -nols -nohero ";
  const std::string logged = "-logpkts ";  // the client's line when it comes in step
  auto server = std::async(std::launch::async, [&] { return brisko("--frames=360 " + level + "-np=3 -net --net-port=" + port); });
  auto join = [&](const std::string& host) { return brisko("--frames=180 " + level + logged + "-net=" + host + port); };
  auto first = std::async(std::launch::async, join, "127.0.0.1:");
  auto second = std::async(std::launch::async, join, "localhost:");
  const ProgramRun s = server.get(), a = first.get(), b = second.get();
  EXPECT_EQ(s.exitCode, 0) << s.output;
  for (const ProgramRun* c : {&a, &b}) {
    EXPECT_EQ(c->exitCode, 0) << c->output;
    EXPECT_NE(c->output.find("_hostInfo recv'd: level: "), std::string::npos) << c->output;
    EXPECT_NE(c->output.find("cl: in step with the server"), std::string::npos) << c->output;
    EXPECT_EQ(c->output.find("CRC check failed"), std::string::npos) << c->output;
    EXPECT_EQ(c->output.find("net: refused packet"), std::string::npos) << c->output;
    EXPECT_NE(c->output.find("theEnd\n"), std::string::npos) << c->output;
  }
  // Both took a slot of their own.
  const bool slots = (a.output.find("slot = 1") != std::string::npos && b.output.find("slot = 2") != std::string::npos) ||
                     (a.output.find("slot = 2") != std::string::npos && b.output.find("slot = 1") != std::string::npos);
  EXPECT_TRUE(slots) << a.output << b.output;
  EXPECT_EQ(s.output.find("'Server is Full'"), std::string::npos) << s.output;
}

}  // namespace

namespace {

// The positions of the actor in the records a client logged ("-logpkts").
std::set<std::string> positionsOf(const std::string& actor, const std::string& output) {
  std::set<std::string> seen;
  std::istringstream lines(output);
  const std::string prefix = "cl:   '" + actor + "' at ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) seen.insert(line.substr(prefix.size()));
  return seen;
}

// The project's disc with the arena, the lobby's pictures, the duel's
// avatar, the items' pictures, the samples and the cameras' shake track added
// by their tools, as "make run" prepares it; a server and a client play the
// duel with the armed avatars: both sides report the avatars' frag counts.
TEST(NetPlay, OnTheArenaTheClientSeesTheServersMoverAndChatGoesBothWays) {
  TempDir tmp;
  const std::string disc = (tmp.path / "disc").string();
  std::filesystem::copy(BRISKO_SOURCE_DIR "/disc", disc, std::filesystem::copy_options::recursive);
  // The duel's avatars also need the items' samples, the arena's thrower post
  // its stone's model, its match keeper the menus' clock and the mini-game
  // screen's pictures, a client whose server ends the multiplayer list's
  // first level, the network lobby, and navidisc, which loads every level
  // for its navigation cache, the levels' particle effects.
  for (const char* other : {"cameradisc", "sounddisc", "assetdisc", "particledisc", "menudisc", "flowdisc"}) {
    const ProgramRun run = runProgram(other, "'" + disc + "'");
    ASSERT_EQ(run.exitCode, 0) << other << ": " << run.output;
  }
  const ProgramRun tool = runProgram("arenadisc", "'" + disc + "'");
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  const ProgramRun navi = runProgram("navidisc", "'" + disc + "'");  // the levels' navigation caches
  ASSERT_EQ(navi.exitCode, 0) << navi.output;
  EXPECT_NE(tool.output.find("levels/arena.ar: hero starts 'zub01' 'zub02'; the mover loaded\n"), std::string::npos)
      << tool.output;
  for (const char* picture : {"characterSel.tga: 32x32", "B_cross.tga: 16x16", "B_triangle.tga: 16x16"})
    EXPECT_NE(tool.output.find(std::string("menu/uiMP/CharacterSel/") + picture), std::string::npos) << tool.output;

  const std::string port = freePort(1), level = "arena -mpgame ";
  auto server = std::async(std::launch::async,
                           [&] { return brisko("--frames=100 " + level + "--chat=ready -net --net-port=" + port, disc); });
  auto client = std::async(std::launch::async, [&] {
    return brisko("--frames=80 " + level + "-logpkts '--chat=hello arena' -net=127.0.0.1:" + port, disc);
  });
  const ProgramRun s = server.get(), c = client.get();
  ASSERT_EQ(s.exitCode, 0) << s.output;
  ASSERT_EQ(c.exitCode, 0) << c.output;
  // Both play the duel's avatars on their start points.
  for (const ProgramRun* p : {&s, &c}) {
    EXPECT_NE(p->output.find("startPts: 'zub01' 'zub02' \n"), std::string::npos) << p->output;
    EXPECT_NE(p->output.find("'$hero' starts at (-300, 0, 0)\n"), std::string::npos) << p->output;
    EXPECT_NE(p->output.find("'$hero-2' starts at (300, 0, 0)\n"), std::string::npos) << p->output;
    EXPECT_EQ(p->output.find("net: refused packet"), std::string::npos) << p->output;
    EXPECT_NE(p->output.find("theEnd\n"), std::string::npos) << p->output;
  }
  EXPECT_NE(c.output.find("cl: in step with the server"), std::string::npos) << c.output;
  EXPECT_EQ(c.output.find("CRC check failed"), std::string::npos) << c.output;
  // The mover glides on the server; the client's records carry it along.
  EXPECT_GE(positionsOf("mover", c.output).size(), 5u) << c.output;
  // Each side's typed line reaches the other through the server.
  EXPECT_NE(s.output.find("[server]/cl=1: 'hello arena'"), std::string::npos) << s.output;
  EXPECT_NE(c.output.find("[client]/cl=-1: '/cmd:1:hello arena'"), std::string::npos) << c.output;
  EXPECT_NE(c.output.find("[client]/cl=-1: '/cmd:0:ready'"), std::string::npos) << c.output;
  // Both sides play the armed avatars, each with its multiplayer power-ups,
  // to their end; unless the server's end reaches the client first, which
  // then goes back to the multiplayer list's first level, the network lobby.
  const bool clientBackToLobby = c.output.find("loading 'levels/mplobby.ar'") != std::string::npos;
  for (const ProgramRun* p : {&s, &c}) {
    if (p == &c && clientBackToLobby) continue;
    for (const char* line : {"'$hero' ends at (-300, 0, 0) in 'ArenaDuelist ", "'$hero' ends with 0 frags\n",
                             "'$hero-2' ends with 0 frags\n"})
      EXPECT_NE(p->output.find(line), std::string::npos) << line << " in " << p->output;
  }
}

}  // namespace
