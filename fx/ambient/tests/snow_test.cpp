// The ambient fields: record counts with "-lqae", the records drawn per sway
// group, the camera plane, the fades, and how the particles move with the
// camera.
#include <gtest/gtest.h>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eMsg.h"
#include "fx/ambient/eFlakes.h"
#include "fx/particleRegistration.h"
#include "fx/particles/eParticleCtrl.h"

namespace {

// The option "-lqae" for the scope.
struct LowDetail {
  LowDetail() { eSnow::particleLowDetail = true; }
  ~LowDetail() { eSnow::particleLowDetail = false; }
};

int send(eObject* to, const char* name) {
  eRef<eMsg> msg(new eMsg(name));
  return to->vhandler(msg);
}

// A draw context whose observer stands at eye looking along dir.
struct View {
  eDrawContext dc;
  eRef<eObserver> obs = new eObserver;
  View(const ePoint3& eye, const ePoint3& dir) {
    obs->setPos(eye);
    obs->dir = dir;
    dc.observer = obs;
  }
};

template <class F>
eRef<F> field(float heightOffset = -10.0f) {
  eRef<F> f(new F);
  f->heightOffset = heightOffset;  // every record above the camera
  f->create(true);
  return f;
}

TEST(snow, LowDetailHalvesAFieldAtEachCreate) {
  {
    eRef<eMsg> option(new eRefMsg("parseOption", new eString2("-lqae")));
    EXPECT_EQ(eSnow::handler(nullptr, option), 1);
    EXPECT_TRUE(eSnow::particleLowDetail);
    eSnow::particleLowDetail = false;
  }
  LowDetail low;
  eRef<eSnow> s(new eSnow);
  s->create(true);
  EXPECT_EQ(s->recordCount, 250);
  EXPECT_EQ(s->getTotalCount(), 1000);
  s->create(true);  // as every serialize does
  EXPECT_EQ(s->recordCount, 125) << "halved at each create";
  eRef<eSnow> odd(new eSnow);
  odd->recordCount = 7;
  odd->create(false);
  EXPECT_EQ(odd->recordCount, 3);
}

TEST(snow, RecordsDrawnFollowTheSwayGroups) {
  View up({0, 0, 0}, {0, 0, 1});
  const auto drawn = [&up](eSnow* f) {
    f->prepare(&up.dc);
    return f->activeCount / 4;
  };
  EXPECT_EQ(drawn(field<eForrestFlakes>()), 80);
  EXPECT_EQ(drawn(field<eBubbleFlakes>()), 80);
  EXPECT_EQ(drawn(field<ePlanktonFlakes>()), 80);
  EXPECT_EQ(drawn(field<eLavaFlakes>()), 400);
  EXPECT_EQ(drawn(field<eSnow>()), 500);
  LowDetail low;
  EXPECT_EQ(drawn(field<eForrestFlakes>()), 40);
  EXPECT_EQ(drawn(field<eBubbleFlakes>()), 40);
  EXPECT_EQ(drawn(field<ePlanktonFlakes>()), 40);
  eRef<eSnow> empty(new eSnow);
  empty->recordCount = 0;
  empty->create(true);
  EXPECT_EQ(drawn(empty), 0);
}

TEST(snow, ARecordOnTheCameraPlaneIsNotDrawn) {
  eRef<eSnow> s(new eSnow);
  s->recordCount = 1, s->groupSize = 4, s->halfExtent = 1280;
  s->create(true);
  View ahead({0, 0, 0}, {0, 1, 0});
  // At time 0 group 0 sways by (0, 80, 0): y = 1280 Y + 80 with Y = 2 r.y − 1.
  s->records[0].y = 0.46875f;  // Y = −1/16: on the plane
  s->prepare(&ahead.dc);
  EXPECT_EQ(s->activeCount, 0);
  s->records[0].y = 0.5f;  // Y = 0: 80 ahead
  s->prepare(&ahead.dc);
  EXPECT_EQ(s->activeCount, 4);
  EXPECT_FLOAT_EQ(s->positions[0].y, 80.0f);
  EXPECT_FLOAT_EQ(s->positions[1].y, 80.0f - 128.0f - 80.0f) << "A = (s − o.x, −s − o.y, o.z)";
}

TEST(snow, HidingFadesOutInTenFramesShowingInFifty) {
  eScene scene;
  eCurrentSceneKeeper keep;
  scene.setAsCurrent();
  scene.getPlayer().setDelta(1.0f);
  eRef<eSnow> s(new eSnow);
  s->create(true);
  eDrawContext dc;  // no observer: nothing placed
  EXPECT_EQ(send(s, "hideSystem"), 1);
  for (int i = 0; i < 9; ++i) s->innerDraw(&dc);
  EXPECT_GT(s->intensity, 0.05f);
  s->innerDraw(&dc);
  EXPECT_LT(s->intensity, 0.0001f);
  EXPECT_TRUE(s->hasFlags(eNode::kEnabled));
  s->innerDraw(&dc);
  EXPECT_FALSE(s->hasFlags(eNode::kEnabled));
  EXPECT_EQ(send(s, "showSystem"), 1);
  EXPECT_TRUE(s->hasFlags(eNode::kEnabled));
  for (int i = 0; i < 48; ++i) s->innerDraw(&dc);
  EXPECT_LT(s->intensity, 0.99f);
  for (int i = 0; i < 3; ++i) s->innerDraw(&dc);
  EXPECT_EQ(s->intensity, 1.0f);
  EXPECT_EQ(send(s, "noSuchMessage"), -1);
}

// Record 0's first particle, x, for a camera at x.
float firstX(eSnow* f, float x) {
  View up({x, 0, 0}, {0, 0, 1});
  f->records[0].x = 0.5f;
  f->prepare(&up.dc);
  EXPECT_GT(f->activeCount, 0);
  return f->positions[0].x;
}

TEST(snow, ParticlesMoveWithTheCameraByOneLessTwoOverTheWrapScale) {
  eRef<eSnow> forest = field<eForrestFlakes>();
  EXPECT_NEAR(firstX(forest, 30) - firstX(forest, 10), 0.0f, 1e-2f) << "wrapScale 2: fixed in the world";
  eRef<eSnow> lava = field<eLavaFlakes>();
  EXPECT_NEAR(firstX(lava, 130) - firstX(lava, 10), 100.0f, 1e-2f) << "wrapScale 12: 5/6 of the camera's move";
  eRef<eSnow> snow = field<eSnow>();
  EXPECT_NEAR(firstX(snow, 60) - firstX(snow, 10), -50.0f, 1e-2f) << "wrapScale 1: against the camera";
}

TEST(snow, FarFromTheOriginTheFieldStaysAroundTheCamera) {
  particleRegistration();
  eRef<eSnow> s = field<eSnow>();
  for (ePoint3 eye : {ePoint3(1.0e6f, -3.0e6f, 500), ePoint3(-7.5e5f, 2.5e5f, 0)}) {
    View up(eye, {0, 0, 1});
    s->prepare(&up.dc);
    ASSERT_GT(s->activeCount, 0);
    for (int k = 0; k < s->activeCount; k += 4) {
      EXPECT_LE(std::fabs(s->positions[k].x - eye.x), 2000.0f + 80.0f) << k;
      EXPECT_LE(std::fabs(s->positions[k].y - eye.y), 2000.0f + 80.0f) << k;
    }
  }
}

TEST(snow, CopiesAreSnowWithTheClassDefaults) {
  eRef<eSnow> lava = field<eLavaFlakes>();
  eCloner cloner;
  eRef<eSnow> copy(static_cast<eSnow*>(lava->clone(cloner)));
  EXPECT_EQ(copy->getType(), &eSnow::_TypeInfo);
  EXPECT_EQ(copy->recordCount, 500);
  EXPECT_EQ(copy->getName(), "Snow");
}

TEST(particleRegistration, RunsOnceAndFillsTheSineTable) {
  particleRegistration();
  EXPECT_EQ(ePrtLookUp::sinfTbl[0], 0.0f);
  EXPECT_FLOAT_EQ(ePrtLookUp::sinfTbl[900], 1.0f);
  EXPECT_FLOAT_EQ(ePrtLookUp::sinfTbl[1800 + 900], -1.0f);
  EXPECT_EQ(ePrtLookUp::sinfTbl[4500], 0.0f) << "the second half stays empty";
  const float kept = ePrtLookUp::sinfTbl[10];
  ePrtLookUp::sinfTbl[10] = 5;
  particleRegistration();
  EXPECT_EQ(ePrtLookUp::sinfTbl[10], 5.0f) << "a second call does nothing";
  ePrtLookUp::sinfTbl[10] = kept;
}

}  // namespace
