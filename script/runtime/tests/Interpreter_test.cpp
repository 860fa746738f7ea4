// The script machine: operand forms, the instruction set, calls, native
// calls, statuses and sends, and the limits of the stacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "foundation/tests/deathTest.h"
#include "foundation/natives/NativeMemberFnct.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Bytecode, OperandForms) {
  struct Compact {
    int value;
    std::vector<u8> bytes;
  } compacts[] = {{0, {0x00}}, {0x7F, {0x7F}}, {0x80, {0x80, 0x80}}, {0x7FFF, {0xFF, 0xFF}}, {300, {0x81, 0x2C}}};
  for (const Compact& c : compacts) {
    Asm a;
    a.compact(c.value);
    EXPECT_EQ(a.bytes, c.bytes) << c.value;
    const u8* p = a.bytes.data();
    EXPECT_EQ(readCompact(p), c.value);
    EXPECT_EQ(p, a.bytes.data() + a.bytes.size());
  }
  const u8 longFive[] = {0x80, 0x05};  // the two-byte form of a small value
  const u8* p = longFive;
  EXPECT_EQ(readCompact(p), 5);

  struct Shift {
    std::vector<u8> bytes;
    float value;
  } shifts[] = {{{0xFF}, -1.0f},
                {{0x7F}, 127.0f},
                {{0x80, 0x34, 0x12}, 4660.0f},
                {{0x80, 0x00, 0x80}, -32768.0f},
                {{0x80, 0x80, 0xFF}, -128.0f}};
  for (const Shift& s : shifts) {
    const u8* q = s.bytes.data();
    EXPECT_EQ(readShiftNumber(q), s.value);
    EXPECT_EQ(q, s.bytes.data() + s.bytes.size());
  }
  for (int v : {-1, 127, -128, 4660, -32768}) {
    Asm a;
    a.shiftNumber(v);
    const u8* q = a.bytes.data();
    EXPECT_EQ(readShiftNumber(q), static_cast<float>(v)) << v;
  }
  const u8 one[] = {0x01, 0x00, 0x00, 0x00};
  const u8* q = one;
  EXPECT_EQ(readI32(q), 1);
  Asm f;
  f.f32(-2.5f);
  q = f.bytes.data();
  EXPECT_EQ(readF32(q), -2.5f);
  EXPECT_STREQ(_OpcodeDescription[E_OP_STATUS], "status-v");
  EXPECT_STREQ(_OpcodeDescription[OP_NEW], "new");
  EXPECT_STREQ(_OpcodeDescription[119], "pad-6");
  EXPECT_EQ(_OpcodeDescription[136], nullptr);
}

// A script with result fields, run on a launched actor.
struct Machine : testing::Test {
  Machine() {
    out = b.field("out", T_INT);
    out3 = b.field("out3", T_VEC3F);
    text = b.field("text", T_STR);
    b.initial(text, b.text(""));
  }
  Actor* actor() {
    if (!a) a = w.running(b.script);
    return a;
  }
  // Runs code as a block of the root: the result code.
  int run(const Asm& code, int locals = 0) {
    eRef<Fnct> f = b.fnct("block", T_VOID, code, locals);
    ShiftInfo2 info;
    return Fnct::exec(info, f, actor(), b.root(), false);
  }
  // The int or float that code leaves in out.
  s32 intOf(Asm code, int locals = 0) {
    run(code.putField(out), locals);
    return a->cells[out].i;
  }
  float floatOf(Asm code, int locals = 0) {
    run(code.putField(out), locals);
    return a->cells[out].f;
  }
  ePoint3 vecOf(Asm code, int locals = 0) {
    run(code.putField(out3, 3), locals);
    return {a->cells[out3].f, a->cells[out3 + 1].f, a->cells[out3 + 2].f};
  }

  ScriptBuilder b{"M"};
  World w;
  int out, out3, text;
  Actor* a = nullptr;
};

