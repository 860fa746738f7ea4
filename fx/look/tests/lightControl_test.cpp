// The light control: the daytime clock, the lights it drives, what it
// publishes to the renderer, the master curve's checks and its slope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/eLeafCtrl.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eGlobalLightCtrl.h"
#include "engine/scene/eScene.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/tests/deathTest.h"
#include "fx/look/eLightControl.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

namespace {

eRef<eLeafCtrl<eFloatKey>> curve(std::initializer_list<eFloatKey> keys, s32 before = OOR_HOLD,
                                  s32 after = OOR_HOLD) {
  eRef<eLeafCtrl<eFloatKey>> c = new eLeafCtrl<eFloatKey>;
  for (const eFloatKey& k : keys) c->keys.add(k);
  c->oorBefore = before, c->oorAfter = after;
  return c;
}

struct LightControl : testing::Test {
  void SetUp() override {
    scene->setAsCurrent();
    scene->attachChild(actor, -1);
    theGame._playTime = 0.0f;
  }
  void TearDown() override {
    eLightControl::_ForceDay = false;
    theGame._playTime = 0.0f;
    if (control->actor) control->end(control->actor, nullptr);
  }
  eAmbientLight* light(const char* name, const ePoint4& ambient, eCtrl<float>* multiplier) {
    auto* l = new eAmbientLight;
    l->setName(name);
    scene->attachChild(l, -1);
    l->ambient = ambient;
    l->diffuse = ambient;
    l->setVisCtrl(multiplier);
    return l;
  }
  eRef<eScene> scene = new eScene;
  Actor* actor = new Actor;
  eRef<eLightControl> control = new eLightControl;
};

TEST_F(LightControl, TheClockRunsFromMidCurveWithPlayTime) {
  struct Case {
    const char* name;
    float playSeconds;
    bool forceDay;
    float t;
  } cases[] = {
      {"start", 0, false, 500}, {"300 s", 300, false, 1500}, {"150 s", 150, false, 1000}, {"-day", 300, true, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    theGame._playTime = c.playSeconds;
    eLightControl::_ForceDay = c.forceDay;
    EXPECT_FLOAT_EQ(control->clock(), c.t);
  }
  eRef<eMsg> day(new eRefMsg("parseOption", new eString2(eString("-day"))));
  eLightControl::_ForceDay = false;
  EXPECT_EQ(eLightControl::handler(nullptr, day), 1);
  EXPECT_TRUE(eLightControl::_ForceDay);
}

TEST_F(LightControl, DrivesTheLightsAndPublishesGrassAndFog) {
  eRef<eLeafCtrl<eFloatKey>> master = curve({{0, -2, 0, 0}, {1000, 2, 0, 0}});
  eAmbientLight* sun = light("sun", {0.2f, 0.4f, 0.6f, 1}, master);
  eAmbientLight* ground = light("ground", {0.1f, 0.1f, 0.1f, 1}, curve({{0, 0.5f, 0, 0}, {1000, 1.5f, 0, 0}}));
  control->lights[eLightControl::kMasterAmbient].name = "/sun";
  control->lights[eLightControl::kGroundAmbient].name = "/ground";
  control->begin(actor, nullptr);
  EXPECT_EQ(sun->getVisCtrl(), nullptr) << "taken over";
  EXPECT_EQ(control->initialMultiplier, -2.0f);
  theGame._playTime = 75;  // t = 750
  control->update(&actor->getPlayer());
  const float m = master->getValue(750), g = control->lights[1].curve->getValue(750);
  EXPECT_FLOAT_EQ(sun->ambient.y, 0.4f * m);
  EXPECT_FLOAT_EQ(sun->diffuse.w, m);
  EXPECT_FLOAT_EQ(ground->ambient.x, 0.1f * g);
  EXPECT_FLOAT_EQ(_GlobalGrassColorAdd3f.x, 0.2f * m + 0.1f * g);
  EXPECT_EQ(_GlobalGrassColorAdd3i[2], static_cast<int>(255 * (0.6f * m + 0.1f * g)));
  EXPECT_FLOAT_EQ(_GlobalFogColorInterp, m / -2.0f);
  EXPECT_FLOAT_EQ(control->getDaytimeValue(), 1 - m / -2.0f);
  EXPECT_EQ(actor->getPlayer().outerTime, 750.0f) << "the actor's animation follows the clock";
  control->end(actor, nullptr);
  EXPECT_EQ(_GlobalFogColorInterp, 0.0f);
  EXPECT_EQ(_GlobalGrassColorAdd3i[2], 0);
}

TEST_F(LightControl, WithoutAMasterTheOthersStillFollowTheirCurves) {
  eAmbientLight* sky = light("sky", {1, 1, 1, 1}, curve({{0, 0, 0, 0}, {1000, 1, 0, 0}}));
  control->lights[eLightControl::kSkyAmbient1].name = "/sky";
  control->begin(actor, nullptr);
  control->update(nullptr);
  EXPECT_FLOAT_EQ(sky->ambient.x, curve({{0, 0, 0, 0}, {1000, 1, 0, 0}})->getValue(500));
  EXPECT_EQ(_GlobalFogColorInterp, 0.0f);
  EXPECT_EQ(control->getDaytimeValue(), 1.0f);
  EXPECT_EQ(control->getDaytimeDerivative(), 0.0f);
}

TEST(LightControlSlope, HermiteDerivativeInAndOutOfRange) {
  eRef<eLeafCtrl<eFloatKey>> keyed = curve({{0, 1, 0.5f, 2}, {10, 3, 4, 0.25f}, {20, 0, 7, 9}});
  struct Case {
    const char* name;
    s32 before, after;
    float t, slope;
  } cases[] = {
      {"segment start", OOR_HOLD, OOR_HOLD, 0, 2},  // out tangent of key 0
      {"segment middle", OOR_HOLD, OOR_HOLD, 5, -1.5f * 1 - 0.25f * 2 + 1.5f * 3 - 0.25f * 4},
      {"last key", OOR_HOLD, OOR_HOLD, 20, 7},  // in tangent of key 2
      {"hold before", OOR_HOLD, OOR_HOLD, -5, 0},
      {"linear before", OOR_LINEAR, OOR_HOLD, -5, 0.5f},
      {"linear after", OOR_HOLD, OOR_LINEAR, 25, 9},
      {"cycle folds", OOR_HOLD, OOR_CYCLE, 20 + 5, 1.5f},
      {"ping-pong back half", OOR_HOLD, OOR_PINGPONG, 30, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyed->oorBefore = c.before, keyed->oorAfter = c.after;
    EXPECT_NEAR(hermiteDerivative(keyed, c.t), c.slope, 1e-4f);
  }
  eRef<eLeafCtrl<eFloatKey>> one = curve({{0, 1, 0, 0}});
  EXPECT_EQ(hermiteDerivative(one, 0), 0.0f) << "fewer than two keys";
}

struct Constant : eCtrl<float> {
  float getValue(float) override { return -1.0f; }
};

TEST_F(LightControl, AMasterCurveMustBeKeyedAndStartNegative) {
  struct Case {
    const char* name;
    eRef<eCtrl<float>> multiplier;
    const char* message;
  } cases[] = {
      {"no curve", nullptr, "no animated multiplier in masterAmbient"},
      {"starts at 0", curve({{0, 0, 0, 0}, {10, 1, 0, 0}}),
       "negative multiplier required at the begining of animation in object masterProxyAmb \\(got 0.00\\)."},
      {"not keyed", new Constant, "no eLeafCtrl<eFloatKey> multiplier in masterAmbient \\(got "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          consoleToStderr();
          light("sun", {1, 1, 1, 1}, c.multiplier);
          control->lights[eLightControl::kMasterAmbient].name = "/sun";
          control->begin(actor, nullptr);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

TEST(LightControlScript, DeclaresPropertiesAndNoProcedures) {
  // The daytime value and slope are native: scripts see the properties only.
  struct Procs : eEnumMsg {
    std::vector<std::string> names;
    void enumSimpleProc(const char* n, NativeThunk, const eTypeInfo*, u32) override { names.push_back(n); }
    void enumStackProc(const char* n, NativeThunk, const eTypeInfo*, u32) override { names.push_back(n); }
  } e;
  eLightControl::handler(nullptr, &e);
  for (const std::string& n : e.names) EXPECT_EQ(n.rfind("getDaytime", 0), std::string::npos) << n;
}

}  // namespace
