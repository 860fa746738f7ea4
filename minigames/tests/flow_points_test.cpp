// Floating score points: the pool of twenty under "PointsGroup", the dropped
// 21st request, the colours of the sign, the flight of a 30-frame point (its
// rise and its fade), the camera-facing mode, the refused lifetimes, the
// script interface and a picture of points over a scene.
#include "minigames/flow/eGamePointsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/tests/roomKit.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/NativeMemberFnct.h"
#include "foundation/natives/eEnumMsg.h"
#include "minigames/dorvoRegistration.h"
#include "minigames/tests/flowSceneKit.h"
#include "script/runtime/StaticPool.h"
#include "testsupport/referencePicture.h"
#include "ui/text/eTextField.h"

namespace {

struct PointsTest : flowSceneKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    points = new eGamePointsManager;
    points->begin(nullptr, nullptr);
  }
  void TearDown() override {
    points->end(nullptr, nullptr);
    points = nullptr;
    SceneTest::TearDown();
  }
  int flying() const {
    int n = 0;
    for (const eGamePoint* p : points->points) n += p->active;
    return n;
  }
  static bool shown(const eGamePoint* p) { return p->billboard->hasFlags(eNode::kEnabled); }
  static float alpha(const eGamePoint* p) { return p->mesh->getAlpha(); }

  eRef<eGamePointsManager> points;
};

TEST_F(PointsTest, BeginBuildsTwentyHiddenPointsInTheirOwnGroup) {
  ASSERT_EQ(points->points.length(), eGamePointsManager::kPoints);
  ASSERT_TRUE(points->group);
  EXPECT_EQ(points->group->getParent(), scene.get());
  EXPECT_STREQ(*points->group->getName(), "PointsGroup");
  const eGamePoint* first = points->points[0];
  for (const eGamePoint* p : points->points) {
    EXPECT_FALSE(p->active);
    EXPECT_FALSE(shown(p));
    EXPECT_EQ(p->billboard->getParent(), points->group.get());
    EXPECT_EQ(p->textField->getMaxLetters(), 5);
  }
  EXPECT_NE(first->mesh->getMaterial(), points->points[1]->mesh->getMaterial()) << "each its own bubble";
  const eQuat q = first->xform->getLocalSRP().rotation;
  EXPECT_NEAR(q.x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-4f);
  EXPECT_FLOAT_EQ(first->xform->getLocalSRP().scale, -1.0f);

  // Ended, the manager lets go; a scene that holds the group is adopted with no points.
  points->end(nullptr, nullptr);
  EXPECT_EQ(points->points.length(), 0);
  EXPECT_FALSE(points->group);
  eRef<eGamePointsManager> second = new eGamePointsManager;
  second->begin(nullptr, nullptr);
  EXPECT_TRUE(second->group);
  EXPECT_EQ(second->points.length(), 0);
  second->showPoints(ePoint3(0, 0, 0), 5, 30, 1);  // nothing to show with
  update(1);
  second->end(nullptr, nullptr);
}

