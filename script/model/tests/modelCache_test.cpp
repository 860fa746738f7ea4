#include <gtest/gtest.h>

#include "engine/anim/eLeafCtrl.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/render/tests/renderKit.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/tests/sceneKit.h"
#include "script/model/tests/modelKit.h"

using namespace modelKit;

namespace {

// An SRP controller that counts its evaluations and moves along +x by `step`.
class CountingCtrl : public eCtrl<eSRP> {
 public:
  explicit CountingCtrl(float step = 0) : step(step) {}
  eSRP getValue(float) override { return value(); }
  eSRP getValue(eAnimate*) override { return value(); }
  eSRP value() {
    ++calls;
    return {{0, 0, 0, 1}, {step, 0, 0}, 1};
  }
  float step;
  int calls = 0;
};

// An operation that logs its name and scales the matrix's x translation.
struct LogOp : eXformOp {
  LogOp(std::string name, std::string* log) : name(std::move(name)), log(log) {}
  void apply(eMatrix4& m) override {
    *log += name;
    m[12] += 1;
    applyNext(m);
  }
  std::string name;
  std::string* log;
};

// Three models "a", "b", "c" of one set; "a" has meshes for every case of
// the bits and opacities, and an arm with a counting controller.
struct Cache : renderKit::RenderTest {
  eRef<CountingCtrl> armCtrl = new CountingCtrl(7);
  eRef<eModel> a, b, c;
  eRef<Script> script = modelsScript("Guard", "a b c");
  eRef<Actor> actor = new Actor;
  eRef<eModelCache> cache;

