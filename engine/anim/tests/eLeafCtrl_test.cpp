#include "engine/anim/eLeafCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/anim/tests/animKit.h"

using namespace animKit;

namespace {

constexpr float kPi = 3.14159265f;

eQuat aboutZ(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

// A rotation track whose keys have their controls on the value.
eLeafCtrl<eRotationKey>* rotationCtrl(std::initializer_list<std::pair<float, eQuat>> keys, s32 oor = OOR_HOLD) {
  auto* c = new eLeafCtrl<eRotationKey>;
  c->oorBefore = c->oorAfter = oor;
  for (auto [t, q] : keys) c->keys.add(eRotationKey(t, q, q, q));
  return c;
}

float angleOf(const eQuat& q) { return 2 * std::atan2(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), q.w); }

TEST(KeySearch, LargestKeyAtOrBefore) {
  eArray<eFloatKey> keys;
  EXPECT_EQ(eLeafCtrl_find(5, keys), 0);
  for (float t : {0.0f, 10.0f, 20.0f, 30.0f}) keys.add(eFloatKey(t, 0, 0, 0));
  struct Case {
    float t;
    int index;
  } cases[] = {{-5, 0}, {0, 0}, {9.9f, 0}, {10, 1}, {25, 2}, {30, 3}, {99, 3}};
  for (const Case& c : cases) EXPECT_EQ(eLeafCtrl_find(c.t, keys), c.index) << c.t;
}

TEST(KeyInterpolation, HermiteAndBezier) {
  const eFloatKey a(0, 1, 0, 0), b(10, 3, 0, 0);
  EXPECT_EQ(eFloatKey_interpolate(a, b, 0), 1);
  EXPECT_EQ(eFloatKey_interpolate(a, b, 1), 3);
  EXPECT_FLOAT_EQ(eFloatKey_interpolate(a, b, 0.5f), 2);
  // Tangents are per unit of the segment parameter.
  EXPECT_FLOAT_EQ(eFloatKey_interpolate(eFloatKey(0, 0, 0, 4), eFloatKey(10, 0, 0, 0), 0.5f), 0.5f);
  const ePoint3 p = ePoint3Key_interpolate(ePoint3Key(0, {0, 2, 4}, {}, {}), ePoint3Key(1, {2, 2, 0}, {}, {}), 0.5f);
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, 2);

  // Equal control points: a Bezier of the components, then normalised.
  const eRotationKey r0(0, aboutZ(0), aboutZ(0), aboutZ(0)), r1(1, aboutZ(kPi / 2), aboutZ(kPi / 2), aboutZ(kPi / 2));
  eQuat q;
  eRotationKey_interpolate(q, &r0, &r1, 0.5f);
  EXPECT_NEAR(q.z, std::sin(kPi / 8), 1e-4);
  EXPECT_NEAR(q.dot(q), 1, 1e-6);
  // No shortest-arc flip: opposite keys pass through zero, which stays zero.
  const eQuat up(0, 0, 0, 0.5f), down(0, 0, 0, -0.5f);
  const eRotationKey n0(0, up, up, up), n1(1, down, down, down);
  eRotationKey_interpolate(q, &n0, &n1, 0.5f);
  EXPECT_EQ(q.w, 0);
}

TEST(KeyQuantisation, SixteenBitComponents) {
  eQuat16 q(eQuat(1.0f, -1.0f, 0.5f, -2.0f));
  EXPECT_EQ(q.x, 32767);
  EXPECT_EQ(q.y, -32768);
  EXPECT_EQ(q.z, 16384);
  EXPECT_EQ(q.w, -32768);
  EXPECT_EQ(q.get().x, 32767.0f / 32768.0f);
  EXPECT_EQ(eQuat16(eQuat(0.99999f, -0.99999f, 0, 0)).y, -32767);  // truncated toward zero
}

// Keys 0 at 0 and 1 at 10, flat tangents: value(5) = 0.5.
TEST(OutOfRange, TypesMapTheTimeBackIntoTheKeys) {
  const float at5 = 0.5f, at7 = eFloatKey_interpolate(eFloatKey(0, 0, 0, 0), eFloatKey(10, 1, 0, 0), 0.7f);
  struct Case {
    s32 type;
    float t, value;
  } cases[] = {
      {OOR_HOLD, -5, 0},        {OOR_HOLD, 0, 0},          {OOR_HOLD, 10, 1},      {OOR_HOLD, 15, 1},
      {OOR_CYCLE, 25, at5},     {OOR_CYCLE, -3, at7},      {OOR_LOOP, 25, at5},    {OOR_CYCLE, 30, 0},
      {OOR_PINGPONG, 10, 1},    {OOR_PINGPONG, 15, at5},   {OOR_PINGPONG, 20, 0},  {OOR_PINGPONG, 30, 1},
      {OOR_RELATIVE, 25, at5 + 2}, {OOR_RELATIVE, 20, 2},  {OOR_RELATIVE, -5, at5 - 1},
      {OOR_LINEAR, 5, at5},     {99, 5, at5},              {99, 15, 1},            {99, -1, 0},
  };
  for (const Case& c : cases) {
    eRef<eLeafCtrl<eFloatKey>> ctrl = floatCtrl({{0, 0}, {10, 1}}, c.type);
    EXPECT_FLOAT_EQ(ctrl->getValue(c.t), c.value) << "type " << c.type << " at " << c.t;
  }
}