TEST_F(Machine, IntegerArithmeticWrapsAndNeverTraps) {
  constexpr s32 kMin = std::numeric_limits<s32>::min(), kMax = std::numeric_limits<s32>::max();
  struct Case {
    int op;
    s32 a, b, want;
  } cases[] = {
      {OP_IADD, kMax, 1, kMin},     {OP_ISUB, kMin, 1, kMax},   {OP_IMUL, 0x10000, 0x10000, 0},
      {OP_IDIV, -7, 2, -3},         {OP_IREM, -7, 2, -1},       {OP_IREM, 7, -2, 1},
      {OP_IDIV, 5, 0, 0},           {OP_IREM, 5, 0, 5},         {OP_IDIV, kMin, -1, kMin},
      {OP_IREM, kMin, -1, 0},       {OP_IAND, 0xC, 0xA, 0x8},   {OP_IOR, 0xC, 0xA, 0xE},
      {OP_IXOR, 0xC, 0xA, 0x6},     {OP_ISHR, -8, 1, -4},       {OP_ISAR, -8, 1, -4},
      {OP_ISAL, 1, 31, kMin},       {OP_ISAL, 1, 32, 0},        {OP_ISAL, 1, 63, 0},
      {OP_ISAL, 1, 65, 2},          {OP_ISHR, -8, 40, -1},      {OP_ISAR, 8, 32, 0},
      {OP_ILT, -1, 0, 1},           {OP_ILE, 3, 3, 1},          {OP_IGT, 3, 3, 0},
      {OP_IGE, kMin, kMax, 0},      {OP_INE, 2, 3, 1},          {OP_IEQ, 2, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(intOf(Asm().pushI(c.a).pushI(c.b).op(c.op)), c.want) << _OpcodeDescription[c.op] << " " << c.a << " " << c.b;
  struct Unary {
    int op;
    s32 a, want;
  } unary[] = {{OP_INEG, kMin, kMin}, {OP_INEG, 5, -5}, {OP_INOT, 0, -1}, {OP_ZNOT, 0, 1},
               {OP_ZNOT, 7, 0},       {OP_I2S, 0x18000, -32768},       {OP_I2B, 0x180, -128}, {OP_I2B, 0x7F, 127}};
  for (const Unary& c : unary) EXPECT_EQ(intOf(Asm().pushI(c.a).op(c.op)), c.want) << _OpcodeDescription[c.op] << " " << c.a;
  EXPECT_EQ(intOf(Asm().op(OP_PUSH_0)), 0);
  EXPECT_EQ(intOf(Asm().op(OP_PUSH_I1)), 1);
  EXPECT_EQ(intOf(Asm().byte(OP_PUSH_I).byte(1).byte(0).byte(0).byte(0)), 1);
}

TEST_F(Machine, FloatArithmeticComparesAndConversions) {
  struct Case {
    int op;
    float a, b, want;
  } cases[] = {{OP_FADD, 1.5f, 2.25f, 3.75f}, {OP_FSUB, 1, 3, -2}, {OP_FMUL, 1.5f, -2, -3},
               {OP_FDIV, 1, 4, 0.25f},        {OP_FREM, 7.5f, 2, 1.5f}, {OP_FREM, -7.5f, 2, -1.5f}};
  for (const Case& c : cases)
    EXPECT_EQ(floatOf(Asm().pushF(c.a).pushF(c.b).op(c.op)), c.want) << _OpcodeDescription[c.op];
  EXPECT_EQ(floatOf(Asm().pushF(2).op(OP_FNEG)), -2.0f);
  EXPECT_TRUE(std::isnan(floatOf(Asm().pushF(1).pushF(0).op(OP_FREM))));

  // IEEE compares: with a NaN operand only fne holds.
  const int compares[] = {OP_FLT, OP_FLE, OP_FGT, OP_FGE, OP_FNE, OP_FEQ};
  const int ordered[][6] = {{1, 1, 0, 0, 1, 0}, {0, 1, 0, 1, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(intOf(Asm().pushF(1).pushF(2).op(compares[i])), ordered[0][i]) << _OpcodeDescription[compares[i]];
    EXPECT_EQ(intOf(Asm().pushF(2).pushF(2).op(compares[i])), ordered[1][i]) << _OpcodeDescription[compares[i]];
    EXPECT_EQ(intOf(Asm().pushF(kNaN).pushF(2).op(compares[i])), compares[i] == OP_FNE) << _OpcodeDescription[compares[i]];
  }

  struct ToInt {
    float f;
    s32 want;
  } toInt[] = {{2.9f, 2}, {-2.9f, -2}, {3e9f, std::numeric_limits<s32>::max()}, {-3e9f, std::numeric_limits<s32>::min()},
               {kInf, std::numeric_limits<s32>::max()}, {kNaN, std::numeric_limits<s32>::min()}};
  for (const ToInt& c : toInt) EXPECT_EQ(intOf(Asm().pushF(c.f).op(OP_F2I)), c.want) << c.f;
  EXPECT_EQ(floatOf(Asm().pushI(-3).op(OP_I2F)), -3.0f);
}

TEST_F(Machine, VectorOperations) {
  auto vec = [](Asm& a, float x, float y, float z) -> Asm& { return a.pushF(x).pushF(y).pushF(z); };
  Asm add, sub, scale, scaleFirst, rotate;
  vec(vec(add, 1, 2, 3), 10, 20, 30).op(OP_ADD_33);
  vec(vec(sub, 1, 2, 3), 10, 20, 30).op(OP_SUB_33);
  vec(scale, 1, 2, 3).pushF(2).op(OP_MUL_3F);
  vec(scaleFirst.pushF(2), 1, 2, 3).op(OP_MUL_F3);
  // A quarter turn about z (x, y, z, w), clockwise seen from the tip, takes x to -y.
  vec(rotate.pushF(0).pushF(0).pushF(std::sqrt(0.5f)).pushF(std::sqrt(0.5f)), 1, 0, 0).op(OP_MUL_Q3);
  struct Case {
    const char* name;
    Asm* code;
    ePoint3 want;
  } cases[] = {{"add_33", &add, {11, 22, 33}},
               {"sub_33", &sub, {-9, -18, -27}},
               {"mul_3f", &scale, {2, 4, 6}},
               {"mul_f3", &scaleFirst, {2, 4, 6}}};
  for (const Case& c : cases) {
    const ePoint3 v = vecOf(*c.code);
    EXPECT_EQ(v.x, c.want.x) << c.name;
    EXPECT_EQ(v.y, c.want.y) << c.name;
    EXPECT_EQ(v.z, c.want.z) << c.name;
  }
  const ePoint3 r = vecOf(rotate);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, -1, 1e-6);
  EXPECT_NEAR(r.z, 0, 1e-6);
  Asm dot;
  vec(vec(dot, 1, 2, 3), 4, 5, 6).op(OP_DOT_33);
  EXPECT_EQ(floatOf(dot), 32.0f);
}

TEST_F(Machine, StackLocalsFieldsAndJumps) {
  // Locals start at zero; load/store address slot + 16; dup, pops.
  EXPECT_EQ(intOf(Asm().load(0).pushI(5).store(1).load(1).op(OP_DUP).op(OP_IADD).op(OP_IADD), 2), 10);
  EXPECT_EQ(intOf(Asm().pushI(1).pushI(2).pushI(3).pushI(4).op(OP_POP2).op(OP_POP)), 1);
  EXPECT_EQ(intOf(Asm().pushI(9).pushI(1).pushI(2).pushI(3).op(OP_POP3).pushI(1).pushI(2).pushI(3).pushI(4).op(OP_POP4)),
            9);
  // Several cells at once keep their order.
  const ePoint3 v = vecOf(Asm().pushF(1).pushF(2).pushF(3).store(0, 3).load(0, 3), 3);
  EXPECT_EQ(v.y, 2.0f);
  run(Asm().pushF(7).pushF(8).pushF(9).putField(out3, 3).getField(out3 + 1).putField(out));
  EXPECT_EQ(a->cells[out].f, 8.0f);

  // Prints pop their operands; the model-node instructions skip theirs.
  Asm quiet;
  quiet.pushI(42);
  for (int op : {OP_PRINT_I, OP_PRINT_T, OP_PRINT_F, OP_PRINT_Z, OP_PRINT_R}) quiet.pushI(1).op(op);
  quiet.pushF(1).pushF(2).op(OP_PRINT_V2).pushF(1).pushF(2).op(OP_PRINT_P2);
  for (int op : {OP_PRINT_V3, OP_PRINT_P3, OP_PRINT_LN}) quiet.pushF(1).pushF(2).pushF(3).op(op);
  for (int op : {OP_PRINT_V4, OP_PRINT_PL, OP_PRINT_Q}) quiet.pushF(1).pushF(2).pushF(3).pushF(4).op(op);
  quiet.op(OP_PRINT_NL).op(OP_MDL_SHOW).byte(3).op(OP_MDL_HIDE).byte(OP_PUSH_0).op(OP_NOP);
  EXPECT_EQ(intOf(quiet), 42);
  EXPECT_STREQ(*[&] {
    run(Asm().pushT(b.text("hello")).putField(text));
    return a->cells[text].str();
  }(), "hello");

  // A loop: sum of 1..10 with a backward jump, bf and bt.
  Asm loop;
  const int top = loop.label(), done = loop.label();
  loop.bind(top).load(0).pushI(10).op(OP_IGE).jump(OP_BT, done);
  loop.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0);
  loop.load(1).load(0).op(OP_IADD).store(1).jump(OP_BK, top);
  loop.bind(done).load(1);
  EXPECT_EQ(intOf(loop, 2), 55);
}

// The runs of instructions the machine fuses act as those instructions one by
// one: every program runs fused and unfused from the same fields and leaves
// the same fields and result, the one expected.
TEST_F(Machine, FusedRunsActAsTheirInstructions) {
  struct Case {
    const char* name;
    Asm code;
    int locals;
    s32 out;  // the bits out holds after the run
  };
  std::vector<Case> cases;
  std::deque<std::string> loopNames;
  auto bitsOf = [](float f) {
    s32 v;
    std::memcpy(&v, &f, sizeof v);
    return v;
  };
  {  // a counted loop: its head, its increment, test and jump; a sum in local 1
    Asm c;
    const int head = c.label(), done = c.label();
    c.bind(head).load(0).pushI(10).op(OP_ILT).jump(OP_BF, done);
    c.load(1).load(0).op(OP_IADD).store(1);
    c.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).jump(OP_BK, head);
    c.bind(done).load(1).putField(out);
    cases.push_back({"counted loop", c, 2, 45});
  }
  {  // the increment of another local than the head tests: no loop fusion
    Asm c;
    const int head = c.label(), done = c.label();
    c.bind(head).load(0).pushI(4).op(OP_ILT).jump(OP_BF, done);
    c.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0);
    c.load(1).op(OP_PUSH_I1).op(OP_IADD).store(1).jump(OP_BK, head);
    c.bind(done).load(1).pushI(100).op(OP_IMUL).load(0).op(OP_IADD).putField(out);
    cases.push_back({"two counters", c, 2, 404});
  }
  {  // a counted loop stepping by 3, and a local plus a constant into another local
    Asm c;
    const int head = c.label(), done = c.label();
    c.bind(head).load(0).pushI(10).op(OP_ILT).jump(OP_BF, done);
    c.load(0).pushI(100).op(OP_IADD).store(1);
    c.load(0).pushI(3).op(OP_IADD).store(0).jump(OP_BK, head);
    c.bind(done).load(1).pushI(1000).op(OP_IMUL).load(0).op(OP_IADD).putField(out);
    cases.push_back({"loop stepping by 3", c, 2, 109012});
  }
  cases.push_back({"local plus local, local doubled",
                   Asm().pushI(20).store(0).pushI(22).store(1).load(0).load(1).op(OP_IADD).load(1).op(OP_DUP)
                       .op(OP_IADD).op(OP_IMUL).putField(out),
                   2, 42 * 44});
  cases.push_back({"float multiply-add into a local",
                   Asm().pushF(3).store(0).load(0).pushF(0.5f).op(OP_FMUL).pushF(-1).op(OP_FADD).store(1).load(1)
                       .putField(out),
                   2, bitsOf(0.5f)});
  cases.push_back({"field plus a constant", Asm().pushI(-7).putField(out).getField(out).pushI(50).op(OP_IADD).putField(out), 0, 43});
  cases.push_back({"increment wraps", Asm().pushI(INT32_MAX).store(0).load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).load(0).putField(out), 1, INT32_MIN});
  cases.push_back({"field increments",
                   Asm().pushI(7).putField(out).getField(out).op(OP_PUSH_I1).op(OP_IADD).putField(out)
                       .getField(out).op(OP_PUSH_I1).op(OP_IADD).putField(out),
                   0, 9});
  cases.push_back({"multiply-add by constants",
                   Asm().pushF(3).store(0).load(0).pushF(0.5f).op(OP_FMUL).pushF(1).op(OP_FADD).putField(out), 1,
                   bitsOf(2.5f)});
  cases.push_back({"constant times NaN", Asm().pushF(kNaN).pushF(2).op(OP_FMUL).putField(out), 0, bitsOf(kNaN)});
  cases.push_back({"infinity plus a constant", Asm().pushF(kInf).pushF(-1).op(OP_FADD).putField(out), 0, bitsOf(kInf)});
  {  // a jump into the middle of a fused run runs the rest one by one
    Asm c;
    const int mid = c.label();
    c.pushI(40).jump(OP_B, mid).load(0).bind(mid).op(OP_PUSH_I1).op(OP_IADD).store(0).load(0).putField(out);
    cases.push_back({"jump into a run", c, 1, 41});
  }
  {  // a jump into an instruction's operand runs its bytes as code, then meets the code again
    Asm c;
    const int inside = c.label();
    c.jump(OP_B, inside).op(OP_PUSH_I).bind(inside).op(OP_PUSH_I1).op(OP_PUSH_I1).op(OP_IADD).op(OP_NOP);
    c.store(0).load(0).pushI(1).op(OP_IADD).store(0).load(0).putField(out);
    cases.push_back({"jump inside an instruction", c, 1, 3});
  }
  // Counted loops as scripts write them, s = s + i in the body: every
  // comparison, the limit a constant, a local (n) or a field, written on
  // either side, and the steps i++, i--, i = i + k, i = k + i, i = i - k (one
  // too large to fuse with the test). i in local 0, s in 1, n in 2.
  {
    const int limitField = b.field("limit", T_INT);
    struct Step {
      const char* name;
      s32 k;
      std::function<void(Asm&)> write;
    };
    const Step steps[] = {
        {"i++", 1, [](Asm& c) { c.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0); }},
        {"i--", -1, [](Asm& c) { c.load(0).op(OP_PUSH_I1).op(OP_ISUB).store(0); }},
        {"i = i + 3", 3, [](Asm& c) { c.load(0).pushI(3).op(OP_IADD).store(0); }},
        {"i = 2 + i", 2, [](Asm& c) { c.pushI(2).load(0).op(OP_IADD).store(0); }},
        {"i = i - 2", -2, [](Asm& c) { c.load(0).pushI(2).op(OP_ISUB).store(0); }},
        {"i = i + 300", 300, [](Asm& c) { c.load(0).pushI(300).op(OP_IADD).store(0); }},
    };
    static const char* const kCompare[] = {"<", "<=", ">", ">=", "!=", "=="};
    static constexpr int kSwapped[] = {2, 3, 0, 1, 4, 5};  // k < i is i > k
    auto holds = [](int cmp, s32 x, s32 y) {
      const bool r[] = {x < y, x <= y, x > y, x >= y, x != y, x == y};
      return r[cmp];
    };
    for (const Step& step : steps)
      for (int cmp = 0; cmp < 6; ++cmp)
        for (int kind = 0; kind < 3; ++kind)
          for (bool swapped : {false, true}) {
            // Bounds that end the loop: up or down as the step goes, the
            // != limit met exactly, == once.
            const s32 start = step.k > 0 ? 1 : 10;
            const s32 limit = cmp == 5 ? start : cmp == 4 ? start + 4 * step.k : step.k > 0 ? 10 : 1;
            s32 sum = 0;
            for (s32 i = start; holds(cmp, i, limit); i += step.k) sum += i;
            Asm c;
            const int head = c.label(), done = c.label();
            c.pushI(limit).store(2).pushI(limit).putField(limitField).pushI(start).store(0);
            c.bind(head);
            auto pushLimit = [&] {
              if (kind == 0) c.pushI(limit);
              else if (kind == 1) c.load(2);
              else c.getField(limitField);
            };
            if (swapped) pushLimit(), c.load(0);
            else c.load(0), pushLimit();
            c.op(OP_ILT + (swapped ? kSwapped[cmp] : cmp)).jump(OP_BF, done);
            c.load(1).load(0).op(OP_IADD).store(1);
            step.write(c);
            c.jump(OP_BK, head).bind(done).load(1).putField(out);
            static const char* const kKinds[] = {"k", "n", "field"};
            const std::string name = std::string("for (i = ") + std::to_string(start) + ", " +
                                     (swapped ? std::string(kKinds[kind]) + " " + kCompare[kSwapped[cmp]] + " i"
                                              : std::string("i ") + kCompare[cmp] + " " + kKinds[kind]) +
                                     ", " + step.name + ")";
            loopNames.push_back(name);
            cases.push_back({loopNames.back().c_str(), c, 3, sum});
          }
  }
  {  // a counter that wraps past INT_MAX to meet its limit, the sum wrapping too
    Asm c;
    const int head = c.label(), done = c.label();
    c.pushI(INT32_MAX - 2).store(0).bind(head).load(0).pushI(INT32_MIN + 1).op(OP_INE).jump(OP_BF, done);
    c.load(1).load(0).op(OP_IADD).store(1).load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).jump(OP_BK, head);
    c.bind(done).load(1).putField(out);
    cases.push_back({"a counter wrapping to its limit", c, 2,
                     static_cast<s32>(3u * static_cast<u32>(INT32_MAX) - 3u + static_cast<u32>(INT32_MIN))});
  }
  {  // a loop body dividing by zero (0) and converting to float and back: s = s + 100 / (i - 3), f = f + i * 0.5
    Asm c;
    const int head = c.label(), done = c.label();
    c.bind(head).load(0).pushI(6).op(OP_ILE).jump(OP_BF, done);
    c.load(1).pushI(100).load(0).pushI(3).op(OP_ISUB).op(OP_IDIV).op(OP_IADD).store(1);
    c.load(0).op(OP_I2F).pushF(0.5f).op(OP_FMUL).store(3).load(2).load(3).op(OP_FADD).store(2);
    c.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).jump(OP_BK, head);
    c.bind(done).load(2).op(OP_F2I).pushI(1000).op(OP_IMUL).load(1).op(OP_IADD).putField(out);
    // 100/-3 + 100/-2 + 100/-1 + 0 + 100 + 50 + 33; 0.5 * (0 + ... + 6) = 10.5 truncates to 10
    cases.push_back({"division by zero and conversions in a loop", c, 4, 10000 + (-33 - 50 - 100 + 0 + 100 + 50 + 33)});
  }
  // Three-address arithmetic on locals (c = a op b), and two loads feeding another operation.
  cases.push_back({"int locals: c = a - b, c = c * a",
                   Asm().pushI(9).store(0).pushI(4).store(1).load(0).load(1).op(OP_ISUB).store(2).load(2).load(0)
                       .op(OP_IMUL).store(2).load(0).load(1).op(OP_IXOR).load(2).op(OP_IADD).putField(out),
                   3, 45 + (9 ^ 4)});
  cases.push_back({"float locals: c = a + b, c = c - a, c = c * b",
                   Asm().pushF(1.5f).store(0).pushF(4).store(1).load(0).load(1).op(OP_FADD).store(2).load(2).load(0)
                       .op(OP_FSUB).store(2).load(2).load(1).op(OP_FMUL).store(2).load(2).putField(out),
                   3, bitsOf(16.0f)});
  cases.push_back({"infinity through float locals",
                   Asm().pushF(kInf).store(0).pushF(-1).store(1).load(0).load(1).op(OP_FSUB).store(2).load(2)
                       .load(1).op(OP_FMUL).store(2).load(2).putField(out),
                   3, bitsOf(-kInf)});

  // Each comparison followed by bf, taken and not, NaN among the floats.
  const std::pair<int, int> ints[] = {{1, 2}, {2, 2}, {3, -2}};
  const std::pair<float, float> floats[] = {{1.0f, 2.0f}, {2.0f, 2.0f}, {kNaN, 1.0f}};
  // The six comparisons run in the same order for ints and floats.
  auto compareAndBranch = [&](int first, const auto& pairs, auto push) {
    for (int op = first; op <= first + 5; ++op)
      for (auto [x, y] : pairs) {
        Asm c;
        const int no = c.label(), done = c.label();
        push(c, x), push(c, y);
        c.op(op).jump(OP_BF, no).pushI(1).putField(out).jump(OP_B, done);
        c.bind(no).pushI(2).putField(out).bind(done);
        const int k = op - first;
        const bool yes = k == 0 ? x < y : k == 1 ? x <= y : k == 2 ? x > y : k == 3 ? x >= y : k == 4 ? x != y : x == y;
        cases.push_back({_OpcodeDescription[op], c, 0, yes ? 1 : 2});
      }
  };
  static_assert(OP_IEQ - OP_ILT == 5 && OP_FEQ - OP_FLT == 5);
  compareAndBranch(OP_ILT, ints, [](Asm& c, int v) { c.pushI(v); });
  compareAndBranch(OP_FLT, floats, [](Asm& c, float v) { c.pushF(v); });

  // Member calls on the actor itself and on a local (null: no call, the default result).
  delete extractFeatures(&Actor::_TypeInfo);
  int get = -1, set = -1;
  for (int i = 0; i < _NativeMemberFncts.length(); ++i) {
    if (std::strcmp(_NativeMemberFncts[i].name, "getDegradationDist") == 0) get = i;
    if (std::strcmp(_NativeMemberFncts[i].name, "setDegradationDist") == 0) set = i;
  }
  ASSERT_TRUE(get >= 0 && set >= 0);
  cases.push_back({"member calls on me and on a local",
                   Asm().pushF(2.5f).me().op(OP_INVOKE_SIMPLE_MEMBER).compact(set).me().store(0).load(0)
                       .op(OP_INVOKE_SIMPLE_MEMBER).compact(get).load(1).op(OP_INVOKE_SIMPLE_MEMBER).compact(get)
                       .op(OP_FADD).putField(out),
                   2, bitsOf(2.5f)});

  // Script calls on an object one instruction pushes (me, an actor field, a
  // local), with no argument or one cell another pushes (a constant, a local);
  // a null object leaves the default result.
  b.slot(b.root(), 0, b.fnct("twice", T_INT, Asm().load(-1).op(OP_DUP).op(OP_IADD).op(OP_RETURN), 0, {T_INT}));
  b.slot(b.root(), 1, b.fnct("getOut", T_INT, Asm().getField(out).op(OP_RETURN)));
  const int peer = b.field("peer", T_ACTOR), nobody = b.field("nobody", T_ACTOR);
  cases.push_back({"calls on me, a field and a local",
                   Asm().me().putField(peer).me().store(0).pushI(5).store(1)
                       .me().pushI(20).fnInvoke(0, 1, T_INT)
                       .getField(peer).op(OP_PUSH_I1).fnInvoke(0, 1, T_INT).op(OP_IADD)
                       .load(0).load(1).fnInvoke(0, 1, T_INT).op(OP_IADD)
                       .load(0).op(OP_PUSH_0).fnInvoke(0, 1, T_INT).op(OP_IADD)
                       .putField(out).getField(peer).fnInvoke(1, 0, T_INT).op(OP_PUSH_I1).op(OP_IADD).putField(out),
                   2, 53});
  cases.push_back({"a call on a null field",
                   Asm().pushI(7).getField(nobody).pushI(3).fnInvoke(0, 1, T_INT).op(OP_IADD).getField(nobody)
                       .fnInvoke(1, 0, T_INT).op(OP_IADD).putField(out),
                   0, 7});

  actor();
  std::set<int> fusions;  // the fused handlers the cases ran
  int fusedCount = 0;
  for (const Case& c : cases) {
    eRef<Fnct> f = b.fnct("block", T_VOID, c.code, c.locals);
    s32 seen[2];
    int result[2];
    std::vector<int> plans[2];
    for (int fused : {1, 0}) {
      f->plan(fused);
      for (int at = 0; at <= f->codeLength; ++at) plans[fused].push_back(f->handlerAt(at));
      a->cells[out] = Cell::ofInt(-1);
      ShiftInfo2 info;
      result[fused] = Fnct::exec(info, f, a, b.root(), false);
      seen[fused] = a->cells[out].i;
      EXPECT_EQ(a->stackTop, a->stack) << c.name;
    }
    EXPECT_NE(plans[1], plans[0]) << c.name << ": nothing fused";
    // Handler numbers from 136 up to the one past the code's end are fused runs.
    fusedCount = plans[1].back() - 136;
    for (int h : plans[1])
      if (h >= 136 && h < plans[1].back()) fusions.insert(h);
    EXPECT_EQ(result[1], result[0]) << c.name;
    EXPECT_EQ(seen[1], seen[0]) << c.name;
    EXPECT_EQ(seen[1], c.out) << c.name;
  }
  EXPECT_EQ(static_cast<int>(fusions.size()), fusedCount) << "a fused run without a case here";
}