  void SetUp() override {
    RenderTest::SetUp();
    installScriptModelLinks();
    eRef<ePivot> r = root();
    eTransform* arm = xform("arm", r);
    arm->setSRPCtrl(armCtrl);
    mesh("body", r);
    mesh("guard_low / body", r);
    mesh("half", r)->setAlpha(0.5f);
    mesh("gone", r)->setAlpha(0.0f);
    mesh("glove", arm);
    mesh("buckle", xform("+hook", r));
    a = model("a", r);
    for (eRef<eModel>* m : {&b, &c}) {
      eRef<ePivot> t = root();
      mesh("body", xform("+hook", t));
      *m = model(m == &b ? "b" : "c", t);
    }
    set("a b c", {a, b, c});
    theModelMgr.compile();
    actor->script = script;
    cache = new eModelCache;
    cache->link(a, actor, 4);
    actor->setModelCache(cache);
  }
  void TearDown() override {
    actor->setModelCache(nullptr);
    theModelMgr.purge();
    RenderTest::TearDown();
  }
  // Meshes drawn (12 triangles each) in one pass of a new frame.
  int drawn(bool opaque = true) {
    ++dc.frameCount;
    dc.numTriangles = 0;
    dc.drawPassMask = opaque ? 0x10000000 : 0x20000000;
    cache->innerDraw(&dc);
    return dc.numTriangles / 12;
  }
};

TEST_F(Cache, LodBitsAndOpacityChooseTheMeshes) {
  // body, half (0.5), glove, buckle; not the low mesh, not "gone".
  EXPECT_EQ(drawn(), 4);
  EXPECT_EQ(cache->getLodedVisBits(), 0x4001);
  cache->setHighQualityLodBit(false);
  EXPECT_EQ(drawn(), 5);  // the low mesh too: its bits meet 0x2000
  cache->visBits = 0;
  EXPECT_EQ(drawn(), 1);  // only the low mesh
  EXPECT_EQ(drawn(false), 0);  // nothing transparent
}

// A mesh draws as many passes as a scene mesh of its material would: one per
// texture map, none for a material without maps (the boxes have texture
// coordinates), one without a material.
TEST_F(Cache, MeshesDrawOnePassPerMapAsSceneMeshesDo) {
  for (int maps : {0, 1, 2}) {
    eRef<eMaterial> m = new eMaterial;
    for (int k = 0; k < maps; ++k) m->maps.add(new eTexture(sceneKit::namedBitmap("a.tga", 4)));
    eRef<eTriMesh> probe = mesh("probe", nullptr, m);
    EXPECT_EQ(probe->getNumPasses(), maps);
    for (int i = 0; i < a->numOpaqueMeshes; ++i) a->meshes[i].material = m;
    EXPECT_EQ(drawn(), 4 * maps) << maps << " maps";
  }
}

TEST_F(Cache, RebuildsOncePerStampAndOnlyVisibleTransforms) {
  drawn();
  EXPECT_EQ(armCtrl->calls, 1);
  dc.drawPassMask = 0x20000000;
  cache->innerDraw(&dc);  // the second pass of the same frame
  EXPECT_EQ(armCtrl->calls, 1);
  eStaticSwitch::_childIndex = 1;
  cache->innerDraw(&dc);  // another static-switch child
  eStaticSwitch::_childIndex = -1;
  EXPECT_EQ(armCtrl->calls, 2);
  drawn();
  EXPECT_EQ(armCtrl->calls, 3);
  EXPECT_EQ(cache->matrices[1][12], 7);  // the arm's x position under the identity top
  cache->visBits = 0x0002;  // no mesh under the arm shares the bits
  drawn();
  EXPECT_EQ(armCtrl->calls, 3);
}

TEST_F(Cache, SetModelWrapsAsUnsigned) {
  const struct {
    int index;
    const char* model;
  } cases[] = {{1, "b"}, {5, "c"}, {-1, "a"}, {3, "a"}};
  for (const auto& k : cases) {
    cache->setModel(k.index);
    EXPECT_EQ(cache->model->name, k.model) << k.index;
  }
  // Through the actor's message, as scripts send it.
  eRefMsg msg("setModel", new eInt(2));
  EXPECT_EQ(Actor::handler(actor, &msg), 1);
  EXPECT_EQ(cache->model->name, "c");
}

TEST_F(Cache, TransformOperationsShareSlotsAndRunNewestFirst) {
  std::string log;
  LogOp first("1", &log), second("2", &log);
  cache->attachXformOp(&first, "+hook", actor);
  cache->attachXformOp(&second, "+hook", actor);
  for (eModel* m : {a.get(), b.get(), c.get()}) EXPECT_EQ(m->xforms[m->findXform("+hook")].xformOpSlot, 0);
  drawn();
  EXPECT_EQ(log, "21");
  EXPECT_EQ(cache->matrices[a->findXform("+hook")][12], 2);

  eRef<eModelCache> other = new eModelCache;
  other->link(a, actor, 4);
  for (const char* name : {"root", "arm", "+hook", "body"}) other->xformOps[other->findFreeXformOpSlotCheck(name)] = &first;
  EXPECT_FATAL(other->findFreeXformOpSlotCheck("glove"), "Too many xform ops, max 4, xform 'glove'.");
}

TEST_F(Cache, RemovedOperationsLeaveTheirSlotInEitherOrder) {
  std::string log;
  LogOp first("1", &log), second("2", &log), third("3", &log);
  for (LogOp* op : {&first, &second, &third}) cache->attachXformOp(op, "+hook", actor);
  cache->removeXformOp(&second, "+hook", actor);  // from the middle
  drawn();
  EXPECT_EQ(log, "31");
  cache->removeXformOp(&third, "+hook", actor);  // the head
  cache->removeXformOp(&third, "+hook", actor);  // no longer hooked: nothing
  log.clear();
  drawn();
  EXPECT_EQ(log, "1");
  cache->removeXformOp(&first, "+hook", actor);
  log.clear();
  drawn();
  EXPECT_EQ(log, "");
  EXPECT_EQ(cache->xformOps[0], nullptr);
}

TEST_F(Cache, VirtualTransformsNameOneTransformInEveryModel) {
  EXPECT_EQ(cache->attachVirtualXform("+hook", actor), 0);
  EXPECT_EQ(cache->attachVirtualXform("+hook", actor), 0);
  EXPECT_EQ(cache->attachVirtualXform("root", actor), 1);
  EXPECT_EQ(a->virtualXforms[0], a->findXform("+hook"));
  EXPECT_EQ(b->virtualXforms[0], b->findXform("+hook"));
  EXPECT_FATAL(cache->attachVirtualXform("arm", actor), "no 'arm' xform in model 'b'.");
}

TEST_F(Cache, ProxyDrawsRestartsAndSwitchesByName) {
  eRef<eModelProxy> proxy = new eModelProxy(cache);
  cache->visBits = 0x0006;
  cache->sndEmiterAttenuation = 0.25f;
  proxy->restart(nullptr);
  EXPECT_EQ(cache->visBits, 1);
  EXPECT_EQ(cache->stamp, -1);
  EXPECT_EQ(cache->sndEmiterAttenuation, 1.0f);

  proxy->setModel("b");
  EXPECT_EQ(cache->model, b.get());
  testing::internal::CaptureStdout();
  proxy->setModel("zz");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: model zz not found.\n");
  EXPECT_EQ(cache->model, b.get());

  // Without a cache the proxy draws and restarts as nothing.
  eRef<eModelProxy> empty = new eModelProxy;
  empty->innerDraw(&dc);
  empty->restart(nullptr);
  empty->setModel("a");
}

// An environment copied whole (the split-screen light installer does so)
// copies the model actors under it: each copy is an actor again, drawing
// from its own cache copy, which names it.
TEST_F(Cache, ACopiedActorTakesItsCacheCopy) {
  actor->attachChild(new eModelProxy(cache), -1);
  cache->lodBits = eModelCache::kLowLod;
  cache->visBits = 0x0006;
  eRef<eGroup> env = new eGroup;
  env->attachChild(actor, -1);

  eCloner cloner(eCloner::kShare);
  eRef<eGroup> envCopy = cloner.clone(env.get());
  Actor* copy = objectAs<Actor>(envCopy->getIthChild(0));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, actor.get());
  eModelProxy* proxy = objectAs<eModelProxy>(copy->getIthChild(0));
  ASSERT_NE(proxy, nullptr);
  eModelCache* mine = proxy->cache.get();
  ASSERT_NE(mine, cache.get());
  EXPECT_EQ(copy->modelCache, mine);
  EXPECT_EQ(mine->actor, copy);
  EXPECT_EQ(mine->model, a.get());
  EXPECT_EQ(mine->lodBits, eModelCache::kLowLod);
  EXPECT_EQ(mine->visBits, 1);
  EXPECT_EQ(mine->matrices.size(), 4u);
  // The source keeps its own.
  EXPECT_EQ(actor->modelCache, cache.get());
  EXPECT_EQ(cache->actor, actor.get());
  env->detachChild(actor);
}

