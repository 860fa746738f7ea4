// How executions run, suspend, end and nest: state code and calls across
// yields, shifts raised in other actors' calls, abandoned code, after blocks,
// and the instructions that reach the actor's surroundings.
#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

Asm bump(int cell) { return Asm().getField(cell).op(OP_PUSH_I1).op(OP_IADD).putField(cell); }

// R { A (default), B } with a probe p at index 0 and a reference to another actor.
struct Flow : testing::Test {
  Flow() {
    p = b.gadget(b.root(), "p", &KitProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    B = b.state("B", b.root());
    out = b.field("out", T_INT);
    log = b.field("log", T_INT);
    text = b.field("text", T_STR);
    b.initial(text, b.text("x"));
    other = b.node(b.root(), "other", &Actor::_TypeInfo, "");
  }
  // The types a test registers follow those already there; they go again.
  void TearDown() override {
    while (_OtherExtTypes.length() > typesBefore) _OtherExtTypes.pop();
  }
  const int typesBefore = _OtherExtTypes.length();
  Actor* start(const char* name = "a") {
    a = w.running(b.script, name);
    return a;
  }
  // Runs code in a state; the function stays, as a script's do, for the
  // after blocks it queues.
  int run(const Asm& code, State* in, Actor* on = nullptr, int locals = 0) {
    Fnct* f = b.fnct("block", T_VOID, code, locals);
    blocks.push_back(f);
    ShiftInfo2 info;
    return Fnct::exec(info, f, on ? on : a, in, false);
  }

  std::vector<eRef<Fnct>> blocks;
  ScriptBuilder b{"R"};
  World w;
  State *A, *B;
  int p, out, log, text, other;
  Actor* a = nullptr;
};

TEST_F(Flow, UpdateCodeReturnsAboveSuspendedStateCode) {
  const int steps = b.field("steps", T_INT);
  b.special(A, kFnStateCode, bump(log) + Asm().op(OP_YIELD) + bump(steps));
  b.special(A, kFnUpdate, Asm().getField(out).op(OP_PUSH_I1).op(OP_IADD).putField(out).op(OP_RETURN).pushI(100).putField(out));
  start();
  w.frame();
  EXPECT_EQ(a->callDepth(), 1);  // the state code waits
  EXPECT_EQ(a->cells[out].i, 1);
  w.frame();  // the update block returns; the state code resumes after it
  EXPECT_EQ(a->cells[out].i, 2);
  EXPECT_EQ(a->cells[steps].i, 1);
  EXPECT_EQ(a->cells[log].i, 1);
  EXPECT_EQ(a->callDepth(), 0);
  EXPECT_EQ(a->stackTop, a->stack);
}

TEST_F(Flow, AYieldInACalledFunctionKeepsBothFrames) {
  const int inner = b.field("inner", T_INT);
  b.slot(b.root(), 0, b.fnct("wait", T_VOID, bump(inner) + Asm().op(OP_YIELD) + bump(inner)));
  b.special(A, kFnStateCode, Asm().me().fnInvoke(0, 0, T_VOID) + bump(log));
  start();
  w.frame();
  EXPECT_EQ(a->callDepth(), 2);
  EXPECT_EQ(a->cells[inner].i, 1);
  w.frame();
  EXPECT_EQ(a->cells[inner].i, 2);
  EXPECT_EQ(a->cells[log].i, 1);
  EXPECT_EQ(a->callDepth(), 0);
}

TEST_F(Flow, AShiftInAnotherActorsCallShiftsItAtOnce) {
  // slot 0 of the other actor: a str function that shifts it to B
  b.slot(b.root(), 0, b.fnct("jump", T_STR, Asm().shift(b.shiftTarget(b.root(), B, b.root()))));
  start();
  Actor* callee = w.running(b.script, "callee");
  a->nodeRefs[other] = callee;
  EXPECT_EQ(run(Asm().pushI(42).op(OP_GET_NODE).compact(other).fnInvoke(0, 0, T_STR).putField(text).putField(out), A), -1);
  EXPECT_EQ(path(callee), "R B");
  EXPECT_EQ(path(a), "R A");
  EXPECT_STREQ(*a->cells[text].str(), "");  // the default result of the call
  EXPECT_EQ(a->cells[out].i, 42);           // and the caller went on
}

TEST_F(Flow, AShiftFromAFunctionTheActorCalledLeavesNoCells) {
  // The root's update calls f on the actor itself; f asks for a shift to A,
  // which is already active inside the root: refused, every frame.
  b.slot(b.root(), 0, b.fnct("f", T_VOID, Asm().shift(b.shiftTarget(b.root(), A, b.root()))));
  b.special(b.root(), kFnUpdate, Asm().pushI(5).op(OP_POP).me().fnInvoke(0, 0, T_VOID) + bump(out));
  start();
  for (int i = 0; i < 100 && a->stackTop == a->stack; ++i) w.frame();
  EXPECT_EQ(path(a), "R A");
  EXPECT_EQ(a->cells[out].i, 0);  // the shift request ends the update code
  EXPECT_EQ(a->stackTop, a->stack);
  EXPECT_EQ(a->callDepth(), 0);
}

TEST_F(Flow, CodeWhoseStateIsLeftDuringANativeCallIsAbandonedButNotInAfterBlocks) {
  const int shiftMe = b.text("shiftMe");
  const int entry = b.shiftTarget(A, B, b.root());
  start();
  static_cast<KitProbe*>(a->gadgets[p].get())->shiftEntry = entry;
  const Asm leave = Asm().gadget(p).send(PK_NONE, shiftMe);
  EXPECT_EQ(run(leave + Asm().pushI(1).putField(out), A), -3);
  EXPECT_EQ(path(a), "R B");
  EXPECT_EQ(a->cells[out].i, 0);

  w.scene = new eScene;
  start();
  static_cast<KitProbe*>(a->gadgets[p].get())->shiftEntry = entry;
  // The scheduling code goes on too: "after" checks the state before only.
  EXPECT_EQ(run(Asm().after(0, leave + Asm().pushI(1).putField(out)).pushI(2).putField(log), A), -1);
  EXPECT_EQ(path(a), "R B");
  EXPECT_EQ(a->cells[out].i, 1);  // the after block went on
  EXPECT_EQ(a->cells[log].i, 2);
  EXPECT_EQ(a->stackTop, a->stack);
}

TEST_F(Flow, AnInactiveStateBeforeANativeCallIsOnlyWarnedAbout) {
  start();
  take();
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(Asm().gadget(p).send(PK_NONE, b.text("ping")).pushI(3).putField(out), B), -3);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("<shift> inside <<BEGIN_CHECK_EXT_SHIFT>>\n   script: R.def\n    actor: $/a\n   invkSt: R::B\n"
                      "    newSt: R::A\n     fnct: 'block'"),
            std::string::npos)
      << said;
  EXPECT_EQ(take().find("p.ping"), 0u);  // the call was made, the code after it abandoned
  EXPECT_EQ(a->cells[out].i, 0);
}

