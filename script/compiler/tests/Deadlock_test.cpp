#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/deathTest.h"
#include "script/compiler/DeadlockDetector.h"
#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Opcodes.h"

using namespace compilerKit;

namespace {

struct Deadlocks : CompilerTest {};

constexpr const char* kDeadlockInA =
    "Possible deadlock in state 'T::A'.\nFile: scripts/T.def\n\nUse <default> modifier or <shift> keyword to resolve "
    "problem.";

TEST_F(Deadlocks, EveryStateWithSubStatesCanEnterOne) {
  const struct {
    const char* what;
    const char* source;
    const char* failure;  // null: compiles
  } cases[] = {
      {"default sub-state", "actor T { default state A { default state B { } state C { } } }", nullptr},
      {"shift in a handler", "actor T { default state A { state B { } state C { } when me.go() { shift C } } }", nullptr},
      {"shift in state code", "actor T { default state A { state B { } state C { } shift B } }", nullptr},
      {"shift in an enter block", "actor T { default state A { state B { } enter { shift B } } }", nullptr},
      {"no way in", "actor T { default state A { state B { } state C { } } }", kDeadlockInA},
      {"shift only in a session block",
       "actor T { default state A { state B { } state C { } beginSession { shift B } } }", kDeadlockInA},
      {"shift only in a plain function", "actor T { default state A { state B { } void f() { shift B } } }",
       kDeadlockInA},
  };
  for (const auto& c : cases) {
    if (c.failure)
      EXPECT_EQ(failureOf("scripts/T.def", c.source), c.failure) << c.what;
    else
      EXPECT_TRUE(compile("scripts/T.def", c.source)) << c.what;
    Context::freeStaticData();  // the next case compiles T afresh
  }
}

TEST_F(Deadlocks, AtMost1024States) {
  std::string states;
  for (int i = 0; i < 1023; ++i) states += std::string(i ? " state S" : " default state S") + std::to_string(i) + " { }";
  EXPECT_TRUE(compile("scripts/T.def", "actor T {" + states + " }"));  // the root and 1023
  EXPECT_EQ(failureOf("scripts/U.def", "actor U {" + states + " state X { } }"),
            "U: too many states (1025, max 1024).");
}

// A visitor sees each instruction with its operands and steers the walk.
struct Recorder : CodeAction2 {
  std::string seen;
  int jumpAnswer = 0;
  int afterAnswer = 0;
  int nop() override { return seen += "nop ", 0; }
  int end() override { return seen += "end ", 0; }
  int jmp(int d, unsigned char op) override { return seen += "jmp" + std::to_string(op) + ":" + std::to_string(d) + " ", jumpAnswer; }
  int after(int length) override { return seen += "after:" + std::to_string(length) + " ", afterAnswer; }
  int pushInt(int v) override { return seen += "i" + std::to_string(v) + " ", 0; }
  int load(int slot) override { return seen += "load" + std::to_string(slot) + " ", 0; }
  int send(int text, unsigned char op) override { return seen += "send" + std::to_string(op) + ":" + std::to_string(text) + " ", 0; }
  int stack(unsigned char op) override { return seen += "op" + std::to_string(op) + " ", 0; }
};

TEST(FnctTraverse, DecodesAndSteers) {
  eRef<Fnct> f = new Fnct(eString("f"), nullptr);
  const u8 code[] = {OP_B, 0x80, 1, OP_NOP, OP_PUSH_I, 7, 0, 0, 0, OP_AFTER, 2, OP_NOP, OP_END, OP_LOAD, 14,
                     E_OP_SEND + PK_FLOAT, 0x81, 0x02, 113};
  f->setData(code, sizeof code);
  const struct {
    int jumpAnswer, afterAnswer, result;
    const char* seen;
  } cases[] = {
      {0, 0, 0, "jmp71:1 nop i7 after:2 nop end load-2 send131:258 op113 "},
      {1, 1, 0, "jmp71:1 i7 after:2 load-2 send131:258 op113 "},
      {2, 0, 2, "jmp71:1 "},
  };
  for (const auto& c : cases) {
    Recorder r;
    r.jumpAnswer = c.jumpAnswer;
    r.afterAnswer = c.afterAnswer;
    EXPECT_EQ(f->traverse(r, nullptr), c.result) << c.seen;
    EXPECT_EQ(r.seen, c.seen);
  }
}

TEST(FnctTraverseDeathTest, NumbersAbove135AreNoInstruction) {
  eRef<Fnct> f = new Fnct(eString("f"), nullptr);
  const u8 code[] = {136, 0};
  f->setData(code, sizeof code);
  Recorder r;
  EXPECT_EXIT(
      {
        consoleToStderr();
        f->traverse(r, nullptr);
      },
      testing::ExitedWithCode(1), "unknown op 0x88");
}

}  // namespace
