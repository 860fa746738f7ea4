#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/eTransform.h"
#include "foundation/eGeom.h"
#include "game/hero/eObjectLinker.h"
#include "game/motion/tests/motionKit.h"

namespace {

void expectNear(const ePoint3& a, const ePoint3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// A carrier of world scale 2 at (100, 0, 0), turned a quarter about Z, with
// a bone "hand" 50 above its origin and an "env" node; boxes on a shelf at
// (0, 0, 10) of scale 3.
struct ObjectLinker : testing::Test {
  motionKit::Rig rig{nullptr};
  eRef<eTransform> shelf = new eTransform(eString("shelf"), nullptr);
  eTransform* hand = nullptr;
  eNode* env = nullptr;
  Actor* carrier = nullptr;
  eObjectLinker* linker = nullptr;

  ObjectLinker() {
    shelf->setPos(ePoint3(0, 0, 10));
    shelf->setScl(3.0f);
    rig.scene->attachChild(shelf, -1);
    carrier = makeCarrier(true);
    linker = static_cast<eObjectLinker*>(carrier->findGadget(&eObjectLinker::_TypeInfo));
    rig.step();
    rig.heard();
  }

  Actor* makeCarrier(bool withEnv) {
    return motionKit::actor(
        rig.scene, "carrier",
        [](heroKit::Gadgets& g) { g.declare("linker", &eObjectLinker::_TypeInfo).set("boneName", "hand"); },
        [&](Actor* a) {
          a->setLocalSRP(eSRP(buildQuat(0, 0, 1, ePI / 2), ePoint3(100, 0, 0), 2.0f));
          hand = new eTransform(eString("hand"), a);
          hand->setPos(ePoint3(0, 0, 50));
          if (withEnv) env = new eTransform(eString("env"), a);
        });
  }
  Actor* box(const char* name) {
    return motionKit::actor(rig.scene, name, nullptr, [](Actor* a) { a->setNoCollisionFlags(3); }, shelf);
  }
  void handOver(Actor* o) { o->sendv(linker, "attachAndHide"); }
  eMsg unlink{eString("unlinkObject")};
};

TEST_F(ObjectLinker, CarriesAtUnitScaleAndPutsDownWhereTheCarrierStands) {
  Actor* crate = box("crate");
  const float savedScale = crate->getWorldSRP().scale;
  handOver(crate);
  EXPECT_EQ(crate->getParent(), shelf.get()) << "nothing moves before the update";
  rig.step();
  EXPECT_EQ(crate->getParent(), hand);
  EXPECT_FLOAT_EQ(crate->getLocalSRP().scale, 0.5f);
  EXPECT_FLOAT_EQ(crate->getWorldSRP().scale, 1.0f);
  EXPECT_FALSE(crate->isCollide());
  EXPECT_FALSE(env->hasFlags(eNode::kVisible));
  const eQuat carried = crate->getWorldSRP().rotation;

  EXPECT_EQ(linker->vhandler(&unlink), 1);
  EXPECT_EQ(motionKit::heard(scriptKit::take()), "detachFromActor") << "told at once";
  EXPECT_EQ(crate->getParent(), hand);
  rig.step();
  EXPECT_EQ(crate->getParent(), shelf.get());
  EXPECT_TRUE(env->hasFlags(eNode::kVisible));
  EXPECT_EQ(crate->getNoCollisionFlags(), 3);
  EXPECT_FLOAT_EQ(crate->getLocalSRP().scale, savedScale);
  rig.step();
  expectNear(crate->getWorldSRP().position, ePoint3(100, 0, 0), "at the carrier, not at its hand");
  const eQuat now = crate->getWorldSRP().rotation;
  EXPECT_NEAR(std::fabs(now.x * carried.x + now.y * carried.y + now.z * carried.z + now.w * carried.w), 1.0f, 1e-4f)
      << "the orientation it had while carried";
}

TEST_F(ObjectLinker, RestartWhileCarryingReturnsTheObjectWithItsPlacementUnderTheBone) {
  Actor* crate = box("crate");
  handOver(crate);
  rig.step();
  linker->restart();
  EXPECT_EQ(crate->getParent(), shelf.get());
  expectNear(crate->getLocalSRP().position, ePoint3(0, 0, 0), "origin");
  EXPECT_EQ(crate->getLocalSRP().rotation.w, 1.0f);
  EXPECT_FLOAT_EQ(crate->getLocalSRP().scale, 1.0f);
  EXPECT_EQ(crate->getNoCollisionFlags(), 3);
  EXPECT_TRUE(env->hasFlags(eNode::kVisible));
}

TEST_F(ObjectLinker, AnEarlyUnlinkIsLostAndTheNextHandOverStays) {
  EXPECT_EQ(linker->vhandler(&unlink), 1);
  EXPECT_TRUE(linker->detachPending);
  EXPECT_EQ(rig.step(), "") << "no object, nothing sent";
  Actor* crate = box("crate");
  handOver(crate);
  rig.step();
  rig.step();
  EXPECT_EQ(crate->getParent(), hand);
  EXPECT_FALSE(linker->detachPending);
}

TEST_F(ObjectLinker, ASecondHandOverLeavesTheFirstObjectUnderTheBone) {
  Actor* crate = box("crate");
  Actor* barrel = box("barrel");
  handOver(crate);
  rig.step();
  handOver(barrel);
  EXPECT_EQ(crate->getParent(), hand);
  EXPECT_FALSE(crate->isCollide());
  rig.step();
  EXPECT_EQ(barrel->getParent(), hand);
  EXPECT_EQ(crate->getParent(), hand);
  EXPECT_EQ(hand->numChildren(), 2);
}

TEST_F(ObjectLinker, ACarrierWithoutEnvCarriesAllTheSame) {
  testing::internal::CaptureStdout();
  Actor* bare = makeCarrier(false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("no node named 'env'"), std::string::npos) << out;
  linker = static_cast<eObjectLinker*>(bare->findGadget(&eObjectLinker::_TypeInfo));
  Actor* crate = box("crate");
  handOver(crate);
  rig.step();
  EXPECT_EQ(crate->getParent(), hand);
}

}  // namespace
