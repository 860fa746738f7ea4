// The example routes of routes/, which the README offers to pass to
// "make run ... ARGS=--input=routes/<name>.txt": each played on the disc as
// "make run" builds it, on the level word of its command, with an empty NAND,
// drawing nothing. Every line of a route must read cleanly (a bad
// line is skipped with a report), the run must end, and the route must do
// what its comments say.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;

struct Route {
  const char* file;  // in routes/
  const char* level;
  int frames;
  std::vector<std::string> lines;  // in the game's output, in this order
  float heroEndsBelowY = 0;        // the hero's last y is below it (0: not checked)
};

const fs::path kRoutes = fs::path(BRISKO_SOURCE_DIR) / "routes";

// The hero from the cellar over the checkpoint into the hall, where three
// kicks beat the enemy; the dash from its tutorial page to the flag, the
// save and back to the hub.
const Route kTable[] = {
    {"testlevel.txt",
     "testlevel",
     380,
     {"'$hero' starts at (0, 900, 0)", "END: saveGame( 0 )", "ZUB: hurt", "ZUB: hurt", "ZUB: hurt",
      "Float::print: enemyBeaten: 1", "'$hero' ends at (", "theEnd"},
     420},  // in the hall, beyond the doorway
    {"dash.txt",
     "dash",
     1000,
     {"Float::print: dashPlay: 0", "Float::print: dashRun: 0", "unlockLevelInSPandMP: unlocking level #10",
      "END: saveGame( 0 )", "Float::print: dashStatistics: 0", "* loading 'levels/hub.ar'...", "theEnd"}},
};

// A row by its file in the test's name and messages.
void PrintTo(const Route& r, std::ostream* os) { *os << r.file; }

class Routes : public testing::TestWithParam<Route> {};

TEST_P(Routes, PlaysCleanlyToItsEffect) {
  const Route& route = GetParam();
  bootKit::Disc& disc = bootKit::newGameDisc();
  ASSERT_EQ(disc.built.exitCode, 0) << disc.built.output;
  const std::string name = fs::path(route.file).stem().string();
  fs::remove_all(disc.tmp.path / ("route-" + name + "-nand"));
  const bootKit::Run run = bootKit::bootNamed(disc, "route-" + name, kRoutes / route.file, route.frames,
                                              std::string(route.level) + " --draw-captured-only", 0);
  ASSERT_TRUE(bootKit::ranCleanly(run));
  const std::string& out = run.run.output;
  EXPECT_FALSE(bootKit::has(out, "line skipped")) << out;
  size_t at = 0;
  for (const std::string& line : route.lines) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << "'" << line << "' in order in\n" << out;
    ++at;
  }
  if (route.heroEndsBelowY != 0) EXPECT_LT(bootKit::ending(out).y, route.heroEndsBelowY) << out;
}

INSTANTIATE_TEST_SUITE_P(Example, Routes, testing::ValuesIn(kTable),
                         [](const testing::TestParamInfo<Route>& info) {
                           return fs::path(info.param.file).stem().string();
                         });

// A route put into routes/ is played above: every file there has its row.
TEST(RoutesFolder, EveryRouteHasItsRow) {
  std::set<std::string> rows;
  for (const Route& r : kTable) rows.insert(r.file);
  for (const auto& f : fs::directory_iterator(kRoutes))
    EXPECT_TRUE(rows.count(f.path().filename().string())) << f.path() << " is played by no row of kTable";
}

}  // namespace
