// Shadow casters and the shadow manager: the three sources of a volume, the
// scene reordering of configure, and the pass drawn through the manager.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/render/eEnvironment.h"
#include "foundation/tests/deathTest.h"
#include "fx/shadows/eShadowManager.h"
#include "fx/shadows/tests/shadowPassKit.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"
#include "testsupport/referencePicture.h"

namespace {

using shadowPassKit::shadowed;

int send(eObject* to, const char* name) {
  eRef<eMsg> msg(new eMsg(name));
  return to->vhandler(msg);
}

// A named node drawn in pass 1 (an opaque child) or not.
eNode* node(const char* name, eGroup* parent, bool pass1) {
  eNode* n = new eNode(name, parent);
  n->setFlags(eNode::kDrawPass1, pass1);
  return n;
}

std::string names(eGroup* g) {
  std::string s;
  for (int i = 0; i < g->numChildren(); ++i) s += (i ? " " : "") + std::string(*g->getIthChild(i)->getName());
  return s;
}

struct Casters : shadowPassKit::FloorScene {
  void TearDown() override {
    for (eRef<eShadowCaster>& c : made)
      if (c->actor) c->end(c->actor, nullptr);
    made.clear();
    if (eShadowManager* m = eShadowManager::_Current; m && !m->getParent()) m->unRef();
    eShadowManager::_NoSV = false;
    FloorScene::TearDown();
  }
  Actor* actor(const char* name, eGroup* parent, const ePoint3& at = {0, 0, 0}) {
    Actor* a = new Actor;
    a->setName(name);
    parent->attachChild(a, -1);
    a->setPos(at);
    a->setWorldSRP(a->getLocalSRP());
    return a;
  }
  eShadowCaster* cast(Actor* a, const char* mesh = "", bool hide = false) {
    eRef<eShadowCaster> c = new eShadowCaster;
    c->mesh = mesh;
    c->hideMesh = hide;
    made.push_back(c);
    testing::internal::CaptureStdout();
    c->begin(a, nullptr);
    testing::internal::GetCapturedStdout();
    return c;
  }
  std::vector<eRef<eShadowCaster>> made;
};

TEST_F(Casters, ADiscUnderTheActorByDefault) {
  struct Case {
    int verts;
    float radius;
    int made;  // ring points, 0 for no disc
  } cases[] = {{12, 32.0f, 12}, {2, 32.0f, 3}, {12, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verts);
    Actor* a = actor("a", scene);
    eRef<eShadowCaster> caster = new eShadowCaster;
    caster->numSimpleVerts = c.verts;
    caster->simpleRadius = c.radius;
    made.push_back(caster);
    caster->begin(a, nullptr);
    auto* disc = static_cast<eTriMesh*>(a->getChild("$simpleShadow"));
    if (!c.made) {
      EXPECT_EQ(disc, nullptr);
      EXPECT_EQ(caster->volume, nullptr);
      EXPECT_TRUE(!eShadowManager::_Current || eShadowManager::_Current->casters.length() == 0) << "not registered";
      continue;
    }
    ASSERT_NE(disc, nullptr);
    EXPECT_FALSE(disc->hasFlags(eNode::kVisible));
    EXPECT_TRUE(disc->getGeoSet()->getFlags() & 0x4000);
    EXPECT_EQ(disc->getGeoSet()->getNumVerts(), c.made);
    EXPECT_EQ(disc->getGeoSet()->computeNumTris(), c.made - 2);
    for (int i = 0; i < c.made; ++i) {
      const ePoint3 p = disc->getGeoSet()->getPointArray()->data[i];
      EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 32.0f, 1e-4f);
      EXPECT_EQ(p.z, 32.0f);
    }
    EXPECT_EQ(caster->volume->sourceMesh, disc);
    ASSERT_NE(eShadowManager::_Current, nullptr);
    EXPECT_EQ(eShadowManager::_Current->casters[eShadowManager::_Current->casters.length() - 1].get(), caster.get());
    caster->end(a, nullptr);
    EXPECT_EQ(a->getChild("$simpleShadow"), nullptr) << "the disc goes with the caster";
    EXPECT_EQ(eShadowManager::_Current->casters.length(), 0);
  }
}

TEST_F(Casters, AMeshIsCopiedOrHidden) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    Actor* a = actor("a", scene);
    eTriMesh* body = roomKit::mesh("body", a, roomKit::material(false), roomKit::boxFaces({{0, 0, 0}, {20, 20, 20}}),
                                   {255, 255, 255, 255});
    node("after", a, true);
    eShadowCaster* c = cast(a, "body", hide);
    ASSERT_NE(c->volume, nullptr);
    EXPECT_EQ(names(a), hide ? "body after" : "body #shadow caster after");
    eTriMesh* source = c->volume->sourceMesh;
    EXPECT_EQ(source == body, hide);
    EXPECT_FALSE(source->hasFlags(eNode::kVisible));
    EXPECT_EQ(body->hasFlags(eNode::kVisible), !hide);
    EXPECT_EQ(source->getGeoSet()->getNumVerts(), 8) << "welded";
    c->end(a, nullptr);
    EXPECT_EQ(names(a), "body after") << "the copy leaves, a hidden mesh stays";
    a->detach();
  }
}

