// The throwable object's rigid body: inertia, integration, clamps, the
// collision impulse, the idle test, rk4 and the quaternion product.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/physics/eThrowableObject.h"
#include "ai/tests/physicsKit.h"
#include "foundation/eGeom.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/eBasePhysics.h"

using levelKit::at;
using physicsKit::Body;

namespace {

std::function<void(heroKit::Gadgets&)> rigidStone() {
  return [](heroKit::Gadgets& g) { g.declare("body", &eThrowableObject::_TypeInfo).set("radius", 32.0f); };
}

void ones(float* dydt, const float*, float, void*) {
  for (int i = 0; i < 7; ++i) dydt[i] = 1.0f;
}

}  // namespace

TEST(RigidBody, AutomaticInertiaIsTheSpheresWhateverThePropertiesSay) {
  eRef<eThrowableObject> t = new eThrowableObject;
  t->IxCG = 5;
  t->IxyCG = 3;
  t->computeInertiaTensor();
  EXPECT_FLOAT_EQ(t->IxCG, 409.6f);
  EXPECT_FLOAT_EQ(t->IyCG, 409.6f);
  EXPECT_FLOAT_EQ(t->IzCG, 409.6f);
  EXPECT_EQ(t->IxyCG, 0.0f);
  // Without an offset centre of gravity the mass matrix is block diagonal.
  for (int r = 0; r < 3; ++r)
    for (int c = 3; c < 6; ++c) {
      EXPECT_EQ(t->_massMatrix(r, c), 0.0f);
      EXPECT_EQ(t->_massMatrix(c, r), 0.0f);
    }
  EXPECT_NEAR(t->_invMassMatrix(3, 3), 1.0f / 409.6f, 1e-9f);
  EXPECT_NEAR(t->_invInertia(1, 1), 1.0f / 409.6f, 1e-9f);
}

TEST(RigidBody, ABodyThrownWithoutSpinDoesNotStartToSpin) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 500), rigidStone());
  eThrowableObject* t = b.gadget<eThrowableObject>();
  t->_velocity = ePoint3(5, 0, 5);
  t->setRigidState(buildQuat(0, 0, 1, 0.7f));
  ePoint3 p = b.position();
  for (int i = 0; i < 16; ++i) {
    t->calcLoads(1, 0.125f, 8);
    p = t->integrate(p, 0.125f);
  }
  EXPECT_EQ(t->_angularVelocity, ePoint3(0, 0, 0));
  // The world velocity fell by gravity for two frames; the heading is kept.
  const ePoint3 v = eThrowableObject::localToWorld(t->_orientation, t->_linearVelocity);
  EXPECT_NEAR(v.x, 5.0f, 1e-3f);
  EXPECT_NEAR(v.z, 5.0f - 2.0f * 2.0f, 1e-3f);
  // The actor gets the orientation with w negated: the throw's frame.
  const eQuat e = b.actor->getLocalSRP().rotation;
  EXPECT_NEAR(std::fabs(e.dot(buildQuat(0, 0, 1, 0.7f))), 1.0f, 1e-5f);
}

TEST(RigidBody, VelocitiesAreClampedAndNotANumberBecomesTheLowerBound) {
  levelKit::Level level;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    ePoint3 v, w, wantV, wantW;
  } cases[] = {
      {"too fast", {300, -300, 0}, {25, 0, -25}, {200, -200, 0}, {20, 0, -20}},
      // Not a number spreads through the step to every component.
      {"not a number", {nan, 0, 0}, {0, 0, 0}, {-200, -200, -200}, {-20, -20, -20}},
  };
  for (const Case& c : cases) {
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 500), rigidStone());
    eThrowableObject* t = b.gadget<eThrowableObject>();
    t->setRigidState(eQuat::identityQuat);
    t->_linearVelocity = c.v;
    t->_angularVelocity = c.w;
    t->_loads[0] = t->_loads[1] = ePoint3(0, 0, 0);
    t->integrate(b.position(), 0.0f);
    EXPECT_EQ(t->_linearVelocity, c.wantV) << c.name;
    EXPECT_EQ(t->_angularVelocity, c.wantW) << c.name;
  }
}