TEST_F(PointsTest, TheTwentyFirstRequestIsDroppedUntilAPointLands) {
  for (int i = 0; i < 21; ++i) points->showPoints(ePoint3(float(i), 0, 0), i, 10, 1);
  EXPECT_EQ(flying(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(points->points[i]->start.x, float(i)) << "in creation order";
  points->points[7]->stop();
  points->showPoints(ePoint3(99, 0, 0), 1, 10, 1);
  EXPECT_FLOAT_EQ(points->points[7]->start.x, 99.0f) << "the first idle point";
  points->restart();
  EXPECT_EQ(flying(), 0);
}

TEST_F(PointsTest, NegativePointsAreReddishWithTheirSign) {
  const struct {
    int value;
    int letters;
    ePoint4 colour;
  } cases[] = {{-5, 2, {1, 0.2f, 0.2f, 1}}, {0, 1, {1, 1, 1, 1}}, {1234, 4, {1, 1, 1, 1}}};
  for (int i = 0; i < 3; ++i) {
    points->showPoints(ePoint3(0, 0, 0), cases[i].value, 30, 1);
    const eGamePoint* p = points->points[i];
    EXPECT_EQ(p->textField->getNumLetters(), cases[i].letters) << cases[i].value;
    const ePoint4 c = p->textField->letterColors()[0];
    EXPECT_TRUE(c.x == cases[i].colour.x && c.y == cases[i].colour.y && c.w == 1) << cases[i].value;
    EXPECT_LT(p->textXform->getLocalSRP().position.x, 0.0f) << "centred on the bubble";
  }
}

// 30 frames: 256 up over the flight, opaque until 22.5, fading to 0 at 30,
// gone after. Each update shows the point at the age it had, then ages it.
TEST_F(PointsTest, AThirtyFramePointRisesAndFadesOverItsLastQuarter) {
  points->showPoints(ePoint3(10, 500, 20), 100, 30, 2);
  eGamePoint* p = points->points[0];
  EXPECT_FLOAT_EQ(p->billboard->getLocalSRP().scale, 2.0f);
  EXPECT_TRUE(shown(p));
  const struct {
    float age;
    float alpha;
  } expected[] = {{0, 1}, {15, 1}, {22.5f, 1}, {23, 1 - 4 * (23 / 30.0f - 0.75f)}, {27, 0.4f}, {30, 0}};
  float age = 0;
  for (const auto& e : expected) {
    for (; age < e.age; age += 0.5f) update(0.5f);
    ASSERT_FLOAT_EQ(p->age, e.age);
    update(0.5f), age += 0.5f;
    EXPECT_NEAR(alpha(p), e.alpha, 1e-5f) << "at " << e.age;
    EXPECT_NEAR(p->textField->letterColors()[0].w, e.alpha, 1e-5f) << "at " << e.age;
    EXPECT_NEAR(p->billboard->getLocalSRP().position.z, 20 + 256 * e.age / 30, 1e-3f) << "at " << e.age;
  }
  EXPECT_FALSE(p->active) << "the update at 30 ends it";
  EXPECT_FALSE(shown(p));
  EXPECT_FALSE(p->billboard->hasFlags(eNode::kEnabledAtBegin));
  EXPECT_EQ(p->age, 0.0f);
}

TEST_F(PointsTest, OpaqueUntilTheThreeQuarterMarkAtWholeFrames) {
  points->showPoints(ePoint3(0, 0, 0), 1, 30, 1);
  eGamePoint* p = points->points[0];
  float last = 1;
  for (int f = 1; f <= 31; ++f) {
    update(1);
    if (!p->active) {
      EXPECT_EQ(f, 31) << "ends on the update past its lifetime";
      break;
    }
    const float t = float(f - 1) / 30;
    EXPECT_EQ(alpha(p) == 1.0f, t <= 0.75f) << f;
    EXPECT_LE(alpha(p), last);
    last = alpha(p);
  }
  EXPECT_FALSE(p->active);
}

// A lifetime of 0 or less would divide 0 by 0: such a point is not shown.
TEST_F(PointsTest, NoLifetimeShowsNothing) {
  for (float lifetime : {0.0f, -3.0f, std::nanf("")}) {
    points->showPoints(ePoint3(0, 0, 0), 7, lifetime, 1);
    EXPECT_EQ(flying(), 0) << lifetime;
  }
}

TEST_F(PointsTest, FacingTheCameraNewPointsRiseAlongItsUpBy1256) {
  points->showPoints(ePoint3(0, 0, 0), 1, 30, 1);  // in flight before the switch
  obs->up = ePoint3(0, 0.6f, 0.8f);
  dc.observer = obs.get();
  points->rotateBillboard(true);
  points->showPoints(ePoint3(100, 0, 0), 2, 30, 1);
  const eGamePoint* before = points->points[0];
  const eGamePoint* after = points->points[1];
  EXPECT_FLOAT_EQ(before->end.z, 256.0f) << "a flying point keeps its course";
  EXPECT_FLOAT_EQ(after->end.x, 100.0f);
  EXPECT_NEAR(after->end.y, 0.6f * 1256, 1e-3f);
  EXPECT_NEAR(after->end.z, 0.8f * 1256, 1e-3f);
  const eQuat q = after->xform->getLocalSRP().rotation;
  EXPECT_NEAR(q.x, 0, 1e-4f);
  EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(q.w, 0, 1e-4f);
  EXPECT_FLOAT_EQ(after->xform->getLocalSRP().scale, -1.0f);
  EXPECT_EQ(after->billboard->getMode(), eBillboard::kFull);

  points->rotateBillboard(false);
  EXPECT_EQ(after->billboard->getMode(), eBillboard::kZAxis);
  EXPECT_FLOAT_EQ(after->rise.z, 256.0f);
  EXPECT_NEAR(after->xform->getLocalSRP().rotation.x, -std::sqrt(0.5f), 1e-4f);
  dc.observer = nullptr;
}

TEST_F(PointsTest, ScriptStackFormsTakeTheirArgumentsOffTheStack) {
  eRef<eTransform> from = new eTransform;
  from->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(5, 6, 7), 1));
  Cell node[4] = {Cell::ofObject(from.get()), Cell::ofInt(-3), Cell::ofFloat(30), Cell::ofFloat(1.5f)};
  EXPECT_EQ(points->showPointsT(node + 4), node);
  Cell pt[6] = {Cell::ofFloat(1), Cell::ofFloat(2), Cell::ofFloat(3), Cell::ofInt(8), Cell::ofFloat(20), Cell::ofFloat(1)};
  EXPECT_EQ(points->showPointsPt3fT(pt + 6), pt);
  EXPECT_FLOAT_EQ(points->points[0]->start.z, 7.0f);
  EXPECT_FLOAT_EQ(points->points[0]->lifetime, 30.0f);
  EXPECT_FLOAT_EQ(points->points[0]->billboard->getLocalSRP().scale, 1.5f);
  EXPECT_FLOAT_EQ(points->points[1]->start.y, 2.0f);
  EXPECT_FLOAT_EQ(points->points[1]->lifetime, 20.0f);

  std::unique_ptr<FeatureList> list(extractFeatures(&eGamePointsManager::_TypeInfo));
  const struct {
    const char* name;
    u32 code;
  } procs[] = {{"rotateBillboard", 51}, {"showPoints", 2440826}, {"showPointsPt3f", 2441101}};
  for (const auto& p : procs) {
    const Feature* f = list->findFeature(p.name, FK_NATIVE_FNCT);
    ASSERT_TRUE(f) << p.name;
    EXPECT_EQ(_NativeMemberFncts[int(f->data)].signature & ~kStackMember, p.code) << p.name;
  }
}