TEST_F(Cache, LinksFollowTheCurrentModel) {
  actor->attachChild(new eModelProxy(cache), -1);
  eRef<eModelLinkCtor> ctor = new eModelLinkCtor;
  ctor->source = "+hook";
  ctor->begin(actor, nullptr);
  auto* link = static_cast<eModelLink*>(actor->getIthChild(actor->numChildren() - 1));
  EXPECT_EQ(link->getName(), "modelLinkTarget");
  const eSRP id(eCtorIDENTITY);
  link->update(&actor->getPlayer(), 1, 0, &id, true);
  EXPECT_EQ(link->getWorldSRP().position.x, 0);
  // b's "+hook" is its own transform of the same name.
  cache->setModel(1);
  b->xforms[b->findXform("+hook")].ctrl = new CountingCtrl(3);
  link->update(&actor->getPlayer(), 1, 0, &id, true);
  EXPECT_EQ(link->getWorldSRP().position.x, 3);

  // A lazy link draws only after its cache was drawn with the current stamp.
  ctor->lazyUpdate = true;
  ctor->target = "";
  ctor->begin(actor, nullptr);
  auto* lazy = static_cast<eModelLink*>(actor->getIthChild(actor->numChildren() - 1));
  EXPECT_EQ(lazy->getName(), "");
  EXPECT_EQ(lazy->getLocalSRP().scale, 10);
  int children = 0;
  struct Counter : eNode {
    int* n;
    explicit Counter(int* n) : n(n) { setFlags(kNoVFC | 0x30800000, true); }
    void innerDraw(eDrawContext*) override { ++*n; }
  };
  lazy->attachChild(new Counter(&children), -1);
  ++dc.frameCount;
  dc.drawPassMask = 0x10000009;
  lazy->innerDraw(&dc);
  EXPECT_EQ(children, 0);  // the proxy was culled this frame
  cache->innerDraw(&dc);
  lazy->innerDraw(&dc);
  EXPECT_EQ(children, 1);

  eRef<Actor> bare = new Actor;
  eRef<eModelLinkCtor> orphan = new eModelLinkCtor;
  EXPECT_FATAL(orphan->begin(bare, nullptr), "no eModelCache. use <prop misc.models> to create it.");
}

}  // namespace

