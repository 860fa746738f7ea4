#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "engine/anim/ePathConstrainCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/render/eEnvironment.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/tests/deathTest.h"
#include "game/camera/cameraHelpers.h"
#include "game/physics/eSplineExtension.h"
#include "game/world/splineUtils.h"
#include "game/hero/tests/heroKit.h"

namespace {

eSplineKnot knot(const ePoint3& pos, const ePoint3& in, const ePoint3& out, const char* name = "") {
  return eSplineKnot{pos, out, in, name};
}

// A straight spline along +x from 0 to 1000 in `segments` equal segments,
// handles a third of the way (constant speed), or, with `uneven`, one
// segment whose handles crowd its ends (slow at both ends).
eSpline3D* straight(int segments = 4, bool uneven = false) {
  auto* s = new eSpline3D;
  if (uneven) {
    s->knots.add(knot({0, 0, 0}, {-10, 0, 0}, {10, 0, 0}, "start"));
    s->knots.add(knot({1000, 0, 0}, {990, 0, 0}, {1010, 0, 0}, "end"));
  } else {
    const float step = 1000.0f / static_cast<float>(segments);
    for (int i = 0; i <= segments; ++i) {
      const float x = step * static_cast<float>(i);
      s->knots.add(knot({x, 0, 0}, {x - step / 3, 0, 0}, {x + step / 3, 0, 0}, i == 2 ? "middle" : ""));
    }
  }
  s->length = 1000;
  return s;
}

// A closed circle of radius 500 around the origin, counter-clockwise from
// (500, 0, 0).
eSpline3D* circle() {
  auto* s = new eSpline3D;
  const float R = 500, k = 0.5523f * R;
  const ePoint3 at[] = {{R, 0, 0}, {0, R, 0}, {-R, 0, 0}, {0, -R, 0}, {R, 0, 0}};
  const ePoint3 dir[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 5; ++i) s->knots.add(knot(at[i], at[i] - dir[i] * k, at[i] + dir[i] * k));
  s->length = 2 * 3.14159265f * R;
  return s;
}

eRef<eBezierSplineNode> nodeWith(eSpline3D* s, const char* name = "path") {
  eRef<eBezierSplineNode> n = new eBezierSplineNode;
  n->setName(name);
  n->splines.add(s);
  return n;
}

// ---- The spline utilities ----

TEST(SplineUtils, FindingPointsByDistanceFunctions) {
  eRef<eBezierSplineNode> line = nodeWith(straight());
  eRef<eBezierSplineNode> loop = nodeWith(circle());
  const ePoint3 seam = loop->getValue(0.02f);
  const struct {
    const char* name;
    std::function<void(float&)> call;
    float from, want;  // want < -1: unchanged
  } cases[] = {
      {"normal plane", [&](float& t) { cyclicSplinePlaneIntegrate(t, line, {300, 50, 0}, 0.1f, false, 0); }, 0, 0.3f},
      {"normal plane backward", [&](float& t) { cyclicSplinePlaneIntegrate(t, line, {300, 50, 0}, 0.1f, false, 0); },
       0.9f, 0.3f},
      {"across the seam", [&](float& t) { cyclicSplinePlaneIntegrate(t, loop, seam, 0.1f, true, 0); }, 0.95f, 0.02f},
      {"beyond the open end", [&](float& t) { cyclicSplinePlaneIntegrate(t, line, {1500, 0, 0}, 0.1f, false, 0); },
       0.5f, -2},
      {"distance ahead", [&](float& t) { cyclicSplinePlaneDistIntegrate(t, line, 100, 0.1f, false, 0); }, 0.2f, 0.3f},
      {"distance behind", [&](float& t) { cyclicSplinePlaneDistIntegrate(t, line, -100, 0.1f, false, 0); }, 0.2f,
       0.1f},
      {"sphere from inside: backward",
       [&](float& t) { cyclicSplineSphere3DIntegrate(t, line, {500, 0, 0}, 200, 0.1f, false, 0); }, 0.5f, 0.3f},
      {"sphere from outside: forward",
       [&](float& t) { cyclicSplineSphere3DIntegrate(t, line, {500, 0, 0}, 200, 0.1f, false, 0); }, 0.0f, 0.3f},
      {"behind in 3D", [&](float& t) { cyclicSplineSphere3DBackIntegrate(t, line, {500, 0, 0}, 200, 0.1f, false, 0); },
       0.9f, 0.3f},
      {"behind horizontally",
       [&](float& t) { cyclicSplineSphere2DBackIntegrate(t, line, {500, 0, 300}, 200, 0.1f, false, 0); }, 0.9f, 0.3f},
      {"no such spline", [&](float& t) { cyclicSplinePlaneIntegrate(t, line, {300, 0, 0}, 0.1f, false, 1); }, 0.5f, -2},
  };
  for (const auto& c : cases) {
    float t = c.from;
    c.call(t);
    if (c.want < -1)
      EXPECT_EQ(t, c.from) << c.name;
    else
      EXPECT_NEAR(t, c.want, 0.0002f) << c.name;
  }
}

// ---- The spline follower ----

// A track: a group "track" holding a "#inner" group with the actor and the
// spline node "track-spline" as its direct child.
struct Track {
  eRef<eScene> scene = new eScene;
  eGroup* track = new eGroup("track", scene);
  eGroup* inner = new eGroup("#inner", track);
  eRef<eBezierSplineNode> spline = nodeWith(straight(), "Track-spline");
  Track(eSpline3D* s = nullptr) {
    if (s) spline = nodeWith(s, "Track-spline");
    track->attachChild(spline, -1);
  }
};

TEST(SplineBase, FindsItsSplinePlacesAndAnswers) {
  Track t;
  heroKit::Hero hero(t.scene, {0, 0, 0}, [](heroKit::Gadgets& g) { g.declare("rail", &eSplineBase::_TypeInfo); },
                     t.inner);
  eSplineBase* g = hero.gadget<eSplineBase>();
  EXPECT_EQ(g->spline.get(), t.spline.get());
  EXPECT_EQ(g->defaultSpline, t.spline.get());
  const eRef<eFloat> at = new eFloat(0.25f);
  EXPECT_EQ(hero.actor->sendr(g, "setAtTime", at), 1);
  EXPECT_EQ(hero.actor->getLocalSRP().position, ePoint3(250, 0, 0));
  // Facing along +x: the forward axis (0, -1, 0) turned onto (1, 0, 0).
  const ePoint3 forward = hero.actor->getLocalSRP().rotation * ePoint3(0, -1, 0);
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
  EXPECT_FALSE(g->getStatus("isAtEnd", nullptr));
  hero.actor->sendv(g, "setAtEnd");
  EXPECT_TRUE(g->getStatus("isAtEnd", nullptr));
  const eRef<eString2> middle = new eString2(eString("middle"));
  hero.actor->sendr(g, "setAtNavi", middle);
  EXPECT_EQ(g->time, 0.5f);
  // Right after a placement nothing was passed; then the knot is.
  EXPECT_FALSE(g->getStatus("isAtNavi", middle));
  g->prevTime = 0.4f;
  EXPECT_TRUE(g->getStatus("isAtNavi", middle));
  const eRef<eString2> mid = new eString2(eString("mid"));
  EXPECT_TRUE(g->getStatus("isAtNaviStartsWith", mid));
  testing::internal::CaptureStdout();
  const eRef<eString2> dd = new eString2(eString("dd"));
  EXPECT_TRUE(g->getStatus("isAtNaviContaining", dd));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("result : 2"), std::string::npos);
}