TEST_F(Flow, AfterBlocks) {
  start();
  // Delay 0: at once, before what follows, above the scheduler's cells.
  EXPECT_EQ(run(Asm().pushI(99).after(0, Asm().load(-1).putField(log)).getField(log).putField(out).op(OP_POP), A, nullptr,
                2),
            -1);
  EXPECT_EQ(a->cells[log].i, 99);
  EXPECT_EQ(a->cells[out].i, 99);

  // Delay 30 (frames): strictly after the event clock passed it.
  run(Asm().after(30, bump(log)), A);
  for (int i = 0; i < 30; ++i) w.frame();
  EXPECT_EQ(a->cells[log].i, 99);
  w.frame();
  EXPECT_EQ(a->cells[log].i, 100);
}

TEST_F(Flow, AfterBlocksOfEndedActorsOrOtherScriptsAreDropped) {
  // A block that ran on a destroyed or ended actor, or on one whose cells
  // now follow another script, would read freed or foreign memory.
  Actor* kept = start("kept");
  Actor* gone = start("gone");
  Actor* changed = start("changed");
  Actor* ended = start("ended");
  for (Actor* x : {kept, gone, changed, ended}) run(Asm().after(5, bump(log)), A, x);
  gone->detach();
  ended->end();
  ScriptBuilder other("Other");
  changed->setScript(other.script);
  for (int i = 0; i < 10; ++i) w.frame();
  EXPECT_EQ(kept->cells[log].i, 1);
  EXPECT_TRUE(changed->cells.isEmpty());
  EXPECT_TRUE(ended->cells.isEmpty());
}

TEST_F(Flow, AfterBlocksCannotShiftOrYield) {
  start();
  struct Case {
    Asm block;
    const char* message;
  } cases[] = {{Asm().shift(b.shiftTarget(A, B, b.root())), "block: 'shift' with 'after' is not supported\\."},
               {Asm().op(OP_YIELD), "block: 'yield' with 'after' is not supported\\."}};
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          run(Asm().after(0, c.block), A);
        },
        testing::ExitedWithCode(1), c.message);
}

TEST_F(Flow, OwnerRunsTheNearestEnclosingUpdateBlock) {
  State* A1 = b.state("A1", A, kModDefault);
  b.special(A, kFnUpdate, Asm().pushI(7).putField(out));
  b.special(A1, kFnUpdate, Asm().op(OP_OWNER) + bump(out));
  start();
  w.frame();
  EXPECT_EQ(a->cells[out].i, 8);
  EXPECT_EQ(a->stackTop, a->stack);
}