TEST(OutOfRange, LinearFollowsTheEndTangents) {
  eRef<eLeafCtrl<eFloatKey>> c = new eLeafCtrl<eFloatKey>;
  c->oorBefore = c->oorAfter = OOR_LINEAR;
  c->keys.add(eFloatKey(0, 1, 2, 0));
  c->keys.add(eFloatKey(10, 5, 0, 3));
  EXPECT_EQ(c->getValue(-1.0f), 3);  // scaled by t0 - t
  EXPECT_EQ(c->getValue(12.0f), 11);
  // Before and after choose their own types.
  c->oorAfter = OOR_HOLD;
  EXPECT_EQ(c->getValue(12.0f), 5);
}

TEST(OutOfRange, NoKeysOrOneKeyGiveAConstant) {
  eRef<eLeafCtrl<eFloatKey>> none = constCtrl(4);
  eRef<eLeafCtrl<eFloatKey>> one = floatCtrl({{3, 7}}, OOR_LINEAR);
  one->keys[0].inTangent = one->keys[0].outTangent = 5;
  for (float t : {-100.0f, 3.0f, 100.0f}) {
    EXPECT_EQ(none->getValue(t), 4);
    EXPECT_EQ(one->getValue(t), 7);
  }
  EXPECT_FALSE(none->isAnimated());
  EXPECT_TRUE(one->isAnimated());
  // One rotation key: dequantised, not normalised.
  eRef<eLeafCtrl<eRotationKey>> r = rotationCtrl({{0, {0, 0, 0, 1}}}, OOR_RELATIVE);
  EXPECT_EQ(r->getValue(50.0f).w, 32767.0f / 32768.0f);
  EXPECT_EQ(eLeafCtrl<eRotationKey>().getValue(1.0f).w, 1);
}

TEST(OutOfRange, PointsPerComponent) {
  eRef<eLeafCtrl<ePoint3Key>> c = new eLeafCtrl<ePoint3Key>;
  c->oorBefore = c->oorAfter = OOR_RELATIVE;
  c->keys.add(ePoint3Key(0, {0, 0, 0}, {}, {}));
  c->keys.add(ePoint3Key(10, {1, 2, -1}, {}, {}));
  const ePoint3 p = c->getValue(20.0f);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(p.z, -2);
}

TEST(OutOfRange, RotationsTurnOnAsUnitQuaternions) {
  // Linear: the end key's rotation at zero distance, turning further with it.
  eRef<eLeafCtrl<eRotationKey>> lin = rotationCtrl({{0, aboutZ(0.1f)}, {10, aboutZ(0.5f)}}, OOR_LINEAR);
  lin->keys[1].outControl.set(aboutZ(0.2f));
  float previous = angleOf(lin->getValue(10.0f));
  EXPECT_NEAR(previous, 0.5f, 1e-3);
  for (float t : {11.0f, 12.0f, 14.0f}) {
    const eQuat q = lin->getValue(t);
    EXPECT_NEAR(q.dot(q), 1, 1e-5);
    EXPECT_GT(angleOf(q), previous) << t;
    previous = angleOf(q);
  }
  EXPECT_NEAR(angleOf(lin->getValue(11.0f)), 0.7f, 1e-3);

  // Relative: plain in period 0, each period adds the turn from the first key to the last.
  eRef<eLeafCtrl<eRotationKey>> rel = rotationCtrl({{0, aboutZ(0)}, {10, aboutZ(kPi / 4)}}, OOR_RELATIVE);
  EXPECT_NEAR(angleOf(rel->getValue(5.0f)), kPi / 8, 1e-3);
  for (float t : {10.0f, 20.0f, 25.0f, -5.0f}) {
    const eQuat q = rel->getValue(t);
    EXPECT_NEAR(q.dot(q), 1, 1e-5);
    EXPECT_NEAR(q.z / q.w, std::tan(t / 10 * kPi / 8), 1e-3) << t;
  }
}

