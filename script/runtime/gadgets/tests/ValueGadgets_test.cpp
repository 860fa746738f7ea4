// The built-in value gadgets: Float and its session and commitable kinds,
// Key, Rnd, Timer, eIntArray, and the table of actor throwers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/eKeyToggles.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/gadgets/Float.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/gadgets/Key.h"
#include "script/runtime/gadgets/Rnd.h"
#include "script/runtime/gadgets/Timer.h"
#include "script/runtime/gadgets/eActorThrower.h"
#include "script/runtime/gadgets/eIntArray.h"
#include "foundation/eRnd.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// Sends name to g with a boxed argument (or none); the handler's answer.
int tell(Gadget* g, const char* name, eRefCounter* box = nullptr) {
  if (!box) {
    eMsg msg{eString(name)};
    return g->vhandler(&msg);
  }
  eRefMsg msg(eString(name), box);
  return g->vhandler(&msg);
}

bool ask(Gadget* g, const char* status, eRefCounter* box = nullptr) {
  eRef<eRefCounter> hold(box);
  return g->getStatus(eString(status), box);
}

// A script R { A (default) { A1 } } with the value gadgets at its root.
struct Values : testing::Test {
  Values() {
    A = b.state("A", b.root(), kModDefault);
    A1 = b.state("A1", A);
    f = b.gadget(b.root(), "f", &Float::_TypeInfo);
    other = b.gadget(b.root(), "other", &Float::_TypeInfo);
    session = b.gadget(b.root(), "session", &SessionFloat::_TypeInfo);
    commitable = b.gadget(b.root(), "commitable", &CommitableFloat::_TypeInfo);
    timer = b.gadget(b.root(), "timer", &Timer::_TypeInfo);
    ints = b.gadget(b.root(), "ints", &eIntArray::_TypeInfo);
    a = w.running(b.script);
  }
  template <class G>
  G* gadget(int i) {
    return static_cast<G*>(a->gadgets[i].get());
  }

  ScriptBuilder b{"R"};
  World w;
  State *A, *A1;
  int f, other, session, commitable, timer, ints;
  Actor* a;
};

TEST_F(Values, FloatArithmetic) {
  Float* x = gadget<Float>(f);
  Float* y = gadget<Float>(other);
  w.scene->getPlayer().setDelta(0.5f);
  struct Step {
    const char* msg;
    eRefCounter* box;
    float want;
  };
  const Step steps[] = {
      {"set", new eFloat(2), 2},   {"add", new eFloat(3), 5},  {"sub", new eFloat(1), 4},  {"mul", new eFloat(2.5f), 10},
      {"div", new eFloat(4), 2.5f}, {"inc", nullptr, 3.5f},    {"dec", nullptr, 2.5f},     {"incT", nullptr, 3},
      {"decT", nullptr, 2.5f},     {"mul", y, 0},              {"set", new eFloat(-1), -1},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(tell(x, s.msg, s.box), 1) << s.msg;
    EXPECT_EQ(x->get(), s.want) << s.msg;
  }
  y->value = 4;
  EXPECT_EQ(tell(x, "set", y), 1);  // another Float's value now
  EXPECT_EQ(x->value, 4);
  EXPECT_EQ(tell(x, "set", new eString2(eString("4"))), -1);  // not an operand: not handled
  EXPECT_EQ(tell(x, "jump"), -1);
  testing::internal::CaptureStdout();
  tell(x, "print");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Float::print: f: 4\n");
  EXPECT_FALSE(x->isReplicable());
  eRefMsg option("parseOption", new eString2(eString("-inc")));  // asked of the class, no object
  EXPECT_EQ(Float::handler(nullptr, &option), -1);
}

TEST_F(Values, FloatComparisons) {
  Float* x = gadget<Float>(f);
  Float* y = gadget<Float>(other);
  x->value = 2;
  y->value = 3;
  struct Case {
    const char* status;
    float than;
    bool want;
  } cases[] = {{"eq", 2, true}, {"eq", 3, false}, {"ne", 3, true}, {"lt", 3, true}, {"lt", 2, false},
               {"gt", 1, true}, {"le", 2, true},  {"ge", 2, true}, {"ge", 3, false}};
  for (const Case& c : cases) EXPECT_EQ(ask(x, c.status, new eFloat(c.than)), c.want) << c.status << " " << c.than;
  EXPECT_TRUE(ask(x, "lt", y));  // the other Float's current value
  y->value = 2;
  EXPECT_TRUE(ask(x, "eq", y));
}