// A fault inside a fused loop stops where the same loop stops unfused: a body
// that leaves a cell on the stack each time round runs out of cells at the
// same instruction, a jump out of the code taken on the fourth time round
// names the same place.
TEST_F(Machine, FaultsInsideLoopsStopAtTheSamePlaceFusedOrNot) {
  Asm leak;  // for (i = 0, i < 100, i++) pushes 7
  {
    const int head = leak.label(), done = leak.label();
    leak.bind(head).load(0).pushI(100).op(OP_ILT).jump(OP_BF, done).pushI(7);
    leak.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).jump(OP_BK, head).bind(done);
  }
  Asm leakOnLimit;  // for (i = 10, i != n, i--) pushes 7, the limit in a local
  {
    const int head = leakOnLimit.label(), done = leakOnLimit.label();
    leakOnLimit.pushI(10).store(0).pushI(-100).store(1);
    leakOnLimit.bind(head).load(0).load(1).op(OP_INE).jump(OP_BF, done).pushI(7);
    leakOnLimit.load(0).op(OP_PUSH_I1).op(OP_ISUB).store(0).jump(OP_BK, head).bind(done);
  }
  Asm jumpOut;  // for (i = 0, i < 10, i++) if (i == 3) a jump before the start
  {
    const int head = jumpOut.label(), done = jumpOut.label(), skip = jumpOut.label();
    jumpOut.bind(head).load(0).pushI(10).op(OP_ILT).jump(OP_BF, done);
    jumpOut.load(0).pushI(3).op(OP_IEQ).jump(OP_BF, skip).op(OP_BK).compact(100).bind(skip);
    jumpOut.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).jump(OP_BK, head).bind(done);
  }
  struct Fault {
    const char* name;
    Asm code;
    const char* message;
  } faults[] = {
      {"a cell left each time round", leak, "stack overflow in 'block'/65534 at 19\\."},
      {"the same counting down to a local", leakOnLimit, "stack overflow in 'block'/65534 at 30\\."},
      {"a jump out on the fourth time round", jumpOut, "a jump before the start of 'block' at 24\\."},
  };
  actor();
  for (const Fault& c : faults)
    for (bool fused : {true, false})
      EXPECT_EXIT(
          {
            consoleToStderr();
            eRef<Fnct> f = b.fnct("block", T_VOID, c.code, 2);
            f->plan(fused);
            ShiftInfo2 info;
            Fnct::exec(info, f, a, b.root(), false);
          },
          testing::ExitedWithCode(1), c.message)
          << c.name << (fused ? " fused" : " unfused");
}

