// External references: targets by path, the light rig, drawing per instance
// with one update per frame, the clean-up passes of loading, compile limits.
#include "engine/scene/content/eXRef.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/anim/eMultiCtrl.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "engine/scene/content/tests/levelKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/deathTest.h"
#include "sound/eSndEmiterShapes.h"

using namespace levelKit;
using sceneKit::childNames;

namespace {

// Logs, per draw, the world position of the instance being drawn.
class WorldProbe : public DrawProbe {
 public:
  E_CLASS(WorldProbe)
  WorldProbe() = default;
  WorldProbe(WorldProbe& source, eCloner& cloner) : DrawProbe(source, cloner) {}
  eObject* clone(eCloner& cloner) override { return new WorldProbe(*this, cloner); }
  void innerDraw(eDrawContext*) override {
    if (_currentWorldMatrix)
      log.push_back(*eString::printf("%g,%g", _currentWorldMatrix->e[12], _currentWorldMatrix->e[13]));
  }
};
E_REGISTER(WorldProbe, DrawProbe, 0x7E5C0202);

constexpr const char* kLamp = "build/actors/lamp.ar";

struct XRefs : LevelDraw {
  // A mesh of three points with the material, under parent.
  static eTriMesh* mesh(eGroup* parent, eMaterial* m) {
    eTriMesh* t = new eTriMesh("mesh", parent, m, {{0, 0, 0}, {1, 1, 1}});
    t->setGeoSet(geoKit::geoSet(geoKit::line(3), {0, 1, 2}));
    return t;
  }
  // A target of its own scene holding a skinned mesh of n bones.
  static eRef<eXRefTarget> skinned(int bones) {
    eCurrentSceneKeeper keep;
    eRef<eScene> s = new eScene;
    eTriMesh* m = mesh(s, nullptr);
    eRef<ePhyTriMesh> skin = new ePhyTriMesh(m);
    for (int i = 0; i < bones; ++i) skin->getBones().add({nullptr, eMatrix4(eCtorIDENTITY)});
    m->setModifier(skin);
    return new eXRefTarget("lamp", s);
  }
};

TEST_F(XRefs, OneTargetPerPathWithLetterCaseCounting) {
  writeObject("actors/lamp.ar", {"lamp"});
  eRef<eXRefProxy> a = eXRefManager::factoryXRefScene(kLamp);
  eRef<eXRefProxy> b = eXRefManager::factoryXRefScene(kLamp);
  eRef<eXRefProxy> c = eXRefManager::factoryXRefScene("BUILD/actors/lamp.ar");
  eXRefManager* mgr = eXRefManager::getXRefManager();
  ASSERT_EQ(mgr->getTargets().length(), 2);
  EXPECT_EQ(a->getTarget(), b->getTarget());
  EXPECT_NE(a->getTarget(), c->getTarget());
  EXPECT_EQ(a->getTarget()->getProxyCount(), 2);
  EXPECT_EQ(theFactory.entries().length(), 1) << "the file is read once";
  eScene* copy = c->getTarget()->getScene();
  EXPECT_NE(copy, a->getTarget()->getScene());
  EXPECT_EQ(copy->getName(), "$root of BUILD/actors/lamp.ar");
  EXPECT_EQ(childNames(copy), "lamp");
  EXPECT_EQ(eScene::current(), scene.get());
  EXPECT_EQ(mgr, eXRefManager::get());
  EXPECT_EQ(childNames(scene), "$XRefEnv");
  EXPECT_EQ(mgr->getParent()->getName(), "$XRefEnv");
  EXPECT_EQ(a->getSphBound().radius, 10.0f) << "the proxy's static bound is its scene's";
  a = nullptr;
  EXPECT_EQ(b->getTarget()->getProxyCount(), 1);
}

TEST_F(XRefs, TheLightRig) {
  eRef<eEnvironment> env = eXRefManager::createLightScope();
  EXPECT_EQ(env->getName(), "$XRefEnv");
  EXPECT_EQ(childNames(env), "worldspace light #1 worldspace light #2 fullbillboard");
  eBillboard* full = static_cast<eBillboard*>(env->getChild("fullbillboard"));
  EXPECT_EQ(full->getMode(), eBillboard::kFull);
  EXPECT_EQ(childNames(full), "eyespace light");
  struct Case {
    const char* name;
    ePoint3 direction;
    ePoint4 diffuse;
  } cases[] = {
      {"worldspace light #1", {1, 0, 0.3f}, {0.7f, 0.7f, 0.7f, 1}},
      {"worldspace light #2", {0, -1, 0.3f}, {0.2f, 0.2f, 0.5f, 1}},
      {"eyespace light", {0, -1, 0.2f}, {0.6f, 0.6f, 0.4f, 1}},
  };
  ASSERT_EQ(env->lights.length(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* l = static_cast<eDirectionalLight*>(env->lights[i].get());
    EXPECT_EQ(l->getName(), cases[i].name);
    EXPECT_EQ(l->direction, cases[i].direction);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ((&l->diffuse.x)[k], (&cases[i].diffuse.x)[k]) << cases[i].name;
      EXPECT_EQ((&l->ambient.x)[k], k == 3 ? 1.0f : 0.0f) << cases[i].name;
    }
  }
}

// Three places drawn per frame; the referenced scene advances once per frame,
// only when the level's time moved; registrations go after pass 2.
TEST_F(XRefs, DrawnPerInstanceAndUpdatedOncePerFrame) {
  {
    eCurrentSceneKeeper keep;
    eRef<eScene> lampScene = new eScene;
    WorldProbe* w = new WorldProbe;
    w->setName("lamp");
    lampScene->attachChild1(w);
    writeArchive(kLamp, lampScene);
  }
  writeObject("actors/idle.ar", {"idle"});
  // The places first: the manager's environment comes after them, so they
  // register before the targets draw.
  std::vector<eTransform*> places;
  for (const ePoint3& p : {ePoint3(0, 200, 0), ePoint3(50, 300, 0), ePoint3(-50, 400, 0)}) {
    places.push_back(new eTransform("place", scene));
    places.back()->setPos(p);
  }
  for (eTransform* t : places) t->attachChild1(eXRefManager::factoryXRefScene(kLamp));
  eXRefManager::factoryXRefScene("build/actors/idle.ar");  // no proxy left
  eXRefManager* mgr = eXRefManager::getXRefManager();
  eXRefTarget* lamp = mgr->getTargets()[0];
  eXRefTarget* idle = mgr->getTargets()[1];
  eXRefManager::compileMgr();
  beginScene(scene);
  EXPECT_EQ(takeLog(), "begin:lamp begin:idle");
  DrawProbe::updates = 0;

  struct Frame {
    bool advance;  // the level updates before the draw
    int updates;   // of the referenced scene, in total
  } frames[] = {{true, 1}, {false, 1}, {true, 2}};
  for (const Frame& f : frames) {
    if (f.advance) scene->update(1, 0);
    draw();
    EXPECT_EQ(takeLog(), "0,200 50,300 -50,400");
    EXPECT_EQ(DrawProbe::updates, f.updates);
    EXPECT_EQ(lamp->getInstanceCount(), 0) << "registrations go after pass 2";
  }
  EXPECT_EQ(idle->getIdleDrawCount(), 3) << "one per frame: its scene takes part in pass 1 only";
  EXPECT_EQ(lamp->getIdleDrawCount(), 0);
  EXPECT_EQ(_currentWorldMatrix, nullptr);

  mgr->restart(nullptr);
  EXPECT_EQ(lamp->getLastUpdateFrame(), -1);
  endScene(scene);
  EXPECT_EQ(takeLog(), "end:lamp end:idle");
}

TEST_F(XRefs, InstanceTablesHoldTwoMatricesPerProxy) {
  eRef<eXRefTarget> t = skinned(0);
  eRef<eXRefProxy> a = t->factoryProxy(), b = t->factoryProxy();
  t->compile();
  const eMatrix4 m(eCtorIDENTITY);
  for (int i = 0; i < 3; ++i) t->registerInstance(m, m);
  EXPECT_EQ(t->getInstanceCount(), 4) << "a third instance of two proxies is skipped";
  eRef<eXRefProxy> late = t->factoryProxy();  // after compile: the table grows for it
  t->registerInstance(m, m);
  EXPECT_EQ(t->getInstanceCount(), 6);
  late->setTarget(nullptr);  // a proxy leaves: the table goes
  EXPECT_EQ(t->getInstanceCount(), 0);
  for (int i = 0; i < 3; ++i) t->registerInstance(m, m);
  EXPECT_EQ(t->getInstanceCount(), 4);
  EXPECT_EQ(t->getProxyCount(), 2);

  eRef<eXRefProxy> none = new eXRefProxy;
  EXPECT_EQ(none->getSphBound().radius, -1.0f);
  std::ostringstream dump;
  none->dump(dump, 2);
  EXPECT_EQ(dump.str().substr(0, 31), "  & eXRefProxy, target: <broken");
}

TEST_F(XRefs, CompileFindsSingleMaterialsAndTheBillboard) {
  eRef<eXRefTarget> t = skinned(38);
  eRef<eMaterial> m = new eMaterial;
  mesh(t->getScene(), m);
  eBillboard* bb = new eBillboard("bb");
  t->getScene()->attachChild1(bb);
  testing::internal::CaptureStderr();
  t->compile();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t->getBoneCount(), 38);
  EXPECT_EQ(t->getSingleMaterial(0), m.get()) << "meshes without a material do not count";
  EXPECT_EQ(t->getSingleMaterial(1), nullptr);
  EXPECT_EQ(t->getBillboard(), bb);
  EXPECT_NE(static_cast<eTriMesh*>(t->getScene()->getIthChild(1))->getGeoSet()->getDList(), nullptr);
}

