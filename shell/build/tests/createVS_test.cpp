// Visibility switching from zone and layer names.
#include "shell/build/createVS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/eScene.h"
#include "foundation/eAction.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/Actor.h"

namespace {

eBox3 box(float y0, float y1) { return {{0, y0, 0}, {10, y1, 10}}; }

struct VS : ::testing::Test {
  void SetUp() override {
    scene = new eScene;
    scene->setAsCurrent();
  }
  eGroup* layer(const char* name, eGroup* parent = nullptr) {
    auto* g = new eGroup;
    g->setName(name);
    (parent ? parent : scene.get())->attachChild(g, -1);
    return g;
  }
  eBoxZone* zone(const char* name, eGroup* parent = nullptr, float y0 = 0, float y1 = 20) {
    auto* z = new eBoxZone(box(y0, y1));
    z->setName(name);
    (parent ? parent : scene.get())->attachChild(z, -1);
    return z;
  }
  // "<message>:<target name>" of each action of the table.
  static std::vector<std::string> acts(eActionTable& t) {
    std::vector<std::string> out;
    for (eAction& a : t.actions)
      out.push_back(std::string(*a.message) + ":" + *static_cast<eNode*>(a.target.get())->getName());
    return out;
  }
  eNode* child(const char* name) { return scene->findNode(eString(name)); }