TEST(RigidBody, CollisionImpulse) {
  levelKit::Level level;
  struct Case {
    const char* name;
    ePoint3 v;
    ePoint3 want;
  } cases[] = {
      // 10 x 0.5 back, x 0.85: 0.425 of the impact speed, straight up.
      {"straight bounce", {0, 0, -10}, {0, 0, 4.25f}},
      // The contact point leaves the surface: nothing changes.
      {"receding", {0, 0, 5}, {0, 0, 5}},
  };
  for (const Case& c : cases) {
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 500), rigidStone());
    eThrowableObject* t = b.gadget<eThrowableObject>();
    t->setRigidState(eQuat::identityQuat);
    t->_linearVelocity = c.v;
    t->responseCollision(ePoint3(0, 0, 3), b.position());
    EXPECT_NEAR((t->_linearVelocity - c.want).length(), 0.0f, 1e-5f) << c.name;
    EXPECT_EQ(t->_angularVelocity, ePoint3(0, 0, 0)) << c.name;
  }
}

TEST(RigidBody, ABodyInWaterIsNeverIdle) {
  eRef<eThrowableObject> t = new eThrowableObject;
  EXPECT_TRUE(t->testIdleCondition());
  t->_inWater = true;
  EXPECT_FALSE(t->testIdleCondition());
  t->_inWater = false;
  t->_angularVelocity = ePoint3(0, 0, 0.002f);
  EXPECT_FALSE(t->testIdleCondition());
}

TEST(RigidBody, Rk4OnAConstantAdvancesByTheStep) {
  float y[7] = {0, 1, 2, 3, 4, 5, 6};
  rk4(y, nullptr, ones, 0.25f, 7);
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(y[i], static_cast<float>(i) + 0.25f) << i;
}

TEST(RigidBody, QuaternionTimesVector) {
  struct Case {
    eQuat q;
    ePoint3 v;
  } cases[] = {
      {eQuat::identityQuat, {1, 2, 3}},
      {{0.1f, 0.2f, 0.3f, 0.9f}, {-1, 0.5f, 2}},
      {{1, 0, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    const eQuat& q = c.q;
    const ePoint3& v = c.v;
    const eQuat want(q.w * v.x + q.y * v.z - q.z * v.y, q.w * v.y + q.z * v.x - q.x * v.z,
                     q.w * v.z + q.x * v.y - q.y * v.x, -(q.x * v.x + q.y * v.y + q.z * v.z));
    const eQuat got = multQuatByVector3(q, v);
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    EXPECT_FLOAT_EQ(got.w, want.w);
  }
}

// A stone dropped or lobbed onto the floor bounces, then lies still and says
// so: a body resting on the floor meets it at every update with what gravity
// gave it since, which must not bounce it back above the idle speed.
TEST(RigidBody, ABodyOnTheFloorComesToRestAndSaysSo) {
  struct Case {
    float delta, power;
  } cases[] = {{1.0f, 0.0f}, {1.0f, 8.0f}, {0.5f, 0.0f}, {0.5f, 8.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delta " << c.delta << ", power " << c.power);
    levelKit::Level level;
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 60), [](heroKit::Gadgets& g) {
      g.declare("body", &eThrowableObject::_TypeInfo).set("radius", 10.0f).set("mass", 2.0f);
    });
    eThrowableObject* t = b.gadget<eThrowableObject>();
    t->baseThrowVector = ePoint3(0, -1, 1);
    t->throwObject(c.power);
    physicsKit::events();
    std::string heard;
    int bounces = 0;
    for (int update = 0; update < 400 && t->_active; ++update) {
      const float before = t->_linearVelocity.length();
      b.step<eThrowableObject>(c.delta);
      heard += physicsKit::events();
      // A landing at speed still bounces.
      if (t->_inContact && before > 10.0f) ++bounces;
    }
    EXPECT_EQ(heard, "finishedPhysic");
    EXPECT_FALSE(t->_active);
    EXPECT_GE(bounces, 1);
    EXPECT_NEAR(b.position().z, at(levelKit::kFlat, 0, 0, 10).z, 0.5f);
  }
}
