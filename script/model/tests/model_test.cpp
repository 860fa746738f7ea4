#include <gtest/gtest.h>

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "foundation/errors.h"
#include "script/compiler/tests/compilerKit.h"
#include "script/model/tests/modelKit.h"
#include "sound/eSndEmiterShapes.h"

using namespace modelKit;
using scriptKit::ScriptBuilder;

namespace {

// ---- Loading ----

TEST(ModelLoad, TransformsKeptForMeshesBonesAndPlusNamesWithTheirAncestors) {
  eRef<ePivot> r = root({"walk"});
  eTransform* arm = xform("arm", r);
  xform("+hook", xform("holder", arm));
  xform("leaf", r);  // nothing under it: dropped
  eTransform* hand = xform("hand", arm);
  mesh("glove", hand);
  eTransform* spine = xform("spine", r);
  skinned("skin", r, {spine});
  mesh("hat", r);
  eRef<eModel> m = model("guard", r);

  ASSERT_EQ(m->xformNames.length(), 6);
  const char* kept[] = {"root", "arm", "holder", "+hook", "hand", "spine"};
  const int parents[] = {0, 0, 1, 2, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(m->xformNames[i], kept[i]) << i;
    EXPECT_EQ(m->xforms[i].parent, parents[i]) << kept[i];
    EXPECT_EQ(m->xforms[i].xformOpSlot, 0xFF);
  }
  ASSERT_EQ(m->meshes.length(), 3);
  EXPECT_EQ(m->meshes[m->meshNames[0] == "glove" ? 0 : 1].xform, 4);
  const int skin = m->meshNames[1] == "skin" ? 1 : 0;
  ASSERT_TRUE(m->meshes[skin].skinMod);
  EXPECT_EQ(m->meshes[skin].skinMod->bones[0].xform, 5);
  EXPECT_EQ(m->meshes[2].xform, 0);  // "hat" hangs on the root
  EXPECT_EQ(m->tracks.length(), 1);
  EXPECT_EQ(m->getAnimByName("walk"), 0);
  EXPECT_EQ(m->getAnimByName("run"), -1);
  EXPECT_EQ(m->findXformChecked("hand"), 4);
  // No emitter in the tree: an omnidirectional one of its own.
  auto* omni = dynamic_cast<eSndEmiterOmni*>(m->sndEmiter.get());
  ASSERT_TRUE(omni);
  EXPECT_EQ(omni->innerRadius, 500);
  EXPECT_EQ(omni->outerRadius, 2000);
  EXPECT_EQ(m->virtualXforms[19], 0xFF);
}

TEST(ModelLoad, RootOnlyTreeGivesOneTransform) {
  eRef<ePivot> r = root();
  mesh("a", r);
  mesh("b", r);
  eRef<eModel> m = model("solo", r);
  EXPECT_EQ(m->xforms.length(), 1);
  EXPECT_EQ(m->meshes[0].xform, 0);
  EXPECT_EQ(m->meshes[1].xform, 0);
  EXPECT_TRUE(m->xforms[0].ctrl);  // a constant controller built from the local SRP
}

TEST(ModelLoad, TransparentMeshesFollowTheOpaqueOnes) {
  eRef<ePivot> r = root();
  mesh("glow", r, material(eMaterial::TM_ADDITIVE));
  mesh("body", r, material(eMaterial::TM_OPAQUE));
  mesh("veil", r, material(eMaterial::TM_BLEND));
  mesh("plain", r);
  eRef<eModel> m = model("m", r);
  EXPECT_EQ(m->numOpaqueMeshes, 2);
  EXPECT_EQ(m->numTransparentMeshes, 2);
  const char* order[] = {"body", "plain", "glow", "veil"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m->meshNames[i], order[i]);
}

TEST(ModelLoad, VisibilityBits) {
  ScriptBuilder b("Guard");
  b.script->modelNodeRefs.add({"helmet", " guard_low / head , visor"});
  b.script->modelNodeRefs.add({"hands", "arms"});
  eRef<ePivot> r = root();
  mesh("guard_low / head", r);
  mesh("visor", r);
  mesh("guard_high / head", r);
  mesh("Zub-shadow body", r);
  mesh("torso", r);
  eTransform* arms = xform("arms", r);
  mesh("fist", xform("wrist", arms));
  eRef<eModel> m = model("guard", r, b.script);
  struct Case {
    const char* mesh;
    u16 bits;
  } cases[] = {
      {"guard_low / head", 0x2002}, {"visor", 0x0002}, {"guard_high / head", 0x4000},
      {"Zub-shadow body", 0x8000},  {"torso", 0x0001}, {"fist", 0x0004},
  };
  for (const Case& c : cases) {
    int i = 0;
    while (m->meshNames[i] != c.mesh) ++i;
    EXPECT_EQ(m->meshes[i].visBits, c.bits) << c.mesh;
  }
  EXPECT_EQ(m->meshNames[m->shadowMesh], "Zub-shadow body");
  EXPECT_EQ(m->xforms[0].visBits, 0xE007);  // every mesh's bits reach the root
  EXPECT_EQ(m->xforms[m->findXform("wrist")].visBits, 0x0004);
}

TEST(ModelLoad, TransformCountLimits) {
  auto chain = [](int total, bool meshes) {
    eRef<ePivot> r = root();
    eGroup* at = r;
    for (int i = 1; i < total; ++i) {
      at = xform("x", at);
      if (meshes) mesh("m", at);
    }
    return r;
  };
  EXPECT_EQ(model("big", chain(512, false))->xforms.length(), 1);
  EXPECT_EQ(model("kept", chain(255, true))->xforms.length(), 255);
  EXPECT_FATAL(model("huge", chain(513, false)), "huge: Too many xforms. max: 512, got: 513.");
  EXPECT_FATAL(model("wide", chain(256, true)), "wide: Too many kept xforms. max: 255, got: 256.");
}

TEST(ModelLoadDeathTest, Refusals) {
  ScriptBuilder many("Many");
  for (int i = 0; i < 13; ++i) many.script->modelNodeRefs.add({"r", "torso"});
  ScriptBuilder missing("Missing");
  missing.script->modelNodeRefs.add({"r", "torso, cape"});
  auto tree = [] {
    eRef<ePivot> r = root();
    mesh("torso", r);
    return r;
  };
  EXPECT_FATAL(model("m", tree(), many.script), "Too many modelNodeRefs, max: 12, got: 13.");
  EXPECT_FATAL(model("m", tree(), missing.script), "Mesh 'cape' not found in model 'm'.");
  EXPECT_FATAL(model("m", tree())->findXformChecked("tail"), "no 'tail' xform in model 'm'.");
  // The model's dump goes to the log stream ahead of the message.
  EXPECT_EXIT(model("m", tree())->findXformChecked("tail"), testing::ExitedWithCode(1), "model 'm': [0-9]+ xforms");
}

// ---- Sets and the manager ----

using ModelSets = ModelDisc;

TEST_F(ModelSets, OneSetPerTextAndActorsCycleThroughItsModels) {
  writeModel("a", {"body"});
  writeModel("b", {"body", "cape"});
  writeModel("c", {"body"});
  eRef<Script> s1 = modelsScript("One", "a b  c");
  Actor* first = eModelMgr::factory("a b  c", s1);
  eRef<Actor> keep1 = first;
  eModelSet* set = theModelMgr.findModelSet("a b  c");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->models.length(), 3);
  eRef<Actor> actors[3];
  for (eRef<Actor>& a : actors) a = eModelMgr::factory("a b  c", s1);
  const char* expected[] = {"a", "b", "c", "a"};
  Actor* all[] = {first, actors[0], actors[1], actors[2]};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(all[i]->modelCache);
    EXPECT_EQ(all[i]->modelCache->model->name, expected[i]) << i;
    EXPECT_EQ(all[i]->getSRPCtrl(), set->models[0]->xforms[0].ctrl.get());
    EXPECT_EQ(all[i]->modelCache->numXforms, set->maxXforms);
    EXPECT_TRUE(dynamic_cast<eModelProxy*>(all[i]->getIthChild(all[i]->numChildren() - 1)));
  }
  installScriptModelLinks();
  first->script = s1;
  ASSERT_TRUE(findModelSet(first));  // what the animation gadget compares
  EXPECT_EQ(findModelSet(first)->models[1].name, "b");
  // The same text shares the set; other white space makes another.
  eRef<Actor> same = eModelMgr::factory("a b  c", s1);
  EXPECT_EQ(theModelMgr.sets.length(), 1);
  eRef<Actor> other = eModelMgr::factory("a b c", s1);
  EXPECT_EQ(theModelMgr.sets.length(), 2);
  // A name given twice is held once.
  eRef<Actor> twice = eModelMgr::factory("a a", s1);
  EXPECT_EQ(theModelMgr.findModelSet("a a")->models.length(), 1);
}

