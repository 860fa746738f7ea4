#include "foundation/natives/Gadget.h"

#include <gtest/gtest.h>

#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/tests/deathTest.h"

namespace {

class TestLamp : public Gadget {
 public:
  E_CLASS(TestLamp)
  bool getStatus(const eString& status, eObject* param) override {
    if (status == "isOn") return on;
    return Gadget::getStatus(status, param);
  }
  bool on = true;
  int watts = 0;
};

}  // namespace

E_REGISTER(TestLamp, Gadget, 0x7E5A0201);

namespace {

// Stand-ins for an actor and a state: the gadget base only passes them on.
Actor* const kActor = reinterpret_cast<Actor*>(0x1000);
State* const kState = reinterpret_cast<State*>(0x2000);

// The actor module's side, played by the test: one declared gadget.
Gadget* declared = nullptr;
const eTypeInfo* askedFor = nullptr;

const GadgetActorLink kTestLink = {
    [](Actor*, State*, const eTypeInfo* cls) {
      askedFor = cls;
      return declared;
    },
    [](Actor*, State*) { return eString("Hero.Walk"); },
    [](Actor*) { return eString("level/hero"); },
    [](Actor*) { return eString("scripts/Hero.def"); },
};

class GadgetTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = gadgetActorLink();
    setGadgetActorLink(kTestLink);
    lamp.setName(eString("lamp"));
  }
  void TearDown() override {
    setGadgetActorLink(saved);
    declared = nullptr;
  }
  GadgetActorLink saved{};
  TestLamp lamp;
};

TEST_F(GadgetTest, RegistryRecordAndDefaults) {
  EXPECT_STREQ(Gadget::_TypeInfo.getName(), "Gadget");
  EXPECT_EQ(Gadget::_TypeInfo.getUID(), 0x20000u);
  EXPECT_EQ(Gadget::_TypeInfo.getParent(), &eRefCounter::_TypeInfo);
  EXPECT_EQ(Gadget::_TypeInfo.getFlags(), eTypeInfo::kAbstract);
  EXPECT_EQ(Gadget::_TypeInfo.newObject(), nullptr);

  EXPECT_EQ(lamp.getObjectIndex(), eRefCounter::kNotListed);
  EXPECT_EQ(lamp.dispatch(3, nullptr), -1);
  EXPECT_FALSE(lamp.isSimulated());
  eMsg msg{eString("anything")};
  EXPECT_EQ(lamp.vhandler(&msg), -1);

  const int live = Gadget::_InstanceCount;
  {
    TestLamp other;
    EXPECT_EQ(Gadget::_InstanceCount, live + 1);
  }
  EXPECT_EQ(Gadget::_InstanceCount, live);
}

TEST_F(GadgetTest, BeginBindsAndEndUnbinds) {
  lamp.begin(kActor, kState);
  EXPECT_EQ(lamp.actor, kActor);
  lamp.end(kActor, kState);
  EXPECT_EQ(lamp.actor, nullptr);
  lamp.begin(kActor, kState);  // an actor may begin again
  EXPECT_EQ(lamp.actor, kActor);
}

TEST_F(GadgetTest, UnknownStatusIsFatal) {
  EXPECT_TRUE(lamp.getStatus(eString("isOn"), nullptr));
  EXPECT_EXIT(
      {
        consoleToStderr();
        lamp.getStatus(eString("isBroken"), nullptr);
      },
      testing::ExitedWithCode(1), "Undefined status isBroken\n\ngadget: TestLamp lamp");
}

TEST_F(GadgetTest, CloneMakesAFreshObjectOfTheClassWithTheName) {
  lamp.on = false;
  lamp.watts = 60;
  eCloner cloner;
  TestLamp* c = static_cast<TestLamp*>(cloner.cloneObject(&lamp));
  eRef<Gadget> hold(c);
  ASSERT_NE(c, &lamp);
  EXPECT_EQ(c->getType(), &TestLamp::_TypeInfo);
  EXPECT_STREQ(*c->name, "lamp");
  EXPECT_TRUE(c->on);
  EXPECT_EQ(c->watts, 0);
  EXPECT_EQ(cloner.cloneObject(&lamp), c);  // the pair is recorded
}

TEST_F(GadgetTest, ReportsNameTheActorOnlyOnceBegun) {
  testing::internal::CaptureStdout();
  lamp.warn("dim %d", 3);
  const std::string unbound = testing::internal::GetCapturedStdout();
  EXPECT_EQ(unbound,
            " ------------------------ \nWARNING: dim 3\n\ngadget: TestLamp lamp\n ------------------------ \n");

  lamp.begin(kActor, kState);
  testing::internal::CaptureStdout();
  lamp.info("lit");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ------------------------ \nINFO: lit\n\nactor:  level/hero\nscript: scripts/Hero.def\n"
            "gadget: TestLamp lamp\n ------------------------ \n");
  EXPECT_EXIT(
      {
        consoleToStderr();
        lamp.error("burnt %s", "out");
      },
      testing::ExitedWithCode(1), "burnt out\n\nactor:  level/hero\nscript: scripts/Hero.def\ngadget: TestLamp lamp");
}

TEST_F(GadgetTest, FindGadgetReturnsOnlyBegunGadgets) {
  TestLamp other;
  other.setName(eString("spare"));
  EXPECT_EQ(lamp.findGadget(kState, &TestLamp::_TypeInfo), nullptr);
  declared = &other;
  other.begin(kActor, kState);
  EXPECT_EQ(lamp.findGadget(kState, &Gadget::_TypeInfo), &other);
  EXPECT_EQ(askedFor, &Gadget::_TypeInfo);

  other.end(kActor, kState);
  EXPECT_EXIT(
      {
        consoleToStderr();
        lamp.findGadget(kState, &TestLamp::_TypeInfo);
      },
      testing::ExitedWithCode(1), "Gadget not initialized correctly\\. Check hierarchy! State: Hero\\.Walk\\. Gadget: TestLamp\\.");

  setGadgetActorLink({});  // no actor module: nothing is found
  EXPECT_EQ(lamp.findGadget(kState, &TestLamp::_TypeInfo), nullptr);
}

}  // namespace
