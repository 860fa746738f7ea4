#include "engine/anim/eCtrl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/anim/tests/animKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

using namespace animKit;

namespace {

TEST(CtrlRegistry, FifteenClassesInOrderWithTheirUids) {
  struct Row {
    const char* name;
    u32 uid;
    const char* parent;
    u32 flags;
    u32 classID;
  } rows[] = {
      {"eCtrlBase", 0x9001, "eRefCounter", 0, eCtrlBase_ClassID},
      {"eCtrl<eSRP>", 0x9002, "eCtrlBase", 2, eCtrl0_ClassID},
      {"eCtrl<ePoint3>", 0x9003, "eCtrlBase", 2, eCtrl1_ClassID},
      {"eCtrl<eQuat>", 0x9004, "eCtrlBase", 2, eCtrl2_ClassID},
      {"eCtrl<float>", 0x9006, "eCtrlBase", 2, eCtrl4_ClassID},
      {"eMultiCtrl<eSRPCtrl>", 0x9010, "eCtrl<eSRP>", 0, eMultiCtrl0_ClassID},
      {"eMultiCtrl<eFloatCtrl>", 0x9012, "eCtrl<float>", 0, eMultiCtrl2_ClassID},
      {"eMultiCtrl<ePoint3Ctrl>", 0x9013, "eCtrl<ePoint3>", 0, eMultiCtrl3_ClassID},
      {"eMultiCtrl<eRotationCtrl>", 0x9014, "eCtrl<eQuat>", 0, eMultiCtrl4_ClassID},
      {"eXYZPoint3Ctrl", 0x9030, "eCtrl<ePoint3>", 0, eXYZPoint3Ctrl_ClassID},
      {"eXYZEulerRotation", 0x9040, "eCtrl<eQuat>", 0, eXYZEulerRotation_ClassID},
      {"eSRPCombineCtrl", 0x9020, "eCtrl<eSRP>", 0, eSRPCombineCtrl_ClassID},
      {"eLeafCtrl<eFloatKey>", 0xa001, "eCtrl<float>", 0, eLeafCtrl0_ClassID},
      {"eLeafCtrl<ePoint3Key>", 0xa002, "eCtrl<ePoint3>", 0, eLeafCtrl1_ClassID},
      {"eLeafCtrl<eRotationKey>", 0xa003, "eCtrl<eQuat>", 0, eLeafCtrl2_ClassID},
  };
  int last = -1;
  const eArray<eTypeInfo*>& all = *eTypeInfo::_RegisteredTypeInfos;
  for (const Row& r : rows) {
    eTypeInfo* t = eTypeInfo::getTypeInfoByUID(static_cast<int>(r.uid));
    EXPECT_STREQ(t->name, r.name);
    EXPECT_STREQ(t->parent->name, r.parent) << r.name;
    EXPECT_EQ(t->flags, r.flags) << r.name;
    EXPECT_EQ(r.classID, r.uid) << r.name;
    const int at = all.find(t);
    EXPECT_GT(at, last) << r.name << " is registered out of order";
    last = at;
    // Concrete classes are made by the registry and know their record.
    eObject* o = t->newObject();
    EXPECT_EQ(o == nullptr, r.flags == 2) << r.name;
    if (o) {
      EXPECT_EQ(o->getType(), t);
      delete o;
    }
  }
}

TEST(CtrlBase, IdentityEqualityAndClassHash) {
  eRef<eCtrlBase> a = new eCtrlBase, b = new eCtrlBase;
  EXPECT_TRUE(a->equals(a));
  EXPECT_FALSE(a->equals(b));
  EXPECT_EQ(a->hashcode(), 0x9001u);
  EXPECT_EQ(a->hashcode(), b->hashcode());
  EXPECT_FALSE(a->isAnimated());
  std::ostringstream os;
  a->dump(os, 2);
  EXPECT_EQ(os.str(), "  [eCtrlBase] - ??? \n");
}

TEST(CtrlBase, InstanceCountersReturnToWhereTheyWere) {
  const int ctrls = eCtrlBase::_InstanceCount, keys = eKeyBase::_InstanceCount,
            rotations = eRotationKey::_InstanceCount;
  {
    eRef<eLeafCtrl<eRotationKey>> r = new eLeafCtrl<eRotationKey>;
    r->keys.add(eRotationKey(0, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}));
    eRef<eMultiCtrl<eCtrl<float>>> m = new eMultiCtrl<eCtrl<float>>;
    m->addTrack(floatCtrl({{0, 1}, {5, 2}}));
    eCloner cloner;
    eRef<eCtrlBase> copies[] = {cloner.clone(r.get()), cloner.clone(m.get())};
    eRef<eLeafCtrl<eRotationKey>> back = roundTrip(r.get());
    EXPECT_EQ(eCtrlBase::_InstanceCount, ctrls + 6);
    EXPECT_EQ(eRotationKey::_InstanceCount, rotations + 3);
  }
  EXPECT_EQ(eCtrlBase::_InstanceCount, ctrls);
  EXPECT_EQ(eKeyBase::_InstanceCount, keys);
  EXPECT_EQ(eRotationKey::_InstanceCount, rotations);
}