TEST(SplineBase, KnotsAreEvenInTimeAndTheEndIsExact) {
  // Five knots at uneven distances: the third is still at t = 0.5.
  auto* s = new eSpline3D;
  const float xs[] = {0, 10, 30, 600, 1000};
  for (int i = 0; i < 5; ++i)
    s->knots.add(knot({xs[i], 0, 0}, {xs[i] - 3, 0, 0}, {xs[i] + 3, 0, 0}, i == 2 ? "third" : ""));
  s->length = 1000;
  Track t(s);
  heroKit::Hero hero(t.scene, {0, 0, 0}, [](heroKit::Gadgets& g) { g.declare("rail", &eSplineBase::_TypeInfo); },
                     t.inner);
  eSplineBase* g = hero.gadget<eSplineBase>();
  g->setAtNavi(eString("third"));
  EXPECT_EQ(g->time, 0.5f);
  EXPECT_EQ(hero.actor->getLocalSRP().position, ePoint3(30, 0, 0));
  g->setAtTime(0.9999999f);
  EXPECT_FALSE(g->getStatus("isAtEnd", nullptr));
  g->setAtTime(1.0f);
  EXPECT_TRUE(g->getStatus("isAtEnd", nullptr));
  EXPECT_EQ(g->getRelativeCtrlDelta(), eSRP(eCtorIDENTITY));  // no controller: no motion
}

