#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/eObject.h"
#include "fx/particles/eLinearCtrl.h"
#include "fx/particles/eParticleEmiter.h"
#include "fx/particles/eParticleSet.h"
#include "script/runtime/Actor.h"
#include "shell/dev/dumpInstanceCounts.h"

namespace {

struct Captured {
  std::vector<std::string> log, out;
};

// The count a line shows.
int countOf(const std::string& line) { return std::stoi(line.substr(26)); }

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
  auto value = [&](int i) { return countOf(c.log[i]); };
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

// The controllers' and the particles' lines count their live objects too:
// one object of each class alive at a time, its own line goes up by one and
// back down when it goes.
TEST(DumpInstanceCounts, ControllerAndParticleLinesCountLiveObjects) {
  auto counts = [](size_t line, const char* name, auto make) {
    const Captured before = capture();
    {
      const auto keep = make();
      const Captured alive = capture();
      ASSERT_NE(alive.log[line].find(name), std::string::npos) << name;
      EXPECT_EQ(countOf(alive.log[line]), countOf(before.log[line]) + 1) << name;
    }
    EXPECT_EQ(capture().log[line], before.log[line]) << name;
  };
  counts(3, "e3fCtrl", [] { return std::make_unique<e3fCtrl>(); });
  counts(11, "eLinearCtrl", [] { return std::make_unique<eLinearCtrl>(); });
  counts(17, "eParticleEmiter", [] { return eRef<eParticleEmiter>(new ePointEmiter); });
  counts(18, "eParticleSet", [] { return eRef<eParticleSet>(new eParticleSet); });
}