TEST_F(Values, FloatMisuseIsFatal) {
  Float* x = gadget<Float>(f);
  gadget<Float>(other)->value = 0;
  const std::function<void()> cases[] = {
      [&] { tell(x, "div", new eFloat(0)); },
      [&] { tell(x, "div", gadget<Float>(other)); },
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c();
        },
        testing::ExitedWithCode(1), "Division by zero: \\$/a / Float: f");
  EXPECT_EXIT(
      {
        consoleToStderr();
        ask(x, "eq");
      },
      testing::ExitedWithCode(1), "Undefined status eq");
  EXPECT_EXIT(
      {
        consoleToStderr();
        ask(x, "near", new eFloat(1));
      },
      testing::ExitedWithCode(1), "Undefined status near");
}

TEST_F(Values, RestartsKeepSessionAndCheckpointValues) {
  Float* plain = gadget<Float>(f);
  Float* kept = gadget<Float>(session);
  CommitableFloat* checked = gadget<CommitableFloat>(commitable);
  plain->value = kept->value = checked->value = 5;
  w.scene->commit();  // a checkpoint
  checked->value = 9;
  a->restart(nullptr);
  EXPECT_EQ(plain->value, 0);
  EXPECT_EQ(kept->value, 5);
  EXPECT_EQ(checked->value, 5);  // the checkpoint's

  // The pool slot is the game's while one is installed, and freed with the gadget.
  const int slot = checked->poolIndex;
  EXPECT_EQ(CommitableFloat::_Pool[slot], checked);
  static float gamePool[32];
  ScriptGameLink gameOwned = scriptGameLink();
  gameOwned.getCommitableFloat = [](int i) { return gamePool[i]; };
  gameOwned.setCommitableFloat = [](int i, float v) { gamePool[i] = v; };
  setScriptGameLink(gameOwned);
  checked->value = 7;
  w.scene->commit();
  EXPECT_EQ(gamePool[slot], 7);
  a->end();
  EXPECT_EQ(gamePool[slot], 0);
  EXPECT_EQ(CommitableFloat::_Pool[slot], nullptr);
  gameOwned.getCommitableFloat = ScriptGameLink{}.getCommitableFloat;
  gameOwned.setCommitableFloat = ScriptGameLink{}.setCommitableFloat;
  setScriptGameLink(gameOwned);
}

TEST_F(Values, ThirtyThreeCommitableFloatsAreTooMany) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        for (int i = 0; i < 32; ++i) w.running(b.script);
      },
      testing::ExitedWithCode(1), "Too many CommitableFloats; max 32\\.");
}

TEST_F(Values, TimerCountsFramesSinceAStateWasEntered) {
  Timer* t = gadget<Timer>(timer);
  eRef<eFloat> thirty = new eFloat(30);
  for (int i = 0; i < 29; ++i) w.frame();
  EXPECT_FALSE(t->getStatus(eString("elapsed"), thirty));
  w.frame();
  EXPECT_TRUE(t->getStatus(eString("elapsed"), thirty));
  gadget<Float>(f)->value = 30;
  EXPECT_TRUE(t->getStatus(eString("elapsed"), gadget<Float>(f)));
  EXPECT_FALSE(t->getStatus(eString("isRunning"), thirty));  // other statuses: false
  EXPECT_FALSE(ask(t, "elapsed", new eString2(eString("30"))));

  // Entering a sub-state starts it again.
  ShiftInfo2 toA1{static_cast<u16>(A1->index), static_cast<u16>(A->index)};
  State::shift(A, toA1, a);
  EXPECT_EQ(t->value, 0);
  a->getPlayer().setRate(-2, 0);  // backwards counts too
  w.frame();
  EXPECT_EQ(t->value, 2);
  EXPECT_EQ(tell(t, "set", new eFloat(12)), 1);
  EXPECT_EQ(t->value, 12);
}

TEST_F(Values, KeySeesEachToggleOnce) {
  esetKeyToggleCount('a', 3);
  esetKeyToggleCount('b', 2);
  EXPECT_TRUE(ask(&theKey, "a"));
  EXPECT_FALSE(ask(&theKey, "a"));
  EXPECT_FALSE(ask(&theKey, "b"));  // an even count is off
  EXPECT_EQ(egetKeyToggleCount('a'), 0);
  esetKeyToggleCount('b', 0);
  std::unique_ptr<FeatureList> list(extractFeatures(&Key::_TypeInfo));
  EXPECT_EQ(list->length(), 96);
  EXPECT_NE(list->findFeature(" ", FK_STATUS), nullptr);
  EXPECT_NE(list->findFeature("\x7f", FK_STATUS), nullptr);
  eCloner cloner;
  EXPECT_EQ(cloner.cloneObject(&theKey), &theKey);
  EXPECT_EXIT(
      {
        consoleToStderr();
        ask(&theKey, "ab");
      },
      testing::ExitedWithCode(1), "Undefined status ab");
}