// A model caster takes a volume on the actor's model cache whatever the size
// of the shadow mesh, and without a model set still no disc.
TEST_F(Casters, AModelCasterTakesAModelVolumeOfAnySize) {
  // 600 separate triangles: 600 + 2 x 1800 + 2 welded, beyond what a mesh volume takes.
  std::vector<ePoint3> points;
  std::vector<u16> separate;
  for (int t = 0; t < 600; ++t) {
    for (int k = 0; k < 3; ++k) points.push_back(ePoint3(float(t * 10 + k * 3), float(k * 3), 0));
    separate.insert(separate.end(), {u16(3 * t), u16(3 * t + 1), u16(3 * t + 2)});
  }
  eRef<ePivot> tree = new ePivot("root", nullptr);
  eTriMesh* shadow = new eTriMesh;
  shadow->setName("Zub-shadow");
  shadow->setGeoSet(geoKit::geoSet(points, separate));
  tree->attachChild(shadow, -1);
  eRef<eModel> big = new eModel;
  big->build("big", nullptr, tree);
  ASSERT_EQ(big->shadowMesh, 0);
  eModelSet* set = new eModelSet;
  set->name = "big";
  set->models.add(big);
  theModelMgr.sets.add(set);
  for (const char* list : {"big", "none"}) {
    SCOPED_TRACE(list);
    scriptKit::ScriptBuilder b("Caster");
    b.misc("models")->setStringValue(b.text(list));
    Actor* a = actor("a", scene);
    a->script = b.script;
    eShadowCaster* c = cast(a, "model");
    ASSERT_NE(c->volume, nullptr);
    EXPECT_EQ(c->volume->sourceMesh, nullptr) << "model mode";
    EXPECT_EQ(a->getChild("$simpleShadow"), nullptr) << "no disc";
    c->end(a, nullptr);
    a->detach();
  }
  EXPECT_TRUE(big->shadowVolumeData) << "the edge table is kept in the model";
  theModelMgr.purge();
}

TEST_F(Casters, ScriptsSwitchACasterOffAndOn) {
  eShadowCaster* c = cast(actor("a", scene));
  EXPECT_EQ(send(c, "disableShadowCaster"), 1);
  EXPECT_FALSE(c->enabled);
  EXPECT_EQ(send(c, "enableShadowCaster"), 1);
  EXPECT_TRUE(c->enabled);
  send(c, "disableShadowCaster");
  c->lightPosition = {1, 2, 3};
  c->restart();
  EXPECT_TRUE(c->enabled);
  EXPECT_EQ(c->lightPosition, ePoint3(0, 0, 160000));
  EXPECT_EQ(send(c, "other"), -1);
}

TEST_F(Casters, ConfigureSplitsGroupsThatHoldCastersAndOpaqueNodes) {
  eEnvironment* env = new eEnvironment("global_env");
  scene->attachChild(env, -1);
  node("sky", env, true);
  eEnvironment* room = new eEnvironment("VS-room");
  env->attachChild(room, -1);
  room->setFog(new eFogEnv);
  Actor* a = actor("a", room);
  node("rock", room, true);
  Actor* b = actor("b", room);
  node("glass", room, false);
  node("wall", env, true);
  node("flare", env, false);
  cast(a);
  cast(b);
  eShadowManager::postBegin();
  EXPECT_EQ(names(env), "sky VS-room wall $ShadowManager VS-room flare");
  auto* split = static_cast<eGroup*>(env->getIthChild(1));
  EXPECT_EQ(split->getType(), &eEnvironment::_TypeInfo);
  EXPECT_TRUE(static_cast<eEnvironment*>(split)->hasFog()) << "an UntitledEnvironment sharing the fog";
  EXPECT_EQ(static_cast<eEnvironment*>(split)->fog, room->fog);
  EXPECT_EQ(names(split), "rock");
  EXPECT_EQ(env->getIthChild(4), room);
  EXPECT_EQ(names(room), "a b glass");
  for (eRef<eShadowCaster>& c : made) EXPECT_EQ(c->visibilityNode, room);
  EXPECT_TRUE(made[0]->configured);
  ASSERT_NE(eShadowManager::_Current->opening, nullptr);
  EXPECT_EQ(eShadowManager::_Current->opening->getName(), "bgnShadowPass");
}