// A script with functions in slots and a second actor to call.
struct Calls : Machine {
  Calls() {
    other = b.node(b.root(), "other", &Actor::_TypeInfo, "");
    // slot 0: twice(int) -> int
    b.slot(b.root(), 0, b.fnct("twice", T_INT, Asm().load(-1).op(OP_DUP).op(OP_IADD).op(OP_RETURN), 0, {T_INT}));
    // slot 1: an int function with two locals that runs off its end
    b.slot(b.root(), 1, b.fnct("offEnd", T_INT, Asm().pushI(5).store(1), 2));
    // slot 2: a str function that runs off its end
    b.slot(b.root(), 2, b.fnct("noText", T_STR, Asm()));
    // slot 3: the callee's own out field
    b.slot(b.root(), 3, b.fnct("getOut", T_INT, Asm().getField(out).op(OP_RETURN)));
    // slot 4: a vec3f function
    b.slot(b.root(), 4, b.fnct("vec", T_VEC3F, Asm().pushF(1).pushF(2).pushF(3).op(OP_RETURN)));
    // slot 5 stays empty
    b.slot(b.root(), 5, b.fnct("unused", T_VOID, Asm()));
    b.root()->functionIndexes[5] = kNoFnct;
  }
  // Code pushing the other actor (its node reference) as the object.
  Asm& target(Asm& code) { return code.op(OP_GET_NODE).compact(other); }
  Asm target() { return Asm().op(OP_GET_NODE).compact(other); }
  int other;
};

