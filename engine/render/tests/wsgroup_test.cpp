// World-space batching: which meshes the level-load step regroups, the
// controllers of the global environment, the sort key, and the batched
// drawing with its buffers and limits.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/eEnvironment.h"
#include "engine/render/eGlobalLightCtrl.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eWSGroup.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

namespace {

using namespace sceneDrawKit;

// A material lit by vertex colours only (its state is not A3D), with maps
// over 4 x 4 bitmaps when asked (uploaded, so that they have identities).
eRef<eMaterial> unlit(int maps = 0, eMaterial::TranspMode mode = eMaterial::TM_OPAQUE) {
  eRef<eMaterial> m = new eMaterial;
  m->setMaterialState(new eMaterialState);
  m->getMaterialState()->setA3DEnabled(false);
  m->setTranspMode(mode);
  m->setTwoSided(true);
  for (int i = 0; i < maps; ++i) {
    eBitmap* b = new eBitmap(4, 4, eBitmap::RGBA8);
    std::memset(b->pixels, 0xFF, b->getImageSize());
    eTexture* t = new eTexture(b);
    t->upload();
    m->maps.add(t);
  }
  return m;
}

// A 20 x 20 coloured square across y = 100 around x = cx, in world space,
// without a broadphase box. Its display list waits for compileMeshes, after
// batching chose the vertex layout.
eTriMesh* square(const char* name, eGroup* parent, eMaterial* m, float cx = 0) {
  eTriMesh* mesh = new egeo::Plane(name, parent, m, 10, 10, true, 1, egeo::Y_AXIS);
  mesh->setALBox(nullptr);
  e3fXArray* p = mesh->getGeoSet()->getPointArray();
  for (int i = 0; i < p->count; ++i) p->data[i] = p->data[i] + ePoint3(cx, 100, 0);
  mesh->getGeoSet()->buildAB();
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  return mesh;
}

struct WSBatching : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_EQ(eWSGroup::_InstanceCount, 0);
    env = new eEnvironment("global_env");
    scene->attachChild(env, -1);
    level = new eGroup("level", env);
  }
  void TearDown() override {
    level = nullptr;
    env = nullptr;
    SceneTest::TearDown();
    eDrawContext_discardWS();
  }
  // createWSGroups with its console lines.
  std::string create() {
    testing::internal::CaptureStdout();
    createWSGroups(scene);
    return testing::internal::GetCapturedStdout();
  }
  static bool batched(eNode* n) { return n->getParent() && n->getParent()->getType() == &eWSGroup::_TypeInfo; }

  eEnvironment* env;
  eGroup* level;
};

