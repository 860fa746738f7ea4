// Scene nodes under keyframe controllers: a transform follows its blended SRP
// controller and a node its visibility curve, also after an archive trip.
#include <gtest/gtest.h>

#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/anim/tests/animKit.h"
#include "engine/scene/eTransform.h"

using namespace animKit;

namespace {

// Position x from a float curve, through a point controller.
eSRPCombineCtrl* movingX(eCtrl<float>* x) {
  auto* point = new eXYZPoint3Ctrl;
  point->xCtrl = x;
  auto* srp = new eSRPCombineCtrl;
  srp->posCtrl = point;
  return srp;
}

TEST(NodeAnimation, TransformFollowsItsBlendedControllerAfterLoading) {
  eRef<eTransform> bone = new eTransform;
  auto* multi = new eMultiCtrl<eCtrl<eSRP>>;
  multi->addTrack(movingX(rampCtrl(0, 30)));  // walk: x = t
  multi->addTrack(movingX(constCtrl(100)));   // stand at 100
  bone->setSRPCtrl(multi);
  bone->setVisCtrl(floatCtrl({{0, 1}, {10, 0}}));

  eRef<eTransform> loaded = roundTrip(bone.get());
  ASSERT_TRUE(loaded->getSRPCtrl());
  eAnimate player;
  addTracks(player, {{"walk", 0, 30, REPEAT}, {"stand", 0, 1, SINGLE}});
  const eSRP root(eCtorIDENTITY);

  player.play(0, 0, 0, 0);
  player.update(6);
  loaded->update(&player, 6, 6, &root, false);
  EXPECT_FLOAT_EQ(loaded->getWorldSRP().position.x, 6);
  EXPECT_FLOAT_EQ(loaded->getAlpha(), 0.352f);  // flat tangents ease the fade
  EXPECT_TRUE(loaded->hasFlags(eNode::kVisible));

  player.play(1, 4, 0, 0);  // cross-fade to standing
  player.update(1);
  loaded->update(&player, 1, 7, &root, false);
  EXPECT_FLOAT_EQ(loaded->getWorldSRP().position.x, 7 * 0.75f + 100 * 0.25f);
  player.update(3);
  loaded->update(&player, 3, 10, &root, false);
  EXPECT_FLOAT_EQ(loaded->getWorldSRP().position.x, 100);
  // A plain controller reads the newest state only: the standing track held at its end.
  EXPECT_EQ(loaded->getAlpha(), loaded->getVisCtrl()->getValue(1.0f));
}

}  // namespace
