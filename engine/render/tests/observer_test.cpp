// The observer: angles and vectors, placement, projections consistent with
// the clip planes, its record, and a perspective picture of a simple shape.
#include "engine/render/eObserver.h"

#include "engine/anim/eAnimate.h"
#include "engine/render/tests/renderKit.h"
#include "foundation/eArchive.h"

namespace {

using renderKit::efb;
using renderKit::RenderTest;
using renderKit::Rgba;

void expectNear(const ePoint3& a, const ePoint3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST(eObserver, PitchAndYawGiveTheVectors) {
  struct Case {
    float pitch, yaw;
    ePoint3 dir, up, right;
  } cases[] = {
      {0, 0, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {30, 0, {0, 0.866f, -0.5f}, {0, 0.5f, 0.866f}, {1, 0, 0}},
      {0, 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    eRef<eObserver> o(new eObserver);
    o->setPitchYaw(c.pitch, c.yaw);
    expectNear(o->dir, c.dir, "dir");
    expectNear(o->up, c.up, "up");
    expectNear(o->right, c.right, "right");
    // The node's rotation maps X to right, Y to up and Z to -dir.
    const eQuat& q = o->getLocalSRP().rotation;
    expectNear(q * ePoint3(1, 0, 0), c.right, "X");
    expectNear(q * ePoint3(0, 1, 0), c.up, "Y");
    expectNear(q * ePoint3(0, 0, 1), -c.dir, "Z");
  }
}

TEST(eObserver, RotateClampsPitchAndWrapsYaw) {
  eRef<eObserver> o(new eObserver);
  o->rotate(100, 0);
  EXPECT_EQ(o->pitch, 89.0f);
  o->rotate(0, -400);
  EXPECT_EQ(o->yaw, -40.0f);
}

TEST(eObserver, SetDirKeepsTheGivenVector) {
  eRef<eObserver> o(new eObserver);
  o->setDir({2, 0, 0});
  expectNear(o->dir, {2, 0, 0}, "dir");
  EXPECT_NEAR(o->pitch, 0.0f, 1e-4f);
  EXPECT_NEAR(o->yaw, 90.0f, 1e-4f);
  expectNear(o->right, {0, -1, 0}, "right");
}

TEST(eObserver, ConstructionAndControllerAttachment) {
  eRef<eObserver> o(new eObserver);
  EXPECT_EQ(o->getName(), "Observer");
  EXPECT_TRUE(o->hasFlags(0x40000041));
  EXPECT_FALSE(o->isOrtho);
  EXPECT_EQ(o->rangeNear, 32.0f);
  struct Ctrl : eCameraCtrl {
    void eval(eObserver* obs, float, float) override { obs->setPos({1, 2, 3}); }
    void setTarget(ePivot*) override {}
    void reset(eObserver*) override {}
  };
  eRef<Ctrl> c(new Ctrl);
  o->attachCtrl(c);
  o->attachCtrl(nullptr);
  EXPECT_EQ(o->getCtrl(), c.get()) << "null keeps the controller";
  eAnimate player;
  player.pause();
  const eSRP id(eCtorIDENTITY);
  o->update(&player, 1, 0, &id, false);
  EXPECT_EQ(o->getLocalSRP().position, ePoint3(0, 0, 0)) << "paused: no controller";
  player.resume();
  o->update(&player, 1, 0, &id, false);
  EXPECT_EQ(o->getWorldSRP().position, ePoint3(1, 2, 3));
}

TEST_F(RenderTest, LookAtOriginPlacesTheCameraOppositeItsDirection) {
  eRef<eObserver> o(new eObserver);
  o->lookAtOrigin = true;
  o->setPos({0, -300, 400});
  o->setDir({0, 0.6f, -0.8f});
  dc.beginFrame(o);
  dc.endFrame();
  expectNear(o->getLocalSRP().position, {0, -300, 400}, "distance 500 along -dir");
  o->setDir({1, 0, 0});
  dc.beginFrame(o);
  dc.endFrame();
  expectNear(o->getLocalSRP().position, {-500, 0, 0}, "moved");
}

// The orthographic box reaches ±top vertically and ±top·aspect across, as its
// clip planes say.
TEST_F(RenderTest, OrthographicProjectionMatchesItsClipPlanes) {
  eRef<eObserver> o(new eObserver);
  o->setOrtho(-200, 200, -100, 100);
  o->setRange(1, 1000);
  dc.beginFrame(o);
  dc.endFrame();
  const float halfWidth = 100.0f * 640.0f / 480.0f;
  EXPECT_FLOAT_EQ(o->clipPlanes[2].d, halfWidth);
  EXPECT_FLOAT_EQ(o->clipPlanes[1].d, 100.0f);
  const eMatrix4& p = _ProjectionMatrix;
  const ePoint3 rightEdge = p.xform43(ePoint3(halfWidth, 0, -10)), topEdge = p.xform43(ePoint3(0, 100, -10));
  EXPECT_NEAR(rightEdge.x, 1.0f, 1e-5f);
  EXPECT_NEAR(rightEdge.y, 0.0f, 1e-5f);
  EXPECT_NEAR(topEdge.y, 1.0f, 1e-5f);
  EXPECT_NEAR(topEdge.x, 0.0f, 1e-5f);
}

TEST_F(RenderTest, PerspectiveViewOfASquare) {
  // A square of side 2 at 10 units ahead, its upper half green, its lower half red.
  eRef<eObserver> o(new eObserver);
  o->setPos({0, -10, 0});
  o->setRange(1, 100);
  dc.beginFrame(o);
  applyModelviewTop(&dc);
  dc.setMaterial(nullptr, 0);
  GXSetCullMode(GX_CULL_NONE);
  for (float half : {-1.0f, 1.0f}) {
    glBegin(GX_QUADS);
    half > 0 ? glColor3f(0, 1, 0) : glColor3f(1, 0, 0);
    glVertex3f(-1, 0, 0), glVertex3f(1, 0, 0), glVertex3f(1, 0, half), glVertex3f(-1, 0, half);
    glEnd();
  }
  dc.endFrame();
  // cot(37.5°) / 10 of the half-height: 31 pixels each way from the centre.
  const Rgba green{0, 255, 0, 255}, red{255, 0, 0, 255}, none{0, 0, 0, 0};
  EXPECT_EQ(efb(320, 215), green);
  EXPECT_EQ(efb(320, 265), red);
  EXPECT_EQ(efb(292, 212), green);
  EXPECT_EQ(efb(348, 268), red);
  EXPECT_EQ(efb(320, 205), none);
  EXPECT_EQ(efb(355, 240), none);
  EXPECT_EQ(efb(285, 240), none);
}

TEST(eObserver, RecordKeepsTheConstructedRange) {
  eRef<eObserver> o(new eObserver);
  o->setRange(1, 50);
  o->setPitchYaw(10, 20);
  eArchive out;
  out.saveBegin(149, false);
  o->serialize(out);
  out.saveClose();
  const std::vector<u8> bytes(out.data(), out.data() + out.size());
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eRef<eObserver> back(new eObserver);
  eArchive in;
  in.load(block.name());
  in.loadBegin(139, 149, false);
  back->serialize(in);
  in.loadClose();
  EXPECT_EQ(back->rangeNear, 32.0f);
  EXPECT_EQ(back->rangeFar, 220000.0f);
  EXPECT_EQ(back->pitch, 10.0f);
  EXPECT_EQ(back->dir, o->dir);
}

}  // namespace
