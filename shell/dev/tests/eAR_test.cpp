// The benchmark rig: its options, the benchmark grid and the colour and
// light changes of the load hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/tests/deathTest.h"
#include "shell/dev/eAR.h"

namespace {

struct RigTest : appKit::AppTest {
  eApplication app;
  eAR rig;

  void SetUp() override {
    AppTest::SetUp();
    app.scene = new eScene;
    rig.init(&app);
  }
  void TearDown() override {
    app.scene = nullptr;
    app.observer = nullptr;
    AppTest::TearDown();
  }
  void options(std::initializer_list<const char*> list) {
    for (const char* o : list) ASSERT_TRUE(rig.parseOption(eString(o))) << o;
  }
  // The torch template of the empty level: a plain group.
  void writeTorch() {
    eRef<eGroup> torch = new eGroup(eString("torch"), nullptr);
    const std::vector<u8> bytes = sceneArchiveBytes(torch.get());
    writeDiscFile("particle/torch.ar", bytes.data(), bytes.size());
  }
  eGroup* copies() { return static_cast<eGroup*>(app.scene->findNode(eString("paprotki"))); }
};

TEST_F(RigTest, OptionsSetTheirFlags) {
  options({"-benchmark", "-plane", "-savetex", "-tri", "-bgg", "-bgb", "-d", "-dn", "-a3dtest", "-esl", "-ga0", "-ga1",
           "-rmtl", "-fluffy"});
  EXPECT_EQ(rig.benchmark, 1);
  for (bool f : {rig.plane, rig.saveTextures, rig.tri, rig.greyBackground, rig.blackBackground, rig.dumpScene,
                 rig.sendKeyU, rig.lightingTest, rig.eyeSpaceLight, rig.blackAmbient, rig.greyAmbient,
                 rig.removeMaterials})
    EXPECT_TRUE(f);
  options({"-benchmark=18"});
  EXPECT_EQ(rig.benchmark, 18);
  for (const char* other : {"-x", "-planes", "-benchmar", "-ga"}) EXPECT_FALSE(rig.parseOption(eString(other))) << other;
}

TEST_F(RigTest, GridByLevelName) {
  struct Case {
    const char* name;
    int benchmark, xmin, xmax, ymin, ymax;
    float spacing, scale;
  };
  const Case cases[] = {
      {"empty", 5, 0, 4, 1, 5, 128, 10},
      {"empty", 18, 0, -1, 1, 5, 128, 10},
      {"medal", 3, -10, 10, 5, 21, 1024, 0.5f},
      {"levels/nowy_zub_2", 1, -7, 8, 0, 0, 128, 1},
      {"zub", 2, -6, 7, 0, 1, 128, 1},
      {"a_szczur", 1, -5, 6, 0, 0, 128, 1},
      {"ptak_drzewo", 1, -10, 10, 0, 0, 1024, 1},
      {"other", 1, -11, 10, 0, 0, 128, 1},
  };
  for (const Case& c : cases) {
    const eAR::Grid g = eAR::gridFor(c.name, c.benchmark);
    const std::string n = std::string(c.name) + " " + std::to_string(c.benchmark);
    EXPECT_EQ(g.xmin, c.xmin) << n;
    EXPECT_EQ(g.xmax, c.xmax) << n;
    EXPECT_EQ(g.ymin, c.ymin) << n;
    EXPECT_EQ(g.ymax, c.ymax) << n;
    EXPECT_EQ(g.spacing, c.spacing) << n;
    EXPECT_EQ(g.scale, c.scale) << n;
  }
}

// "-benchmark=5" on the empty scene: 4 x 5 torches, 1280 apart, scale 10,
// and the hero proxy; 18 gives none.
TEST_F(RigTest, BenchmarkOnTheEmptyLevel) {
  writeTorch();
  options({"-benchmark=5"});
  rig.postLoadLevel("empty");
  eGroup* grid = copies();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->numChildren(), 20);
  std::vector<std::pair<float, float>> at;
  for (int i = 0; i < grid->numChildren(); ++i) {
    eTransform* t = static_cast<eTransform*>(grid->getIthChild(i));
    EXPECT_STREQ(*t->getName(), "yet another paprotka");
    EXPECT_EQ(t->getLocalSRP().scale, 10.0f);
    EXPECT_EQ(t->numChildren(), 1);
    at.emplace_back(t->getLocalSRP().position.x, t->getLocalSRP().position.y);
  }
  EXPECT_EQ(at.front(), std::make_pair(0.0f, 1280.0f));
  EXPECT_EQ(at.back(), std::make_pair(3 * 1280.0f, 5 * 1280.0f));
  eNode* hero = app.scene->findNode(eString("zub01"));
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->instanceOf(&eProxy::_TypeInfo));
  EXPECT_EQ(static_cast<eProxy*>(hero)->getCategory(), 1);
  EXPECT_FLOAT_EQ(static_cast<eProxy*>(hero)->getLocalSRP().position.x, -0.7f * 8000.0f * 10.0f);

  app.scene = new eScene;
  rig.benchmark = 18;
  rig.postLoadLevel("empty");
  ASSERT_NE(copies(), nullptr);
  EXPECT_EQ(copies()->numChildren(), 0);
}