TEST_F(Calls, ScriptFunctionsReturnTheirResultInPlaceOfObjectAndArguments) {
  EXPECT_EQ(intOf(Asm().pushI(100).me().pushI(21).fnInvoke(0, 1, T_INT).op(OP_IADD)), 142);
  // Running off the end gives a zero result exactly one cell above where the
  // object was.
  EXPECT_EQ(intOf(Asm().pushI(7).me().fnInvoke(1, 0, T_INT).op(OP_IADD)), 7);
  run(Asm().me().fnInvoke(2, 0, T_STR).putField(text));
  EXPECT_STREQ(*a->cells[text].str(), "");  // the empty string, never null
  const ePoint3 v = vecOf(Asm().me().fnInvoke(4, 0, T_VEC3F));
  EXPECT_EQ(v.z, 3.0f);

  // Another actor's function uses that actor's fields.
  Actor* bActor = w.running(b.script, "b");
  actor()->nodeRefs[other] = bActor;
  bActor->cells[out] = Cell::ofInt(99);
  EXPECT_EQ(intOf(target().fnInvoke(3, 0, T_INT)), 99);
}

TEST_F(Calls, CallsNotMadeLeaveTheDefaultResult) {
  eRef<Actor> noScript = new Actor;
  Actor* notLaunched = w.actor(b.script, "idle");
  notLaunched->begin();
  struct Case {
    const char* name;
    Actor* object;
    int slot;
  } cases[] = {{"null object", nullptr, 0},
               {"actor without script", noScript, 0},
               {"actor without path", notLaunched, 0},
               {"empty slot", nullptr, 5},
               {"slot beyond the table", nullptr, 40}};
  for (const Case& c : cases) {
    actor()->nodeRefs[other] = c.object ? c.object : (c.slot != 0 ? actor() : nullptr);
    Asm code;
    code.pushI(111);
    target(code).pushI(5).fnInvoke(c.slot, 1, T_VEC3F).putField(out3, 3).putField(out);
    EXPECT_EQ(run(code), -1) << c.name;
    EXPECT_EQ(a->cells[out].i, 111) << c.name;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a->cells[out3 + k].i, 0) << c.name;
  }
  actor()->nodeRefs[other] = nullptr;
  run(target().fnInvoke(2, 0, T_STR).putField(text));
  EXPECT_STREQ(*a->cells[text].str(), "");
}