// ---- Deltas of a plain controller ----

TEST(CtrlDelta, DifferenceOverTheStateUnwrappedTimes) {
  eAnimate p;
  addTracks(p, {{"loop", 0, 10, REPEAT}});
  eRef<eCtrl<float>> c = rampCtrl(0, 10, OOR_RELATIVE);
  p.play(0, 0, 0, 0);
  // Not yet advanced: one step of the player back.
  EXPECT_FLOAT_EQ(c->getDelta(&p), 1);
  p.update(9);
  EXPECT_FLOAT_EQ(c->getValue(&p), 9);
  p.update(2);  // wraps: the value jumps back, the delta does not
  EXPECT_FLOAT_EQ(c->getValue(&p), 1);
  EXPECT_FLOAT_EQ(c->getDelta(&p), 2);
}

TEST(CtrlDelta, DifferencesByValueType) {
  EXPECT_EQ(eCtrl_delta(5.0f, 2.0f), 3.0f);
  const eQuat q(0.6f, 0, 0, 0.8f);
  const eQuat d = eCtrl_delta(q, q);  // component-wise: zero, not the identity
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.w, 0);
  const eSRP a(eQuat(0, 0, 0, 1), ePoint3(1, 2, 3), 2), b(eQuat(0, 0, 0, 1), ePoint3(5, 2, 3), 2);
  const eSRP rel = eCtrl_delta(b, a);  // b relative to a: in a's scaled frame
  EXPECT_FLOAT_EQ(rel.position.x, 2);
  EXPECT_FLOAT_EQ(rel.scale, 1);
}

// ---- Blending multi-controllers ----

class Blend : public ::testing::Test {
 protected:
  void SetUp() override {
    addTracks(p, {{"a", 0, 100, REPEAT}, {"b", 0, 100, REPEAT}, {"c", 0, 100, REPEAT}});
    m = new eMultiCtrl<eCtrl<float>>;
    for (float v : {0.0f, 8.0f, 20.0f}) m->addTrack(constCtrl(v));
  }
  eAnimate p;
  eRef<eMultiCtrl<eCtrl<float>>> m;
};

TEST_F(Blend, NewerStatesPullByTheirWeights) {
  p.play(0, 0, 0, 0);
  p.activeState(0).weight = 0.5f;  // the base's weight is not used
  EXPECT_EQ(m->getValue(&p), 0);
  p.play(1, 4, 0, 0);
  p.update(1);  // weight 0.25
  EXPECT_EQ(m->getValue(&p), 2);
  p.play(2, 10, 10, 0);  // starts fully weighted
  EXPECT_EQ(m->getValue(&p), 20);
  EXPECT_EQ(m->getValue(3.0f), 0);  // the first track's value
}

TEST_F(Blend, PointRotationAndTransformMixes) {
  EXPECT_EQ(eCtrl_mix(ePoint3(0, 4, 8), ePoint3(8, 8, 8), 0.25f).x, 2);
  const eQuat z90(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
  const eQuat half = eCtrl_mix(eQuat(0, 0, 0, 1), z90, 0.5f);
  EXPECT_NEAR(half.z, std::sin(3.14159265f / 8), 1e-6);
  const eSRP s = eCtrl_mix(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1), eSRP(z90, ePoint3(4, 0, 0), 3), 0.5f);
  EXPECT_EQ(s.position.x, 2);
  EXPECT_EQ(s.scale, 2);
  EXPECT_NEAR(s.rotation.w, std::cos(3.14159265f / 8), 1e-6);
}

TEST_F(Blend, DeltasBlendLikeValues) {
  eRef<eMultiCtrl<eCtrl<float>>> ramps = new eMultiCtrl<eCtrl<float>>;
  ramps->addTrack(rampCtrl(0, 100));
  eLeafCtrl<eFloatKey>* steep = floatCtrl({{0, 0}, {100, 300}});
  steep->keys[0].outTangent = steep->keys[1].inTangent = 300;
  ramps->addTrack(steep);
  p.play(0, 0, 0, 0);
  p.update(1);
  p.play(1, 4, 0, 0);
  p.update(1);  // weight 0.25: 1 * 0.75 + 3 * 0.25
  EXPECT_FLOAT_EQ(ramps->getDelta(&p), 1.5f);
  EXPECT_FLOAT_EQ(ramps->getDelta(&p.newest()), 3);
}

