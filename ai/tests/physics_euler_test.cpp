// The Euler-angle throwable: its fixed test state and report, the body-axis
// steps, the crash stop and the yaw step held at a vertical roll.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/physics/eThrowableObjectEuler.h"
#include "ai/tests/physicsKit.h"
#include "app/eMPGame.h"
#include "game/levels/tests/levelKit.h"

using levelKit::at;
using physicsKit::Body;

namespace {

using Euler = eThrowableObjectEuler;

std::function<void(heroKit::Gadgets&)> eulerBody() {
  return [](heroKit::Gadgets& g) {
    g.declare("body", &Euler::_TypeInfo).set("enableAutotargetingAtStart", false);
  };
}

// The path of 24 substeps of 1/8 from p, relative to p.
std::vector<ePoint3> path(Euler* e, ePoint3 p) {
  const ePoint3 start = p;
  std::vector<ePoint3> out;
  for (int i = 0; i < 24; ++i) {
    e->calcLoads(1, 0.125f, 8);
    p = e->integrate(p, 0.125f);
    out.push_back(p - start);
  }
  return out;
}

}  // namespace

TEST(EulerThrowable, EveryThrowFliesTheTestPathAndReports) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 3000), eulerBody());
  Euler* e = b.gadget<Euler>();
  testing::internal::CaptureStdout();
  e->throwObject(5);
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(report.rfind("_startPos=(0, 0, 0)\n_startRot=(", 0), 0u) << report;
  EXPECT_NE(report.find("ea = (r="), std::string::npos) << report;
  EXPECT_NE(report.find("_baseThrowVector=(0, -1, 0.5)\n"), std::string::npos) << report;
  EXPECT_EQ(e->baseThrowVector, ePoint3(0, 0, 10));
  EXPECT_EQ(e->_bodyVelocity, ePoint3(0, 0, 80));
  const std::vector<ePoint3> first = path(e, b.position());

  e->baseThrowVector = ePoint3(1, 0, 0);
  testing::internal::CaptureStdout();
  e->throwObject(9);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(e->_velocity.length(), 9.0f, 1e-4f);
  EXPECT_EQ(path(e, b.position()), first);
}

TEST(EulerThrowable, ABodyNeverThrownStartsFromTheTestState) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 3000), eulerBody());
  Euler* e = b.gadget<Euler>();
  EXPECT_EQ(e->_bodyVelocity, ePoint3(0, 0, 80));
  EXPECT_FLOAT_EQ(e->_bodyRates.y, 0.17453292f);
  EXPECT_NE(e->_roll, 0.0f);
}

TEST(EulerThrowable, ALevelBodyFeelsGravityAlongItsThirdAxis) {
  eRef<Euler> e = new Euler;
  e->_roll = e->_pitch = e->_yaw = 0;
  e->_bodyVelocity = e->_bodyRates = ePoint3(0, 0, 0);
  e->calcLoads(1, 0.25f, 4);
  EXPECT_EQ(e->_force, ePoint3(0, 0, -6));
  EXPECT_EQ(e->_moment, ePoint3(0, 0, 0));
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 3000), eulerBody());
  Euler* f = b.gadget<Euler>();
  f->_roll = f->_pitch = f->_yaw = 0;
  f->_bodyVelocity = f->_bodyRates = ePoint3(0, 0, 0);
  f->calcLoads(1, 0.25f, 4);
  f->integrate(b.position(), 0.25f);
  EXPECT_FLOAT_EQ(f->_bodyVelocity.z, -1.5f);
}

TEST(EulerThrowable, AJumpOfMoreThan1000CrashesAndFreezes) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 3000), eulerBody());
  Euler* e = b.gadget<Euler>();
  e->_bodyVelocity = ePoint3(0, 0, 2000);
  testing::internal::CaptureStdout();
  const ePoint3 p = e->integrate(b.position(), 1.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("CRASH: \nlocalVelocity: (", 0), 0u) << out;
  EXPECT_NE(out.find("roll="), std::string::npos);
  EXPECT_TRUE(e->_crashed);
  EXPECT_EQ(e->integrate(p, 1.0f), p);

  // Once thrown, a body begun again (its state re-entered) stays as it was.
  testing::internal::CaptureStdout();
  e->throwObject(5);
  e->_bodyVelocity = ePoint3(0, 0, 2000);
  e->integrate(b.position(), 1.0f);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(e->_crashed);
  const ePoint3 velocity = e->_bodyVelocity;
  e->begin(e->actor, nullptr);
  EXPECT_TRUE(e->_crashed) << "still frozen";
  EXPECT_EQ(e->_bodyVelocity, velocity);
}

TEST(EulerThrowable, TheYawIsNotSteppedAtAVerticalRoll) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 3000), eulerBody());
  Euler* f = b.gadget<Euler>();
  f->_roll = 1.5707963f;  // cos = -4.4e-8
  f->_pitch = f->_yaw = 0;
  f->_bodyRates = ePoint3(0, 0, 1e-3f);
  f->_bodyVelocity = ePoint3(0, 0, 0);
  f->calcLoads(1, 1e-9f, 1);
  f->integrate(b.position(), 1e-9f);
  EXPECT_EQ(f->_yaw, 0.0f);
  EXPECT_FALSE(std::isnan(f->_pitch));
}