using XRefsDeathTest = XRefs;

TEST_F(XRefsDeathTest, TooManyBonesAndStrangeManagerNodesStop) {
  EXPECT_EXIT((consoleToStderr(), skinned(39)->compile()), testing::ExitedWithCode(1),
              "lamp: too many matrices for xref scene");
  new eGroup(eXRefManager::XREF_ENV_NAME, scene);
  EXPECT_EXIT((consoleToStderr(), eXRefManager::getXRefManager()), testing::ExitedWithCode(1),
              "eXRefManager::getXRefManager\\(\\): \\$/\\$XRefEnv: invalid node type");
  scene = new eScene;
  eEnvironment* env = eXRefManager::getXRefEnv();
  new eNode(eXRefManager::XREF_MANAGER_NAME, env);
  EXPECT_EXIT((consoleToStderr(), eXRefManager::getXRefManager()), testing::ExitedWithCode(1),
              "\\$XRefManager: invalid node type");
}

TEST_F(XRefs, ManagerBeginSharesTheGlobalFog) {
  eEnvironment* global = new eEnvironment("global_env");
  scene->attachChild1(global);
  eRef<eFogEnv> fog = new eFogEnv;
  global->setFog(fog);
  eXRefManager* mgr = eXRefManager::getXRefManager();
  mgr->begin();
  eEnvironment* env = eXRefManager::getXRefEnv();
  EXPECT_EQ(env->fog.get(), fog.get());
  EXPECT_TRUE(env->hasFog());
}