// The seed after n draws from seed s.
u32 advanced(u32 s, int n) {
  while (n-- > 0) s = s * 214013u + 2531011u;
  return s;
}

TEST_F(Values, RndChoosesAnotherNumberAfterTwentyDraws) {
  Rnd rnd;
  EXPECT_EQ(rnd.getName(), "rnd");
  rnd._choosenNumber = 2;
  EXPECT_TRUE(ask(&rnd, "isChoosenNumber", new eFloat(2.7f)));
  EXPECT_FALSE(ask(&rnd, "isChoosenNumber", new eFloat(3)));

  eRnd::randomSeed = 18;
  EXPECT_EQ(tell(&rnd, "chooseNumber", new eFloat(4)), 1);
  EXPECT_NE(rnd._choosenNumber, 2);
  EXPECT_GE(rnd._choosenNumber, 0);
  EXPECT_LT(rnd._choosenNumber, 4);
  int draws = 0;
  for (u32 s = 18; s != eRnd::randomSeed && draws < 1000; s = advanced(s, 1)) ++draws;
  EXPECT_GE(draws, Rnd::kMinDraws);

  // A range that allows no other number gives up after a bounded number of draws.
  rnd._choosenNumber = 0;
  const u32 before = eRnd::randomSeed;
  testing::internal::CaptureStdout();
  rnd.chooseNumber(1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no number other than 0 in 1000 draws"), std::string::npos);
  EXPECT_EQ(rnd._choosenNumber, 0);
  EXPECT_EQ(eRnd::randomSeed, advanced(before, Rnd::kMaxDraws));

  EXPECT_TRUE(ask(&rnd, "random", new eFloat(1)));  // u < 1 always
  EXPECT_EQ(tell(&rnd, "chooseNumber", new eString2(eString("4"))), -1);
  testing::internal::CaptureStdout();
  tell(&rnd, "printChosenNumber");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rnd::_choosenNumber : 0\n");
  EXPECT_EXIT(
      {
        consoleToStderr();
        ask(&rnd, "random");
      },
      testing::ExitedWithCode(1), "Undefined status random");
}

TEST_F(Values, IntArrayGrowsToTheIndexSet) {
  eIntArray* array = gadget<eIntArray>(ints);
  Cell stack[4] = {Cell::ofInt(5), Cell::ofInt(42), Cell::ofInt(9)};
  EXPECT_EQ(array->setT(stack + 2), stack);  // index 5, value 42 popped
  EXPECT_EQ(array->values.length(), 6);
  EXPECT_EQ(array->get(5), 42);
  EXPECT_EQ(array->get(2), 0);
  EXPECT_EQ(array->get(6), 0);  // beyond the end
  a->restart(nullptr);
  EXPECT_TRUE(array->values.isEmpty());
  const std::function<void()> cases[] = {
      [&] { array->get(-1); },
      [&] {
        Cell top[2] = {Cell::ofInt(-3), Cell::ofInt(1)};
        array->setT(top + 2);
      },
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c();
        },
        testing::ExitedWithCode(1), "eIntArray::(get|set)\\(\\): negative index -?[13]\\.");
}

class Sling : public eActorThrower {
 public:
  void throwActor(Actor*) override {}
  void detachActor(Actor*) override {}
};

TEST(ActorThrowers, SlotsAreHandedOutThenReused) {
  eActorThrowerMgr mgr;
  std::vector<std::unique_ptr<Sling>> slings;
  for (int i = 0; i < eActorThrowerMgr::kSlots; ++i) {
    slings.push_back(std::make_unique<Sling>());
    mgr.registerThrower(slings.back().get());
  }
  EXPECT_EQ(slings[7]->throwerIndex, 7);
  EXPECT_EQ(mgr.getThrower(254), slings[254].get());
  Sling extra;
  EXPECT_EXIT(
      {
        consoleToStderr();
        mgr.registerThrower(&extra);
      },
      testing::ExitedWithCode(1), "Too many throwers \\(255\\)\\.");
  mgr.unregisterThrower(slings[7].get());
  EXPECT_EQ(slings[7]->throwerIndex, eActorThrower::kUnregistered);
  mgr.registerThrower(&extra);
  EXPECT_EQ(extra.throwerIndex, 7);
  EXPECT_EXIT(
      {
        consoleToStderr();
        mgr.unregisterThrower(slings[7].get());
      },
      testing::ExitedWithCode(1), "unregisterThrower: .* holds no thrower slot");
  mgr.purge();
  EXPECT_EQ(mgr.count, 0);
  EXPECT_EQ(mgr.getThrower(7), nullptr);
  EXPECT_EQ(eActorThrower::_TypeInfo.newObject(), nullptr);
}

}  // namespace
