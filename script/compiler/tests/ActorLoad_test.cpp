#include <gtest/gtest.h>

#include <string>

#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/geometry/eBillboard.h"
#include "foundation/errors.h"
#include "foundation/tests/deathTest.h"
#include "foundation/eFactory.h"
#include "foundation/tests/archive_bytes.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Actor.h"

using namespace compilerKit;

namespace {

// Model archives: "actors/barrel.ar" (a scene holding the actor "barrelMesh"
// with a child "body"), "props/crate.ea" (the actor "crateMesh" itself, with
// "crateBody"), "actors/lit.ar" (an actor whose only child is an
// environment "ownEnv").
struct ActorLoading : CompilerTest {
  eRef<eScene> scene;

  void SetUp() override {
    CompilerTest::SetUp();
    {
      eCurrentSceneKeeper keep;
      eRef<eScene> barrel = new eScene;
      Actor* mesh = new Actor;
      mesh->setName("barrelMesh");
      barrel->attachChild1(mesh);
      new eNode("body", mesh);
      writeArchive("build/actors/barrel.ar", barrel);
      eRef<Actor> crate = new Actor;
      crate->setName("crateMesh");
      new eNode("crateBody", crate);
      writeArchive("build/props/crate.ea", crate);
      eRef<eScene> lit = new eScene;
      Actor* litMesh = new Actor;
      lit->attachChild1(litMesh);
      litMesh->attachChild1(new eEnvironment("ownEnv"));
      writeArchive("build/actors/lit.ar", lit);
      eRef<eScene> smoke = new eScene;
      Actor* smokeMesh = new Actor;
      smoke->attachChild1(smokeMesh);
      smokeMesh->attachChild1(new eAnimBillboardProxy);
      writeArchive("build/actors/smoke.ar", smoke);
    }
    scene = new eScene;
  }
  void TearDown() override {
    scene = nullptr;
    Actor_NoXRefs = false;
    CompilerTest::TearDown();
  }
  void writeArchive(const std::string& name, eObject* root) {
    const std::vector<u8> bytes = saveToMemory(root);
    write(name, std::string(bytes.begin(), bytes.end()));
  }
  eRef<Actor> load(const std::string& name, const std::string& source) {
    write(name, source);
    eRef<eNode> node = Actor::load(name.c_str());
    EXPECT_TRUE(node && node->instanceOf(&Actor::_TypeInfo)) << name;
    return static_cast<Actor*>(node.get());
  }
};

std::string childNames(eGroup* g) {
  std::string names;
  for (int i = 0; i < g->numChildren(); ++i) names += std::string(*g->getIthChild(i)->getName()) + " ";
  return names;
}

TEST_F(ActorLoading, MeshesAsArchivesOrExternalReferences) {
  eRef<Actor> barrel = load("scripts/barrel.def", "actor Barrel { prop misc.mesh = \"barrel\" }");
  EXPECT_EQ(barrel->getName(), "Barrel");
  EXPECT_EQ(barrel->scriptName, "scripts/barrel.def");
  EXPECT_EQ(childNames(barrel), "body ");
  EXPECT_EQ(barrel->gadgets.length(), barrel->script->gadgetCount);
  EXPECT_TRUE(barrel->gadgets[0]);

  EXPECT_EQ(childNames(load("scripts/crate.def", "actor Crate { prop misc.mesh = \"props/crate\" }")), "crateBody ");

  const char* xref = "actor Ref { prop misc.mesh = \"barrel\" prop misc.xref = true }";
  eRef<Actor> referenced = load("scripts/ref.def", xref);
  ASSERT_EQ(referenced->numChildren(), 1);
  EXPECT_TRUE(referenced->getIthChild(0)->instanceOf(&eXRefProxy::_TypeInfo));
  Actor_NoXRefs = true;  // "-noxrefs": the mesh comes as an object proxy
  theFactory.purge();
  eRef<Actor> proxied = load("scripts/ref.def", xref);
  EXPECT_EQ(childNames(proxied), "barrelMesh ");

  eRef<Actor> plain = load("scripts/plain.def", "actor Plain { }");
  EXPECT_EQ(plain->numChildren(), 0);
  ASSERT_EQ(plain->getPlayer().numTracks(), 1);
  EXPECT_EQ(plain->getPlayer().getTrack(0)->name, "default");

  // An actor archive named without a script.
  eRef<eNode> archived = Actor::load("barrel.ar");
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->getName(), "barrelMesh");
}

