// Bezier splines, the spline node and the path constraint controller.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/ePathConstrainCtrl.h"
#include "engine/anim/tests/animKit.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "engine/scene/eTransform.h"
#include "foundation/eGeom.h"
#include "foundation/tests/deathTest.h"

using namespace animKit;

namespace {

void expectNear(const ePoint3& got, const ePoint3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// A knot with its handles (absolute positions).
eSplineKnot knot(ePoint3 pos, ePoint3 in, ePoint3 out, const char* name = "") {
  return eSplineKnot{pos, out, in, name};
}

// Knots on the X axis at the given positions, each handle a third of the way
// to its neighbour (a straight curve at constant speed); `length` as given.
eSpline3D* straight(std::initializer_list<float> xs, float length) {
  auto* s = new eSpline3D;
  const std::vector<float> v(xs);
  for (size_t i = 0; i < v.size(); ++i) {
    const float prev = i > 0 ? v[i - 1] : v[i] - (v[1] - v[0]);
    const float next = i + 1 < v.size() ? v[i + 1] : v[i] + (v[i] - v[i - 1]);
    s->knots.add(knot({v[i], 0, 0}, {v[i] - (v[i] - prev) / 3, 0, 0}, {v[i] + (next - v[i]) / 3, 0, 0},
                      ("k" + std::to_string(i)).c_str()));
  }
  s->length = length;
  return s;
}

// A closed square of side 100 in the XY plane, corners as knots.
eSpline3D* square() {
  auto* s = new eSpline3D;
  const ePoint3 corners[] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    const ePoint3 p = corners[i];
    const ePoint3 toNext = i < 4 ? (corners[i + 1] - p) / 3 : (corners[1] - p) / 3;
    const ePoint3 toPrev = i > 0 ? (corners[i - 1] - p) / 3 : (corners[3] - p) / 3;
    s->knots.add(knot(p, p + toPrev, p + toNext));
  }
  s->length = 400;
  return s;
}

eBezierSplineNode* nodeWith(eSpline3D* s, const char* name = "path") {
  auto* n = new eBezierSplineNode;
  n->setName(name);
  if (s) n->splines.add(s);
  return n;
}

// ---- eSpline3D ----

TEST(Spline3D, TwoKnotsAndTheStraightContinuation) {
  eRef<eSpline3D> s = new eSpline3D;
  s->knots.add(knot({0, 0, 0}, {-7, 0, 0}, {1, 0, 0}));
  s->knots.add(knot({3, 0, 0}, {2, 0, 0}, {9, 9, 9}));
  struct Case {
    float t;
    ePoint3 value;
  } cases[] = {{0, {0, 0, 0}}, {0.5f, {1.5f, 0, 0}}, {1, {3, 0, 0}}, {-1, {-3, 0, 0}}, {2, {6, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(s->getValue(c.t), c.value);
    EXPECT_EQ(s->derivative(c.t), ePoint3(3, 0, 0));
  }
}

TEST(Spline3D, FourKnotsFindTheirSegment) {
  // Segments 0 and 2 straight; segment 1 bends up through its handles.
  eRef<eSpline3D> s = new eSpline3D;
  s->knots.add(knot({0, 0, 0}, {0, 0, 0}, {1, 0, 0}));
  s->knots.add(knot({3, 0, 0}, {2, 0, 0}, {3, 3, 0}));
  s->knots.add(knot({6, 0, 0}, {6, 3, 0}, {7, 0, 0}));
  s->knots.add(knot({9, 0, 0}, {8, 0, 0}, {0, 0, 0}));
  // t = 0.5 is segment 1 at u = 0.5: (3,0)(3,3)(6,3)(6,0) -> (4.5, 2.25).
  expectNear(s->getValue(0.5f), {4.5f, 2.25f, 0});
  expectNear(s->derivative(0.5f), {4.5f, 0, 0});
  // t = 1 is segment 2 at u = 1 in the derivative: 3 (P3 - P2).
  EXPECT_EQ(s->derivative(1), ePoint3(3, 0, 0));
  EXPECT_EQ(s->derivative(5), s->derivative(1));
  EXPECT_EQ(s->derivative(-5), s->derivative(0));
  EXPECT_EQ(s->derivative(0), ePoint3(3, 0, 0));
  EXPECT_EQ(s->getValue(1.0f / 3.0f), ePoint3(3, 0, 0));
  EXPECT_EQ(s->getValue(1), ePoint3(9, 0, 0));
  // Just below 1 stays in the last segment.
  expectNear(s->getValue(std::nextafter(1.0f, 0.0f)), {9, 0, 0});
}

TEST(Spline3D, LoopedWhenTheEndsMeetWithinAMillionth) {
  struct Case {
    float offset;
    bool looped;
  } cases[] = {{0, true}, {1e-7f, true}, {-1e-7f, true}, {1e-5f, false}};
  for (const Case& c : cases) {
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(testing::Message() << c.offset << " on axis " << axis);
      eRef<eSpline3D> s = square();
      s->knots[4].pos[axis] += c.offset;
      EXPECT_EQ(s->isLooped(), c.looped);
    }
  }
}

TEST(Spline3D, FewerThanTwoKnotsStandStill) {
  eRef<eSpline3D> none = new eSpline3D;
  eRef<eSpline3D> one = new eSpline3D;
  one->knots.add(knot({4, 5, 6}, {0, 0, 0}, {9, 9, 9}));
  for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
    EXPECT_EQ(none->getValue(t), ePoint3(0, 0, 0));
    EXPECT_EQ(one->getValue(t), ePoint3(4, 5, 6));
    EXPECT_EQ(one->derivative(t), ePoint3(0, 0, 0));
  }
  EXPECT_FALSE(none->isLooped());
  EXPECT_FALSE(one->isLooped());
}

TEST(Spline3DArchive, InHandleIsStoredBeforeTheOutHandle) {
  eRef<eSpline3D> s = new eSpline3D;
  s->knots.add(knot({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, "a"));
  s->length = 12.5f;
  ArBytes want;
  want.u32(1).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8).f32(9).str("a").f32(12.5f);
  EXPECT_EQ(recordBytes(s), want.v);
  eRef<eSpline3D> back = roundTrip(s.get());
  ASSERT_EQ(back->knots.length(), 1);
  EXPECT_EQ(back->knots[0].inHandle, ePoint3(4, 5, 6));
  EXPECT_EQ(back->knots[0].outHandle, ePoint3(7, 8, 9));
  EXPECT_STREQ(*back->knots[0].name, "a");
  EXPECT_EQ(back->length, 12.5f);
  EXPECT_EQ(recordBytes(back), want.v);
}

// ---- eBezierSplineNode ----

TEST(BezierSplineNode, IntegrateFindsTheChordDistance) {
  eRef<eBezierSplineNode> n = nodeWith(straight({0, 1000}, 1000));
  ePoint3 out;
  EXPECT_NEAR(n->integrate(0.5f, 100, out, 0.01f, false), 0.6f, 1e-4f);
  EXPECT_NEAR(out.x, 600, 0.01f);
  EXPECT_NEAR(n->integrate(0.5f, -100, out, 0.01f, false), 0.4f, 1e-4f);
  EXPECT_NEAR(out.x, 400, 0.01f);
  // In the plane a vertical stretch does not count.
  eRef<eSpline3D> up = new eSpline3D;
  up->knots.add(knot({0, 0, 0}, {0, 0, 0}, {1, 0, 3}));
  up->knots.add(knot({3, 0, 9}, {2, 0, 6}, {0, 0, 0}));
  up->length = 10;
  eRef<eBezierSplineNode> slope = nodeWith(up);
  const float t = slope->integrate(0, 1.5f, out, 0.001f, true);
  EXPECT_NEAR(out.x, 1.5f, 0.001f);
  EXPECT_NEAR(t, 0.5f, 1e-3f);
}

TEST(BezierSplineNode, IntegrateStepsByTheStoredLength) {
  // A tolerance that takes the first bisection: the result is the middle of
  // the first bracket, half a step past the last step that fell short.
  struct Case {
    float length, d;
    float result;  // from t = 0.5
  } cases[] = {
      {50, 0.001f, 0.5f + 0.05f},     // step 0.1 below a length of 100
      {50, 500, 0.5f + 0.45f},        // whatever d is: 0.4 falls short, 0.5 reaches
      {1000, 0.5f, 0.5f + 0.0005f},   // 1 / length for |d| below 1
      {1000, 100, 0.5f + 0.09f},      // 0.6 |d| / length: 0.06 falls short, 0.12 reaches
      {1000, -100, 0.5f - 0.09f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " d " << c.d);
    eRef<eBezierSplineNode> n = nodeWith(straight({0, 1000}, c.length));
    ePoint3 out;
    const float huge = 1e9f;
    EXPECT_NEAR(n->integrate(0.5f, c.d, out, huge, false), c.result, 1e-5f);
  }
}

TEST(BezierSplineNode, IntegrateWrapsALoopAndRunsPastAnOpenEnd) {
  eRef<eBezierSplineNode> loop = nodeWith(square());
  ePoint3 out;
  const float t = loop->integrate(0.95f, 40, out, 0.01f, false);
  EXPECT_LT(t, 0.1f);
  EXPECT_GE(t, 0.0f);
  EXPECT_NEAR((out - loop->getValue(0.95f)).length(), 40, 0.01f);

  eRef<eSpline3D> open = square();
  open->knots[4].pos = {0, 10, 0};
  eRef<eBezierSplineNode> path = nodeWith(open);
  EXPECT_GT(path->integrate(0.95f, 40, out, 0.01f, false), 1.0f);

  // A loop whose every chord is shorter than |d| (the diagonal is 141) ends,
  // searched once round, at the farthest point its steps found: near the
  // opposite corner.
  const float far = loop->integrate(0, 150, out, 0.01f, false);
  EXPECT_NEAR(far, 0.45f, 1e-5f);
  EXPECT_EQ(out, loop->getValue(far));
  EXPECT_NEAR(out.length(), std::sqrt(100.0f * 100 + 80 * 80), 0.01f);
  // A curve that stops growing (its end handle on its end knot) gives up too.
  eRef<eSpline3D> stop = straight({0, 10}, 50);
  stop->knots[1].inHandle = stop->knots[1].pos;
  eRef<eBezierSplineNode> stopping = nodeWith(stop);
  stopping->integrate(0, 1000, out, 0.01f, false);
  EXPECT_EQ(out, ePoint3(10, 0, 0));
}

TEST(BezierSplineNode, NaviPointNamesTheKnotEntered) {
  eRef<eBezierSplineNode> n = nodeWith(straight({0, 1, 2, 3}, 3));
  struct Case {
    float t0, t1;
    const char* name;
    bool warns;
  } cases[] = {
      {0, 0.01f, "k0", false},   {0, 0, "k0", false},       {0.3f, 0.31f, "", false},
      {0.3f, 0.34f, "k1", false}, {0.2f, 0.9f, "k2", false}, {0.9f, 1, "k3", false},
      {0.9f, 0.1f, "k3", true},   {0.5f, 0.4f, "k3", false}, {0.9f, 1.5f, "k3", false},
      {-0.5f, 0.5f, "k0", false}, {0.6f, -3, "k3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t0 << " -> " << c.t1);
    testing::internal::CaptureStdout();
    EXPECT_STREQ(*n->getNaviPoint(c.t0, c.t1), c.name);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.empty(), !c.warns);
    if (c.warns) {
      EXPECT_EQ(out, "WARNING: eBezierSplineNode::getNaviPoint() nie dzia\xB3"
                     "a, gdy czasy s\xB9 malej\xB9"
                     "ce...\n");
    }
  }
}

TEST(BezierSplineNode, WorldValuesThroughTheParentTransform) {
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  eBezierSplineNode* n = nodeWith(straight({0, 30}, 30));
  parent->attachChild1(n);
  parent->setLocalSRP(eSRP(buildQuat(0, 0, 1, 1.5707964f), {1, 2, 3}, 2));
  parent->postLoadLocalSRP();
  // A quarter turn maps +X to -Y; the scale applies to points only.
  expectNear(n->getWSPoint(0.5f), {1, 2 - 30, 3});
  expectNear(n->getWSDeriv(0.5f), {0, -30, 0});
  EXPECT_NEAR(n->getWSDeriv(0.25f).length(), n->derivative(0.25f).length(), 1e-4f);
  // Straight continuation in world space too.
  expectNear(n->getWSPoint(2), {1, 2 - 120, 3});
}

TEST(BezierSplineNode, NearestPointBisectsAlongTheCurve) {
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  eBezierSplineNode* n = nodeWith(straight({0, 1000}, 1000));
  parent->attachChild1(n);
  struct Case {
    ePoint3 p;
    bool plane;
    float t, tol;
  } cases[] = {
      {{600, 50, 0}, true, 0.6f, 0.001f},  {{600, 0, 0}, false, 0.6f, 0.001f},
      {{-50, 0, 0}, true, 0.0f, 0.001f},   {{2000, 9, 9}, true, 1.0f, 0.001f},
      {{250, 0, 0}, false, 0.25f, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p << (c.plane ? " plane" : ""));
    const float t = n->findNearestPoint(c.p, c.tol, c.plane);
    EXPECT_NEAR(t, c.t, 0.0011f);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 1);
  }
  // Points less than 1 apart end the search early.
  EXPECT_NEAR(n->findNearestPoint({600, 50, 0}, 0, false), 0.6f, 0.001f);
}