TEST_F(WSBatching, WhichMeshesAreRegrouped) {
  eRef<eMaterial> plain = unlit();
  eRef<eMaterial> lit = new eMaterial;
  lit->setMaterialState(new eMaterialState);
  eRef<eMaterial> stateless = new eMaterial;
  env->setFog(new eFogEnv);  // the global environment may have fog

  square("opaque", level, plain);
  square("nearly opaque", level, plain)->setAlpha(0.995f);
  square("faded", level, plain)->setAlpha(0.99f);
  square("lit", level, lit);
  square("no state", level, stateless);
  eTriMesh* boxed = square("boxed", level, plain);
  new eALBox(boxed, {{0, 0, 0}, {1, 1, 1}});
  square("in the global env", env, plain);
  square("under a transform", new eTransform("xf", level), plain);
  eEnvironment* fogged = new eEnvironment("fogged");
  level->attachChild(fogged, -1);
  fogged->setFog(new eFogEnv);
  square("in a fogged env", fogged, plain);
  eEnvironment* torch = new eEnvironment("torch");
  level->attachChild(torch, -1);
  torch->lights.add(new eOmniLight);
  square("under an omni light", torch, plain);
  eEnvironment* sunny = new eEnvironment("sunny");
  level->attachChild(sunny, -1);
  sunny->lights.add(new eDirectionalLight);
  square("under a sun", sunny, plain);
  eGroup* see = new eGroup("seethrough", level);
  see->setAlpha(0.5f);
  square("in a translucent group", see, plain);

  EXPECT_EQ(create(), "INFO: building eWSGroup(s)...\ncreateWSGroups: _numWSGroups: 3, _numMeshesReattched: 4\n");
  const struct {
    const char* mesh;
    bool moved;
  } cases[] = {
      {"opaque", true},           {"nearly opaque", true},       {"faded", false},
      {"lit", false},             {"no state", false},           {"boxed", false},
      {"in the global env", true}, {"under a transform", false}, {"in a fogged env", false},
      {"under an omni light", false}, {"under a sun", true},     {"in a translucent group", false},
  };
  for (const auto& c : cases) {
    eNode* n = scene->findNode(eString(c.mesh));
    ASSERT_NE(n, nullptr) << c.mesh;
    EXPECT_EQ(batched(n), c.moved) << c.mesh;
    if (c.moved) {
      EXPECT_EQ(n->getParent()->getName(), "#ws");
      EXPECT_TRUE(static_cast<eTriMesh*>(n)->getGeoSet()->getFlags() & eGeoSet::kColorClipFix) << c.mesh;
    }
  }
  EXPECT_EQ(level->getIthChild(level->numChildren() - 1)->getType(), &eWSGroup::_TypeInfo) << "appended last";
  EXPECT_TRUE(level->getIthChild(level->numChildren() - 1)->hasFlags(eNode::kDrawPass1));
  EXPECT_EQ(create(), "") << "a second run does nothing";
  EXPECT_EQ(eWSGroup::_InstanceCount, 3);
}

TEST_F(WSBatching, PostBeginInstallsTheControllers) {
  // The shadow manager is found by its name, whatever its class.
  new eNode("$ShadowManager", env);
  square("mesh", level, unlit());
  // A group as if loaded: its mesh not yet in the colour-clip layout.
  eWSGroup* loaded = new eWSGroup;
  level->attachChild(loaded, -1);
  eTriMesh* old = square("loaded", loaded, unlit());
  eTransform* xf = new eTransform("xf", level);
  eWSGroup* hidden = new eWSGroup;
  xf->attachChild(hidden, -1);
  eTriMesh* under = square("under a transform", hidden, unlit());

  eWSGroup::postBegin();
  ASSERT_EQ(env->numChildren(), 4);
  eNode* blended = env->getIthChild(0);
  eNode* opaque = env->getIthChild(2);
  EXPECT_EQ(blended->getType(), &eWSGroupCtrl::_TypeInfo);
  EXPECT_EQ(opaque->getType(), &eWSGroupCtrl::_TypeInfo);
  EXPECT_EQ(env->getIthChild(3)->getName(), "$ShadowManager") << "opaque batches draw before the shadows";
  EXPECT_EQ(blended->getFlags() & 0x70800400, 0x20800000u);
  EXPECT_EQ(opaque->getFlags() & 0x70800400, 0x10800000u);
  EXPECT_EQ(opaque->vfCull(&dc), 0xC0u);
  EXPECT_TRUE(old->getGeoSet()->getFlags() & eGeoSet::kColorClipFix);
  EXPECT_FALSE(under->getGeoSet()->getFlags() & eGeoSet::kColorClipFix) << "transforms are not entered";
  eCloner cloner;
  EXPECT_EQ(loaded->clone(cloner), nullptr) << "groups are not copied";
}

TEST_F(WSBatching, PostBeginWithoutGroupsOrGlobalEnvironment) {
  eWSGroup::postBegin();
  EXPECT_EQ(env->numChildren(), 1) << "no groups: nothing";
  env->setName("other");
  eRef<eWSGroup> one = new eWSGroup;
  eWSGroup::postBegin();
  EXPECT_EQ(scene->getIthChild(0)->getType(), &eWSGroupCtrl::_TypeInfo) << "the scene stands in";
  EXPECT_EQ(scene->getIthChild(scene->numChildren() - 1)->getType(), &eWSGroupCtrl::_TypeInfo);
}

