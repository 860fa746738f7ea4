#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/eKeyToggles.h"
#include "foundation/platform/gle.h"
#include "sound/tests/soundKit.h"

namespace {

const eQuat kQuarterTurnZ(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));

struct Heard {
  bool audible;
  float volume, pan;
};

Heard hear(eSndEmiter* e, eTransform* actor = nullptr) {
  eSoundParams p{9.0f, 9.0f, 9.0f};
  const bool audible = e->calcParams(&p, 1.0f, actor);
  EXPECT_EQ(p.extra, 1.0f);
  return {audible, p.volume, p.pan};
}

TEST_F(SoundTest, OmniAndDirectionalFadeBetweenTheirRadiiAtTwiceTheDistance) {
  struct Case {
    float inner, outer;
    ePoint3 listener;
    Heard expected;
  } cases[] = {
      {100, 200, {40, 0, 0}, {true, 1.0f, 80.0f / 512}},
      {100, 200, {75, 0, 0}, {true, 0.5f, 150.0f / 512}},
      {100, 200, {101, 0, 0}, {false, 0.0f, 0.0f}},
      {100, 100, {50, 0, 0}, {true, 1.0f, 100.0f / 512}},
      {100, 100, {50.5f, 0, 0}, {false, 0.0f, 0.0f}},
      {0, 1000, {100, 0, 0}, {true, 0.8f, 200.0f / 512}},  // straight to one side
      {0, 1000, {-100, 0, 0}, {true, 0.8f, -200.0f / 512}},
      {0, 1000, {0, 100, 0}, {true, 0.8f, 0.0f}},  // straight ahead
      {0, 2000, {400, 0, 0}, {true, 0.6f, 1.0f}},  // beyond 512 the pan is not drawn in
  };
  for (bool directional : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (directional ? "dir " : "omni ") << c.inner << "/" << c.outer << " at "
                                        << c.listener);
      eRef<eSndEmiterOmni> e(directional ? new eSndEmiterDir : new eSndEmiterOmni);
      e->setRadiuses(c.inner, c.outer);
      heroAt(c.listener);
      const Heard h = hear(e);
      EXPECT_EQ(h.audible, c.expected.audible);
      EXPECT_FLOAT_EQ(h.volume, c.expected.volume);
      EXPECT_NEAR(h.pan, c.expected.pan, 1e-6);
    }
  }
}

TEST_F(SoundTest, TheDistanceIsTheActorsWhenOneIsGivenAndTheObserverTurnsThePan) {
  eRef<eSndEmiterOmni> e(new eSndEmiterOmni(100, 200));
  eTransform actor;
  soundKit::placeAt(&actor, {150, 0, 0});
  heroAt({200, 0, 0});
  EXPECT_FALSE(hear(e).audible);
  EXPECT_FLOAT_EQ(hear(e, &actor).volume, 1.0f);

  soundKit::placeAt(observer, {0, 0, 0}, kQuarterTurnZ);
  heroAt({100, 0, 0});
  EXPECT_NEAR(hear(e).pan, 0.0f, 1e-6) << "ahead of the turned observer";
  heroAt({0, 100, 0});
  EXPECT_NEAR(std::fabs(hear(e).pan), 200.0f / 512, 1e-6) << "beside the turned observer";
}