TEST(BezierSplineNode, BoundsCoverTheKnotsOfEverySpline) {
  eRef<eBezierSplineNode> n = nodeWith(straight({0, 10}, 10));
  n->splines.add(straight({-4, 2}, 6));
  n->splines[1]->knots[0].pos.z = 6;
  n->splines[1]->knots[0].outHandle = {-100, -100, -100};  // handles do not count
  eBox3 box;
  n->computeBoxBound(box);
  EXPECT_EQ(box.min, ePoint3(-4, 0, 0));
  EXPECT_EQ(box.max, ePoint3(10, 0, 6));
  const eSphere& s = n->getSphBound();
  EXPECT_EQ(s.centre, ePoint3(3, 0, 3));
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(49.0f + 9.0f));
  EXPECT_EQ(n->getValue(1), ePoint3(10, 0, 0));  // the first spline only

  // Without splines: one warning per run, an empty box, no sphere, the origin.
  eRef<eGroup> g = new eGroup("g", nullptr);
  eBezierSplineNode* bare = nodeWith(nullptr, "bare");
  g->attachChild1(bare);
  eBezierSplineNode::_WarnedNoSplines = false;
  testing::internal::CaptureStdout();
  bare->computeBoxBound(box);
  bare->computeBoxBound(box);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: eBezierSplineNode: g/bare has no splines.\n");
  EXPECT_TRUE(box.isEmpty());
  testing::internal::CaptureStdout();
  EXPECT_EQ(bare->getSphBound().radius, -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(bare->getValue(0.5f), ePoint3(0, 0, 0));
  ePoint3 out;
  EXPECT_EQ(bare->integrate(0.2f, 5, out, 0.1f, false), 0.2f);
  EXPECT_STREQ(*bare->getNaviPoint(0, 1), "");
}