// Script calls (nested, recursive, from inside a fused loop, on another
// actor, returning several cells, faulting in the callee) act the same with
// every function fused and unfused.
TEST_F(Calls, CallsActTheSameFusedAndUnfused) {
  // slot 6: quad(int) -> int, twice of twice
  b.slot(b.root(), 6,
         b.fnct("quad", T_INT,
                Asm().me().load(-1).fnInvoke(0, 1, T_INT).store(0).me().load(0).fnInvoke(0, 1, T_INT).op(OP_RETURN), 1,
                {T_INT}));
  {  // slot 7: sumTo(int) -> int, recursive
    Asm c;
    const int zero = c.label();
    c.load(-1).pushI(0).op(OP_IGT).jump(OP_BF, zero);
    c.load(-1).me().load(-1).pushI(1).op(OP_ISUB).fnInvoke(7, 1, T_INT).op(OP_IADD).op(OP_RETURN);
    c.bind(zero).pushI(0).op(OP_RETURN);
    b.slot(b.root(), 7, b.fnct("sumTo", T_INT, c, 0, {T_INT}));
  }
  // slot 8: a fused field increment, then itself again: the 33rd frame stops it
  b.slot(b.root(), 8,
         b.fnct("deep", T_VOID,
                Asm().getField(out).op(OP_PUSH_I1).op(OP_IADD).putField(out).me().fnInvoke(8, 0, T_VOID)));
  // slot 9: three locals, then itself again: the cells run out first
  b.slot(b.root(), 9, b.fnct("heavy", T_VOID, Asm().me().load(-1).fnInvoke(9, 1, T_VOID), 3, {T_INT}));
  // slot 10: a backward jump out of its code
  b.slot(b.root(), 10, b.fnct("wild", T_INT, Asm().op(OP_NOP).op(OP_BK).compact(9)));
  Actor* bActor = w.running(b.script, "b");
  actor()->nodeRefs[other] = bActor;
  bActor->cells[out] = Cell::ofInt(99);

  // Runs code as a block of the root with every function planned one way.
  auto runPlanned = [&](const Asm& code, int locals, bool fused) {
    eRef<Fnct> f = b.fnct("block", T_VOID, code, locals);
    f->plan(fused);
    for (const eRef<Fnct>& g : b.script->functions) g->plan(fused);
    ShiftInfo2 info;
    return Fnct::exec(info, f, a, b.root(), false);
  };
  struct Case {
    const char* name;
    Asm code;
    int locals;
    s32 out;
  };
  std::vector<Case> cases;
  cases.push_back({"nested", Asm().me().pushI(5).fnInvoke(6, 1, T_INT).putField(out), 0, 20});
  cases.push_back({"recursive", Asm().me().pushI(10).fnInvoke(7, 1, T_INT).putField(out), 0, 55});
  cases.push_back({"three cells returned",
                   Asm().pushI(100).me().fnInvoke(4, 0, T_VEC3F).putField(out3, 3).getField(out3 + 2).op(OP_F2I)
                       .op(OP_IADD).putField(out),
                   0, 103});
  cases.push_back({"off the end", Asm().pushI(7).me().fnInvoke(1, 0, T_INT).op(OP_IADD).putField(out), 0, 7});
  {  // a counted loop calling twice(i): 2 * (0 + 1 + 2 + 3)
    Asm c;
    const int head = c.label(), done = c.label();
    c.bind(head).load(0).pushI(4).op(OP_ILT).jump(OP_BF, done);
    c.load(1).me().load(0).fnInvoke(0, 1, T_INT).op(OP_IADD).store(1);
    c.load(0).op(OP_PUSH_I1).op(OP_IADD).store(0).jump(OP_BK, head);
    c.bind(done).load(1).putField(out);
    cases.push_back({"inside a fused loop", c, 2, 12});
  }
  cases.push_back({"another actor's field, then mine",
                   Asm().pushI(1).putField(out).op(OP_GET_NODE).compact(other).fnInvoke(3, 0, T_INT).getField(out)
                       .op(OP_IADD).putField(out),
                   0, 100});
  cases.push_back({"another actor's nested calls",
                   Asm().op(OP_GET_NODE).compact(other).pushI(3).fnInvoke(6, 1, T_INT).putField(out), 0, 12});
  actor();
  for (const Case& c : cases) {
    s32 seen[2];
    int result[2];
    for (int fused : {1, 0}) {
      a->cells[out] = Cell::ofInt(-1);
      result[fused] = runPlanned(c.code, c.locals, fused);
      seen[fused] = a->cells[out].i;
      EXPECT_EQ(a->stackTop, a->stack) << c.name;
      EXPECT_EQ(a->frameTop, a->frames) << c.name;
      EXPECT_EQ(bActor->frameTop, bActor->frames) << c.name;
    }
    EXPECT_EQ(result[1], result[0]) << c.name;
    EXPECT_EQ(result[1], kExecFinished) << c.name;
    EXPECT_EQ(seen[1], seen[0]) << c.name;
    EXPECT_EQ(seen[1], c.out) << c.name;
  }
  EXPECT_EQ(bActor->cells[out].i, 99);

  struct Fault {
    const char* name;
    Asm code;
    const char* message;
  } faults[] = {
      {"recursion to the 33rd frame", Asm().me().fnInvoke(8, 0, T_VOID), "stack overflow in 'deep'/15 at 11\\.\nin actor a\n"},
      {"recursion past the cells", Asm().me().pushI(0).fnInvoke(9, 1, T_VOID), "stack overflow in 'heavy'/16 at 0\\.\nin actor a\n"},
      {"on another actor, past the cells", Asm().op(OP_GET_NODE).compact(other).pushI(0).fnInvoke(9, 1, T_VOID),
       "stack overflow in 'heavy'/16 at 0\\.\nin actor b\n"},
      {"a jump out of the callee", Asm().pushI(4).me().fnInvoke(10, 0, T_INT), "a jump before the start of 'wild' at 3\\.\nin actor a\n"},
      {"a jump out of another actor's callee", Asm().op(OP_GET_NODE).compact(other).fnInvoke(10, 0, T_INT),
       "a jump before the start of 'wild' at 3\\.\nin actor b\n"},
  };
  for (const Fault& c : faults)
    for (int fused : {1, 0})
      EXPECT_EXIT(
          {
            consoleToStderr();
            runPlanned(c.code, 0, fused);
          },
          testing::ExitedWithCode(1), c.message)
          << c.name << (fused ? " fused" : " unfused");
}