TEST(WSSortKey, Fields) {
  eRef<eMaterial> none = unlit(), one = unlit(1), two = unlit(2), water = unlit(), blend = unlit(0, eMaterial::TM_BLEND);
  water->physicProp().surfaceType = ePhysicProp::GIRAFFE_WATER;
  eRef<eMaterial> tested = unlit();
  tested->flags |= eMaterial::kAlphaTest;
  eRef<eMaterial> fresh = new eMaterial(new eBitmap(4, 4, eBitmap::RGBA8));  // never uploaded
  const auto key = [](eMaterial* m, bool clip = false) {
    eRef<eTriMesh> mesh = new eTriMesh;
    mesh->setMaterial(m);
    return wsSortKey(mesh, clip);
  };
  const auto id = [](eMaterial* m, int map) {
    eRef<eTriMesh> mesh = new eTriMesh;
    eRef<eMaterial> only = new eMaterial(m->getMap(map));
    mesh->setMaterial(only);
    return (wsSortKey(mesh, false) >> 4) & 0x1FFF;
  };
  EXPECT_EQ(key(none), 1u << 30);
  EXPECT_EQ(key(water), 0u) << "water surfaces first";
  EXPECT_EQ(key(none, true), 1u << 30 | 8) << "clipping";
  EXPECT_EQ(key(tested), 1u << 30 | 4);
  EXPECT_EQ(key(blend), 1u << 30 | 1);
  EXPECT_EQ(key(fresh), 1u << 30) << "a texture not uploaded has no identity";
  EXPECT_NE(id(one, 0), 0u);
  EXPECT_EQ(key(one), 1u << 30 | id(one, 0) << 4);
  EXPECT_EQ(key(two), 1u << 30 | id(two, 0) << 17 | id(two, 1) << 4);
  EXPECT_NE(id(two, 0), id(two, 1));
  EXPECT_EQ(key(two) >> 31, 0u);

  eRef<eTriMesh> a = new eTriMesh, b = new eTriMesh;
  eWSMeshInfo lo{std::min(a.get(), b.get()), 5}, hi{std::max(a.get(), b.get()), 5}, big{lo.mesh, 0x7FFFFFFF};
  EXPECT_LT(eWSMeshInfo_compare(&lo, &hi), 0) << "equal keys: by address";
  EXPECT_GT(eWSMeshInfo_compare(&hi, &lo), 0);
  EXPECT_EQ(eWSMeshInfo_compare(&lo, &lo), 0);
  EXPECT_LT(eWSMeshInfo_compare(&hi, &big), 0) << "keys first";
}

TEST_F(WSBatching, SortedRunsSendEachMaterialOnce) {
  eRef<eMaterial> x = unlit(1), y = unlit(1), twoMaps = unlit(2);
  square("x1", level, x, -40);
  square("y", level, y, 0);
  square("x2", level, x, 40);
  create();
  roomKit::compileMeshes(scene);
  eWSGroup::postBegin();
  draw();
  EXPECT_EQ(dc.numMaterialChanges, 2) << "x, x, y";
  EXPECT_EQ(dc.numTriangles, 6);
  EXPECT_EQ(wsBatches().numMeshes[0] + wsBatches().numMeshes[1] + wsBatches().numGroups, 0);
  {
    KeyOn direct('R');
    draw();
    EXPECT_EQ(dc.numMaterialChanges, 3) << "'R': the group draws in tree order";
    EXPECT_EQ(dc.numTriangles, 0) << "not counted by the batches";
  }
  // A run of one two-map material: map 0 for the whole run, then map 1.
  for (const char* n : {"x1", "y", "x2"}) scene->findNode(eString(n))->detach();
  square("a", scene->findNode(eString("#ws"))->getParent(), twoMaps, -20);
  square("b", scene->findNode(eString("#ws"))->getParent(), twoMaps, 20);
  eWSGroup* ws = static_cast<eWSGroup*>(scene->findNode(eString("#ws")));
  for (const char* n : {"a", "b"}) {
    eTriMesh* m = static_cast<eTriMesh*>(scene->findNode(eString(n)));
    ws->attachChild(m, -1);
    m->getGeoSet()->enableColorClipBugFix();
    m->compileDList();
  }
  draw();
  EXPECT_EQ(dc.numMaterialChanges, 2);
  EXPECT_EQ(dc.numTriangles, 8);
}