TEST_F(Cache, ActorsSharingAMorphedModelEachShowTheirOwnBlock) {
  // A face skinned to one bone, its morph following the blink track: block 1
  // over [0, 10], block 2 from 20 on; target k lifts the face by 100 k.
  eRef<ePivot> r = root({"blink"});
  eTriMesh* face = skinned("face", r, {xform("bone", r)});
  eGeoSet* gs = face->getGeoSet();
  const int n = gs->getNumVerts();
  eRef<eMorpherMod> morph = new eMorpherMod;
  for (int k = 0; k < 3; ++k) {
    e3fXArray* points = new e3fXArray(n);
    e3fXArray* normals = new e3fXArray(n);
    for (int i = 0; i < n; ++i) {
      points->data[i] = gs->getPointArray()->data[i] + ePoint3(0, 0, 100.0f * k);
      normals->data[i] = {0, 0, 1};
    }
    morph->targets.add(new eMorpherTarget(points, normals));
  }
  eRef<eBlockIndexCtrl> blocks = new eBlockIndexCtrl;
  blocks->entries.add({1, 0, {0, 10}, 0});
  blocks->entries.add({2, 0, {20, 30}, 0});
  morph->controller = new eMultiBlockIndexCtrl;
  morph->controller->perTrack.add(blocks);
  static_cast<ePhyTriMesh*>(face->getModifier())->setNext(morph);
  eRef<eModel> faces = model("faces", r);
  set("faces", {faces});
  theModelMgr.compile();

  struct Blinker {
    eRef<Actor> actor = new Actor;
    eRef<eModelCache> cache = new eModelCache;
  } first, second;
  const float rest = gs->getPointArray()->data[0].z;
  for (Blinker* b : {&first, &second}) {
    b->actor->script = modelsScript("Face", "faces");
    b->actor->getPlayer().addTrack(new eTrack("blink", 0, 30, REPEAT));
    b->cache->link(faces, b->actor, faces->xforms.length());
    b->actor->setModelCache(b->cache);
  }
  for (Blinker* b : {&first, &second}) b->actor->getPlayer().newest().track = 0;
  first.actor->getPlayer().newest().time = 5;    // eyes half shut: block 1
  second.actor->getPlayer().newest().time = 25;  // shut: block 2
  for (const auto& [who, lift] : {std::pair{&first, 100.0f}, {&second, 200.0f}, {&first, 100.0f}}) {
    ++dc.frameCount;
    dc.drawPassMask = 0x10000000;
    who->cache->innerDraw(&dc);
    EXPECT_EQ(morph->controller->getOwner(), who->actor.get());
    EXPECT_NEAR(gs->getPointArray()->data[0].z, rest + lift, 1e-3f) << (who == &first ? "first" : "second");
  }
  for (Blinker* b : {&first, &second}) b->actor->setModelCache(nullptr);
}