// "-benchmark" alone in an ordinary level: one row of copies of the first group.
TEST_F(RigTest, BenchmarkOneRowOfTheFirstGroup) {
  app.scene->attachChild(new eGroup(eString("tree"), nullptr), -1);
  options({"-benchmark"});
  rig.postLoadLevel("forest");
  ASSERT_NE(copies(), nullptr);
  EXPECT_EQ(copies()->numChildren(), 21);  // x from -11 below 10, y 0
  EXPECT_EQ(app.scene->getIthChild(app.scene->numChildren() - 2)->getName(), eString("tree"))
      << "the template itself back in the scene, before the hero proxy";
}

TEST_F(RigTest, BenchmarkWithoutATemplateIsFatal) {
  options({"-benchmark"});
  EXPECT_DEATH(
      {
        consoleToStderr();
        rig.postLoadLevel("bare");
      },
      "benchmark: bare Actor or eGroup not found.");
}

TEST_F(RigTest, ColoursAndEyeSpaceLight) {
  options({"-bgb", "-ga0", "-ga1", "-esl"});
  // The camera under an environment with 2 lights gets the eye-space light;
  // with 3 it gets none.
  for (int lights : {2, 3}) {
    app.scene = new eScene;
    eEnvironment* env = new eEnvironment(eString("env"));
    app.scene->attachChild(env, -1);
    for (int i = 0; i < lights; ++i) env->lights.add(new eDirectionalLight);
    app.observer = new eObserver;
    env->attachChild(app.observer, -1);
    rig.postLoadLevel("x");
    rig.preCompileScene();
    EXPECT_EQ(app.scene->background[0], 0.0f);
    EXPECT_EQ(app.scene->globalAmbient[0], 0.5f) << "grey applied after black";
    EXPECT_EQ(app.scene->globalAmbient[3], 1.0f);
    EXPECT_EQ(env->lights.length(), 3) << lights;
    EXPECT_EQ(app.observer->findNode(eString("eyespace light")) != nullptr, lights == 2) << lights;
  }
}

TEST_F(RigTest, LightingTestPutsTheLevelUnderThreeLights) {
  options({"-a3dtest"});
  eEnvironment* old = new eEnvironment(eString("old"));
  app.scene->attachChild(old, -1);
  old->attachChild(new eGroup(eString("a"), nullptr), -1);
  old->attachChild(new eGroup(eString("b"), nullptr), -1);
  app.observer = new eObserver;
  app.scene->attachChild(app.observer, -1);
  rig.preCompileScene();
  eNode* first = app.scene->getIthChild(0);
  ASSERT_TRUE(first->instanceOf(&eEnvironment::_TypeInfo));
  eEnvironment* env = static_cast<eEnvironment*>(first);
  EXPECT_STREQ(*env->getName(), "$main-env");
  EXPECT_EQ(app.scene->findNode(eString("old")), nullptr) << "dissolved";
  ASSERT_EQ(env->lights.length(), 3);
  EXPECT_STREQ(*env->lights[2]->getName(), "eyespace light");
  EXPECT_LT(env->indexOfChild(env->findNode(eString("a"))), env->indexOfChild(env->findNode(eString("b"))))
      << "a and b moved in, in order";
  EXPECT_EQ(app.observer->findNode(eString("eyespace light")), env->lights[2].get());
  EXPECT_EQ(app.scene->getIthChild(1), app.observer.get()) << "the camera stays in the scene";
}

}  // namespace
