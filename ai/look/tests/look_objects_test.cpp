// Power-ups in their three placements (shared groups, the merged box group,
// the start message, detach and restart), the sky tint (half way, a quick
// disable, skipped repaints, alpha-0 vertices, the normal colours, a sky
// without a mesh) and the image list's frames.
#include <gtest/gtest.h>

#include "ai/look/eAddPowerUp.h"
#include "ai/look/eIflWrapper.h"
#include "ai/look/eSkyColorModyfier.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eFactory.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/tests/effectKit.h"

namespace {

using effectKit::Heard;

// ---- Power-ups ----

struct PowerUp : testing::Test {
  effectKit::Stage stage;
  eRef<eGroup> world = new eGroup;  // the actor's parent space
  eRef<Actor> hold{stage.actor};
  void SetUp() override {
    world->setName("world");
    stage.actor->detach();
    stage.scene->attachChild(world, -1);
    world->attachChild(stage.actor, -1);
  }
  void TearDown() override { theFactory.purge(); }
  // A power-up actor registered under name, with a box when asked.
  Heard* offer(const char* name, bool box) {
    Heard* p = new Heard;
    p->setName(name);
    if (box) new eALBox(p, eBox3({-10, -10, -10}, {10, 10, 10}));
    theFactory.addExternal(name, p, eAddPowerUp::loadTarget);
    return p;
  }
  eRef<eAddPowerUp> gadget(const char* name, bool sceneRoot = false, bool reattach = false) {
    eRef<eAddPowerUp> g = new eAddPowerUp;
    g->powerUpName = name;
    g->attachToSceneRoot = sceneRoot;
    g->reattach = reattach;
    return g;
  }
};

TEST_F(PowerUp, PlainPlacementAndTheStartMessage) {
  Heard* glow = offer("glow", false);
  eRef<eTransform> scaled = new eTransform;
  scaled->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 2.0f));
  world->attachChild(scaled, -1);
  scaled->attachChild(stage.actor, -1);
  eRef<eAddPowerUp> g = gadget("glow");
  g->begin(stage.actor, nullptr);
  ASSERT_EQ(g->getTarget(), glow);
  EXPECT_EQ(glow->getParent(), stage.actor);
  EXPECT_EQ(glow->getName(), "targetPowerUp");
  EXPECT_EQ(glow->getLocalSRP().scale, 0.5f) << "1 / the ancestor's world scale";
  eRef<eTransform> spot = new eTransform;
  spot->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(5, 6, 7), 3));
  glow->take();
  for (int i = 0; i < 2; ++i) {
    eMsg m("enableAtXform");
    eRefMsg at("enableAtXform", spot);
    eAddPowerUp::handler(g, &at);
  }
  EXPECT_EQ(glow->take(), "startActivity startActivity") << "even when already started";
  EXPECT_EQ(glow->getWorldSRP().position, ePoint3(5, 6, 7));
  EXPECT_EQ(glow->getLocalSRP().scale, 1.0f);

  eMsg detach("detach");
  eAddPowerUp::handler(g, &detach);
  EXPECT_FALSE(glow->hasFlags(eNode::kInheritTransform));
  glow->detach();
  g->restart();
  EXPECT_EQ(glow->getParent(), stage.actor) << "restart hangs it back under its anchor";
  EXPECT_TRUE(glow->hasFlags(eNode::kInheritTransform));
  EXPECT_TRUE(g->getStatus("isTargetVisible", nullptr));
  g->end(stage.actor, nullptr);
  EXPECT_EQ(glow->getParent(), nullptr);
}

TEST_F(PowerUp, TwoGadgetsShareTheSceneRootGroup) {
  offer("a", false);
  offer("b", false);
  eRef<eAddPowerUp> first = gadget("a", true), second = gadget("b", true);
  first->begin(stage.actor, nullptr);
  second->begin(stage.actor, nullptr);
  ASSERT_TRUE(first->sceneGroup);
  EXPECT_EQ(first->sceneGroup, second->sceneGroup);
  EXPECT_EQ(first->sceneGroup->getName(), "eAddPowerUp group");
  EXPECT_EQ(first->sceneGroup->numChildren(), 2);
  EXPECT_EQ(first->sceneGroup->getParent(), stage.scene.get());
}