TEST(BezierSplineNode, CopySharesItsSplines) {
  eRef<eBezierSplineNode> n = nodeWith(straight({0, 10}, 10));
  n->setColor(0x11223344);
  EXPECT_TRUE(n->hasFlags(eNode::kDrawPass3));
  const int live = eBezierSplineNode::_InstanceCount;
  eCloner cloner;
  eRef<eBezierSplineNode> copy = cloner.clone(n.get());
  EXPECT_EQ(eBezierSplineNode::_InstanceCount, live + 1);
  ASSERT_EQ(copy->splines.length(), 1);
  EXPECT_EQ(copy->splines[0].get(), n->splines[0].get());
  EXPECT_EQ(n->splines[0]->getRefCount(), 2);
  EXPECT_EQ(copy->getColor(), 0x11223344u);
  copy = nullptr;
  EXPECT_EQ(eBezierSplineNode::_InstanceCount, live);

  // Drawing selects no material and sets the node's colour.
  eDrawContext dc;
  n->innerDraw(&dc);
  const GXColor c = glCurrentColor();
  EXPECT_EQ(c.r, 0x11);
  EXPECT_EQ(c.g, 0x22);
  EXPECT_EQ(c.b, 0x33);
}

TEST(BezierSplineNode, DumpLine) {
  eRef<eBezierSplineNode> n = nodeWith(straight({0, 10}, 10), "rail");
  std::ostringstream os;
  n->dump(os, 2);
  const std::string line = os.str();
  EXPECT_EQ(line.rfind("  [eBezierSplineNode]: \"rail\"", 0), 0u) << line;
  EXPECT_NE(line.find(" / rc: 1\n"), std::string::npos) << line;
}