TEST_F(Flow, SuperRunsTheInheritedVersion) {
  b.slot(b.root(), 0, b.fnct("f", T_VOID, Asm().pushI(1).putField(out)));
  b.special(A, kFnEnter, Asm().pushI(5).putField(log));
  ScriptBuilder d(b.script, "D");
  d.slot(d.root(), 0, d.fnct("g", T_VOID, Asm().op(OP_SUPER).getField(out).pushI(10).op(OP_IMUL).putField(out)));
  d.special(d.at(A), kFnEnter, Asm().op(OP_SUPER) + bump(log));
  a = w.running(d.script);
  EXPECT_EQ(a->cells[log].i, 6);  // base enter, then the override's own step
  run(Asm().me().fnInvoke(0, 0, T_VOID), d.at(A));
  EXPECT_EQ(a->cells[out].i, 10);
  EXPECT_TRUE(d.script->isKindOf("R"));
  EXPECT_EQ(d.script->getFullInheritancePath(), "D extends R");
}

TEST_F(Flow, CastAndNew) {
  ScriptBuilder d(b.script, "D");
  ScriptBuilder stranger("S");
  ExtType rType, sType, probeType, nodeType;
  rType._type = sType._type = probeType._type = nodeType._type = T_REF;
  rType._script = b.script;
  rType._classType = sType._classType = &Actor::_TypeInfo;
  sType._script = stranger.script;
  probeType._classType = &KitProbe::_TypeInfo;
  nodeType._classType = &eNode::_TypeInfo;
  for (ExtType* t : {&rType, &sType, &probeType, &nodeType}) _OtherExtTypes.add(t);
  start();
  Actor* derived = w.running(d.script, "derived");
  Gadget* probe = a->gadgets[p];
  struct Case {
    const char* name;
    Actor* node;  // pushed through the node reference; else the probe, or null
    bool probe;
    int type;
    eObject* want;
  } cases[] = {{"same script", a, false, 0, a},
               {"extending script", derived, false, 0, derived},
               {"other script", a, false, 1, nullptr},
               {"gadget as its class", nullptr, true, 2, probe},
               {"actor as a node", a, false, 3, a},
               {"gadget as a node", nullptr, true, 3, nullptr},
               {"null", nullptr, false, 0, nullptr}};
  for (const Case& c : cases) {
    a->nodeRefs[other] = c.node;
    const Asm push = c.probe ? Asm().gadget(p) : Asm().op(OP_GET_NODE).compact(other);
    run(push + Asm().op(OP_CAST).compact(typesBefore + c.type).putField(out), A);
    EXPECT_EQ(a->cells[out].o, c.want) << c.name;
  }

  // new: an actor of the script begun, restarted and launched, held by its maker.
  const int actorsBefore = Actor::_InstanceCount;
  const int listedBefore = theActors.length();
  run(Asm().op(OP_NEW).compact(typesBefore + 1).op(OP_POP).op(OP_NEW).compact(typesBefore + 2).op(OP_POP), A);
  EXPECT_EQ(Actor::_InstanceCount, actorsBefore + 1);
  ASSERT_EQ(theActors.length(), listedBefore + 1);
  Actor* made = theActors[listedBefore];
  EXPECT_EQ(made->script.get(), stranger.script.get());
  EXPECT_EQ(made->scriptName, "S");
  EXPECT_EQ(path(made), "S");
  EXPECT_EQ(made->getRefCount(), 1);
  a->end();
  EXPECT_EQ(Actor::_InstanceCount, actorsBefore);
}

TEST_F(Flow, TheActorsSurroundings) {
  const int g = kitGlobalGadget(), n = kitGlobalNode();
  start();
  *kitNode() = a;
  w.scene->getPlayer().setDelta(0.5f);
  struct Case {
    const char* name;
    Asm code;
    eObject* want;
  } cases[] = {{"get_obj", Asm().me(), a},
               {"get_gadget", Asm().gadget(p), a->gadgets[p]},
               {"get_global_gadget", Asm().op(OP_GET_GLOBAL_GADGET).compact(g), theStaticPool.getGadget(g)},
               {"get_global_node", Asm().op(OP_GET_GLOBAL_NODE).compact(n), a}};
  for (Case& c : cases) {
    run(c.code + Asm().putField(out), A);
    EXPECT_EQ(a->cells[out].o, c.want) << c.name;
  }
  run(Asm().op(OP_GET_SPECIAL).compact(0).putField(out), A);
  EXPECT_EQ(a->cells[out].f, 0.5f);
  *kitNode() = nullptr;
}

}  // namespace