TEST_F(PowerUp, ReattachedPowerUpsShareOneBoxGroupNewestFirst) {
  offer("a", true);
  offer("b", true);
  eRef<eAddPowerUp> first = gadget("a", false, true), second = gadget("b", false, true);
  first->begin(stage.actor, nullptr);
  eNode* a = first->getTarget();
  eNode* group = stage.actor->getParent();
  ASSERT_NE(group, world.get());
  EXPECT_EQ(group->getName(), "#albox of arcActor");
  EXPECT_TRUE(group->getALBox()) << "one merged box";
  EXPECT_FALSE(a->getALBox());
  EXPECT_EQ(static_cast<eGroup*>(group)->getIthChild(0), a);
  second->begin(stage.actor, nullptr);
  eNode* b = second->getTarget();
  EXPECT_EQ(stage.actor->getParent(), group) << "the group is reused";
  EXPECT_EQ(static_cast<eGroup*>(group)->getIthChild(0), b) << "the second reattach comes first";
  EXPECT_EQ(static_cast<eGroup*>(group)->getIthChild(1), a);
}

TEST_F(PowerUp, WithoutANameThereIsNoPowerUp) {
  eRef<eAddPowerUp> g = new eAddPowerUp;
  g->begin(stage.actor, nullptr);
  EXPECT_FALSE(g->getTarget());
  EXPECT_FALSE(g->getStatus("isTargetVisible", nullptr));
  eRefMsg at("enableAtXform", stage.actor);
  EXPECT_EQ(eAddPowerUp::handler(g, &at), 1) << "messages do nothing";
}

// ---- Sky ----

// A mesh named name under parent with n vertices of the given alphas.
eTriMesh* colouredMesh(const char* name, eGroup* parent, std::initializer_list<u8> alphas) {
  const int n = static_cast<int>(alphas.size());
  eGeoSet* gs = new eGeoSet;
  gs->setVertexCount(n);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kColors);
  gs->setPointArray(new e3fXArray(n));
  gs->setColorArray(new eGeoArray<eRGBAColor>(n));
  gs->endEdit();
  gs->addFlags(eGeoSet::kOwnVertices);
  int i = 0;
  for (u8 a : alphas) gs->getColorArray()->data[i++] = {10, 20, 30, a};
  eTriMesh* mesh = new eTriMesh;
  mesh->setName(name);
  mesh->setGeoSet(gs);
  parent->attachChild(mesh, -1);
  return mesh;
}

struct Sky : testing::Test {
  effectKit::Stage stage;
  eRef<eSkyColorModyfier> tint = new eSkyColorModyfier;
  eTriMesh *skyMesh = nullptr, *cloudsMesh = nullptr;
  void SetUp() override {
    eGroup* sky = new eGroup(eString("+niebo"), stage.actor);
    skyMesh = colouredMesh("dome", sky, {255, 0, 128});
    eGroup* clouds = new eGroup(eString("+chmurki"), stage.actor);
    cloudsMesh = colouredMesh("layer", clouds, {255});
    tint->begin(stage.actor, nullptr);
    tint->restart();
  }
  void send(const char* name) {
    eMsg m(name);
    eSkyColorModyfier::handler(tint, &m);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tint->advance(1.0f);
  }
};