TEST_F(ModelSets, CompileSkipsTheShadowDisplayListAndProcessMaterialsReplaces) {
  eRef<eModel> m = model("m", [] {
    eRef<ePivot> r = root();
    mesh("body", r, material(eMaterial::TM_OPAQUE));
    mesh("Zub-shadow", r, material(eMaterial::TM_OPAQUE));
    return r;
  }());
  set("m", {m});
  theModelMgr.compile();
  EXPECT_TRUE(m->meshes[0].geoSet->getDList());
  EXPECT_FALSE(m->meshes[1].geoSet->getDList());

  struct Swap : eMaterialProcessor {
    eRef<eMaterial> fresh = new eMaterial;
    eMaterial* processMaterial(eMaterial*) override { return fresh; }
  } swap;
  processModelMaterials(&swap);
  EXPECT_EQ(m->meshes[0].material.get(), swap.fresh.get());
  EXPECT_EQ(m->meshes[1].material.get(), swap.fresh.get());
}

TEST_F(ModelSets, BadListsAreFatal) {
  writeModel("a", {"body"});
  eRef<Script> s = modelsScript("Guard", "a");
  EXPECT_FATAL(eModelMgr::factory("   ", s), "Guard: Invalid <misc.models = \"   \">.");
  EXPECT_FATAL(eModelMgr::factory("a, b", s), "Guard: Invalid character ',' in <misc.models = \"a, b\">.");
  EXPECT_FATAL(eModelMgr::factory("nobody", s), "nobody: actor not found");
}