TEST_F(SoundTest, BoxesFadeFromTheInnerToTheOuterBox) {
  struct Case {
    ePoint3 inner, outer;
    eQuat rotation;
    ePoint3 listener;
    Heard expected;
  } cases[] = {
      {{1, 1, 1}, {2, 2, 2}, {0, 0, 0, 1}, {1.5f, 0, 0}, {true, 0.5f, 0.5f}},
      {{1, 1, 1}, {2, 2, 2}, {0, 0, 0, 1}, {1.2f, 0, 0}, {true, 0.8f, 0.2f}},
      {{1, 1, 1}, {2, 2, 2}, {0, 0, 0, 1}, {2.0f, 0, 0}, {true, 0.0f, 1.0f}},  // on the outer surface
      {{1, 1, 1}, {2, 2, 2}, {0, 0, 0, 1}, {2.01f, 0, 0}, {false, 0.0f, 0.0f}},
      {{1, 1, 1}, {2, 2, 2}, {0, 0, 0, 1}, {1.0f, -1.0f, 0.5f}, {true, 1.0f, 0.0f}},  // inside the inner box
      {{1, 1, 1}, {1.4f, 1.4f, 1.4f}, {0, 0, 0, 1}, {1.2f, 0, 0}, {true, 0.0f, 1.0f}},  // too close together
      {{1, 1, 1}, {2, 1, 1}, kQuarterTurnZ, {0, 1.5f, 0}, {true, 0.5f, 0.0f}},
      {{1, 1, 1}, {2, 1, 1}, kQuarterTurnZ, {1.5f, 0, 0}, {false, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "outer " << c.outer << " at " << c.listener);
    eRef<eSndEmiterBox> box(new eSndEmiterBox);
    box->innerHalfExtents = c.inner;
    box->outerHalfExtents = c.outer;
    soundKit::placeAt(box, {0, 0, 0}, c.rotation);
    heroAt(c.listener);
    const Heard h = hear(box);
    EXPECT_EQ(h.audible, c.expected.audible);
    EXPECT_NEAR(h.volume, c.expected.volume, 1e-6);
    if (c.rotation.z == 0.0f) {
      EXPECT_NEAR(h.pan, c.expected.pan, 1e-6);
    }
  }
}

TEST_F(SoundTest, MonoOutputCentresEveryShapeAndAmbienceIsHeardEverywhere) {
  eRef<eSndEmiterOmni> omni(new eSndEmiterOmni(0, 1000));
  eRef<eSndEmiterBox> box(new eSndEmiterBox);
  eRef<eSndEmiterAmb> amb(new eSndEmiterAmb);
  heroAt({1.5f, 0, 0});
  forceMonoOutput = true;
  for (eSndEmiter* e : {static_cast<eSndEmiter*>(omni.get()), static_cast<eSndEmiter*>(box.get())}) {
    const Heard h = hear(e);
    EXPECT_TRUE(h.audible);
    EXPECT_EQ(h.pan, 0.0f) << e->getType()->getName();
  }
  forceMonoOutput = false;
  heroAt({1e6f, 0, 0});
  const Heard h = hear(amb);
  EXPECT_TRUE(h.audible);
  EXPECT_EQ(h.volume, 1.0f);
  EXPECT_EQ(h.pan, 0.0f);

  setSoundListenerLink({});
  EXPECT_FALSE(hear(omni).audible) << "no listener";
  EXPECT_TRUE(hear(amb).audible);
}

// The developer curve page 7 of the backslash key plots the omni shape's pan.
TEST_F(SoundTest, OmniPanIsPlottedOnItsDeveloperPage) {
  eRef<eSndEmiterOmni> e(new eSndEmiterOmni(0, 1000));
  heroAt({100, 0, 0});
  const float pan = 200.0f / 512;
  const struct {
    int toggles;
    bool plotted;
  } cases[] = {{7, true}, {20, true}, {8, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggles);
    userBName = userYName = nullptr;
    userBData = userYData = -1.0f;
    esetKeyToggleCount('\\', static_cast<unsigned char>(c.toggles));
    EXPECT_NEAR(hear(e).pan, pan, 1e-6) << "the plot changes nothing else";
    if (c.plotted) {
      EXPECT_STREQ(userBName, "p->pan * 50.0f + 50.0f");
      EXPECT_NEAR(userBData, pan * 50.0f + 50.0f, 1e-4);
      EXPECT_STREQ(userYName, "50.0f");
      EXPECT_EQ(userYData, 50.0f);
    } else {
      EXPECT_EQ(userBName, nullptr);
      EXPECT_EQ(userYData, -1.0f);
    }
  }
  esetKeyToggleCount('\\', 0);
  userBName = userYName = nullptr;
  userBData = userYData = 0.0f;
}

TEST(SceneAmbience, OneGlobalAmbientEmitterFirstInTheCurrentScene) {
  eRef<eScene> scene = new eScene;
  eGroup* level = new eGroup("level", scene);
  eSndEmiter* e = getSceneGlobalAmbSoundEmiter(level);  // searched in level, made in the scene
  EXPECT_STREQ(e->getType()->getName(), "eSndEmiterAmb");
  EXPECT_EQ(e->getName(), "&SceneAmbSndEmtr");
  EXPECT_EQ(scene->getIthChild(0), e);
  EXPECT_EQ(getSceneGlobalAmbSoundEmiter(scene), e);
  EXPECT_EQ(scene->numChildren(), 2);
}

TEST(ObBox, PointDistanceToTheSurface) {
  struct Case {
    ePoint3 center;
    eQuat rotation;
    ePoint3 point;
    float distance;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}, 1.0f},    // inside: the nearest face
      {{0, 0, 0}, {0, 0, 0, 1}, {0.5f, 1.9f, 0}, 0.1f},
      {{0, 0, 0}, {0, 0, 0, 1}, {3, 0, 0}, 2.0f},    // one axis outside
      {{0, 0, 0}, {0, 0, 0, 1}, {-3, 5, 0}, std::sqrt(13.0f)},
      {{0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0}, 0.0f},    // on a face
      {{10, 0, 0}, kQuarterTurnZ, {10, 3, 0}, 2.0f},  // turned: y lies along the box's x
  };
  for (const Case& c : cases) {
    eOBox3 box{c.center, {2, 4, 6}, c.rotation};
    EXPECT_NEAR(eObox3_pointDist(c.point, box), c.distance, 1e-5) << c.point;
  }
}

}  // namespace
