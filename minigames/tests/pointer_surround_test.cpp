// The species flock and the surround game on the HUD's stage: species and
// spread, merges, and loops drawn with the pointer around boids placed on
// the 2D frame (no draw context: a boid's screen position is its world x, y).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/presentation/eReadySteadyGo.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "ui/text/eTextField.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "minigames/pointer/eDorvoBoids.h"
#include "minigames/pointer/eSurroundComanche.h"
#include "minigames/tests/pointerGamesKit.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/Context.h"
#include "testsupport/referencePicture.h"

namespace {

struct Surround : pointerGamesKit::Stage {
  eDrawContext* savedContext = nullptr;
  eDorvoBoids* flock = nullptr;  // the flock actor's
  eRef<Actor> flockOwner;
  eRef<eReadySteadyGo> stageText;

  void SetUp() override {
    Stage::SetUp();
    // Every actor script extends "Actor".
    const std::string base = "actor Actor {}\n";
    writeMedia("scripts/Actor.def", std::vector<u8>(base.begin(), base.end()));
    for (int s = 1; s <= 3; ++s) {
      const std::string src = "actor Arrow" + std::to_string(s) + " {}\n";
      writeMedia("scripts/arrow" + std::to_string(s) + ".def", std::vector<u8>(src.begin(), src.end()));
    }
    texts(u"misc_go,0,\"Go\"\r\nmisc_ready,0,\"Ready\"\r\nmisc_steady,0,\"Steady\"\r\nstage,0,\"Stage\"\r\n");
    savedContext = eDrawContext::_Current;
    eDrawContext::_Current = nullptr;
  }
  void TearDown() override {
    eDrawContext::_Current = savedContext;
    if (stageText) stageText->end(owner, nullptr);
    if (flockOwner) flockOwner->end();
    stageText = nullptr;
    flock = nullptr;
    flockOwner = nullptr;
    Stage::TearDown();
    Context::freeStaticData();  // the compiler's types of the scripts read
  }