// The referenced scene is searched, not the reference itself.
// The one deprecation warning of a run, in the console's code page.
TEST_F(ActorLoading, CreateActorWarnsInTheConsolesCodePage) {
  testing::internal::CaptureStdout();
  load("scripts/old.def", "actor old { prop misc.createActor = true }");
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("\"prop misc.createActor\" is deprecated.\n\n\nU\xBFycie \"misc.createActor\""), std::string::npos)
      << said;
  EXPECT_NE(said.find("Usu\xF1 \"prop misc.createActor = true\""), std::string::npos);
}

TEST_F(ActorLoading, AnExternalReferenceRefusesAnimatedBillboards) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        setFatalHook(nullptr);
        load("scripts/smoke.def", "actor Smoke { prop misc.mesh = \"smoke\" prop misc.xref = true }");
      },
      testing::ExitedWithCode(1), "misc.xref not allowed with eAnimBillboardProxy.\nPlease remove 'misc.xref'\nScript: ");
}

TEST_F(ActorLoading, LightWrapsTheChildrenOnce) {
  eRef<Actor> lit = load("scripts/lamp.def", "actor Lamp { prop misc.mesh = \"barrel\" prop misc.light = true }");
  ASSERT_EQ(childNames(lit), "global_env ");
  eEnvironment* env = static_cast<eEnvironment*>(lit->getIthChild(0));
  ASSERT_TRUE(env->instanceOf(&eEnvironment::_TypeInfo));
  ASSERT_EQ(env->numChildren(), 4);
  EXPECT_EQ(env->lights.length(), 3);
  for (int i = 0; i < 3; ++i) {
    eNode* light = env->getIthChild(i);
    ASSERT_TRUE(light->instanceOf(&eDirectionalLight::_TypeInfo));
    EXPECT_FALSE(light->hasFlags(Actor::kAwake));
    EXPECT_TRUE(light->hasFlags(eDirectionalLight::kEyeSpace));
  }
  EXPECT_EQ(static_cast<eDirectionalLight*>(env->getIthChild(2))->diffuse.x, 1.5f);
  EXPECT_EQ(env->getIthChild(3)->getName(), "body");

  eRef<Actor> own = load("scripts/own.def", "actor Own { prop misc.mesh = \"lit\" prop misc.light = true }");
  EXPECT_EQ(childNames(own), "ownEnv ");
}

TEST_F(ActorLoading, ReloadingAndTheCacheCopies) {
  write("scripts/plain.def", "actor Plain { }");
  eRef<Actor> a = new Actor;
  a->reloadScript();  // no name: stays without a script
  EXPECT_FALSE(a->script);
  a->scriptName = "scripts/plain.def";
  a->setFlags(Actor::kBegun, true);
  a->reloadScript();
  ASSERT_TRUE(a->script);
  EXPECT_EQ(a->script->name, "Plain");
  EXPECT_FALSE(a->hasFlags(Actor::kBegun));

  eRef<Actor> first = factoryActor("scripts/plain.def");
  eRef<Actor> second = factoryActor("scripts/plain.def");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);  // the cache keeps one and hands out copies
  EXPECT_EQ(first->script, second->script);
  EXPECT_EQ(proxyScriptLink().loadActor(("scripts/plain.def"))->getType(), &Actor::_TypeInfo);
}

}  // namespace
