// The state machine: entering, leaving and shifting along the active path,
// update blocks, state code, properties pushed and popped, and the queries
// on the path.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/tests/deathTest.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// The member offset a probe's class declares for a property.
int fieldOf(const char* prop) {
  std::unique_ptr<FeatureList> list(extractFeatures(&KitProbe::_TypeInfo));
  return static_cast<int>(list->findFeature(prop)->data);
}

// R { A (default) { A1 (default), A2 }, B }, a probe at gadget index 0 that
// hears every entry and exit.
struct Tree : testing::Test {
  Tree() {
    g = b.gadget(b.root(), "g", &KitProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    B = b.state("B", b.root());
    A1 = b.state("A1", A, kModDefault);
    A2 = b.state("A2", A);
  }
  Actor* start() {
    a = w.actor(b.script);
    a->begin();
    take();
    a->launch();
    return a;
  }
  KitProbe* probe() const { return static_cast<KitProbe*>(a->gadgets[g].get()); }
  // Shifts the actor as code written in `from` would.
  bool shift(State* from, State* target, State* common) {
    ShiftInfo2 info{static_cast<u16>(target->index), static_cast<u16>(common->index)};
    return State::shift(from, info, a);
  }

  ScriptBuilder b{"R"};
  World w;
  State *A, *B, *A1, *A2;
  int g;
  Actor* a = nullptr;
};

TEST_F(Tree, LaunchEntersTheRootAndItsDefaults) {
  start();
  EXPECT_EQ(take(), "g.launch g.enter:R g.enter:A g.enter:A1 ");
  EXPECT_EQ(path(a), "R A A1");
}

TEST_F(Tree, ShiftsLeaveAndEnterBelowTheCommonState) {
  struct Case {
    const char* name;
    State** from;
    State** before;  // shifted to first (null: the launch path)
    State** target;
    State** common;
    bool shifted;
    const char* heard;
    const char* path;
  } cases[] = {
      {"A1 to the sibling A2", &A1, nullptr, &A2, &A, true, "g.leave:A1 g.enter:A2 ", "R A A2"},
      {"A1 to B", &A1, nullptr, &B, nullptr, true, "g.leave:A1 g.leave:A g.enter:B ", "R B"},
      {"A1 to itself", &A1, nullptr, &A1, &A, true, "g.leave:A1 g.enter:A1 ", "R A A1"},
      {"A1 to A", &A1, nullptr, &A, nullptr, true, "g.leave:A1 g.leave:A g.enter:A g.enter:A1 ", "R A A1"},
      {"A to the active A1", &A, nullptr, &A1, &A, false, "", "R A A1"},
      {"A to A1 while A2 is active", &A, &A2, &A1, &A, true, "g.leave:A2 g.enter:A1 ", "R A A1"},
      // A copied shift whose common state is the target: as a shift to an
      // enclosing state; at the root, everything below it is re-entered.
      {"common state is the target A", &A1, nullptr, &A, &A, true, "g.leave:A1 g.leave:A g.enter:A g.enter:A1 ",
       "R A A1"},
      {"common state is the root target", &A1, nullptr, nullptr, nullptr, true,
       "g.leave:A1 g.leave:A g.enter:A g.enter:A1 ", "R A A1"},
  };
  for (const Case& c : cases) {
    w.scene = new eScene;
    start();
    State* root = b.root();
    if (c.before) shift(A1, *c.before, A);
    take();
    EXPECT_EQ(shift(*c.from, c.target ? *c.target : root, c.common ? *c.common : root), c.shifted) << c.name;
    EXPECT_EQ(take(), c.heard) << c.name;
    EXPECT_EQ(path(a), c.path) << c.name;
    EXPECT_EQ(a->isStateCodePending(), true) << c.name;
  }
}

TEST_F(Tree, ShiftArgumentsGoToTheFirstGadget) {
  start();
  take();
  ShiftInfo2 info{static_cast<u16>(B->index), 0, 10.0f, 25, 50, 3};
  State::shift(A1, info, a);
  EXPECT_EQ(probe()->lastShift.blendTime, 10.0f);
  EXPECT_EQ(probe()->lastShift.ease2, 50);
  EXPECT_EQ(take(), "g.shift g.leave:A1 g.leave:A g.enter:B ");
  ShiftInfo2 plain{static_cast<u16>(A->index), 0};
  State::shift(B, plain, a);
  EXPECT_EQ(take(), "g.leave:B g.enter:A g.enter:A1 ");  // no arguments: no shift call
}

TEST_F(Tree, TheFirstDefaultChildIsEntered) {
  A2->modifiers = kModDefault;
  start();
  EXPECT_EQ(path(a), "R A A1");
}

TEST_F(Tree, OneUpdateBlockPerFrameTheInnermostThatHasOne) {
  const int log = b.field("log", T_INT);
  auto marks = [&](int digit) {  // log = log * 10 + digit
    return Asm().getField(log).pushI(10).op(OP_IMUL).pushI(digit).op(OP_IADD).putField(log);
  };
  b.special(b.root(), kFnUpdate, marks(1));
  b.special(A, kFnUpdate, marks(2));
  start();
  w.frame();
  EXPECT_EQ(a->cells[log].i, 2);  // A1 has none: A's runs, R's not
  b.special(A1, kFnUpdate, marks(3));
  w.frame();
  EXPECT_EQ(a->cells[log].i, 23);
  shift(A1, B, b.root());
  w.frame();
  EXPECT_EQ(a->cells[log].i, 231);

}

TEST_F(Tree, AGadgetThatShiftsInItsUpdateStopsTheUpdateBlocks) {
  const int log = b.field("log", T_INT);
  for (State* s : {b.root(), A, A1, A2})
    b.special(s, kFnUpdate, Asm().getField(log).op(OP_PUSH_I1).op(OP_IADD).putField(log));
  const int shifter = b.gadget(A1, "shifter", &KitProbe::_TypeInfo);
  const int entry = b.shiftTarget(A1, A2, A);
  start();
  KitProbe* p = static_cast<KitProbe*>(a->gadgets[shifter].get());
  p->shiftEntry = entry;
  p->shiftInUpdate = true;
  w.frame();
  EXPECT_EQ(path(a), "R A A2");
  EXPECT_EQ(a->cells[log].i, 0);  // no block at or above the changed level
  w.frame();
  EXPECT_EQ(a->cells[log].i, 1);
}

TEST_F(Tree, GadgetUpdatesRunOutermostFirstOnEveryFrame) {
  const int inner = b.gadget(A1, "inner", &KitProbe::_TypeInfo);
  start();
  static_cast<KitProbe*>(a->gadgets[g].get())->logUpdates = true;
  static_cast<KitProbe*>(a->gadgets[inner].get())->logUpdates = true;
  take();
  w.frame();
  EXPECT_EQ(take(), "g.update inner.update ");
}

TEST_F(Tree, LeaveBlockThatShiftsElsewhereWins) {
  b.special(A1, kFnLeave, Asm().shift(b.shiftTarget(A1, A2, A)));
  start();
  take();
  shift(A1, B, b.root());
  EXPECT_EQ(path(a), "R A A2");  // B is never entered
  EXPECT_EQ(take(), "g.leave:A1 g.enter:A2 ");  // the nested shift left A1 itself
}

TEST_F(Tree, YieldingInsideEnterOrLeaveIsFatal) {
  struct Case {
    int slot;
    const char* message;
  } cases[] = {{kFnEnter, "Can't yield obj inside <enter> block\\.\nState: 'R::A::A1'\\."},
               {kFnLeave, "Can't yield obj inside <leave> block\\.\nState: 'R::A::A1'\\."}};
  for (const Case& c : cases) {
    ScriptBuilder s("R");
    State* sa = s.state("A", s.root(), kModDefault);
    State* sa1 = s.state("A1", sa, kModDefault);
    s.special(sa1, c.slot, Asm().op(OP_YIELD));
    ShiftInfo2 info;
    info.tId = static_cast<u16>(sa->index);
    EXPECT_EXIT(
        {
          consoleToStderr();
          State::shift(sa1, info, w.running(s.script));
        },
        testing::ExitedWithCode(1), c.message);
  }
}

TEST_F(Tree, PropertiesPushOnEntryAndPopToTheParentsValue) {
  const int speed = fieldOf("speed");
  Property* outer = b.prop(A, g, "speed", speed);
  outer->setFloatValue(3);
  Property* inner = b.prop(A2, g, "speed", speed);
  inner->setFloatValue(5);
  inner->setParent(outer);
  start();
  EXPECT_EQ(probe()->speed, 3.0f);
  shift(A1, A2, A);
  EXPECT_EQ(probe()->speed, 5.0f);
  shift(A2, A1, A);
  EXPECT_EQ(probe()->speed, 3.0f);
}

TEST_F(Tree, StateCodeStartsNextFrameYieldsResumesAndRunsOncePerEntry) {
  const int runs = b.field("runs", T_INT), steps = b.field("steps", T_INT);
  auto bump = [](int cell) { return Asm().getField(cell).op(OP_PUSH_I1).op(OP_IADD).putField(cell); };
  Asm code = bump(runs);
  code.op(OP_YIELD);
  Asm second = bump(steps);
  code.bytes.insert(code.bytes.end(), second.bytes.begin(), second.bytes.end());
  b.special(A1, kFnStateCode, code);
  start();
  EXPECT_EQ(a->cells[runs].i, 0);  // not at launch
  w.frame();
  EXPECT_EQ(a->cells[runs].i, 1);
  EXPECT_EQ(a->cells[steps].i, 0);  // yielded
  EXPECT_EQ(a->callDepth(), 1);
  w.frame();
  EXPECT_EQ(a->cells[steps].i, 1);  // resumed
  EXPECT_FALSE(a->isStateCodePending());
  w.frame();
  w.frame();
  EXPECT_EQ(a->cells[runs].i, 1);  // once per entry
  shift(A1, A1, A);
  w.frame();
  EXPECT_EQ(a->cells[runs].i, 2);
}

TEST_F(Tree, StateCodeThatShiftsShiftsTheInnermostState) {
  b.special(A1, kFnStateCode, Asm().shift(b.shiftTarget(A1, B, b.root())));
  start();
  w.frame();
  EXPECT_EQ(path(a), "R B");
  EXPECT_TRUE(a->isStateCodePending());  // B's code (none) starts next frame
  w.frame();
  EXPECT_FALSE(a->isStateCodePending());
}

TEST_F(Tree, IsInStateComparesWholeNames) {
  State* AB = b.state("B", A1);
  struct Case {
    State** shiftTo;  // null: R A A1
    const char* path;
    bool want;
  } cases[] = {{nullptr, "A", true},       {nullptr, "A::A1", true}, {nullptr, "A::A", false}, {nullptr, "A1", false},
               {nullptr, "A::A1::", false}, {nullptr, "", false},    {&B, "A", false},          {&B, "B", true}};
  start();
  for (const Case& c : cases) {
    if (c.shiftTo) shift(A1, *c.shiftTo, b.root());
    EXPECT_EQ(a->isInState(c.path), c.want) << c.path;
  }
  shift(B, AB, b.root());
  EXPECT_TRUE(a->isInState("A::A1::B"));
  EXPECT_FALSE(a->isInState("A::A1::B::C"));
  eRef<Actor> bare = new Actor;
  EXPECT_FALSE(bare->isInState("A"));
  ScriptBuilder rootOnly("Solo");
  Actor* solo = w.running(rootOnly.script, "solo");
  EXPECT_FALSE(solo->isInState("Solo"));
}

TEST_F(Tree, FullNamesOwnersAndDefaults) {
  EXPECT_EQ(A2->getFullName(b.script), "R::A::A2");
  EXPECT_EQ(b.root()->getFullName(b.script), "R");
  EXPECT_EQ(A2->getOwner(b.script), A);
  EXPECT_EQ(b.root()->getOwner(b.script), nullptr);
  EXPECT_TRUE(A2->isInnerStateOf(b.root(), b.script));
  EXPECT_FALSE(B->isInnerStateOf(A, b.script));
  EXPECT_EQ(A->getChild(eString("A2")), A2);
  EXPECT_EQ(A->getChild(eString("A3")), nullptr);
  EXPECT_EQ(b.root()->findDefaultState(), 0);
  EXPECT_EQ(B->findDefaultState(), -1);
  EXPECT_EQ(A2->depth, 2);
  EXPECT_STREQ(_ModifierDescriptions[9], "session");
  EXPECT_STREQ(_StdFnDescription[kFnStateCode], "<statecode>");
}

}  // namespace