// A script that gives "models" builds a model set even when the text is
// empty, and so stops as a list naming no model does.
struct ModelScripts : compilerKit::CompilerTest {
  void SetUp() override {
    CompilerTest::SetUp();
    setFatalHook(nullptr);  // fatal errors end the program, as in the game
    installScriptModelLinks();
  }
  void TearDown() override {
    theModelMgr.purge();
    CompilerTest::TearDown();
  }
};

TEST_F(ModelScripts, AnEmptyModelsTextIsFatal) {
  write("scripts/bare.def", "actor Bare { prop misc.models = \"\" prop misc.mesh = \"barrel\" }");
  EXPECT_FATAL(Actor::load("scripts/bare.def"), "Bare: Invalid <misc.models = \"\">.");
}

// ---- Track sorting ----

struct Sorting : ::testing::Test {
  eRef<eSRPCombineCtrl> c0 = new eSRPCombineCtrl, c1 = new eSRPCombineCtrl;
  eRef<eLeafCtrl<eFloatKey>> a0 = new eLeafCtrl<eFloatKey>, a1 = new eLeafCtrl<eFloatKey>;

  eRef<eModel> reference(int tracks = 3) {
    eRef<ePivot> r = root();
    const char* names[] = {"walk", "run", "jump"};
    for (int i = 0; i < tracks; ++i)
      r->getPlayer().addTrack(new eTrack(i < 3 ? names[i] : *eString::printf("t%i", i), 0, 10, REPEAT));
    mesh("body", r);
    return model("ref", r);
  }
  // Tracks (jump, walk); "arm" has an SRP multi-controller, its opacity
  // multi-controller is shared with the mesh under it.
  eRef<eModel> sorted() {
    eRef<ePivot> r = root({"jump", "walk"});
    eTransform* arm = xform("arm", r);
    auto* srp = new eMultiCtrl<eCtrl<eSRP>>;
    srp->addTrack(c0);
    srp->addTrack(c1);
    arm->setSRPCtrl(srp);
    auto* alpha = new eMultiCtrl<eCtrl<float>>;
    alpha->addTrack(a0);
    alpha->addTrack(a1);
    arm->setVisCtrl(alpha);
    mesh("sleeve", arm)->setVisCtrl(alpha);
    return model("m", r);
  }
};

TEST_F(Sorting, TracksAndControllersFollowTheReference) {
  eRef<eModel> ref = reference();
  eRef<eModel> m = sorted();
  sortTracksInModel(m, ref);
  ASSERT_EQ(m->tracks.length(), 3);
  EXPECT_EQ(m->tracks[0].get(), ref->tracks[0].get());
  EXPECT_EQ(m->tracks[1]->name, "");
  EXPECT_EQ(m->tracks[1]->loopType, QUARTZ);
  EXPECT_EQ(m->tracks[2].get(), ref->tracks[2].get());
  auto* srp = static_cast<eMultiCtrl<eCtrl<eSRP>>*>(m->xforms[1].ctrl.get());
  ASSERT_EQ(srp->numTracks(), 3);
  EXPECT_EQ(srp->getTrack(0), c1.get());
  EXPECT_EQ(srp->getTrack(1), c0.get());
  EXPECT_EQ(srp->getTrack(2), c0.get());
  // The shared opacity controller is rearranged once.
  auto* alpha = static_cast<eMultiCtrl<eCtrl<float>>*>(m->meshes[0].alphaCtrl.get());
  EXPECT_EQ(alpha, m->xforms[1].alphaCtrl.get());
  ASSERT_EQ(alpha->numTracks(), 3);
  EXPECT_EQ(alpha->getTrack(0), a1.get());
  EXPECT_EQ(alpha->getTrack(1), a0.get());
  EXPECT_EQ(alpha->getTrack(2), a0.get());
}

TEST_F(Sorting, ShortControllersAndTrackLimits) {
  eRef<eModel> ref = reference(1);  // (walk)
  eRef<ePivot> r = root({"a", "b", "walk"});
  auto* srp = new eMultiCtrl<eCtrl<eSRP>>;
  srp->addTrack(c0);  // one child for three tracks: child 0 stands in for "walk"
  eTransform* arm = xform("arm", r);
  arm->setSRPCtrl(srp);
  mesh("m", arm);
  eRef<eModel> m = model("m", r);
  sortTracksInModel(m, ref);
  EXPECT_EQ(m->tracks.length(), 1);  // the extra tracks are gone
  ASSERT_EQ(srp->numTracks(), 1);
  EXPECT_EQ(srp->getTrack(0), c0.get());

  sortTracksInModel(sorted(), reference(256));
  EXPECT_FATAL(sortTracksInModel(sorted(), reference(257)),
               "sortAnimsInModel: using ref: 257 is too many tracks \\(max 256\\)");
}

}  // namespace