TEST_F(Casters, CastersUnderTheEnvironmentOnlyGainTheManager) {
  node("sky", scene, true);
  node("rock", scene, true);
  Actor* a = actor("a", scene);
  Actor* b = actor("b", scene);
  node("flare", scene, false);
  const std::string before = names(scene);
  cast(b);
  cast(a);
  eShadowManager::postBegin();
  EXPECT_EQ(names(scene), "floor sky rock $ShadowManager a b flare") << before;
  EXPECT_EQ(made[0]->visibilityNode, scene.get()) << "no VS- group: the topmost ancestor";
}

TEST_F(Casters, ConfigureStopsOnCastersItCannotSeparate) {
  struct Case {
    const char* name;
    std::function<void(Casters&)> build;
    const char* message;
  } cases[] = {
      {"outside the scene",
       [](Casters& t) {
         eGroup* elsewhere = new eGroup("elsewhere", nullptr);
         elsewhere->mkRef();
         t.cast(t.actor("lost", elsewhere));
       },
       "\\$ShadowManager: shadow caster <.*lost> located outside hierarchy <.*>."},
      {"under another actor beside an opaque node",
       [](Casters& t) {
         Actor* owner = t.actor("owner", t.scene);
         node("stone", owner, true);
         t.cast(t.actor("rider", owner));
       },
       "self shadowing problem. actor: .*rider \\(node: .*owner Actor\\)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.build(*this);
          eShadowManager::postBegin();
        },
        testing::ExitedWithCode(1), c.message);
  }
}

// The manager's pass over the floor: an actor with a box, its disc shadow
// straight below (the light stands high above every caster).
struct ManagedPass : Casters {
  Actor* boxActor() {
    Actor* a = actor("box", scene, {0, 340, 60});
    roomKit::mesh("body", a, roomKit::material(false), roomKit::boxFaces({{-20, -20, 0}, {20, 20, 40}}),
                  {60, 90, 200, 255});
    return a;
  }
};

TEST_F(ManagedPass, ADiscShadowUnderTheActor) {
  Actor* a = boxActor();
  eShadowCaster* c = cast(a);
  c->end(a, nullptr);
  c->simpleRadius = 40;
  c->begin(a, nullptr);
  eShadowManager::postBegin();
  frame();
  const gxtest::Rgba lit = at({-150, 340, 0});
  const gxtest::Rgba under = at({30, 340, 0});  // beside the box's foot, inside the disc's shadow
  EXPECT_EQ(under.r, shadowed(lit.r));
  EXPECT_EQ(under.a, 128);
  EXPECT_EQ(at({0, 320, 0}).a, 128);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/shadows/tests/pictures/disc_shadow.png"));
}

TEST_F(ManagedPass, WithoutShadowVolumesTheFrameIsThatOfNoCasters) {
  boxActor();
  frame();
  const std::vector<gxtest::Rgba> none = picture();
  eRef<eMsg> option(new eRefMsg("parseOption", new eString2(eString("-nosv"))));
  EXPECT_EQ(eShadowManager::handler(nullptr, option), 1);
  EXPECT_TRUE(eShadowManager::_NoSV);
  scene->getChild("box")->setName("other");
  cast(boxActor());
  eShadowManager::postBegin();
  dc.material = nullptr;
  frame();
  EXPECT_EQ(shadowPassKit::colourDifferences(none, picture()), 0);
}

TEST_F(ManagedPass, CastersDrawUnlessHiddenDisabledOrTooNear) {
  eShadowCaster* c = cast(boxActor());
  eShadowManager::postBegin();
  frame();  // a frame sets up the observer's planes and the view
  struct Case {
    const char* name;
    std::function<void()> set;
    bool drawn;
  } cases[] = {
      {"enabled", [] {}, true},
      {"disabled", [c] { send(c, "disableShadowCaster"); }, false},
      {"actor hidden", [c] { c->actor->setFlags(eNode::kVisible, false); }, false},
      {"camera within twice the radius", [this] { obs->setPos({0, 370, 100}); }, false},
      {"begun after configure: no visibility node", [c] { c->visibilityNode = nullptr; }, true},
      {"visibility node disabled", [this, c] { c->visibilityNode = scene; scene->setFlags(eNode::kEnabled, false); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    send(c, "enableShadowCaster");
    c->actor->setFlags(eNode::kVisible, true);
    scene->setFlags(eNode::kEnabled, true);
    c->visibilityNode = scene;
    obs->setPos({0, 0, 150});
    obs->setWorldSRP(obs->getLocalSRP());
    k.set();
    obs->setWorldSRP(obs->getLocalSRP());
    eSimpleShadow::_ShadowCount = 0;
    dc.observer = obs;  // as inside the frame
    c->draw(&dc);
    dc.observer = nullptr;
    EXPECT_EQ(eSimpleShadow::_ShadowCount, k.drawn ? 1 : 0);
  }
  eSimpleShadow::_ShadowCount = 0;
}

}  // namespace
