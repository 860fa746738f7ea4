#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/eApplication.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/tests/deathTest.h"
#include "foundation/tests/math_expect.h"
#include "game/base/diagnostics.h"
#include "game/world/eRecomputeVisMask.h"
#include "engine/render/eBitmap.h"
#include "game/hero/tests/heroKit.h"

namespace {

eQuat turn(const ePoint3& axis, int units) { return eQuat(eAxisAngle(axis, units, true)); }

// Lines of the text that start with prefix.
int linesStartingWith(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, prefix.size(), prefix) == 0) ++n;
    const size_t end = text.find('\n', at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return n;
}

struct Diagnostics : testing::Test {
  scriptKit::World world;
  scriptKit::ScriptBuilder b{"Debugged"};
  heroKit::Gadgets g{b};
  Actor* actor = nullptr;
  eTransform* bone = nullptr;

  Diagnostics() { world.scene->setAsCurrent(); }
  ~Diagnostics() override { esetKeyToggleCount('\\', 0); }
  void start(const ePoint3& at = {0, 0, 0}) {
    actor = world.actor(b.script, "debugged");
    actor->setPos(at);
    bone = new eTransform("BoneWatched", actor);
    new eTransform("Second", actor);
    actor->begin();
    actor->launch();
  }
  template <class G>
  G* gadget() {
    return static_cast<G*>(actor->gadgets[0].get());
  }
};

// ---- The visibility mask ----

// A set of the scene whose region is the slab lo <= x <= hi.
void addSlab(eScene* scene, float lo, float hi) {
  eVisSet* s = new (scene->visSets) eVisSet;
  ePlaneSet* planes = new (s->localizer.sets) ePlaneSet;
  planes->planes.add(ePlane({1, 0, 0}, -lo));
  planes->planes.add(ePlane({-1, 0, 0}, hi));
}

TEST_F(Diagnostics, VisibilityMaskFollowsTheFirstRegionHoldingTheActor) {
  addSlab(world.scene, 0, 100);
  addSlab(world.scene, 50, 150);
  g.declare("vis", &eRecomputeVisMask::_TypeInfo);
  start({500, 0, 0});
  auto* vis = gadget<eRecomputeVisMask>();
  const struct {
    float x;
    int set;
    u32 mask;
  } path[] = {
      {500, -1, 0xFFFFFFFF},  // outside every region: all bits
      {75, 0, 0x1},           // in both: the first in order
      {120, 1, 0x2},
      {75, 1, 0x2},           // still inside the second: kept
      {-20, -1, 0xFFFFFFFF},
  };
  for (const auto& k : path) {
    actor->setPos({k.x, 0, 0});
    world.frame();
    EXPECT_EQ(vis->currentSet, k.set) << k.x;
    for (int i = 0; i < actor->numChildren(); ++i) EXPECT_EQ(actor->getIthChild(i)->getVisMask(), k.mask) << k.x;
    EXPECT_EQ(actor->getVisMask(), 0xFFFFFFFFu);  // the actor's own mask stays
  }
  const struct {
    int index;
    u32 mask;
  } masks[] = {{-1, 0xFFFFFFFF}, {0, 1}, {31, 0x80000000}, {32, 0}, {40, 0}};
  for (const auto& k : masks) EXPECT_EQ(eRecomputeVisMask::maskOf(k.index), k.mask) << k.index;
}

// ---- The bug finder ----

TEST_F(Diagnostics, BugFinderReportsEveryChangeWithoutLimits) {
  g.declare("bf", &eBugFinder::_TypeInfo).set("xformName", "bonew");  // a prefix, any case
  testing::internal::CaptureStdout();
  start();
  gadget<eBugFinder>()->restart();
  EXPECT_EQ(gadget<eBugFinder>()->xform, bone);
  world.frame();  // nothing moved
  bone->setPos({1, 0, 0});
  world.frame();
  bone->setRot(turn({0, 0, 1}, 16384));
  world.frame();
  world.frame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("no srp "), std::string::npos);
  EXPECT_EQ(linesStartingWith(out, "[BF]: restart: P: (0, 0, 0), R: ((0, 0, 1), 0), S: 1"), 1) << out;
  EXPECT_EQ(linesStartingWith(out, "[BF]: frm #"), 2) << out;
  EXPECT_NE(out.find("[BF]: frm #0: P: (1, 0, 0), R: ((0, 0, 1), 90), S: 1\n"), std::string::npos) << out;
}

TEST_F(Diagnostics, BugFinderLimitsCountDistanceAndAngleOnly) {
  g.declare("bf", &eBugFinder::_TypeInfo).set("xformName", "Bone").set("posLimit", 10.0f).set("yawLimit", 10.0f);
  start();
  bone->setRot(turn({0, 0, 1}, 910));  // 5 degrees
  world.frame();
  const struct {
    const char* name;
    ePoint3 pos;
    eQuat rot;
    int reports;
  } moves[] = {
      {"5 units", {5, 0, 0}, turn({0, 0, 1}, 910), 0},
      {"the same angle about another axis", {5, 0, 0}, turn({1, 0, 0}, 910), 0},
      {"10 units more", {15, 0, 0}, turn({1, 0, 0}, 910), 1},
      {"a turn of 11 degrees more", {15, 0, 0}, turn({1, 0, 0}, 3000), 1},
  };
  for (const auto& k : moves) {
    bone->setPos(k.pos);
    bone->setRot(k.rot);
    testing::internal::CaptureStdout();
    world.frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesStartingWith(out, "[BF]: frm #"), k.reports) << k.name << "\n" << out;
    if (k.reports) {
      EXPECT_EQ(linesStartingWith(out, "         P: "), 2) << k.name;  // before and after
    }
  }
  // "check" reports at once.
  testing::internal::CaptureStdout();
  eMsg check{eString("check")};
  EXPECT_EQ(eBugFinder::handler(gadget<eBugFinder>(), &check), 1);
  EXPECT_EQ(linesStartingWith(testing::internal::GetCapturedStdout(), "[BF]: check."), 1);
}

