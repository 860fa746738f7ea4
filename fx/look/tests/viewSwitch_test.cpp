// View switches: the child drawn per viewport, the switches built from
// prefixed meshes or from ghost clones, and a second run.
#include "fx/look/eViewSwitch.h"

#include <gtest/gtest.h>

#include "engine/render/eBitmap.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTransform.h"
#include "foundation/eFactory.h"
#include "fx/look/tests/lookKit.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

namespace {

using lookKit::childNames;

int countSwitches(eNode* root) {
  int n = 0;
  walkNodes(root, [&n](eNode* node) {
    n += node->instanceOf(&eViewSwitch::_TypeInfo);
    return eTraverseAction::kContinue;
  });
  return n;
}

struct ViewSwitches : testing::Test {
  void SetUp() override {
    scene->setAsCurrent();
    disc.writeImage("textures/ghost.ebt", 200, 200, 255);
  }
  void TearDown() override {
    theGame.setMPMode(false);
    eStaticSwitch::_childIndex = -1;
  }
  Actor* actor(const char* name) {
    Actor* a = new Actor;
    a->setName(name);
    scene->attachChild(a, -1);
    return a;
  }
  static eTriMesh* mesh(const char* name, eGroup* parent) {
    return roomKit::mesh(name, parent, roomKit::material(false), {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                         {255, 255, 255, 255});
  }
  eInstallViewSwitch* install(Actor* a) {
    eRef<eInstallViewSwitch> g = new eInstallViewSwitch;
    g->prefix1 = "in_";
    g->prefix2 = "out_";
    g->defaultGhostTextureName = kGhost;
    gadgets.push_back(g);
    g->begin(a, nullptr);
    return g;
  }
  static eViewSwitch* switchOf(eGroup* g) {
    eNode* first = g->getIthChild(0);
    return first && first->instanceOf(&eViewSwitch::_TypeInfo) ? static_cast<eViewSwitch*>(first) : nullptr;
  }
  static eGroup* part(eViewSwitch* s, int i) { return static_cast<eGroup*>(s->getIthChild(i)); }

  static constexpr const char* kGhost = "textures\\ghost.tga";
  lookKit::Disc disc;
  eRef<eScene> scene = new eScene;
  std::vector<eRef<eInstallViewSwitch>> gadgets;
};

TEST_F(ViewSwitches, PrefixedPairsSplitPerPlayerInMultiplayerOnly) {
  Actor* car = actor("car2");
  eTransform* body = new eTransform(eString("body"), car);
  mesh("in_seat", body);
  mesh("wheel", body);
  mesh("out_door", body);
  mesh("in_dash", body);
  install(car);
  eViewSwitch* sw = switchOf(body);
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->getName(), "eViewSwitch");
  EXPECT_EQ(sw->viewportIndex, 1) << "the name ends in 2";
  EXPECT_EQ(childNames(body), "eViewSwitch wheel");
  EXPECT_EQ(childNames(part(sw, 0)), "in_seat in_dash");
  EXPECT_EQ(childNames(part(sw, 1)), "out_door");
  EXPECT_EQ(part(sw, 0)->getName(), "g1");
  EXPECT_EQ(part(sw, 1)->getName(), "g2");
  struct Case {
    const char* name;
    bool mp;
    int viewport;
    int drawn;
  } cases[] = {
      {"player 2's own view", true, 1, 0}, {"player 1 sees the other side", true, 0, 1},
      {"one shared screen", true, -1, 1},  {"single player", false, 0, 0},
      {"single player, viewport 1", false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    theGame.setMPMode(c.mp);
    eStaticSwitch::_childIndex = c.viewport;
    EXPECT_EQ(sw->drawnChild(), c.drawn);
  }
}

TEST_F(ViewSwitches, OnlyOnePrefixLeavesG2Empty) {
  Actor* a = actor("car");
  mesh("in_seat", a);
  install(a);
  eViewSwitch* sw = switchOf(a);
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->viewportIndex, 0);
  EXPECT_EQ(childNames(part(sw, 0)), "in_seat");
  EXPECT_EQ(part(sw, 1)->numChildren(), 0);
}

TEST_F(ViewSwitches, WithoutPrefixesRenderableMeshesGetGhostClones) {
  Actor* a = actor("hero");
  eTransform* body = new eTransform(eString("body"), a);
  eTriMesh* skin = mesh("skin", body);
  mesh("+shadow_body", body);
  eTransform* feet = new eTransform(eString("feet"), a);
  mesh("+shadow_feet", feet);
  mesh("+smycz_shadow", feet);
  install(a);
  eViewSwitch* sw = switchOf(body);
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(childNames(body), "eViewSwitch +shadow_body") << "shadows draw in every viewport";
  EXPECT_EQ(childNames(part(sw, 0)), "skin");
  ASSERT_EQ(childNames(part(sw, 1)), "skin");
  eTriMesh* ghost = static_cast<eTriMesh*>(part(sw, 1)->getIthChild(0));
  EXPECT_NE(ghost, skin);
  EXPECT_EQ(part(sw, 0)->getIthChild(0), skin);
  EXPECT_EQ(ghost->getMaterial()->getTranspMode(), eMaterial::TM_BLEND);
  EXPECT_EQ(ghost->getMaterial()->getMap(0)->getTexImage()->width, 8) << "the ghost image";
  EXPECT_EQ(switchOf(feet), nullptr) << "shadows only";
  EXPECT_EQ(countSwitches(a), 1);
}

TEST_F(ViewSwitches, ASecondRunAddsNothing) {
  for (bool prefixed : {true, false}) {
    SCOPED_TRACE(prefixed ? "prefixed" : "ghosts");
    Actor* a = actor("hero");
    mesh(prefixed ? "in_seat" : "skin", a);
    install(a);
    install(a);
    EXPECT_EQ(countSwitches(a), 1);
    EXPECT_EQ(childNames(a), "eViewSwitch");
  }
}

}  // namespace