  eRef<eScene> scene;
  using V = std::vector<std::string>;
};

TEST_F(VS, SwitchSplitsIntoTwoHalvesWithOppositeActions) {
  layer("VS-a");
  layer("VS-b");
  zone("ZS:a");
  eBoxZone* sw = zone("SW:a;-b", nullptr, 0, 20);
  createVS(scene.get(), "singlePlayer");

  EXPECT_EQ(sw->getName(), "ESW:a;-b");
  auto* d = static_cast<eBoxZone*>(child("DSW:a;-b"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getParent(), scene.get());
  // c = 10, depth 100 each side of a gap of 10.
  EXPECT_FLOAT_EQ(sw->box.min.y, -95);
  EXPECT_FLOAT_EQ(sw->box.max.y, 5);
  EXPECT_FLOAT_EQ(d->box.min.y, 15);
  EXPECT_FLOAT_EQ(d->box.max.y, 115);
  EXPECT_EQ(d->box.min.x, 0);
  EXPECT_EQ(d->box.max.z, 10);
  EXPECT_EQ(sw->getColor(), 0x0000FFFFu);
  EXPECT_EQ(d->getColor(), 0x00FFFF00u);
  EXPECT_EQ(acts(sw->getEnterActions()), (V{"enable:VS-a", "disable:VS-b"}));
  EXPECT_EQ(acts(d->getEnterActions()), (V{"disable:VS-a", "enable:VS-b"}));
  EXPECT_TRUE(d->getLeaveActions().actions.isEmpty());
  EXPECT_EQ(scene->getVisMgr().nodes.length(), 2);
  EXPECT_FALSE(scene->getVisMgr().mode);
}

TEST_F(VS, MultiplayerLevelsShowAndHide) {
  layer("VS-a");
  eBoxZone* zs = zone("ZS:a");
  createVS(scene.get(), "mp_arena");
  EXPECT_EQ(acts(zs->getEnterActions()), (V{"show:VS-a"}));
  EXPECT_TRUE(scene->getVisMgr().mode);
}

TEST_F(VS, SwitchOnAGroupNamesTheZoneAndTheGroup) {
  layer("VS-a");
  zone("ZS:a");
  eGroup* xf = layer("SW:a");
  eBoxZone* z = zone("Zone", xf);
  createVS(scene.get(), "singlePlayer");
  EXPECT_EQ(z->getName(), "ESW:a");
  EXPECT_EQ(xf->getName(), "xform of SW:a");
  ASSERT_EQ(xf->numChildren(), 2);
  EXPECT_EQ(xf->getIthChild(1)->getName(), "DSW:a");
}

TEST_F(VS, StartZoneLists) {
  layer("VS-a");
  layer("VS-b");
  layer("VS-c");
  eBoxZone* all = zone("ZS:*");
  eBoxZone* some = zone("ZS:a; -b");  // blank after ";" is skipped
  createVS(scene.get(), "singlePlayer");
  EXPECT_EQ(acts(all->getEnterActions()), (V{"enable:VS-a", "enable:VS-b", "enable:VS-c"}));
  EXPECT_EQ(acts(some->getEnterActions()), (V{"enable:VS-a", "disable:VS-b", "disable:VS-c"}));
}

TEST_F(VS, ForwarderEnablesWhileInside) {
  layer("VS-a");
  zone("ZS:a");
  eBoxZone* mf = zone("MF:-a");
  createVS(scene.get(), "singlePlayer");
  EXPECT_EQ(acts(mf->getEnterActions()), (V{"enable:VS-a"}));
  EXPECT_EQ(acts(mf->getLeaveActions()), (V{"disable:VS-a"}));
}

TEST_F(VS, ActorLayerIsSwitchedThroughItsDummyGroup) {
  auto* a = new Actor;
  a->setName("VS-guard");
  scene->attachChild(a, -1);
  layer("VS-b");
  eBoxZone* zs = zone("ZS:guard");
  createVS(scene.get(), "singlePlayer");
  eGroup* dummy = a->getParent();
  ASSERT_NE(dummy, scene.get());
  EXPECT_EQ(dummy->getName(), "#vs_dummy_group of VS-guard");
  EXPECT_EQ(scene->indexOfChild(dummy), 0);
  EXPECT_EQ(acts(zs->getEnterActions()), (V{"enable:#vs_dummy_group of VS-guard", "disable:VS-b"}));
  EXPECT_EQ(scene->getVisMgr().nodes[0].get(), dummy);
}

TEST_F(VS, NoLayersOrNoStartZonesLeaveZonesAlone) {
  eBoxZone* sw = zone("SW:a");
  createVS(scene.get(), "singlePlayer");
  EXPECT_EQ(sw->getName(), "SW:a");
  layer("VS-a");
  createVS(scene.get(), "singlePlayer");
  EXPECT_EQ(sw->getName(), "SW:a");
  EXPECT_TRUE(sw->getEnterActions().actions.isEmpty());
}

TEST_F(VS, FatalErrors) {
  layer("VS-a");
  zone("ZS:a");
  auto missing = [&](const char* name) {
    zone(name);
    consoleToStderr();
    createVS(scene.get(), "singlePlayer");
  };
  EXPECT_EXIT(missing("SW:b"), testing::ExitedWithCode(1), "'b' not found \\[switch: SW:b\\]");
  // White space before ";" stays part of the name.
  EXPECT_EXIT(missing("SW:a ;"), testing::ExitedWithCode(1), "'a ' not found \\[switch: SW:a ;\\]");
  // An empty item is looked up like any other.
  EXPECT_EXIT(missing("SW:a;"), testing::ExitedWithCode(1), "'' not found \\[switch: SW:a;\\]");
}

TEST_F(VS, SwitchInsideTheLayerItSwitchesIsACircularDependency) {
  eGroup* a = layer("VS-a");
  zone("ZS:a");
  zone("MF:a", a);
  EXPECT_EXIT((consoleToStderr(), createVS(scene.get(), "singlePlayer")), testing::ExitedWithCode(1),
              "circularDep:\n\nstartPt: .*MF:a\nendPt: .*MF:a\n\nPlease detach this switch/startZone/forwarder "
              "from any layer\\.");
}

TEST_F(VS, TriggerAimedAtItsOwnAncestorIsALoop) {
  eGroup* g = layer("room");
  eBoxZone* z = zone("trap", g);
  eAction off(g, "disable", nullptr, 0, false);
  z->addEnterAction(off);
  EXPECT_EXIT((consoleToStderr(), createVS(scene.get(), "singlePlayer")), testing::ExitedWithCode(1),
              "LOOP: \\[eBoxZone\\].*has circular dep to.*1 loop\\(s\\) found\\. Remove circular dependency\\.");
  z->getEnterActions().actions.empty();  // the zone and its group hold each other
}

// A touch sensor is checked on its action table, the touch's; its other
// event tables are not.
TEST_F(VS, TouchSensorIsCheckedOnItsTouchTable) {
  for (eTouchSensor::EventTypeEnum e : {eTouchSensor::kUntouch, eTouchSensor::kSteppedOnto, eTouchSensor::kSteppedOut}) {
    eGroup* g = layer("room");
    auto* sensor = new eTouchSensor;
    g->attachChild(sensor, -1);
    sensor->getTable(e).actions.add(eAction(g, "disable", nullptr, 0, false));
    createVS(scene.get(), "singlePlayer");
    sensor->getTable(e).actions.empty();
    g->detach();
  }
  eGroup* g = layer("room");
  auto* sensor = new eTouchSensor;
  g->attachChild(sensor, -1);
  sensor->getTable(eTouchSensor::kTouch).actions.add(eAction(g, "disable", nullptr, 0, false));
  EXPECT_EXIT((consoleToStderr(), createVS(scene.get(), "singlePlayer")), testing::ExitedWithCode(1),
              "LOOP: \\[eTouchSensor\\].*1 loop\\(s\\) found\\.");
  sensor->getTable(eTouchSensor::kTouch).actions.empty();  // the sensor and its group hold each other
}

TEST(IsSomeParentOfChild, SelfAndAncestors) {
  eRef<eGroup> a(new eGroup);
  auto* b = new eGroup;
  a->attachChild(b, -1);
  EXPECT_TRUE(isSomeParentOfChild(a.get(), b));
  EXPECT_TRUE(isSomeParentOfChild(b, b));
  EXPECT_FALSE(isSomeParentOfChild(b, a.get()));
}

}  // namespace