TEST(BugFinderDeathTest, NoMatchingTransform) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        scriptKit::World world;
        scriptKit::ScriptBuilder b("Debugged");
        heroKit::Gadgets(b).declare("bf", &eBugFinder::_TypeInfo).set("xformName", "Nothing");
        world.running(b.script, "debugged");
      },
      testing::ExitedWithCode(1), "no xform.*actor: .*debugged");
}

// ---- The yaw plotter ----

TEST_F(Diagnostics, YawPlotterWrapsAcrossTheBackAndPlotsOnItsPage) {
  g.declare("yaw", &eYawPlotter::_TypeInfo).set("cout", true);
  const int units179 = static_cast<int>(179 * 65536.0f / 360);
  start();
  auto* yaw = gadget<eYawPlotter>();
  esetKeyToggleCount('\\', 2);  // the plotter's page (mode 2)
  const struct {
    float velScale;
    const char* label;
    float value;  // at 2 degrees per frame
  } cases[] = {{1, "velDegs + 80.f", 82}, {2, "velDegs * _velScale + 80.f", 84}};
  for (const auto& k : cases) {
    yaw->velScale = k.velScale;
    actor->setRot(turn({0, 0, 1}, units179));
    yaw->restart();
    actor->setRot(turn({0, 0, 1}, -units179));
    testing::internal::CaptureStdout();
    world.frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesStartingWith(out, "velDegs = "), 1) << out;
    EXPECT_STREQ(userWName, k.label);
    // Turning from +179 to -179 degrees is 2 degrees, not 358.
    EXPECT_NEAR(std::fabs(userWData - 80), k.value - 80, 0.05f) << out;
  }
  userWData = 0;
  esetKeyToggleCount('\\', 3);  // another page: nothing published
  world.frame();
  EXPECT_EQ(userWData, 0);
}

// ---- Materials ----

// A box mesh of a material with that surface and texture-map slots.
eTriMesh* meshOf(const char* name, eGroup* parent, u32 surface, int maps, bool collisionOnly = false) {
  eMaterial* m = new eMaterial;
  m->physicProp().surfaceType = surface;
  m->setNumMaps(maps);
  for (int i = 0; i < maps; ++i) m->maps[i] = new eTexture;
  auto* mesh = new egeo::Box(name, parent, m, eBox3({-5, -5, 0}, {5, 5, 10}));
  mesh->setCollisionOnly(collisionOnly);
  return mesh;
}

TEST(MtlConverter, CheckerboardOnTheNamedSurface) {
  const struct {
    const char* type;
    const char* marked;  // the mesh that gets the board
    bool warns;
  } cases[] = {{"", "walk", false}, {"NOPE", "walk", true}, {"ICE", "ice", false}};
  for (const auto& k : cases) {
    scriptKit::World world;
    world.scene->setAsCurrent();
    eTriMesh* walk = meshOf("walk", world.scene, ePhysicProp::EARWALK, 1, true);
    walk->setALBox(nullptr);
    eTriMesh* ice = meshOf("ice", world.scene, ePhysicProp::ICE, 1);
    eTriMesh* bare = meshOf("bare", world.scene, ePhysicProp::EARWALK, 0);
    eTexture* iceMap = ice->getMaterial()->getMap(0);
    scriptKit::ScriptBuilder b("Converter");
    heroKit::Gadgets(b).declare("cvt", &eMtlConverter::_TypeInfo).set("type", k.type);
    testing::internal::CaptureStdout();
    world.running(b.script, "converter");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("unknown surface 'NOPE': using EARWALK.") != std::string::npos, k.warns) << k.type;
    EXPECT_NE(out.find(std::string("converting material: ") + k.type), std::string::npos) << k.type;
    eTriMesh* marked = std::string(k.marked) == "walk" ? walk : ice;
    eTexture* board = marked->getMaterial()->getMap(0);
    ASSERT_TRUE(board && board->bitmap) << k.type;
    EXPECT_EQ(board->bitmap->width, 64);
    EXPECT_EQ(board->bitmap->format, eBitmap::RGBX8);
    EXPECT_FALSE(marked->hasFlags(eTriMesh::kCollisionOnly)) << k.type;
    EXPECT_NE(out.find("node: " + std::string(*marked->getFullName())), std::string::npos) << out;
    if (marked == walk) {
      EXPECT_FALSE(walk->hasFlags(eNode::kVisible));  // no broadphase box
      EXPECT_NE(out.find("my: 3 vs st: 3\n"), std::string::npos) << out;
      EXPECT_EQ(ice->getMaterial()->getMap(0), iceMap);
    } else {
      EXPECT_TRUE(ice->hasFlags(eNode::kVisible));
      EXPECT_NE(out.find("my: 1 vs st: 1\n"), std::string::npos) << out;
    }
    EXPECT_EQ(bare->getMaterial()->getNumMaps(), 0);  // no slot: left alone
  }
}

TEST(CollisionOnlyMeshes, LoseTheirTextureMaps) {
  eRef<eGroup> root = new eGroup;
  eTriMesh* hidden = meshOf("hidden", root, 0, 2, true);
  eTriMesh* shown = meshOf("shown", root, 0, 2);
  applyGrayMaterialToCollisionOnlyMeshes(root);
  EXPECT_EQ(hidden->getMaterial()->getNumMaps(), 0);
  EXPECT_EQ(shown->getMaterial()->getNumMaps(), 2);
}

}  // namespace