TEST_F(Machine, NativeFunctionsAndMembers) {
  EXPECT_EQ(floatOf(Asm().pushF(16).op(OP_INVOKE).compact(14)), 4.0f);         // sqrtf
  EXPECT_EQ(intOf(Asm().pushI(5).pushF(1).op(OP_INVOKE).compact(2)), 5);      // printf pops its float
  EXPECT_EQ(intOf(Asm().pushI(5).op(OP_INVOKE).compact(40)), 5);  // a number beyond the table calls nothing

  delete extractFeatures(&Actor::_TypeInfo);  // registers the actor's members
  auto member = [](const char* name) {
    for (int i = 0; i < _NativeMemberFncts.length(); ++i)
      if (std::strcmp(_NativeMemberFncts[i].name, name) == 0) return i;
    return -1;
  };
  const int set = member("setDegradationDist"), get = member("getDegradationDist");
  delete extractFeatures(&ePivot::_TypeInfo);
  const int initialPos = member("getInitialPos"), setInitialPos = member("setInitialPos");
  ASSERT_TRUE(set >= 0 && get >= 0 && initialPos >= 0 && setInitialPos >= 0);
  run(Asm().pushF(3).me().op(OP_INVOKE_SIMPLE_MEMBER).compact(set));
  EXPECT_EQ(a->getDegradationDist(), 3.0f);
  EXPECT_EQ(floatOf(Asm().me().op(OP_INVOKE_SIMPLE_MEMBER).compact(get)), 3.0f);
  a->setInitialSRP(eSRP(eQuat(0, 0, 0, 1), {4, 5, 6}, 1));
  EXPECT_EQ(vecOf(Asm().me().op(OP_INVOKE_STACK_MEMBER).compact(initialPos)).y, 5.0f);

  // On a null object no call is made: the parameters go, the default result comes.
  EXPECT_EQ(intOf(Asm().pushI(9).pushF(3).op(OP_PUSH_0).op(OP_INVOKE_SIMPLE_MEMBER).compact(set)), 9);
  EXPECT_EQ(floatOf(Asm().pushF(9).op(OP_PUSH_0).op(OP_INVOKE_SIMPLE_MEMBER).compact(get).op(OP_FADD)), 9.0f);
  EXPECT_EQ(vecOf(Asm().op(OP_PUSH_0).op(OP_INVOKE_STACK_MEMBER).compact(initialPos)).y, 0.0f);
  EXPECT_EQ(intOf(Asm().pushI(9).pushF(1).pushF(2).pushF(3).op(OP_PUSH_0).op(OP_INVOKE_STACK_MEMBER).compact(setInitialPos)),
            9);
}

// A script with a probe gadget to ask and tell.
struct Talk : Machine {
  Talk() { probe = b.gadget(b.root(), "p", &KitProbe::_TypeInfo); }
  Asm& at(Asm& code) { return code.gadget(probe); }
  int probe;
};