TEST(BezierSplineNodeArchive, RoundTripAndRefusals) {
  eRef<eBezierSplineNode> n = nodeWith(straight({0, 5, 10}, 10));
  n->splines.add(n->splines[0]);  // the same spline twice: a back-reference
  eRef<eBezierSplineNode> back = roundTrip(n.get());
  ASSERT_EQ(back->splines.length(), 2);
  EXPECT_EQ(back->splines[0].get(), back->splines[1].get());
  EXPECT_EQ(back->getValue(0.75f), n->getValue(0.75f));
  EXPECT_STREQ(*back->getName(), "path");
}

TEST(BezierSplineNodeArchiveDeathTest, BrokenRecordsAreFatal) {
  ArBytes knots;
  knots.header(149, 4).object(eSpline3D_ClassID).u32(5000);
  EXPECT_DEATH((consoleToStderr(), loadFromMemory(knots.v)), "5000 items of 40 bytes");
  // A path constraint whose path is a spline, not a spline node.
  ArBytes path;
  path.header(149, 4).object(ePathConstrainCtrl_ClassID).object(eSpline3D_ClassID).u32(0).f32(0);
  EXPECT_DEATH((consoleToStderr(), loadFromMemory(path.v)), "where eBezierSplineNode was expected");
  ArBytes percent;
  percent.header(149, 4).object(ePathConstrainCtrl_ClassID).u32(1).object(eSpline3D_ClassID).u32(0).f32(0);
  EXPECT_DEATH((consoleToStderr(), loadFromMemory(percent.v)), "where eCtrl<float> was expected");
}