  // The actor "flock" of the script "scripts/herd.def", begun in the scene:
  // a flock of `species` species out of `boids` boids.
  eDorvoBoids* makeFlock(int species, int boids) {
    const std::string src = "actor Herd { gadget eDorvoBoids herd(numSpecies = " + std::to_string(species) +
                            " numBoidsForced = " + std::to_string(boids) + " boidPrefix = \"scripts/arrow\") }\n";
    writeMedia("scripts/herd.def", std::vector<u8>(src.begin(), src.end()));
    flockOwner = factoryActor("scripts/herd.def");
    flockOwner->setName("flock");
    scene->attachChild(flockOwner, -1);
    flockOwner->begin();
    flock = static_cast<eDorvoBoids*>(flockOwner->findGadget(&eDorvoBoids::_TypeInfo));
    EXPECT_NE(flock, nullptr);
    return flock;
  }
  // The game over a flock of species x boids, with `stages` stages set.
  eSurroundComanche* game(int species, int boids, const std::vector<std::pair<int, int>>& stages) {
    makeFlock(species, boids);
    eSurroundComanche* g = item<eSurroundComanche>(owner, [&](eSurroundComanche* s) {
      s->flockGadgetName = "flock";
      s->numStages = static_cast<int>(stages.size());
    });
    for (std::size_t s = 0; s < stages.size(); ++s)
      g->setStageParams(static_cast<int>(s) + 1, stages[s].first, stages[s].second, 60);
    stageText = new eReadySteadyGo;
    stageText->readyOnlyMode = true;
    stageText->begin(owner, nullptr);
    g->setStageTextGadget(stageText);
    return g;
  }
  // Boid i at texture pixel (x, y) of the game's full-frame textures.
  void put(int i, float x, float y) {
    Actor* a = flock->getBoidActor(i);
    a->setPos(ePoint3(x * ORTHO_W / 256.0f, y * ORTHO_H / 256.0f, 0.0f));
    a->postLoadLocalSRP();
  }
  static void pointTexture(float x, float y) { pointAt(x / 256.0f, y / 256.0f); }
  // The world transform the scene's update gives boid b: under its owner
  // when it inherits the owner's transform, else its local transform.
  eSRP composedWorld(Actor* b) const {
    if (!b->hasFlags(eNode::kInheritTransform)) return b->getLocalSRP();
    eSRP w;
    eSRP::concat(w, flockOwner->getWorldSRP(), b->getLocalSRP());
    return w;
  }
  ePoint3 boidWorld(int i) const { return composedWorld(flock->getBoidActor(i)).position; }
  // A loop drawn through these texture pixels, one point a frame; the
  // last one must close it.
  void loop(eSurroundComanche* g, const std::vector<ePoint2>& path) {
    pointTexture(path[0].x, path[0].y);
    g->startDrawing();
    for (std::size_t i = 1; i < path.size(); ++i) {
      pointTexture(path[i].x, path[i].y);
      frame(g);
    }
    EXPECT_FALSE(g->drawing) << "the loop did not close";
  }
  void frame(eSurroundComanche* g) {
    updateGadget(g);
    step();
  }
  // A diamond loop round texture pixel (70, 125), 35 across, closed on its first side.
  static std::vector<ePoint2> around() { return {{70, 95}, {105, 125}, {70, 155}, {35, 125}, {90, 80}}; }
};

using Flock = Surround;

// ---- The flock ----

TEST_F(Flock, SpeciesShareTheBoidsAndTheRestIsNotMade) {
  makeFlock(3, 8);
  ASSERT_EQ(flock->getNumBoids(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flock->getBoidSpecies(i), i / 2) << i;
  EXPECT_EQ(flock->speciesTemplates.length(), 3);
  EXPECT_EQ(flockOwner->numChildren(), 6);
}

TEST_F(Flock, SpreadStandsTheShownOnAHalfCircle) {
  makeFlock(2, 8);
  flock->resetBoids();
  for (int i : {0, 2, 5, 7}) flock->showBoid(i);
  flock->spread();
  std::set<int> angles;
  for (int i : {0, 2, 5, 7}) {
    const ePoint3 p = flock->getBoidActor(i)->getLocalSRP().position;
    EXPECT_NEAR(std::hypot(p.x, p.y), 7000.0f, 0.05f) << i;
    angles.insert(static_cast<int>(std::lround(std::atan2(p.x, p.y) * 180.0 / M_PI)));
    const ePoint3 d = flock->boids[i].dir;
    EXPECT_NEAR(d.x, -p.x / 7000.0f, 1e-5f);
    EXPECT_NEAR(d.y, -p.y / 7000.0f, 1e-5f);
  }
  EXPECT_EQ(angles, (std::set<int>{-90, -45, 0, 45}));
  EXPECT_EQ(flock->getBoidActor(1)->getLocalSRP().position, flock->getBoidActor(1)->getInitialSRP().position)
      << "hidden boids stay";

  flock->resetBoids();
  flock->showBoid(3);
  flock->spread();
  const ePoint3 one = flock->getBoidActor(3)->getLocalSRP().position;
  EXPECT_NEAR(one.x, -7000.0f, 1e-3f);
  EXPECT_NEAR(one.y, 0.0f, 1e-3f);

  // An owner placed, turned a quarter about z and scaled by a twentieth
  // carries the half circle: the boids (out of its transform) stand where
  // its space puts them, facing its origin.
  const eSRP ownerAt(eQuat(eAxisAngle(ePoint3(0, 0, 1), 16384, true)), ePoint3(300.0f, -200.0f, 50.0f), 0.05f);
  flockOwner->setLocalSRP(ownerAt);
  flockOwner->setWorldSRP(ownerAt);
  flock->showBoid(0);
  flock->spread();
  for (int i : {0, 3}) {
    const ePoint3 w = boidWorld(i), rel = ownerAt.inverse() * w;
    EXPECT_NEAR(std::hypot(rel.x, rel.y), 7000.0f, 0.5f) << i;
    EXPECT_NEAR(rel.z, 0.0f, 1e-2f) << i;
    EXPECT_NEAR((w - ownerAt.position).length(), 350.0f, 0.05f) << i;
    const ePoint3 toOwner = (ownerAt.position - w).normalize(), d = flock->boids[i].dir;
    EXPECT_NEAR(d.x, toOwner.x, 1e-4f) << i;
    EXPECT_NEAR(d.y, toOwner.y, 1e-4f) << i;
  }
}

TEST_F(Flock, MergesEndOnTheTargetAndTheLastRaisesTheMessage) {
  makeFlock(1, 3);
  // The owner moved and turned: merges end on the target's world position.
  const eSRP ownerAt(eQuat(eAxisAngle(ePoint3(0, 0, 1), 16384, true)), ePoint3(300.0f, -200.0f, 0.0f), 1.0f);
  flockOwner->setLocalSRP(ownerAt);
  flockOwner->setWorldSRP(ownerAt);
  // What the scene's update makes of a boid's world transform.
  auto compose = [&](int i) {
    Actor* b = flock->getBoidActor(i);
    b->setWorldSRP(composedWorld(b));
  };
  const ePoint3 locals[3] = {{0, 0, 0}, {4000, 0, 0}, {-4000, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    flock->showBoid(i);
    // The boids keep out of the owner's transform: placed by world position.
    ASSERT_FALSE(flock->getBoidActor(i)->hasFlags(eNode::kInheritTransform));
    flock->getBoidActor(i)->setPos(ownerAt * locals[i]);
    compose(i);
  }
  const ePoint3 target = flock->getBoidActor(0)->getWorldSRP().position;
  ASSERT_NEAR(target.x, 300.0f, 1e-3f);
  ASSERT_NEAR(target.y, -200.0f, 1e-3f);
  auto mergeStep = [&] {
    for (int i : {1, 2})
      if (flock->isRemovingBoid(i)) flock->lerpBoidPos(i, 1.0f);
    for (int i : {1, 2}) compose(i);
  };
  flock->holdBoid(0);
  flock->removeBoid(1, 0);
  mergeStep();
  flock->removeBoid(2, 0);  // the same way to go, one step later
  int steps = 1;
  while (!flock->removingCompleted() && steps < 100) {
    EXPECT_FALSE(flock->getMsg()) << "a merge still runs, step " << steps;
    mergeStep();
    ++steps;
  }
  EXPECT_LE(steps, 60) << "each merge ends by its 59th step";
  EXPECT_TRUE(flock->getMsg());
  EXPECT_FALSE(flock->getMsg()) << "once per raise";
  EXPECT_EQ(flock->getLastSurroundedIdx(), 2) << "the merge that ended last";
  for (int i : {1, 2}) {
    const ePoint3 w = flock->getBoidActor(i)->getWorldSRP().position;
    EXPECT_NEAR(w.x, target.x, 0.05f) << i;
    EXPECT_NEAR(w.y, target.y, 0.05f) << i;
    EXPECT_FALSE(flock->isBoidVisible(i)) << i;
  }
  EXPECT_FALSE(flock->isBoidStopped(0)) << "the target flocks again";
}

// ---- The game ----

TEST_F(Surround, TwoOfOneSpeciesMergeThenTheStageCompletes) {
  eSurroundComanche* g = game(3, 6, {{1, 2}});
  g->setupNextStage(1);
  EXPECT_EQ(g->boidsInStage, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flock->isBoidVisible(i), i < 2) << i;
  put(0, 60, 120);
  put(1, 80, 130);
  owner->take();
  loop(g, around());
  EXPECT_EQ(owner->take(), "beginSurround");
  EXPECT_TRUE(flock->isBoidStopped(0));
  EXPECT_TRUE(flock->isRemovingBoid(1));
  EXPECT_EQ(g->getNumSurrounded(), 2);
  EXPECT_EQ(g->getNumSurrounded(), 0) << "read once";
  EXPECT_EQ(g->getLastSurroundedXform(), nullptr);
  EXPECT_GT(g->fillBitmap->pixels[125 * 256 + 70], 0) << "the loop's inside is filled";
  const ePoint3 target = flock->getBoidActor(0)->getWorldSRP().position;
  std::string heard;
  for (int f = 0; f < 70 && heard.empty(); ++f) {
    frame(g);
    heard = owner->take();
  }
  EXPECT_EQ(heard, "surrounded levelCompleted");
  eTransform* last = g->getLastSurroundedXform();
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(last->getWorldSRP().position.x, target.x, 0.05f);
  EXPECT_NEAR(last->getWorldSRP().position.y, target.y, 0.05f);
  frame(g);
  EXPECT_EQ(owner->take(), "") << "levelCompleted once";
}

TEST_F(Surround, MixedEmptyAndSingleLoops) {
  eSurroundComanche* g = game(2, 4, {{2, 2}, {2, 1}});
  g->setupNextStage(1);
  put(0, 60, 120);
  put(1, 200, 40);
  put(2, 80, 130);
  put(3, 200, 200);
  owner->take();
  testing::internal::CaptureStdout();
  loop(g, around());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(owner->take(), "badSurround") << "species 0 and 1";
  EXPECT_NE(out.find("Boids of different species inside the polygon!"), std::string::npos);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(flock->isBoidStopped(i) || flock->isRemovingBoid(i)) << i;
  EXPECT_EQ(g->getNumSurrounded(), 1);

  put(0, 150, 220);
  put(2, 160, 230);
  testing::internal::CaptureStdout();
  loop(g, around());
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(owner->take(), "badSurround") << "nothing inside";
  EXPECT_NE(out.find("No boids inside the polygon!"), std::string::npos);

  // Held and hidden boids are not judged: only boid 3 counts, alone.
  put(0, 60, 120);
  put(1, 70, 120);
  put(3, 80, 120);
  flock->holdBoid(0);
  flock->hideBoid(1);
  loop(g, around());
  EXPECT_EQ(owner->take(), "");
  EXPECT_EQ(g->getNumSurrounded(), 1);

  // Stage 2: one boid of each of two species, boids 0 and 2; a loop round
  // one of them completes the stage in the same frame.
  g->setupNextStage(2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flock->isBoidVisible(i), i == 0 || i == 2) << i;
  put(0, 60, 120);
  put(2, 200, 200);
  loop(g, around());
  EXPECT_EQ(owner->take(), "levelCompleted");
}

TEST_F(Surround, CarriagesEvery32PixelsAlongThePath) {
  eSurroundComanche* g = game(1, 2, {{1, 2}});
  const struct {
    const char* what;
    std::vector<ePoint2> path;
    std::vector<float> xs;  // texture x of each carriage
  } cases[] = {
      {"100 pixels in two segments", {{0, 100}, {50, 100}, {100, 100}}, {32, 64, 96}},
      {"one segment of 70", {{10, 100}, {80, 100}}, {42, 74}},
      {"one segment of 31", {{10, 100}, {41, 100}}, {}},
  };
  for (const auto& c : cases) {
    g->hideCarriages();
    g->loopEvaluator->points = c.path;
    g->placeCarriages();
    for (int k = 0; k < eSurroundComanche::kCarriages; ++k) {
      const bool shown = g->carriageTransforms[k]->hasFlags(eNode::kEnabled);
      ASSERT_EQ(shown, k < static_cast<int>(c.xs.size())) << c.what << " carriage " << k;
      if (!shown) continue;
      const ePoint3 p = g->carriageTransforms[k]->getLocalSRP().position;
      EXPECT_NEAR(p.x, c.xs[k] * ORTHO_W / 256.0f, 1e-3f) << c.what << " " << k;
      EXPECT_NEAR(p.y, 100.0f * ORTHO_H / 256.0f, 1e-3f) << c.what << " " << k;
    }
  }
}

TEST_F(Surround, TheFadeHidesTheCarriages) {
  eSurroundComanche* g = game(1, 2, {{1, 2}});
  g->setupNextStage(1);
  put(0, 200, 200);
  put(1, 220, 220);
  loop(g, {{40, 100}, {100, 100}, {100, 150}, {40, 150}, {40, 120}, {70, 90}});
  EXPECT_EQ(g->fade, 1.0f);
  EXPECT_TRUE(g->carriageTransforms[0]->hasFlags(eNode::kEnabled));
  for (int f = 0; f < 31; ++f) frame(g);
  EXPECT_EQ(g->fade, 0.0f);
  EXPECT_EQ(g->carriageMeshes[0]->getAlpha(), 0.0f);
}

// The fade follows the scene's step, not the item actor's animation (here
// running at twice the scene's rate).
TEST_F(Surround, TheFadeFollowsTheScenesStep) {
  eSurroundComanche* g = game(1, 2, {{1, 2}});
  g->setupNextStage(1);
  put(0, 200, 200);
  put(1, 220, 220);
  loop(g, {{40, 100}, {100, 100}, {100, 150}, {40, 150}, {40, 120}, {70, 90}});
  ASSERT_EQ(g->fade, 1.0f);
  eAnimate twice;
  twice.delta = 2.0f;
  g->update(&twice);
  EXPECT_FLOAT_EQ(g->fade, 1.0f - eSurroundComanche::kFadeStep);
}

TEST_F(Surround, PictureOfAClosedFilledLoopWithCarriages) {
  eSurroundComanche* g = game(1, 2, {{1, 2}});
  g->setupNextStage(1);
  put(0, 220, 230);
  put(1, 230, 240);
  loop(g, {{128, 40}, {200, 70}, {220, 140}, {170, 200}, {100, 210}, {45, 160}, {40, 90}, {80, 50}, {160, 40}});
  ASSERT_EQ(g->fade, 1.0f);
  step();
  clear();
  compileScene(scene);
  eDrawContext::_Current = savedContext;
  eRef<eObserver> obs = new eObserver;
  scene->draw(&dc, obs);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "minigames/tests/pictures/pointer_surround.png"));
}

using SurroundDeathTest = Surround;

TEST_F(SurroundDeathTest, WrongSetUpsAreFatal) {
  eSurroundComanche* g = game(2, 4, {{2, 2}, {0, 0}, {1, 1}});
  EXPECT_DEATH(
      {
        consoleToStderr();
        g->setupNextStage(1);
      },
      "setStageParams\\(\\) not called for stage 2 or called with incorrect parameter values!");
  const struct {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"stage 0", [&] { g->setStageParams(0, 1, 1, 1); }, "setStageParams\\(\\): stage 0 is outside 1 .. 3"},
      {"stage past the last", [&] { g->getStageTime(4); }, "getStageTime\\(\\): stage 4 is outside 1 .. 3"},
      {"next stage 9", [&] { g->setupNextStage(9); }, "setupNextStage\\(\\): stage 9 is outside 1 .. 3"},
      {"no text gadget",
       [&] {
         g->setStageTextGadget(nullptr);
         g->setupNextStage(2);
       },
       "setupNextStage\\(2\\): no stage text gadget"},
      {"no flock", [&] { item<eSurroundComanche>(owner, [](eSurroundComanche* s) { s->flockGadgetName = "none"; }); },
       "Flock gadget not found!"},
      {"no species",
       [&] {
         eRef<eDorvoBoids> f = new eDorvoBoids;
         f->numSpecies = 0;
         f->begin(actor(), nullptr);
       },
       "numSpecies must be at least 1 \\(it is 0\\)"},
  };
  for (const auto& c : cases)
    EXPECT_DEATH(
        {
          consoleToStderr();
          c.call();
        },
        c.message)
        << c.what;
}

}  // namespace

namespace {

// The drawing area covers the whole 2D frame by default, also when the
// aspect ratio widens the frame.
TEST(SurroundDefaults, TheDrawingAreaIsTheWholeFrameAtAnyAspect) {
  const float width = ORTHO_W;
  ORTHO_W = 448.0f * 16.0f / 9.0f;
  struct Defaults : eEnumMsg {
    std::map<std::string, float> f;
    void enumAutoFProp3(const char* name, int, float def) override { f[name] = def; }
  } e;
  eSurroundComanche::handler(nullptr, &e);
  eRef<eSurroundComanche> game = new eSurroundComanche;
  const ePoint2 constructed = game->drawSize;
  ORTHO_W = width;
  EXPECT_EQ(e.f["drawSize.x"], 448.0f * 16.0f / 9.0f);
  EXPECT_EQ(e.f["drawSize.y"], ORTHO_H);
  EXPECT_EQ(constructed.x, 448.0f * 16.0f / 9.0f);
  EXPECT_EQ(constructed.y, ORTHO_H);
}

}  // namespace