TEST_F(Talk, StatusQueriesBoxTheirParameter) {
  const int isOn = b.text("isOn"), isAt = b.text("isAt"), isLabel = b.text("isLabel"), isRef = b.text("isRef");
  const int none = b.text("none");
  struct Case {
    const char* name;
    Asm code;
    s32 want;
  } cases[] = {
      {"v", Asm().gadget(probe).status(PK_NONE, isOn), 1},
      {"f hit", Asm().gadget(probe).pushF(1.5f).status(PK_FLOAT, isAt), 1},
      {"f miss", Asm().gadget(probe).pushF(2).status(PK_FLOAT, isAt), 0},
      {"s", Asm().gadget(probe).pushT(none).status(PK_STR, isLabel), 1},
      {"r", Asm().gadget(probe).me().status(PK_REF, isRef), 1},
      {"r null: no call", Asm().gadget(probe).op(OP_PUSH_0).status(PK_REF, isRef), 0},
      {"null target: no call", Asm().op(OP_PUSH_0).status(PK_NONE, b.text("anything")), 0},
  };
  for (Case& c : cases) EXPECT_EQ(intOf(c.code), c.want) << c.name;
}

TEST_F(Talk, SendsBoxTheirParameterAndSkipNullTargets) {
  const int ping = b.text("ping");
  struct Case {
    const char* name;
    Asm code;
    const char* heard;
  } cases[] = {
      {"v", Asm().gadget(probe).send(PK_NONE, ping), "p.ping "},
      {"f", Asm().gadget(probe).pushF(1.5f).send(PK_FLOAT, ping), "p.ping:1.5 "},
      {"f2 in push order", Asm().gadget(probe).pushF(1).pushF(2).send(PK_FLOAT2, ping), "p.ping:1,2 "},
      {"f3", Asm().gadget(probe).pushF(1).pushF(2).pushF(3).send(PK_FLOAT3, ping), "p.ping:1,2,3 "},
      {"s", Asm().gadget(probe).pushT(ping).send(PK_STR, ping), "p.ping:ping "},
      {"r", Asm().gadget(probe).gadget(probe).send(PK_REF, ping), "p.ping:<KitProbe> "},
      {"r null: nothing sent", Asm().gadget(probe).op(OP_PUSH_0).send(PK_REF, ping), ""},
      {"null target", Asm().op(OP_PUSH_0).pushF(1).send(PK_FLOAT, ping), ""},
  };
  actor();
  take();
  for (Case& c : cases) {
    Asm code;  // a marker below: the stack comes back balanced
    code.pushI(77);
    code.bytes.insert(code.bytes.end(), c.code.bytes.begin(), c.code.bytes.end());
    EXPECT_EQ(intOf(code), 77) << c.name;
    EXPECT_EQ(take(), c.heard) << c.name;
  }
}

TEST_F(Machine, StackLimits) {
  // The 63rd cell can be used.
  Asm full;
  for (int i = 0; i < Actor::kUsableCells; ++i) full.op(OP_PUSH_0);
  EXPECT_EQ(run(full), -1);
  EXPECT_EQ(a->stackTop, a->stack);

  b.slot(b.root(), 0, b.fnct("recurse", T_VOID, Asm().me().fnInvoke(0, 0, T_VOID)));
  b.slot(b.root(), 1, b.fnct("wide", T_VOID, Asm(), 64));
  Asm growth;  // 62 cells, then one instruction that pushes four
  for (int i = 0; i < Actor::kUsableCells - 1; ++i) growth.op(OP_PUSH_0);
  growth.getField(out3, 4).op(OP_NOP);
  Asm fusedAtBound;  // a loop head (load, push_i, ilt, bf) whose push reaches the 64th cell
  for (int i = 0; i < Actor::kUsableCells - 2; ++i) fusedAtBound.op(OP_PUSH_0);
  fusedAtBound.load(0).pushI(5).op(OP_ILT).op(OP_BF).compact(0);
  Asm callAtBound;  // a fused call (get_obj, push_i1, fn_invoke) whose argument reaches the 64th cell
  for (int i = 0; i < Actor::kUsableCells - 2; ++i) callAtBound.op(OP_PUSH_0);
  callAtBound.me().op(OP_PUSH_I1).fnInvoke(0, 1, T_VOID);
  Asm overflow;  // a float push is five bytes; the dump shows a whole float beyond an int as its bits
  overflow.pushF(9.6e13f);
  for (int i = 1; i < Actor::kUsableCells; ++i) overflow.op(OP_PUSH_0);
  overflow.op(OP_NOP);
  struct Case {
    const char* name;
    Asm code;
    const char* message;
  } cases[] = {
      {"an instruction at the 64th cell", overflow, "stack overflow in 'block'/65534 at 67\\.\nin actor a\nin state M\nin script M\\.def"},
      {"growth inside one instruction", growth, "stack overflow in 'block'/65534 at 64\\."},
      {"a fused run at the bound", fusedAtBound, "stack overflow in 'block'/65534 at 68\\."},
      {"a fused call at the bound", callAtBound, "stack overflow in 'block'/65534 at 63\\."},
      {"locals beyond the cells", Asm().me().fnInvoke(1, 0, T_VOID), "stack overflow in 'wide'/8 at 0\\."},
      {"a 33rd frame", Asm().me().fnInvoke(0, 0, T_VOID), "stack overflow in 'recurse'/7 at 5\\."},
  };
  actor();
  for (Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          run(c.code);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

TEST_F(Machine, NumbersThatAreNoInstructionsStop) {
  struct Case {
    int op;
    const char* message;
  } cases[] = {{0, "unknown op 0x00"},          {113, "unknown op 0x71"},        {118, "Unknown param type \\(6\\)\\."},
               {126, "Unknown param type \\(6\\)"}, {127, "Unknown param type \\(7\\)"}, {134, "Unknown param type \\(6\\)"},
               {136, "unknown op 0x88"},        {255, "Unknown param type \\(7\\)"}};
  actor();
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          run(Asm().op(c.op).compact(0));
        },
        testing::ExitedWithCode(1), c.message)
        << c.op;
  // A backward jump before the code's first byte stops the same way.
  EXPECT_EXIT(
      {
        consoleToStderr();
        run(Asm().op(OP_NOP).op(OP_BK).compact(9));
      },
      testing::ExitedWithCode(1), "a jump before the start of 'block' at 3\\.");
}

}  // namespace
