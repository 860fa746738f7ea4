#include <gtest/gtest.h>

#include <cmath>

#include "game/base/physicsMath.h"
#include "game/projectiles/eEggTarget.h"
#include "game/physics/eStrafePhysics.h"
#include "game/hero/tests/heroKit.h"

namespace {

// A target standing at a fixed point.
struct FixedTarget : eEggTarget {
  ePoint3 getTargetPos() override { return at; }
  ePoint3 at{0, 0, 0};
};

struct Strafe : testing::Test {
  eRef<eScene> scene = new eScene;
  heroKit::Hero hero{scene, {0, 0, 0}, [](heroKit::Gadgets& g) { g.declare("strafe", &eStrafeTarget::_TypeInfo); }};
  eStrafeTarget* s = hero.gadget<eStrafeTarget>();
  eRef<FixedTarget> target = new FixedTarget;

  void face(const eQuat& q) {
    eSRP w = hero.actor->getWorldSRP();
    w.rotation = q;
    hero.actor->setWorldSRP(w);
  }
};

TEST_F(Strafe, DefaultsAndTheCentreMessage) {
  EXPECT_TRUE(s->constrain);
  EXPECT_EQ(s->actorYawStep, 90.0f);
  EXPECT_EQ(s->centre, nullptr);
  EXPECT_EQ(hero.actor->sendr(hero.actor, "strafe_center", target), -1);
  EXPECT_EQ(s->centre, target.get());
  hero.actor->sendr(hero.actor, "strafe_center", nullptr);
  EXPECT_EQ(s->centre, nullptr);

  EXPECT_EQ(hero.actor->sendv(s, "activate"), 1);
  EXPECT_TRUE(s->getStatus("isActive", nullptr));
  face(quantizedYaw(45));
  hero.actor->sendv(s, "acquireRotation");
  EXPECT_EQ(s->reference.z, quantizedYaw(45).z);
  hero.actor->sendr(hero.actor, "strafe_center", target);
  s->restart();
  EXPECT_EQ(s->centre, nullptr);
  EXPECT_FALSE(s->isActive);
  EXPECT_EQ(s->reference.z, quantizedYaw(45).z);  // kept
}

TEST_F(Strafe, ConstrainedOrWithoutCentre) {
  eSRP initial(eCtorIDENTITY);
  initial.rotation = quantizedYaw(30);
  hero.actor->setInitialSRP(initial);
  hero.actor->sendr(hero.actor, "strafe_center", target);
  target->at = {500, 0, 0};
  EXPECT_EQ(s->getStrafeRotation(1).z, quantizedYaw(30).z);  // the placed facing
  s->constrain = false;
  hero.actor->sendr(hero.actor, "strafe_center", nullptr);
  s->reference = quantizedYaw(-60);
  EXPECT_EQ(s->getStrafeRotation(1).z, quantizedYaw(-60).z);
}

// A target 170 degrees to the side is faced after two frames of 90.
TEST_F(Strafe, TurnsAtTheLimitedRate) {
  s->constrain = false;
  hero.actor->sendr(hero.actor, "strafe_center", target);
  const float a = -10.0f * 3.14159265f / 180.0f;
  target->at = ePoint3(std::sin(a), std::cos(a), 0) * 500.0f;  // heading -10: 170 from the forward axis
  face(eQuat(0, 0, 0, 1));
  const eQuat first = s->getStrafeRotation(1);
  EXPECT_EQ(first.z, quantizedYaw(90).z);
  EXPECT_EQ(first.w, quantizedYaw(90).w);
  face(first);
  const eQuat second = s->getStrafeRotation(1);
  const ePoint3 forward = second * ePoint3(0, -1, 0);
  const ePoint3 want = target->at.normalize();
  EXPECT_NEAR(forward.x, want.x, 1e-3f);
  EXPECT_NEAR(forward.y, want.y, 1e-3f);
  // Half a frame turns half as far.
  face(eQuat(0, 0, 0, 1));
  EXPECT_EQ(s->getStrafeRotation(0.5f).z, quantizedYaw(45).z);
}

}  // namespace