void expectColour(const ePoint4& c, const ePoint4& want, const char* what) {
  EXPECT_NEAR(c.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(c.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(c.z, want.z, 1e-5f) << what;
  EXPECT_NEAR(c.w, want.w, 1e-5f) << what;
}

TEST_F(Sky, TheTintFadesInAndOut) {
  EXPECT_EQ(stage.actor->findNode(eString("+UUUcloudsTransform"))->getParent(), stage.actor);
  EXPECT_EQ(skyMesh->getModifier(), tint->skyModifier.get());
  send("setMenhirRainColor");
  frames(1);
  expectColour(tint->skyModifier->colour, {0.2f, 0.4f, 0.2f, 1}, "inactive: the preset's base at once");
  send("enableEffect");
  frames(11);  // ten frames of fade, painted by the eleventh update
  expectColour(tint->skyModifier->colour, {0.375f, 0.275f, 0.1f, 1}, "half way");
  expectColour(tint->cloudsModifier->colour, {0.5f, 0.675f, 0, 0.85f}, "half way");
  send("disableEffect");
  frames(1);
  expectColour(tint->skyModifier->colour, {0.55f, 0.15f, 0, 1}, "a disable jumps to the full effect");
  frames(20);
  EXPECT_FALSE(tint->active) << "faded out";
  expectColour(tint->skyModifier->colour, {1, 1, 1, 1}, "the normal base");
}

TEST_F(Sky, RepaintingSkipsAnUnchangedColourAndClearVertices) {
  send("setTwisterColor");
  send("setNormalColor");
  frames(1);
  expectColour(tint->cloudsModifier->colour, {1, 1, 1, 0.8f}, "the normal base colours");
  eGeoSet* gs = skyMesh->getGeoSet();
  tint->skyModifier->evalState(gs);
  EXPECT_EQ(gs->getColorArray()->data[0], (eRGBAColor{255, 255, 255, 255}));
  EXPECT_EQ(gs->getColorArray()->data[1], (eRGBAColor{10, 20, 30, 0})) << "alpha 0 is never repainted";
  gs->getColorArray()->data[2] = {1, 2, 3, 4};
  tint->skyModifier->evalState(gs);
  EXPECT_EQ(gs->getColorArray()->data[2], (eRGBAColor{1, 2, 3, 4})) << "same colour: no repaint";
  tint->skyModifier->colour = {0.5f, 0.5f, 0.5f, 0.5f};
  tint->skyModifier->evalState(gs);
  EXPECT_EQ(gs->getColorArray()->data[2], (eRGBAColor{127, 127, 127, 127}));
}

TEST(SkyDeathTest, ObjectsAndMeshesAreNeeded) {
  effectKit::Stage stage;
  new eGroup(eString("+chmurki"), stage.actor);
  eRef<eSkyColorModyfier> tint = new eSkyColorModyfier;
  EXPECT_DEATH(
      {
        consoleToStderr();
        tint->begin(stage.actor, nullptr);
      },
      "Cannot find object \\+niebo !");
  effectKit::Stage other;
  eGroup* clouds = new eGroup(eString("+chmurki"), other.actor);
  colouredMesh("layer", clouds, {255});
  new eGroup(eString("+niebo"), other.actor);
  EXPECT_DEATH(
      {
        consoleToStderr();
        tint->begin(other.actor, nullptr);
      },
      "Cannot find trimMesh under \\+niebo");
}

// ---- Image lists ----

TEST(IflWrapper, TheFrameIsTheWholeTimeModuloTheLength) {
  effectKit::Stage stage;
  eRef<eIflWrapper> ifl = new eIflWrapper;
  eRef<eTriMesh> mesh = new eTriMesh;
  ifl->mesh = mesh;
  for (int i = 0; i < 3; ++i) ifl->ifl.frames.add(eRef<eMaterial>(new eMaterial));
  EXPECT_EQ(ifl->getLength(), 3);
  const struct {
    float dt;
    int frame;
  } steps[] = {{0.5f, 0}, {0.6f, 1}, {1.0f, 2}, {0.95f, 0}, {1.0f, 1}};
  for (const auto& s : steps) {
    ifl->advance(s.dt, 0.0f);
    EXPECT_EQ(ifl->getCurrentFrame(), s.frame) << ifl->localTime;
    EXPECT_EQ(mesh->getMaterial(), ifl->ifl.frames[s.frame].get()) << ifl->localTime;
  }
  ifl->useLocalTime = false;
  ifl->restartTime();
  ifl->advance(1.0f, 7.5f);
  EXPECT_EQ(mesh->getMaterial(), ifl->ifl.frames[1].get()) << "the scene clock";
  EXPECT_EQ(ifl->getCurrentFrame(), 0) << "the own clock stands";
}

TEST(IflWrapperDeathTest, AMeshWithAMapIsNeeded) {
  effectKit::Stage stage;
  eRef<eIflWrapper> ifl = new eIflWrapper;
  ifl->nameBegining = "screen";
  EXPECT_DEATH(
      {
        consoleToStderr();
        ifl->begin(stage.actor, nullptr);
      },
      "triMesh 'screen\\*' not found");
  eTriMesh* mesh = new eTriMesh;
  mesh->setName("ScreenLeft");
  mesh->setMaterial(new eMaterial);
  stage.actor->attachChild(mesh, -1);
  EXPECT_DEATH(
      {
        consoleToStderr();
        ifl->begin(stage.actor, nullptr);
      },
      "needs .ifl material at");
}

}  // namespace