// ---- ePathConstrainCtrl ----

struct PathCtrl : testing::Test {
  eRef<eBezierSplineNode> path = nodeWith(straight({0, 100}, 100));
  eRef<ePathConstrainCtrl> ctrl = new ePathConstrainCtrl;
  void SetUp() override { ctrl->path = path; }
};

TEST_F(PathCtrl, ParameterFromThePercentController) {
  struct Case {
    float percent;
    ePoint3 value;
  } cases[] = {{0.5f, {50, 0, 0}}, {1.2f, {120, 0, 0}}, {-0.1f, {-10, 0, 0}}, {0, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    ctrl->percentCtrl = constCtrl(c.percent);
    for (float time : {0.0f, 7.0f}) expectNear(ctrl->getValue(time), c.value);
  }
  EXPECT_TRUE(ctrl->isAnimated());
  EXPECT_EQ(ctrl->getPath(), path.get());
}

TEST_F(PathCtrl, NaNWarnsOnceAndSitsOnTheFirstKnot) {
  ctrl->percentCtrl = constCtrl(NAN);
  ePathConstrainCtrl::_WarnedNaN = false;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ctrl->getValue(float(i)), ePoint3(0, 0, 0));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("WARNING: ONCE: percentVal is NAN = "), 0u) << out;
  EXPECT_EQ(out.find("WARNING", 1), std::string::npos) << out;
}

TEST_F(PathCtrl, WithoutPathOrPercentTheOrigin) {
  EXPECT_EQ(ctrl->getValue(1), ePoint3(0, 0, 0));
  ctrl->percentCtrl = constCtrl(0.5f);
  ctrl->path = nullptr;
  EXPECT_EQ(ctrl->getValue(1), ePoint3(0, 0, 0));
}

TEST_F(PathCtrl, DeltaOfAStateAndTheRecord) {
  ctrl->percentCtrl = rampCtrl(0, 1);  // parameter = time
  eAnimate player;
  addTracks(player, {{"run", 0, 1, SINGLE}});
  eAnimState& s = player.newest();
  s.prevAbsTime = 0.25f, s.absTime = 0.75f, s.time = 0.75f;
  expectNear(ctrl->getDelta(&player), {50, 0, 0});
  expectNear(ctrl->getValue(&player), {75, 0, 0});

  eRef<ePathConstrainCtrl> back = roundTrip(ctrl.get());
  ASSERT_TRUE(back->getPath());
  expectNear(back->getValue(0.25f), {25, 0, 0});
  std::ostringstream os;
  back->dump(os, 1);
  EXPECT_EQ(os.str().rfind(" [ePathConstrainCtrl]: path: \"path\"", 0), 0u) << os.str();
}

}  // namespace
