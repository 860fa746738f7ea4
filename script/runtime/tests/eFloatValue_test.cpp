// The blendable float: eased timed blends on a player's outer clock, and
// its script interface under a prefix inside an embedding gadget.
#include "script/runtime/eFloatValue.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/eAnimate.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/Property.h"
#include "foundation/natives/Gadget.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eMsg.h"

namespace {

// A gadget that offers one blendable value, "dist", with the default 10.
class Zoom : public Gadget {
 public:
  E_CLASS(Zoom)
  E_HANDLER()
  int other = 0;  // the member must not lie at the start of the object
  eFloatValue dist;
};

}  // namespace

E_REGISTER(Zoom, Gadget, 0x7E5A0601);

namespace {

int Zoom::handler(eObject* self, eMsg* msg) {
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"");
  if (eFloatValue::handler(self, offsetof(Zoom, dist), "dist", msg, 10.0f) == 1) return 1;
  _Pragma("GCC diagnostic pop");
  return Gadget::handler(self, msg);
}

TEST(FloatValues, BlendsFollowTheClock) {
  eAnimate clock;
  struct Case {
    const char* name;
    float easeFrom, easeTo;
    float at;  // clock time of the reading
    float want;
  } cases[] = {
      {"linear, half way", 0, 0, 10, 5},    {"linear, at the end", 0, 0, 20, 10}, {"linear, past the end", 0, 0, 25, 10},
      {"eased, half way", 25, 25, 10, 5},   {"eased, before the start", 25, 25, -3, 0},
  };
  for (const Case& c : cases) {
    eFloatValue v;
    v.restart(&clock);
    v.easeFrom = c.easeFrom;
    v.easeTo = c.easeTo;
    clock.outerTime = 0;
    v.blend(10, 20);
    clock.outerTime = c.at;
    EXPECT_FLOAT_EQ(v.computeValue(), c.want) << c.name;
  }
  // The defaults start slowly.
  eFloatValue v;
  v.restart(&clock);
  clock.outerTime = 0;
  v.blend(10, 20);
  clock.outerTime = 5;
  EXPECT_LT(v.computeValue(), 2.5f);
  // A blend started half way starts from the value shown then.
  clock.outerTime = 10;
  v.blend(20, 10);
  EXPECT_FLOAT_EQ(v.computeValue(), 5);
  clock.outerTime = 20;
  EXPECT_FLOAT_EQ(v.computeValue(), 20);
  EXPECT_EQ(v.duration, 0.0f);  // reading the end ends the blend
}

TEST(FloatValues, JumpsAndAMissingClock) {
  eAnimate clock;
  clock.outerTime = 3;
  struct Case {
    const char* name;
    void (*act)(eFloatValue&);
  } cases[] = {
      {"blend over 0", [](eFloatValue& v) { v.blend(7, 0); }},
      {"blend over less than 0", [](eFloatValue& v) { v.blend(7, -4); }},
      {"set", [](eFloatValue& v) { v.set(7); }},
  };
  for (const Case& c : cases) {
    eFloatValue v;
    v.restart(&clock);
    v.blend(1, 50);
    c.act(v);
    EXPECT_EQ(v.computeValue(), 7) << c.name;
  }
  eFloatValue v;  // no clock: time stands at 0
  v.blend(10, 20);
  EXPECT_EQ(v.computeValue(), 0);
  v.restart(&clock);  // drops the blend: the target shows
  EXPECT_EQ(v.computeValue(), 10);
}

struct ZoomMessages : testing::Test {
  ZoomMessages() {
    zoom.dist.restart(&clock);
    zoom.dist.easeFrom = zoom.dist.easeTo = 0;
    zoom.dist.blendTime = 4;
  }
  int tell(const char* name, eRefCounter* box) {
    eRefMsg msg(eString(name), box);
    return zoom.vhandler(&msg);
  }
  float at(float t) {
    clock.outerTime = t;
    return zoom.dist.computeValue();
  }
  eAnimate clock;
  Zoom zoom;
};

TEST_F(ZoomMessages, MessagesUnderThePrefix) {
  EXPECT_EQ(tell("dist_set", new eFloat(2)), 1);
  EXPECT_EQ(at(0), 2);
  EXPECT_EQ(tell("dist_blend", new eFloatPair(6, 8)), 1);  // to 6 over 8
  EXPECT_EQ(at(4), 4);
  EXPECT_EQ(tell("dist_blend", new eFloat(0)), 1);  // over blendTime (4) from 4
  EXPECT_EQ(at(6), 2);
  EXPECT_EQ(tell("dist_blendToDefault", new eFloat(2)), 1);
  EXPECT_EQ(at(8), 10);
  eMsg setDefault("dist_setDefault");
  zoom.dist.set(0);
  EXPECT_EQ(zoom.vhandler(&setDefault), 1);
  EXPECT_EQ(at(8), 10);
  // blendDefault ignores its float: 3 and 7 give the same blend.
  for (float ignored : {3.0f, 7.0f}) {
    zoom.dist.set(0);
    clock.outerTime = 0;
    EXPECT_EQ(tell("dist_blendDefault", new eFloat(ignored)), 1);
    EXPECT_EQ(at(2), 5) << ignored;
  }
  // Not the value's: another prefix, another suffix, a box of another class,
  // a plain message where a box is needed.
  EXPECT_EQ(tell("distance_set", new eFloat(1)), -1);
  EXPECT_EQ(tell("dist_jump", new eFloat(1)), -1);
  EXPECT_EQ(tell("dist_set", new eString2(eString("1"))), -1);
  eMsg plain("dist_blend");
  EXPECT_EQ(zoom.vhandler(&plain), -1);
  EXPECT_EXIT(
      {
        consoleToStderr();
        tell("dist_blend", new eString2(eString("1")));
      },
      testing::ExitedWithCode(1), "dist::blend\\(\\): unknown msg type eString2\\.");
}

TEST_F(ZoomMessages, ThePropertyBlendsWhenItChanges) {
  Property p;
  p.setFloatValue(8);
  const eString name("dist"), other("distance");
  ePropChangedMsg changed(&name, &p, nullptr), elsewhere(&other, &p, nullptr);
  EXPECT_EQ(zoom.vhandler(&elsewhere), -1);
  clock.outerTime = 0;
  EXPECT_EQ(zoom.vhandler(&changed), 1);
  EXPECT_EQ(at(2), 4);  // half way over blendTime 4
  EXPECT_EQ(at(4), 8);

  // The script sees the three tuning properties in the member, the value
  // heard as "propChanged", and the messages.
  std::unique_ptr<FeatureList> list(extractFeatures(&Zoom::_TypeInfo));
  const int member = static_cast<int>(reinterpret_cast<char*>(&zoom.dist) - reinterpret_cast<char*>(&zoom));
  EXPECT_EQ(list->findFeature("dist_blendTime", FK_PROP)->data, member);
  EXPECT_EQ(list->findFeature("dist_easeFrom", FK_PROP)->data, member + 4);
  EXPECT_EQ(list->findFeature("dist_easeTo", FK_PROP)->data, member + 8);
  EXPECT_EQ(list->findFeature("dist", FK_PROP)->data, kPropChanged);
  EXPECT_NE(list->findFFeatureByTypeAndMask("dist_blend", &eFloatPair::_TypeInfo, featureMask(FK_MSG)), nullptr);
  EXPECT_NE(list->findFFeatureByTypeAndMask("dist_setDefault", nullptr, featureMask(FK_MSG)), nullptr);
}

}  // namespace