TEST(SplineBaseDeathTest, WhatBeginCannotFind) {
  const struct {
    const char* name;
    bool underTrack, fromCtrl;
    const char* message;
  } cases[] = {
      {"no spline under the parent", false, false, "Cannot find spline attached to actor '.*\\$hero'"},
      {"no path controller", true, true, "Cannot find pathConstrainCtrl attached to actor"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          Track t;
          eGroup* elsewhere = new eGroup("elsewhere", t.scene);
          heroKit::Hero hero(
              t.scene, {0, 0, 0},
              [&](heroKit::Gadgets& g) {
                g.declare("rail", &eSplineBase::_TypeInfo).set("takeSplineFromCtrl", c.fromCtrl);
              },
              c.underTrack ? t.inner : elsewhere);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

// ---- The spline extension ----

struct Extension : testing::Test {
  std::unique_ptr<Track> track;
  std::unique_ptr<heroKit::Hero> hero;
  eSplineExtension* ext = nullptr;

  void make(eSpline3D* s = nullptr) {
    hero.reset();
    track = std::make_unique<Track>(s);
    hero = std::make_unique<heroKit::Hero>(
        track->scene, ePoint3(0, 0, 0),
        [](heroKit::Gadgets& g) { g.declare("onRail", &eSplineExtension::_TypeInfo); }, track->inner);
    ext = hero->gadget<eSplineExtension>();
  }
  void SetUp() override { make(); }
  void TearDown() override { hero.reset(); }
};

TEST_F(Extension, TranslateWalksTheDisplacementAlongTheSpline) {
  // `along`: how far P moves measured along the horizontal displacement.
  const struct {
    const char* name;
    float from;
    ePoint3 delta;
    float along;
    float x;  // where P ends
  } cases[] = {
      {"along", 0.2f, {50, 0, 0}, 50, 250},
      {"against", 0.2f, {-50, 0, 0}, 50, 150},
      {"slanted: measured along the displacement", 0.2f, {30, 40, 999}, 50, 200 + 50 / 0.6f},
      {"across: nothing", 0.2f, {0, 50, 0}, 0, 200},
      {"too short: nothing", 0.2f, {0.0000005f, 0, 0}, 0, 200},
      {"past the end: stops at 1", 0.98f, {100, 0, 0}, 20, 1000},
      {"before the start: the straight continuation", 0.01f, {-100, 0, 0}, 100, -90},
  };
  for (const auto& c : cases) {
    ext->time = ext->prevTime = c.from;
    const ePoint3 start = track->spline->getValue(c.from) + ePoint3(0, 0, 7);
    ePoint3 P = start;
    ext->translate(P, c.delta);
    const ePoint3 u = ePoint3(c.delta.x, c.delta.y, 0).normalize();
    EXPECT_NEAR(std::fabs((P - start) % u), c.along, 0.01f) << c.name;
    EXPECT_NEAR(P.x, c.x, 0.02f) << c.name;
    EXPECT_EQ(P.z, 7.0f) << c.name;  // heights are the physics'
    if (c.x == 1000) {
      EXPECT_EQ(ext->time, 1.0f) << c.name;
      EXPECT_EQ(ext->prevTime, 1.0f - 0.00001f) << c.name;
    }
  }
  // A spline whose speed varies along it measures the same distance.
  make(straight(1, true));
  ext->time = ext->prevTime = 0.2f;
  ePoint3 P = track->spline->getValue(0.2f);
  const float x0 = P.x;
  ext->translate(P, {50, 0, 0});
  EXPECT_NEAR(P.x - x0, 50.0f, 0.01f);
}

TEST_F(Extension, RollBackStaysBehindTheLastMove) {
  ext->time = ext->prevTime = 0.2f;
  ePoint3 P(200, 0, 0);
  ext->translate(P, {100, 0, 0});
  const float behind = ext->prevTime;
  EXPECT_NEAR(ext->time - behind, 0.00001f, 1e-7f);
  ext->rollBack(P);
  EXPECT_EQ(ext->time, behind);
  const float x = P.x;
  ext->rollBack(P);  // a second one in a row stays there
  EXPECT_EQ(ext->time, behind);
  EXPECT_EQ(P.x, x);
}

TEST_F(Extension, CommitAndRestart) {
  ASSERT_EQ(ext->spline.get(), track->spline.get());
  EXPECT_FLOAT_EQ(ext->committedT, 0.00001f);
  hero->actor->sendv(ext, "enableMovement");
  EXPECT_TRUE(ext->getStatus("isMovementEnabled", nullptr));
  ext->time = ext->prevTime = 0.2f;
  ePoint3 P(200, 0, 0);
  ext->translate(P, {100, 0, 0});
  testing::internal::CaptureStdout();
  track->scene->commit();
  ext->translate(P, {300, 0, 0});
  hero->actor->restart(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("eSplineExtension::commit ()"), std::string::npos);
  const ePoint3& w = hero->actor->getWorldSRP().position;
  std::ostringstream line;
  line << "eSplineExtension::restart : (" << w.x << ", " << w.y << ", " << w.z << ")\n";
  EXPECT_NE(out.find(line.str()), std::string::npos) << out;
  EXPECT_NEAR(ext->time, 0.3f, 0.0001f);
  EXPECT_FALSE(ext->movementEnabled);
  EXPECT_NEAR(hero->actor->getWorldSRP().position.x, 300.0f, 0.05f);
  EXPECT_NEAR(hero->actor->getLocalSRP().position.x, 300.0f, 0.05f);
  hero->actor->end();
  EXPECT_TRUE(track->scene->commitables.isEmpty());
}

TEST_F(Extension, SetSplineOnlyWhenNoneIsSet) {
  eRef<eBezierSplineNode> other = nodeWith(straight(), "other");
  other->setColor(0x12345678);
  EXPECT_EQ(hero->actor->sendr(ext, "setSpline", other), 1);
  EXPECT_EQ(ext->spline.get(), track->spline.get());  // ignored: one is set
  ext->spline = nullptr;
  ext->committedT = 0.5f;
  esetKeyToggleCount('w', 1);
  EXPECT_EQ(hero->actor->sendr(ext, "setSpline", other), 1);
  esetKeyToggleCount('w', 0);
  EXPECT_EQ(ext->spline.get(), other.get());
  EXPECT_EQ(ext->time, 0.5f);
  EXPECT_EQ(hero->actor->getLocalSRP().position, ePoint3(500, 0, 0));
  EXPECT_EQ(other->getColor(), 0xFF000000u);  // marked for display

  std::unique_ptr<FeatureList> features(extractFeatures(&eSplineExtension::_TypeInfo));
  for (const char* name : {"enableMovement", "disableMovement", "isMovementEnabled", "setSpline", "isAtEnd"})
    EXPECT_NE(features->findFeature(name), nullptr) << name;
}

TEST(SplineFromMsg, MarksTheNodeAndItsParents) {
  eRef<eScene> scene = new eScene;
  eEnvironment* env = new eEnvironment("env");
  scene->attachChild(env, -1);
  eGroup* outer = new eGroup("outer", env);
  eGroup* inner = new eGroup("inner", outer);
  eRef<eBezierSplineNode> path = nodeWith(straight());
  inner->attachChild(path, -1);
  const struct {
    int index;
    u32 colour;
  } cases[] = {{0, 0xFF000000}, {1, 0x00FF0000}, {2, 0x0000FF00}, {3, 0xFFFF0000}, {-1, 0xFFFF0000}};
  for (const auto& c : cases) {
    const eRef<eRefMsg> msg = new eRefMsg("setSpline", path);
    EXPECT_EQ(getSplineFromMsg(msg, c.index, true), path.get());
    EXPECT_EQ(path->getColor(), c.colour) << c.index;
  }
  for (eNode* n : {static_cast<eNode*>(path.get()), static_cast<eNode*>(inner), static_cast<eNode*>(outer)}) {
    EXPECT_TRUE(n->isSphBoundStatic()) << *n->getName();
    EXPECT_EQ(n->getSphBound().radius, 1000000.0f) << *n->getName();
  }
  EXPECT_FALSE(env->isSphBoundStatic());
  EXPECT_FALSE(scene->isSphBoundStatic());
  const eRef<eRefMsg> empty = new eRefMsg("setSpline", nullptr);
  EXPECT_EQ(getSplineFromMsg(empty, 0, true), nullptr);
  const eRef<eMsg> plain = new eMsg("setSpline");
  EXPECT_EQ(getSplineFromMsg(plain, 0, true), nullptr);
}

}  // namespace
