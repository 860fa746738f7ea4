// Network play between processes: a server and two clients of the game,
// headless on the real clock over the loopback address, each for a limited
// number of frames under a time-out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <string>

#include "sdk/host/tests/programRun.h"

namespace {

// brisko beside the test program, ended by the time-out after 60 s at most.
ProgramRun brisko(const std::string& args) {
  return runProgram("brisko", "--headless --realtime --net-loopback --disc='" BRISKO_SOURCE_DIR "/disc' " + args,
                    "timeout 60");
}

TEST(NetPlay, AServerAndTwoClientsJoinAndPlayInStep) {
  const std::string port = std::to_string(20000 + getpid() % 20000);
  auto server = std::async(std::launch::async, [&] { return brisko("--frames=150 -np=3 -net=:" + port); });
  auto first = std::async(std::launch::async, [&] { return brisko("--frames=90 -net=127.0.0.1:" + port); });
  auto second = std::async(std::launch::async, [&] { return brisko("--frames=90 -net=localhost:" + port); });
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
