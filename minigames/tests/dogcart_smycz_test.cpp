// The dog cart's leash bones: the effect scene's eleven bones under a
// world-space pivot of the actor, placed on a chain's points and turned
// along it; a scene without one of them is refused.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/scene/content/eProxy.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/eFactory.h"
#include "foundation/tests/deathTest.h"
#include "game/motion/tests/motionKit.h"
#include "minigames/vehicles/eDogCartSmycz.h"
#include "script/runtime/Actor.h"

namespace {

// The effect scene with bones "+Point01" .. "+Point<count>".
eTransform* leashScene(int count) {
  eTransform* root = new eTransform;
  for (int i = 1; i <= count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "+Point%02i", i);
    eTransform* bone = new eTransform;
    bone->setName(name);
    root->attachChild(bone, -1);
  }
  return root;
}

struct Leash {
  explicit Leash(int bones) {
    theFactory.addExternal("DogCartSmycz2.ar", leashScene(bones), loadFxObjectProxy);
    actor = motionKit::actor(scene, "cart",
                             [](heroKit::Gadgets& g) { g.declare("smycz", &eDogCartSmycz::_TypeInfo); });
    smycz = static_cast<eDogCartSmycz*>(actor->findGadget(&eDogCartSmycz::_TypeInfo));
  }
  ~Leash() { theFactory.purge(); }
  eRef<eScene> scene = new eScene;
  Actor* actor = nullptr;
  eDogCartSmycz* smycz = nullptr;
};

TEST(DogCartSmycz, ElevenBonesAlikeOnALine) {
  Leash l(eDogCartSmycz::kBones);
  // Hung under a pivot that does not pass the cart's transform on.
  auto* pivot = static_cast<ePivot*>(l.smycz->_bones[0]->getParent()->getParent());
  ASSERT_TRUE(pivot->instanceOf(&ePivot::_TypeInfo));
  EXPECT_FALSE(pivot->hasFlags(ePivot::kSRPInheritance));
  EXPECT_EQ(pivot->getParent(), l.actor);
  EXPECT_EQ(l.smycz->_bones[0]->getParent()->getName(), eString("smycz"));
  const ePoint3 dir = ePoint3(3, 4, 0).normalize();
  ePoint3 points[eDogCartSmycz::kBones];
  for (int i = 0; i < eDogCartSmycz::kBones; ++i) points[i] = ePoint3(100, 0, 50) + dir * (10.0f * float(i));
  l.smycz->setupBones(points, eDogCartSmycz::kBones);
  for (int i = 0; i < eDogCartSmycz::kBones; ++i) {
    const eSRP& local = l.smycz->_bones[i]->getLocalSRP();
    EXPECT_EQ(local.position, points[i]) << i;
    EXPECT_EQ(l.smycz->_bones[i]->getWorldSRP().position, points[i]) << i;
    // Local Z along the chain, the same turn for every bone.
    const ePoint3 z = local.rotation * ePoint3(0, 0, 1);
    EXPECT_NEAR(z % dir, 1, 1e-5f) << i;
    const eQuat& first = l.smycz->_bones[0]->getLocalSRP().rotation;
    EXPECT_NEAR(std::fabs(local.rotation.dot(first)), 1, 1e-5f) << i;
  }
}

TEST(DogCartSmycz, AMissingBoneIsRefused) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Leash l(10);
      },
      "'\\+Point11' not found in 'DogCartSmycz2\\.ar'\\.");
}

}  // namespace
