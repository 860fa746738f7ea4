#include "engine/anim/eSRPCombineCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/anim/tests/animKit.h"

using namespace animKit;

namespace {

TEST(SRPCombine, MissingPartsGiveTheIdentity) {
  eRef<eSRPCombineCtrl> c = new eSRPCombineCtrl;
  EXPECT_TRUE(eSRP_isIdentity(c->getValue(12.0f)));
  EXPECT_FALSE(c->isAnimated());
  c->posCtrl = new eXYZPoint3Ctrl;
  static_cast<eXYZPoint3Ctrl*>(c->posCtrl.get())->yCtrl = rampCtrl(0, 10);
  c->sclCtrl = constCtrl(2);
  const eSRP v = c->getValue(4.0f);
  EXPECT_FLOAT_EQ(v.position.y, 4);
  EXPECT_EQ(v.position.x, 0);
  EXPECT_EQ(v.scale, 2);
  EXPECT_EQ(v.rotation.w, 1);
  EXPECT_TRUE(c->isAnimated());
}

TEST(SRPCombine, PartsSeeTheWholeBlend) {
  eAnimate p;
  addTracks(p, {{"a", 0, 10, REPEAT}, {"b", 0, 10, REPEAT}});
  eRef<eMultiCtrl<eCtrl<float>>> scale = new eMultiCtrl<eCtrl<float>>;
  scale->addTrack(constCtrl(1));
  scale->addTrack(constCtrl(3));
  eRef<eSRPCombineCtrl> c = new eSRPCombineCtrl;
  c->sclCtrl = scale.get();
  p.play(0, 0, 0, 0);
  p.play(1, 2, 1, 0);  // half weight
  EXPECT_EQ(c->getValue(&p).scale, 2);
}

TEST(EulerRotation, AxisOrders) {
  struct Case {
    float x, y, z;
    u32 order;
    eQuat expected;
  } cases[] = {
      {0, 0, 0, eXYZEulerRotation::kXYZ, {0, 0, 0, -1}},
      {0, 0, 1, eXYZEulerRotation::kXYZ, {0, 0, std::sin(0.5f), -std::cos(0.5f)}},
      {1, 0, 0, eXYZEulerRotation::kXYZ, {std::sin(0.5f), 0, 0, -std::cos(0.5f)}},
      // Frame swaps the first and third angle.
      {0, 0, 1, eXYZEulerRotation::kXYZ | eXYZEulerRotation::kFrame, {std::sin(0.5f), 0, 0, -std::cos(0.5f)}},
      // Parity negates the middle angle and component: a y rotation comes out unchanged.
      {0, 1, 0, eXYZEulerRotation::kXYZ | eXYZEulerRotation::kParity, {0, std::sin(0.5f), 0, -std::cos(0.5f)}},
      {0, 1, 0, eXYZEulerRotation::kXYZ, {0, std::sin(0.5f), 0, -std::cos(0.5f)}},
      // An axis index 3 names no axis; its component is dropped.
      {0, 0, 1, 0x3F, {0, 0, 0, -std::cos(0.5f)}},
  };
  for (const Case& c : cases) {
    eRef<eXYZEulerRotation> e = new eXYZEulerRotation;
    e->xCtrl = constCtrl(c.x);
    e->yCtrl = constCtrl(c.y);
    e->zCtrl = constCtrl(c.z);
    e->axisOrder = c.order;
    const eQuat q = e->getValue(0.0f);
    EXPECT_NEAR(q.x, c.expected.x, 1e-6) << std::hex << c.order << " " << c.x << c.y << c.z;
    EXPECT_NEAR(q.y, c.expected.y, 1e-6) << std::hex << c.order << " " << c.x << c.y << c.z;
    EXPECT_NEAR(q.z, c.expected.z, 1e-6) << std::hex << c.order << " " << c.x << c.y << c.z;
    EXPECT_NEAR(q.w, c.expected.w, 1e-6) << std::hex << c.order << " " << c.x << c.y << c.z;
  }
}

TEST(Composite, EqualityHashAndSharingCopies) {
  eRef<eCtrl<float>> x = rampCtrl(0, 10), y = constCtrl(1);
  auto euler = [&](u32 order) {
    auto* e = new eXYZEulerRotation;
    e->xCtrl = x;
    e->yCtrl = y;
    e->zCtrl = y;
    e->axisOrder = order;
    return e;
  };
  eRef<eXYZEulerRotation> a = euler(0x24), b = euler(0x120);
  EXPECT_TRUE(a->equals(b));  // the axis order does not count
  EXPECT_EQ(a->hashcode(), b->hashcode());
  const u32 h = (x->hashcode() ^ (0x9040u << 16));
  EXPECT_EQ(a->hashcode(), std::rotl(std::rotl(h, 16) ^ y->hashcode(), 16) ^ y->hashcode());
  b->zCtrl = nullptr;
  EXPECT_FALSE(a->equals(b));
  EXPECT_FALSE(b->equals(a));

  eRef<eXYZPoint3Ctrl> p = new eXYZPoint3Ctrl;
  EXPECT_EQ(p->hashcode(), 0x9030u);
  EXPECT_FALSE(p->equals(a));
  p->xCtrl = x;
  eCloner cloner;
  eRef<eXYZPoint3Ctrl> copy = cloner.clone(p.get());
  EXPECT_NE(copy.get(), p.get());
  EXPECT_EQ(copy->xCtrl.get(), x.get());
  EXPECT_TRUE(copy->equals(p));
  static_cast<eLeafCtrl<eFloatKey>*>(x.get())->keys[1].value = 20;  // shared leaf
  EXPECT_EQ(copy->getValue(10.0f).x, 20);
  eRef<eXYZEulerRotation> ecopy = cloner.clone(b.get());
  EXPECT_EQ(ecopy->axisOrder, 0x120u);
}

TEST(Composite, RecordsRoundTripWithSharedParts) {
  eRef<eCtrl<float>> leaf = rampCtrl(0, 10);
  eRef<eXYZEulerRotation> e = new eXYZEulerRotation;
  e->xCtrl = e->zCtrl = leaf;
  e->axisOrder = 0x121;
  eRef<eSRPCombineCtrl> c = new eSRPCombineCtrl;
  c->rotCtrl = e.get();
  c->sclCtrl = leaf;
  eRef<eSRPCombineCtrl> back = roundTrip(c.get());
  ASSERT_TRUE(back->rotCtrl);
  EXPECT_EQ(back->posCtrl.get(), nullptr);
  auto* be = static_cast<eXYZEulerRotation*>(back->rotCtrl.get());
  EXPECT_EQ(be->axisOrder, 0x121u);
  EXPECT_EQ(be->yCtrl.get(), nullptr);
  EXPECT_EQ(be->xCtrl.get(), back->sclCtrl.get());
  EXPECT_TRUE(back->equals(c));
  // sclCtrl: new object (tag, uid, record of 12 + 2 keys); rotCtrl: new object with
  // a back-reference, a null and a back-reference, and the order word; posCtrl null.
  EXPECT_EQ(recordBytes(c).size(), (8u + 12 + 32 + 4) + (8u + 4 + 4 + 4 + 4) + 4);
}

TEST(Composite, Dumps) {
  eRef<eSRPCombineCtrl> c = new eSRPCombineCtrl;
  c->sclCtrl = constCtrl(1);
  std::ostringstream os;
  c->dump(os, 0);
  const std::string text = os.str();
  EXPECT_EQ(text.find("[eSRPCombineCtrl] 0x"), 0u) << text;
  EXPECT_NE(text.find("\n  no pos ctrl\n  no rot ctrl\n  [eLeafCtrl<eFloatKey>]const value: 1\n"),
            std::string::npos)
      << text;
}

}  // namespace