TEST(LeafCtrl, EqualityWithinEachTrackTolerance) {
  auto point = [](float x) {
    auto* c = new eLeafCtrl<ePoint3Key>;
    c->keys.add(ePoint3Key(0, {x, 0, 0}, {}, {}));
    return c;
  };
  eRef<eLeafCtrl<eFloatKey>> f0 = floatCtrl({{0, 0}}), f1 = floatCtrl({{0, 0.001f}});
  EXPECT_FALSE(f0->equals(f1));  // strict for floats
  eRef<eLeafCtrl<ePoint3Key>> p0 = point(0), p1 = point(0.01f);
  EXPECT_TRUE(p0->equals(p1));  // inclusive for points
  eRef<eLeafCtrl<eRotationKey>> r0 = rotationCtrl({{0, {0, 0, 0, 1}}}), r1 = rotationCtrl({{0, {0.0001f, 0, 0, 1}}}),
                                r2 = rotationCtrl({{0, {0.0002f, 0, 0, 1}}});
  EXPECT_TRUE(r0->equals(r1));
  EXPECT_FALSE(r0->equals(r2));
  EXPECT_FALSE(p0->equals(f0));  // another class

  // Constants are compared only without keys.
  eRef<eLeafCtrl<eFloatKey>> c0 = constCtrl(1), c1 = constCtrl(1.0005f), c2 = constCtrl(2);
  EXPECT_TRUE(c0->equals(c1));
  EXPECT_FALSE(c0->equals(c2));
  f1->keys[0].value = 0;
  f1->constValue = 9;
  EXPECT_TRUE(f0->equals(f1));
  // Key times must agree exactly.
  f1->keys[0].time = 0.0001f;
  EXPECT_FALSE(f0->equals(f1));
  // oorAfter counts for equality, not for the hash.
  f1->keys[0].time = 0;
  f1->oorAfter = OOR_CYCLE;
  EXPECT_FALSE(f0->equals(f1));
  EXPECT_EQ(f0->hashcode(), f1->hashcode());
}

TEST(LeafCtrl, HashFromTheTypeBeforeAndTheKeyCount) {
  eRef<eLeafCtrl<eFloatKey>> f = floatCtrl({{0, 0}, {1, 1}}, OOR_PINGPONG);
  EXPECT_EQ(f->hashcode(), ((3u + 0xA001u) | (3u << 5)) | (2u * 65536u + 49382844u));
  EXPECT_EQ(eLeafCtrl<ePoint3Key>().hashcode(), 0xA001u | 148148532u);
  EXPECT_EQ(eLeafCtrl<eRotationKey>().hashcode(), 0xA001u | 197531376u);
}

TEST(LeafCtrl, CloneCopiesTheKeys) {
  eRef<eLeafCtrl<eFloatKey>> a = floatCtrl({{0, 1}, {10, 2}, {20, 3}}, OOR_CYCLE);
  a->constValue = 5;
  eCloner cloner;
  eRef<eLeafCtrl<eFloatKey>> b = cloner.clone(a.get());
  EXPECT_EQ(b->keys.capacity(), 3);
  EXPECT_TRUE(a->equals(b));
  EXPECT_EQ(b->constValue, 5);
  a->keys[1].value = 7;
  EXPECT_EQ(b->getValue(10.0f), 2);
}

TEST(LeafCtrl, RecordsRoundTrip) {
  eRef<eLeafCtrl<eRotationKey>> r = rotationCtrl({{0, {0, 0, 0, 1}}, {5, aboutZ(1)}}, OOR_CYCLE);
  r->oorAfter = OOR_PINGPONG;
  r->constValue = eQuat(0, 1, 0, 0);
  const std::vector<u8> bytes = recordBytes(r);
  ASSERT_EQ(bytes.size(), 12u + 2 * 52 + 16);
  // The first key's value w is written as 32767 / 32768.
  float w;
  std::memcpy(&w, bytes.data() + 12 + 4 + 12, 4);
  EXPECT_EQ(w, 32767.0f / 32768.0f);
  eRef<eLeafCtrl<eRotationKey>> back = roundTrip(r.get());
  EXPECT_TRUE(r->equals(back));
  EXPECT_EQ(back->keys[0].value.w, 32767);
  EXPECT_EQ(back->oorAfter, OOR_PINGPONG);
  EXPECT_EQ(back->constValue.y, 1);

  eRef<eLeafCtrl<ePoint3Key>> p = new eLeafCtrl<ePoint3Key>;
  p->keys.add(ePoint3Key(1, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
  EXPECT_EQ(recordBytes(p).size(), 12u + 40 + 12);
  EXPECT_TRUE(p->equals(roundTrip(p.get())));

  // No keys: an empty controller that gives its constant.
  const std::vector<u8> empty = ArBytes().header(149, 1).object(eLeafCtrl0_ClassID).u32(OOR_CYCLE).u32(0).u32(0).f32(6).v;
  eRef<eLeafCtrl<eFloatKey>> e = static_cast<eLeafCtrl<eFloatKey>*>(loadFromMemory(empty));
  EXPECT_FALSE(e->isAnimated());
  EXPECT_EQ(e->getValue(3.0f), 6);
  EXPECT_EQ(e->oorBefore, OOR_CYCLE);
}

TEST(LeafCtrl, DumpShowsTheConstantOfAKeylessTrack) {
  std::ostringstream os;
  eRef<eLeafCtrl<eFloatKey>> c = constCtrl(2.5f);
  c->dump(os, 2);
  eRef<eLeafCtrl<eFloatKey>> keyed = floatCtrl({{0, 1}});
  keyed->dump(os, 0);
  EXPECT_EQ(os.str(), "  [eLeafCtrl<eFloatKey>]const value: 2.5\n[eLeafCtrl<eFloatKey>]\n");
}

}  // namespace
