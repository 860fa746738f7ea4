#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/eObject.h"
#include "script/runtime/Actor.h"
#include "shell/dev/dumpInstanceCounts.h"

namespace {

struct Captured {
  std::vector<std::string> log, out;
};

Captured capture() {
  std::ostringstream log, out;
  auto* oldLog = std::clog.rdbuf(log.rdbuf());
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  dumpInstanceCounts();
  std::clog.rdbuf(oldLog);
  std::cout.rdbuf(oldOut);
  Captured c;
  auto split = [](const std::string& s, std::vector<std::string>& lines) {
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  };
  split(log.str(), c.log);
  split(out.str(), c.out);
  return c;
}

}  // namespace

TEST(DumpInstanceCounts, TwentyThreeLinesOnBothStreamsInFixedOrder) {
  const char* names[] = {"Actor",       "Gadget",     "State",     "e3fCtrl",         "eALBox",
                         "eBezierSplineNode", "eBitmap", "eCtrlBase", "eGeoSet",       "eGroup",
                         "eKeyBase",    "eLinearCtrl", "eMaterial", "eModifier",      "eMorpherMod",
                         "eNode",       "eObject",    "eParticleEmiter", "eParticleSet", "eTexture",
                         "eTransform",  "eTriMesh",   "eZone"};
  Captured c = capture();
  ASSERT_EQ(c.log.size(), 23u);
  ASSERT_EQ(c.out, c.log);
  for (size_t i = 0; i < 23; ++i) {
    std::string name = names[i];
    EXPECT_EQ(c.log[i].substr(0, 20), std::string(20 - name.size(), ' ') + name) << i;
    EXPECT_EQ(c.log[i].substr(20, 6), "::IC: ") << i;
  }
  // "State" and "eModifier" show the counter of eObject.
  auto value = [&](int i) { return std::stoi(c.log[i].substr(26)); };
  EXPECT_EQ(value(2), value(13));
  EXPECT_EQ(value(2), value(16));
}

TEST(DumpInstanceCounts, ActorLineCountsLiveActors) {
  int before = Actor::_InstanceCount;
  {
    eRef<Actor> a(new Actor);
    Captured c = capture();
    EXPECT_EQ(c.log[0], "               Actor::IC: " + std::to_string(before + 1));
  }
}