TEST_F(Blend, HashEqualityAndAnimation) {
  EXPECT_EQ(eMultiCtrl<eCtrl<float>>().hashcode(), 0x1DF84CC4u);

  eRef<eMultiCtrl<eCtrl<float>>> same = new eMultiCtrl<eCtrl<float>>;
  for (float v : {0.0f, 8.0f, 20.0f}) same->addTrack(constCtrl(v));
  EXPECT_TRUE(m->equals(same));
  EXPECT_EQ(m->hashcode(), same->hashcode());
  std::swap(same->children[0], same->children[1]);
  EXPECT_FALSE(m->equals(same));
  EXPECT_FALSE(m->equals(nullptr));
  // Another multi-controller class is never equal.
  eRef<eMultiCtrl<eCtrl<eQuat>>> other = new eMultiCtrl<eCtrl<eQuat>>;
  eRef<eMultiCtrl<eCtrl<float>>> none = new eMultiCtrl<eCtrl<float>>;
  EXPECT_FALSE(none->equals(other));

  struct Case {
    std::vector<float> values;
    bool animated;
  } cases[] = {{{1, 2}, true}, {{3, 3}, false}, {{5}, false}};
  for (const Case& c : cases) {
    eRef<eMultiCtrl<eCtrl<float>>> x = new eMultiCtrl<eCtrl<float>>;
    for (float v : c.values) x->addTrack(constCtrl(v));
    EXPECT_EQ(x->isAnimated(), c.animated) << c.values.size();
  }
  eRef<eMultiCtrl<eCtrl<float>>> keyed = new eMultiCtrl<eCtrl<float>>;
  keyed->addTrack(constCtrl(3));
  keyed->addTrack(nullptr);
  keyed->addTrack(floatCtrl({{0, 3}}));
  EXPECT_TRUE(keyed->isAnimated());
}

TEST_F(Blend, CopiesShareTheChildrenAndRecordsRoundTrip) {
  eCloner cloner;
  eRef<eMultiCtrl<eCtrl<float>>> copy = cloner.clone(m.get());
  ASSERT_NE(copy.get(), m.get());
  EXPECT_EQ(copy->getTrack(1), m->getTrack(1));
  static_cast<eLeafCtrl<eFloatKey>*>(m->getTrack(0))->constValue = 7;
  EXPECT_EQ(copy->getValue(0.0f), 7);

  m->children[1] = m->children[0];  // shared between two tracks
  m->addTrack(nullptr);
  eRef<eMultiCtrl<eCtrl<float>>> back = roundTrip(m.get());
  ASSERT_EQ(back->numTracks(), 4);
  EXPECT_EQ(back->getTrack(0), back->getTrack(1));
  EXPECT_EQ(back->getTrack(3), nullptr);
  EXPECT_EQ(back->getValue(0.0f), 7);
  EXPECT_EQ(back->getTrack(2)->getValue(0.0f), 20);

  std::ostringstream os;
  m->dump(os, 0);
  EXPECT_EQ(os.str().substr(0, 29), "[eMultiCtrl<eFloatCtrl>]4 key");
  EXPECT_NE(os.str().find(" <instance>\n"), std::string::npos);
}

TEST_F(Blend, ATrackWithoutAChildIsFatal) {
  p.play(2, 0, 0, 0);
  m->children[2] = nullptr;
  EXPECT_DEATH((consoleToStderr(), m->getValue(&p)), "eMultiCtrl<eFloatCtrl>: no controller for track 2");
  eRef<eMultiCtrl<eCtrl<float>>> empty = new eMultiCtrl<eCtrl<float>>;
  EXPECT_DEATH((consoleToStderr(), empty->getValue(1.0f)), "no controller for track 0 \\(0 tracks\\)");
}

TEST(CtrlDeath, MultiControllerHoldingItselfIsRefused) {
  // One child, entry 0: the controller itself (evaluating it would never end).
  const std::vector<u8> bytes = ArBytes().header(149, 1).object(eMultiCtrl0_ClassID).u32(1).u32(2).v;
  EXPECT_EXIT(
      {
        consoleToStderr();
        delete loadFromMemory(bytes, 139, 149);
      },
      testing::ExitedWithCode(1), "broken at offset 28: eMultiCtrl<eSRPCtrl>: controller 0 holds this one\\.");
}

}  // namespace
