// The sky manager: where begin puts the sky, the layer order and names, the
// preparation of its nodes, the shared depthless groups and the camera
// follow; the alternative projection's field of view and far plane.
#include "fx/look/eSkyManager.h"

#include <gtest/gtest.h>

#include "engine/render/eObserver.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "fx/look/eAlternativeProjection.h"
#include "fx/look/tests/lookKit.h"
#include "script/runtime/Actor.h"

namespace {

using lookKit::childNames;

eGroup* group(const char* name, eGroup* parent) { return new eGroup(eString(name), parent); }

// The application's observer is the given one for the scope.
struct ObserverOn {
  explicit ObserverOn(eObserver* o) : saved(observerLink()) {
    current = o;
    eObserverLink link = saved;
    link.applicationObserver = [] { return current; };
    setObserverLink(link);
  }
  ~ObserverOn() { setObserverLink(saved); }
  eObserverLink saved;
  static inline eObserver* current = nullptr;
};

struct Sky : testing::Test {
  void SetUp() override { scene->setAsCurrent(); }
  void TearDown() override {
    for (eRef<eSkyManager>& m : managers)
      if (m->actor) m->end(m->actor, nullptr);
  }
  // A sky actor under parent, begun with a manager of that far plane.
  eSkyManager* sky(Actor* a, float far, bool flush = false) {
    eRef<eSkyManager> m = new eSkyManager;
    m->altDepthFar = far;
    m->flushXRefManager = flush;
    m->inheritObserverPos = false;
    managers.push_back(m);
    m->begin(a, nullptr);
    return m;
  }
  Actor* actor(const char* name, eGroup* parent) {
    Actor* a = new Actor;
    a->setName(name);
    parent->attachChild(a, -1);
    return a;
  }
  eRef<eScene> scene = new eScene;
  std::vector<eRef<eSkyManager>> managers;
};

TEST_F(Sky, LayersSortDescendingAndHashGroupsTakeTheirFirstChildsName) {
  new eGroup(eString("ground"), scene);
  eGroup* parent = group("sky", scene);
  Actor* a = actor("skyActor", parent);
  group("2mid", a);
  eGroup* clouds = group("#clouds", a);
  group("cloudA", clouds);
  group("cloudB", clouds);
  group("3far", a);
  group("1near", a);
  eGroup* twins = group("twins", a);
  eGroup* first = group("same", twins);
  group("other", twins);
  eGroup* second = group("same", twins);
  sky(a, 5000);
  ASSERT_TRUE(scene->getIthChild(0)->instanceOf(&eDepthless::_TypeInfo)) << "the group goes first";
  eDepthless* depthless = static_cast<eDepthless*>(scene->getIthChild(0));
  EXPECT_EQ(depthless->altDepthFar, 5000.0f);
  EXPECT_EQ(a->getParent(), depthless);
  EXPECT_EQ(a->getName(), "1sky") << "masterLayer and the parent's name";
  EXPECT_EQ(childNames(a), "twins cloudA 3far 2mid 1near");
  EXPECT_EQ(childNames(clouds), "cloudB cloudA");
  ASSERT_EQ(childNames(twins), "same same other");
  EXPECT_EQ(twins->getIthChild(0), first) << "equal names keep their order";
  EXPECT_EQ(twins->getIthChild(1), second);
}

TEST_F(Sky, SkiesShareADepthlessGroupPerFarPlaneUnlessFlushed) {
  Actor* a = actor("a", scene);
  Actor* b = actor("b", scene);
  Actor* c = actor("c", scene);
  sky(a, 5000);
  sky(b, 5000);
  sky(c, 8000);
  EXPECT_EQ(a->getParent(), b->getParent());
  EXPECT_NE(a->getParent(), c->getParent());
  EXPECT_EQ(a->getName(), "a") << "a sky right under the scene keeps its name";
  EXPECT_EQ(childNames(a->getParent()), "b a") << "descending names";
  int groups = 0;
  for (int i = 0; i < scene->numChildren(); ++i) groups += scene->getIthChild(i)->instanceOf(&eDepthless::_TypeInfo);
  EXPECT_EQ(groups, 2);
  ASSERT_EQ(scene->getIthChild(0), c->getParent());
  sky(actor("f", scene), 5000);
  EXPECT_EQ(scene->getIthChild(0), c->getParent()) << "a shared group keeps its place";
  Actor* d = actor("d", scene);
  Actor* e = actor("e", scene);
  sky(d, 5000, true);
  sky(e, 5000, true);
  EXPECT_NE(d->getParent(), e->getParent());
  EXPECT_NE(d->getParent(), a->getParent());
  sky(a, 5000);
  EXPECT_EQ(childNames(a->getParent()), "f b a") << "a sky already under a depthless group stays";
}

TEST_F(Sky, WithoutAFarPlaneTheSkyGoesFirstUnlessAlreadyUnderTheScene) {
  new eGroup(eString("ground"), scene);
  Actor* a = actor("sky", group("holder", scene));
  sky(a, -1);
  EXPECT_EQ(scene->getIthChild(0), a);
  EXPECT_EQ(a->getName(), "sky");
  Actor* b = actor("second", scene);
  sky(b, -1);
  EXPECT_EQ(childNames(scene), "sky ground holder second") << "one right under the scene keeps its place";
}

int reloads = 0;

TEST_F(Sky, SetupGivesEveryGeometryUnboundedBoundsAManualPassAndItsOwnMaterial) {
  const eSkyLink saved = skyLink();
  setSkyLink({.reloadTextures = [](eNode*) { ++reloads; }});
  reloads = 0;
  Actor* a = actor("sky", scene);
  eRef<eMaterial> shared = roomKit::material(false, eMaterial::TM_BLEND);
  eTriMesh* dome = roomKit::mesh("dome", a, shared, {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, {1, 2, 3, 255});
  eTriMesh* sun = roomKit::mesh("sun", group("sun / sun", a), shared, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                {1, 2, 3, 255});
  ASSERT_TRUE(dome->hasFlags(eNode::kDrawPass2)) << "blended";
  sky(a, 5000);
  setSkyLink(saved);
  EXPECT_EQ(reloads, 2);
  EXPECT_TRUE(a->findNode(eString("niebo_warstwa01 / sun"))) << "the sun joins the layers";
  for (eTriMesh* m : {dome, sun}) {
    SCOPED_TRACE(*m->getName());
    EXPECT_TRUE(m->hasFlags(eNode::kDrawPass1));
    EXPECT_FALSE(m->hasFlags(eNode::kDrawPass2));
    EXPECT_TRUE(m->hasFlags(eNode::kManualDrawPass));
    EXPECT_TRUE(m->hasFlags(eNode::kBoxBoundStatic));
    EXPECT_EQ(m->getSphBound().radius, eSkyManager::kUnbounded);
    EXPECT_EQ(m->getBoxBound().max.z, eSkyManager::kUnbounded);
    EXPECT_TRUE(m->getGeoSet()->getFlags() & 0x8000);
    EXPECT_NE(m->getMaterial(), shared.get()) << "a copy of its own";
    EXPECT_EQ(m->getMaterial()->getTranspMode(), eMaterial::TM_BLEND);
  }
  EXPECT_NE(dome->getMaterial(), sun->getMaterial());
}

TEST_F(Sky, AParentTransformThatIsNoIdentityWarns) {
  eTransform* moved = new eTransform(eString("moved"), scene);
  moved->setPos({0, 0, 50});
  scene->update(1, 1);
  Actor* a = actor("sky", moved);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  sky(a, -1);
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Parent transform is not identity."), std::string::npos) << out;
  EXPECT_NE(out.find("parentXform->getSRP() = "), std::string::npos) << out;
}

TEST_F(Sky, TheSkyFollowsTheCameraAfterEveryUpdate) {
  eRef<eObserver> camera = new eObserver;
  ObserverOn on(camera);
  camera->setPos({100, 200, 300});
  camera->dir = ePoint3(0, 0.6f, -0.8f);  // steeply down
  struct Case {
    const char* name;
    bool allowZ;
    float offset;
    ePoint3 at;
  } cases[] = {
      {"at the camera", true, 0, {100, 200, 300}},
      {"pushed along the view", true, 10, {100, 206, 292}},
      {"horizontally only, at its own height", false, 10, {100, 210, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Actor* a = actor("sky", scene);
    a->setPos({0, 0, -7});
    eRef<eSkyManager> m = new eSkyManager;
    managers.push_back(m);
    m->allowZMovement = c.allowZ;
    m->offset = c.offset;
    m->begin(a, nullptr);
    ASSERT_TRUE(m->registered);
    EXPECT_FALSE(a->hasFlags(eNode::kUpdated)) << "its group no longer updates it";
    scene->update(1, 1);
    EXPECT_NEAR(a->getWorldSRP().position.x, c.at.x, 1e-4f);
    EXPECT_NEAR(a->getWorldSRP().position.y, c.at.y, 1e-4f);
    EXPECT_NEAR(a->getWorldSRP().position.z, c.at.z, 1e-4f);
    m->end(a, nullptr);
    EXPECT_FALSE(m->registered);
    EXPECT_EQ(scene->postUpdates.length(), 0);
    a->detach();
  }
}

// ---- The alternative projection ----

struct Projection : sceneDrawKit::SceneTest {};

TEST_F(Projection, ChildrenDrawWithTheGroupsFovAndFarThenTheObserversComeBack) {
  scene->setAsCurrent();
  struct Case {
    const char* name;
    float fov, far;
    float seenFov, seenFar;
  } cases[] = {{"its own", 40, 5000, 40, 5000}, {"fov 0 keeps the observer's", 0, 8000, 75, 8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eAlternativeProjection* g = new eAlternativeProjection;
    g->setFlags(eNode::kNoVFC, true);
    g->setAltFovYDegs(c.fov);
    g->setAltDepthFar(c.far);
    scene->attachChild(g, -1);
    float fov = 0, far = 0, near = 0;
    auto* probe = new sceneDrawKit::Probe("probe", g, eNode::kDrawPass1, nullptr);
    probe->onDraw = [&](eDrawContext* dc) {
      fov = dc->observer->fov, far = dc->observer->rangeFar, near = dc->observer->rangeNear;
    };
    obs->applyProjection();
    const std::vector<float> before(_ProjectionMatrix.e, _ProjectionMatrix.e + 16);
    draw();
    EXPECT_EQ(fov, c.seenFov);
    EXPECT_EQ(far, c.seenFar);
    EXPECT_EQ(near, 32.0f) << "the near plane stays";
    EXPECT_EQ(obs->fov, 75.0f);
    EXPECT_EQ(obs->rangeFar, 220000.0f);
    EXPECT_EQ(std::vector<float>(_ProjectionMatrix.e, _ProjectionMatrix.e + 16), before);
    g->detach();
  }
}

TEST_F(Projection, TheDepthlessGroupRestoresTheDepthFunction) {
  scene->setAsCurrent();
  eDepthless* g = new eDepthless;
  g->setFlags(eNode::kNoVFC, true);
  scene->attachChild(g, -1);
  u32 seen = 0;
  auto* probe = new sceneDrawKit::Probe("probe", g, eNode::kDrawPass1, nullptr);
  probe->onDraw = [&](eDrawContext*) {
    seen = gleGetSetDepthFunc(GX_ALWAYS);
  };
  const u32 before = gleGetSetDepthFunc(GX_LEQUAL);
  gleGetSetDepthFunc(before);
  draw();
  EXPECT_EQ(seen, static_cast<u32>(GX_ALWAYS));
  const u32 after = gleGetSetDepthFunc(before);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(dc.depthWrite) << "depth writes back on";
}

}  // namespace