TEST_F(WSBatching, BlendedMeshesWaitForPassTwo) {
  square("glass", level, unlit(0, eMaterial::TM_BLEND));
  square("wall", level, unlit());
  create();
  roomKit::compileMeshes(scene);
  eWSGroup::postBegin();
  int waiting = -1;
  Probe* after = new Probe("after", env, eNode::kDrawPass1, nullptr);
  after->onDraw = [&waiting](eDrawContext*) { waiting = wsBatches().numMeshes[1]; };
  draw();
  EXPECT_EQ(waiting, 1) << "after pass 1's batches the blended mesh still waits";
  EXPECT_EQ(wsBatches().numMeshes[1], 0);
  EXPECT_EQ(dc.numTriangles, 4);
}

TEST_F(WSBatching, FramesWithoutControllersForgetTheirGroups) {
  square("mesh", level, unlit());
  create();
  for (int frame = 0; frame < eWSBatches::kMaxGroups + 2; ++frame) draw();
  EXPECT_EQ(wsBatches().numGroups, 0);
}

TEST(WSRecords, GroupsControllersAndGlobalLightControllers) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eWSGroup* ws = new eWSGroup;
  ws->setName("#ws");
  root->attachChild(ws, -1);
  eNode* blended = new eNode("glass", ws);
  blended->setDrawPassMask(eNode::kDrawPass2);
  root->attachChild(new eWSGroupCtrl, -1);
  eGlobalLightCtrl* glc = new eGlobalLightCtrl;
  root->attachChild(glc, -1);
  new eGroup("inside", glc);
  eRef<eGroup> back = static_cast<eGroup*>(loadFromMemory(saveToMemory(root, 149)));
  ASSERT_EQ(back->numChildren(), 3);
  const eWSGroup* group = static_cast<const eWSGroup*>(back->getIthChild(0));
  EXPECT_EQ(group->getType(), &eWSGroup::_TypeInfo);
  EXPECT_EQ(group->childPassBits, u32(eNode::kDrawPass2));
  EXPECT_TRUE(group->hasFlags(eNode::kDrawPass1)) << "a group is drawn in pass 1 whatever its children";
  EXPECT_EQ(back->getIthChild(1)->getType(), &eWSGroupCtrl::_TypeInfo);
  EXPECT_TRUE(back->getIthChild(1)->hasFlags(0x10800000));
  EXPECT_EQ(back->getIthChild(2)->getType(), &eGlobalLightCtrl::_TypeInfo);
  EXPECT_NE(static_cast<eGroup*>(back->getIthChild(2))->getChild("inside"), nullptr);
}

TEST(WSBatchingDeath, BufferOverruns) {
  eRef<eTriMesh> opaque = new eTriMesh, blended = new eTriMesh;
  opaque->setDrawPassMask(eNode::kDrawPass1);
  blended->setDrawPassMask(eNode::kDrawPass2);
  const struct {
    const char* message;
    void (*fill)(eTriMesh*, eTriMesh*);
  } cases[] = {
      {"WSGroup buffer overrun\\.",
       [](eTriMesh*, eTriMesh*) {
         eRef<eWSGroup> g = new eWSGroup;
         for (int i = 0; i <= eWSBatches::kMaxGroups; ++i) eDrawContext_scheduleWS(g);
       }},
      {"WS mesh buffer DP1 overrun\\.",
       [](eTriMesh* o, eTriMesh*) {
         for (int i = 0; i <= eWSBatches::kMaxMeshes; ++i) insertMesh(o, 0);
       }},
      {"WS mesh buffer DP2 overrun\\.",
       [](eTriMesh*, eTriMesh* b) {
         for (int i = 0; i <= eWSBatches::kMaxMeshes; ++i) insertMesh(b, 0);
       }},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.fill(opaque, blended);
        },
        testing::ExitedWithCode(1), c.message);
}

}  // namespace