// The tree below, with the directional light aimed at t:
//   $ { a, env { x, omni, y }, g { t }, dir, b }
TEST_F(XRefs, LightingGoesAndEnvironmentsGiveUpTheirChildren) {
  new eNode("a", scene);
  eEnvironment* env = new eEnvironment("env");
  scene->attachChild1(env);
  new eNode("x", env);
  (new eOmniLight)->attachTo(env, -1);
  new eNode("y", env);
  eGroup* g = new eGroup("g", scene);
  eTransform* t = new eTransform("t", g);
  eDirectionalLight* dir = new eDirectionalLight("dir", scene);
  dir->target = t;
  new eNode("b", scene);
  testing::internal::CaptureStdout();
  removeLighting(scene, "lamp.ar");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(childNames(scene), "a x y b");
  EXPECT_EQ(out, "ta_killing $/env from lamp.ar\ndetaching $/g/t\ndetaching $/g\n");
}

TEST_F(XRefs, OnlyTheFirstTracksControllersStay) {
  using SRPs = eMultiCtrl<eCtrl<eSRP>>;
  using Floats = eMultiCtrl<eCtrl<float>>;
  eRef<eCtrl<eSRP>> first = new sceneKit::ValueCtrl<eSRP>(eSRP(eCtorIDENTITY));
  eRef<eCtrl<float>> firstVis = new sceneKit::ValueCtrl<float>(0.5f);
  auto srps = [&] {
    SRPs* m = new SRPs;
    m->addTrack(first);
    m->addTrack(new sceneKit::ValueCtrl<eSRP>(eSRP(eCtorIDENTITY)));
    return m;
  };
  eTransform* t = new eTransform("t", scene);
  t->setSRPCtrl(srps());
  Floats* vis = new Floats;
  vis->addTrack(firstVis);
  t->setVisCtrl(vis);
  scene->setSRPCtrl(srps());
  removeMultiCtrls(scene);
  EXPECT_EQ(t->getSRPCtrl(), first.get());
  EXPECT_EQ(t->getVisCtrl(), firstVis.get());
  EXPECT_TRUE(scene->getSRPCtrl()->instanceOf(&SRPs::_TypeInfo)) << "the scene root keeps its own";
}