TEST(GamePointsRegistration, TheGlobalManagerJoinsTheStaticPoolOnce) {
  EXPECT_EQ(eGamePointsManager_ClassID, 0x26062007u);
  EXPECT_STREQ(*theGamePointsManager.getName(), "theGamePointsManager");
  dorvoRegistration();  // the package's sum is the meta-game test's
  EXPECT_GE(theStaticPool.findGadget(&theGamePointsManager), 0);
}

// Three points over a floor: a white "25" on its way up, a reddish "-5" half
// faded, and a "100" just started, turned about z toward the camera.
TEST_F(PointsTest, PointsOverASceneMatchTheirReferencePicture) {
  roomKit::mesh("floor", scene, roomKit::material(false), {{{-900, 150, -200}, {1800, 0, 0}, {0, 1400, 0}}},
                {70, 110, 80, 255});
  dc.observer = obs.get();
  points->showPoints(ePoint3(-200, 700, -60), 25, 30, 1);
  points->showPoints(ePoint3(0, 600, -120), -5, 30, 0.8f);
  update(12);
  points->showPoints(ePoint3(220, 800, -100), 100, 30, 1.2f);
  points->points[1]->age = 26;
  update(1);
  roomKit::compileMeshes(scene);
  clear({30, 40, 60, 255});
  scene->draw(&dc, obs);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "minigames/tests/pictures/flow_points.png"));
  dc.observer = nullptr;
}

}  // namespace