TEST_F(XRefs, LoadingEmptiesALoneActorsScriptAndDropsEmitters) {
  auto store = [this](const char* file, bool second, bool emitter) {
    eCurrentSceneKeeper keep;
    eRef<eScene> s = new eScene;
    (new TestActor)->attachTo(s, -1);
    if (second) new DrawProbe("p", s);
    if (emitter) {
      eSndEmiterAmb* e = new eSndEmiterAmb;
      e->setName("amb");
      s->getIthChild(0)->setName("holder");
      static_cast<eGroup*>(s->getIthChild(0))->attachChild1(e);
    }
    writeArchive(file, s);
  };
  store("build/one.ar", false, false);
  store("build/two.ar", true, false);
  store("build/noisy.ar", true, true);
  auto actorOf = [](eScene* s) { return static_cast<TestActor*>(s->getIthChild(0)); };
  EXPECT_EQ(actorOf(loadXrefScene("build/one.ar"))->scriptName, "");
  EXPECT_EQ(actorOf(loadXrefScene("build/two.ar"))->scriptName, "actor.def");
  testing::internal::CaptureStdout();
  eRef<eScene> noisy = loadXrefScene("build/noisy.ar");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: eXRefManager::factory( build/noisy.ar ): sound emiter present,$/holder/amb\n");
  EXPECT_EQ(actorOf(noisy)->numChildren(), 0);
  EXPECT_EQ(actorOf(noisy)->getNoCollisionFlags() & 0xFF, eNode::kNoCollision) << "collision is off";
  EXPECT_TRUE(actorOf(noisy)->hasScript()) << "the upload pass ran";
}

TEST_F(XRefs, RecordsCountProxiesAndRefuseTargetsWithoutScenes) {
  eRef<eXRefTarget> t;
  {
    eCurrentSceneKeeper keep;
    eRef<eScene> s = new eScene;
    new DrawProbe("p", s);
    eSndEmiterAmb* e = new eSndEmiterAmb;
    e->setName("amb");
    s->attachChild1(e);
    t = new eXRefTarget("lamp", s);
  }
  eRef<eGroup> holder = new eGroup("holder", nullptr);
  holder->attachChild1(t->factoryProxy());
  holder->attachChild1(t->factoryProxy());
  testing::internal::CaptureStdout();
  eRef<eGroup> back(static_cast<eGroup*>(loadFromMemory(saveToMemory(holder), 139, 149)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: killing eSndEmiter: $/amb\n");
  eXRefTarget* read = static_cast<eXRefProxy*>(back->getIthChild(0))->getTarget();
  EXPECT_EQ(read->getProxyCount(), 2);
  EXPECT_EQ(read->getName(), "lamp");
  EXPECT_EQ(childNames(read->getScene()), "p");
  EXPECT_EQ(eScene::current(), scene.get()) << "reading the target's scene keeps the current one";

  eRef<eXRefTarget> empty = new eXRefTarget("nothing", nullptr);
  EXPECT_EXIT((consoleToStderr(), loadFromMemory(saveToMemory(empty), 139, 149)), testing::ExitedWithCode(1),
              "external reference \"nothing\" without a scene");
}

}  // namespace
