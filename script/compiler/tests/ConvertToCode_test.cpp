#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/compiler/ConvertToCode.h"
#include "script/compiler/Node.h"
#include "script/compiler/errmgr.h"
#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Fnct.h"
#include "foundation/natives/NativeMemberFnct.h"
#include "script/runtime/Opcodes.h"

using namespace compilerKit;

namespace {

using Code = std::vector<int>;

Code operator+(Code a, const Code& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Code i32(s32 v) {
  const u32 u = static_cast<u32>(v);
  return {int(u & 0xFF), int(u >> 8 & 0xFF), int(u >> 16 & 0xFF), int(u >> 24)};
}
Code f32(float f) {
  u32 u;
  std::memcpy(&u, &f, sizeof u);
  return i32(static_cast<s32>(u));
}
Code pushI(s32 v) { return Code{OP_PUSH_I} + i32(v); }
Code pushF(float v) { return Code{OP_PUSH_F} + f32(v); }

Fnct* functionOf(Script* s, const char* name) {
  for (Fnct* f : s->functions)
    if (f->name == name) return f;
  return nullptr;
}
Code codeOf(const Fnct* f) {
  if (!f) return {-1};
  return Code(f->code, f->code + f->codeLength);
}

struct CodeGen : CompilerTest {
  // The code of function `fn` of an actor with these members.
  Code codeIn(const std::string& members, const char* fn = "f") {
    Context::freeStaticData();  // each case compiles T afresh
    eRef<Script> s = compile("scripts/T.def", "actor T {\n" + members + "\n}");
    return s ? codeOf(functionOf(s, fn)) : Code{-1};
  }
  Errors errorsIn(const std::string& members) { return errorsOf("scripts/T.def", "actor T {\n" + members + "\n}"); }
};

TEST_F(CodeGen, StatementsAndExpressionsByteForByte) {
  const struct {
    const char* what;
    const char* members;
    Code code;
    const char* fn = "f";
  } cases[] = {
      {"empty body", "void f() { }", {}},
      {"void return", "void f() { return }", {OP_RETURN}},
      {"x++ int", "void f() { int x x++ }", {OP_LOAD, 0x10, OP_PUSH_I1, OP_IADD, OP_STORE, 0x10}},
      {"x++ byte", "void f() { byte x x++ }", {OP_LOAD, 0x10, OP_PUSH_I1, OP_IADD, OP_I2B, OP_STORE, 0x10}},
      {"x-- short", "void f() { short x x-- }", {OP_LOAD, 0x10, OP_PUSH_I1, OP_ISUB, OP_I2S, OP_STORE, 0x10}},
      {"x++ float", "void f() { float x x++ }", {OP_LOAD, 0x10, OP_PUSH_I1, OP_I2F, OP_FADD, OP_STORE, 0x10}},
      {"first of two parameters", "int g(int a, int b) { return a }", {OP_LOAD, 14, OP_RETURN}, "g"},
      {"if over five bytes", "void f() { bool c if (c) c = !c }",
       {OP_LOAD, 0x10, OP_BF, 0x80, 0x05, OP_LOAD, 0x10, OP_ZNOT, OP_STORE, 0x10}},
      {"if else", "void f() { bool c int x if (c) x = 1 else x = 2 }",
       Code{OP_LOAD, 0x10, OP_BF, 0x80, 10} + pushI(1) + Code{OP_STORE, 0x11, OP_B, 0x80, 7} + pushI(2) +
           Code{OP_STORE, 0x11}},
      {"while", "void f() { bool c while (c) c = false }",
       {OP_LOAD, 0x10, OP_BF, 0x80, 6, OP_PUSH_0, OP_STORE, 0x10, OP_BK, 0x80, 11}},
      {"loop without condition", "void f() { bool c for (,,) c = false }", {OP_PUSH_0, OP_STORE, 0x10, OP_BK, 0x80, 6}},
      {"literals", "void f() { float f int i bool b f = 3.5 i = 1000 b = true b = false }",
       Code{OP_PUSH_F, 0x00, 0x00, 0x60, 0x40, OP_STORE, 0x10, OP_PUSH_I, 0xE8, 0x03, 0x00, 0x00, OP_STORE, 0x11,
            OP_PUSH_I1, OP_STORE, 0x12, OP_PUSH_0, OP_STORE, 0x12}},
      {"byte and short from literals", "void f() { byte b short s b = 100 s = -32768 }",
       pushI(100) + Code{OP_STORE, 0x10} + pushI(-32768) + Code{OP_STORE, 0x11}},
      {"explicit conversions", "void f() { byte b short s int i float x b = (byte) i s = (short) x i = (int) x }",
       {OP_LOAD, 0x12, OP_I2B, OP_STORE, 0x10, OP_LOAD, 0x13, OP_F2I, OP_I2S, OP_STORE, 0x11, OP_LOAD, 0x13, OP_F2I,
        OP_STORE, 0x12}},
      {"int plus float", "void f() { int i float x float r r = i + x }",
       {OP_LOAD, 0x10, OP_I2F, OP_LOAD, 0x11, OP_FADD, OP_STORE, 0x12}},
      {"comparison in float", "void f() { int i float x bool b b = i < x }",
       {OP_LOAD, 0x10, OP_I2F, OP_LOAD, 0x11, OP_FLT, OP_STORE, 0x12}},
      {"bool & int in int", "void f() { bool b int i i = b & i }", {OP_LOAD, 0x10, OP_LOAD, 0x11, OP_IAND, OP_STORE, 0x11}},
      {"&& layout", "void f() { bool a bool b bool c c = a && b }",
       {OP_LOAD, 0x10, OP_DUP, OP_BF, 0x80, 3, OP_POP, OP_LOAD, 0x11, OP_STORE, 0x12}},
      {"|| layout", "void f() { bool a bool b bool c c = a || b }",
       {OP_LOAD, 0x10, OP_DUP, OP_BT, 0x80, 3, OP_POP, OP_LOAD, 0x11, OP_STORE, 0x12}},
      {"point minus point", "void f() { pt3f p pt3f q vec3f v v = p - q }",
       {OP_LOAD3, 0x10, OP_LOAD3, 0x13, OP_SUB_33, OP_STORE3, 0x16}},
      {"dot, scale both ways", "void f() { vec3f v float x x = v % v v = v * x v = x * v }",
       {OP_LOAD3, 0x10, OP_LOAD3, 0x10, OP_DOT_33, OP_STORE, 0x13, OP_LOAD3, 0x10, OP_LOAD, 0x13, OP_MUL_3F, OP_STORE3,
        0x10, OP_LOAD, 0x13, OP_LOAD3, 0x10, OP_MUL_F3, OP_STORE3, 0x10}},
      {"quaternion times vector", "void f() { quatf q vec3f v v = q * v }",
       {OP_LOAD4, 0x10, OP_LOAD3, 0x14, OP_MUL_Q3, OP_STORE3, 0x14}},
      {"vector component", "void f() { vec3f v v.y = v.z }", {OP_LOAD, 0x12, OP_STORE, 0x11}},
      {"ctor", "void f() { vec3f v v = vec3f(1, 2.5, 0) }",
       pushI(1) + Code{OP_I2F} + pushF(2.5f) + pushI(0) + Code{OP_I2F, OP_STORE3, 0x10}},
      {"unary operators", "void f() { int i bool b float x b = !i i = ~i x = -x i = -i }",
       {OP_LOAD, 0x10, OP_ZNOT, OP_STORE, 0x11, OP_LOAD, 0x10, OP_INOT, OP_STORE, 0x10, OP_LOAD, 0x12, OP_FNEG, OP_STORE,
        0x12, OP_LOAD, 0x10, OP_INEG, OP_STORE, 0x10}},
      {"null compare", "void f() { CompilerProbe a bool b b = a == null }", {OP_LOAD, 0x10, OP_PUSH_0, OP_IEQ, OP_STORE, 0x11}},
      {"sinf", "void f() { float x x = sinf(1) }", pushI(1) + Code{OP_I2F, OP_INVOKE, 6, OP_STORE, 0x10}},
      {"call with conversions", "void g(float a, float b) { } void f() { g(1, 2.5) }",
       Code{OP_GET_OBJ} + pushI(1) + Code{OP_I2F} + pushF(2.5f) + Code{OP_FN_INVOKE, 0, 2, T_VOID}},
      {"vec3f result dropped", "vec3f g() { vec3f v return v } void f() { g() }",
       {OP_GET_OBJ, OP_FN_INVOKE, 0, 0, T_VEC3F, OP_POP3}},
      {"call on another actor", "void f() { T t t.g() } void g() { }", {OP_LOAD, 0x10, OP_FN_INVOKE, 1, 0, T_VOID}},
      {"after counts its end", "int _n void f() { after (1.5) _n = 1 }",
       pushF(1.5f) + Code{OP_AFTER, 0x80, 8} + pushI(1) + Code{OP_PUT_FIELD, 0, OP_END}},
      {"model nodes", "model_node m(\"x\") void f() { m.enable() m.disable() }", {OP_MDL_SHOW, 0, OP_MDL_HIDE, 0}},
      {"upcast and downcast", "void f() { Actor a T t a = t t = T(a) }",
       {OP_LOAD, 0x11, OP_STORE, 0x10, OP_LOAD, 0x10, OP_CAST, -2, OP_STORE, 0x11}},
      {"shift without arguments", "default state S { } void f() { shift S }", {OP_SHIFT0, 0}},
      {"shift 127", "default state S { } void f() { shift S[127] }", {OP_SHIFT1, 0, 0x7F}},
      {"shift -127", "default state S { } void f() { shift S[-127] }", {OP_SHIFT1, 0, 0x81}},
      {"shift 128", "default state S { } void f() { shift S[128] }", {OP_SHIFT1, 0, 0x80, 0x80, 0x00}},
      {"shift -128", "default state S { } void f() { shift S[-128] }", {OP_SHIFT1, 0, 0x80, 0x80, 0xFF}},
      {"shift 2.9 and eases", "default state S { } void f() { shift S[2.9, 50, 0] }", {OP_SHIFT3, 0, 2, 50, 0}},
  };
  for (const auto& c : cases) {
    Code code = codeIn(c.members, c.fn);
    Code want = c.code;
    // -2: the registry index of the type T, known only after the compile.
    for (int& b : want)
      if (b == -2) b = Context::findExtTypeIdx(Context::findExtType("scripts/t"));
    EXPECT_EQ(code, want) << c.what;
  }
}

TEST_F(CodeGen, TextsAndRowsByIndex) {
  eRef<Script> s = compile("scripts/T.def",
                           "actor T { gadget CompilerProbe probe\n"
                           "  void f() { println(\"a\", 3) println(\"a\") println() }\n"
                           "  void g() { Actor a a.setDegradationDist(1) }\n"
                           "  void h() { bool b probe.go() probe.push(1) b = probe.isOn }\n"
                           "}");
  ASSERT_TRUE(s);
  const int a = s->findString(eString("a"));
  const Code println = Code{OP_PUSH_T, a, OP_PRINT_T} + pushI(3) +
                        Code{OP_PRINT_I, OP_PRINT_NL, OP_PUSH_T, a, OP_PRINT_T, OP_PRINT_NL, OP_PRINT_NL};
  EXPECT_EQ(codeOf(functionOf(s, "f")), println);
  int member = -1;
  for (int i = 0; i < _NativeMemberFncts.length(); ++i)
    if (std::strcmp(_NativeMemberFncts[i].name, "setDegradationDist") == 0) member = i;
  const Code call = pushI(1) + Code{OP_I2F, OP_LOAD, 0x10, OP_INVOKE_SIMPLE_MEMBER, member};
  EXPECT_EQ(codeOf(functionOf(s, "g")), call);
  const int probe = s->gadgetDecls[0].index;
  const Code statusAndSend =
      Code{OP_GET_GADGET, probe, E_OP_SEND + PK_NONE, s->findString(eString("go")), OP_GET_GADGET, probe} + pushI(1) +
      Code{OP_I2F, E_OP_SEND + PK_FLOAT, s->findString(eString("push")), OP_GET_GADGET, probe, E_OP_STATUS + PK_NONE,
           s->findString(eString("isOn")), OP_STORE, 0x10};
  EXPECT_EQ(codeOf(functionOf(s, "h")), statusAndSend);
}

TEST_F(CodeGen, NodeErrors) {
  const struct {
    const char* members;
    Errors errors;
  } cases[] = {
      {"void f() { int i bool b\nb = i && i }",
       {"3,4: can't [auto]convert from 'int' to 'bool' (binOp-arg1).",
        "3,9: can't [auto]convert from 'int' to 'bool' (binOp-arg2)."}},
      {"void f() { byte b\nb = 200 }", {"3,4: can't [auto]convert from 'int' to 'byte' (assign)."}},
      {"void f() { short s\ns = 32768 }", {"3,4: can't [auto]convert from 'int' to 'short' (assign)."}},
      {"void f() { bool b float x\nb = (bool) x }", {"3,11: can't cast from 'float' to 'bool' (cast)."}},
      {"default state S { } void f() {\nshift S[1, 50.5, -1] }",
       {"3,11: blend ease arg out of range [0..50].", "3,17: blend ease arg out of range [0..50]."}},
      {"void g(int a, int b) { } void f() {\ng(1, 2, 3) }", {"3,0: 'g' does not take 3 parameters."}},
      {"state S { void f() {\nowner } }", {"3,0: <owner> keyword outside <update> block not allowed."}},
      {"void f() {\nowner }",
       {"3,0: <owner> keyword outside <update> block not allowed.", "3,0: <owner> in root update is not allowed."}},
      {"update {\nowner }", {"3,0: <owner> in root update is not allowed."}},
      {"void f() { vec3f v\nv++ }", {"3,1: vector types not supported for postfix operations"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorsIn(c.members), c.errors) << c.members;
  }
}

// The code buffer holds exactly BUF_SZ bytes: 5461 three-byte statements and
// a one-byte return fill it.
TEST_F(CodeGen, FunctionsFillTheBufferAndNoMore) {
  std::string body;
  for (int i = 0; i < 5461; ++i) body += " b = true";
  Code code = codeIn("void f() { bool b" + body + " return }");
  EXPECT_EQ(code.size(), static_cast<size_t>(ConvertToCode::BUF_SZ));
  EXPECT_EQ(failureOf("scripts/T.def", "actor T { void f() { bool b" + body + " return return } }"),
            "converToCode: buffer overrun (BUF_SZ=16384).");
}

TEST_F(CodeGen, EqualTextsShareOneEntry) {
  eRef<Script> s = compile("scripts/T.def", "actor T { void f() { str a a = \"same\" a = \"same\" } }");
  ASSERT_TRUE(s);
  const Code code = codeOf(functionOf(s, "f"));
  ASSERT_EQ(code.size(), 8u);
  EXPECT_EQ(code[1], code[5]);
}

TEST_F(CodeGen, OperandsBeyondTheCompactRangeAreRefused) {
  ConvertToCode g(nullptr);
  Node at(yyltype{}, Node::IDENTIFIER, const_cast<char*>("x"));
  g.putX(0x7F, &at);
  g.putX(0x80, &at);
  g.putX(0x7FFF, &at);
  EXPECT_EQ(Code(g.code, g.code + g.position), (Code{0x7F, 0x80, 0x80, 0xFF, 0xFF}));
  errorManager().numErrors = 0;
  g.putX(0x8000, &at);
  EXPECT_EQ(g.position, 5);
  EXPECT_EQ(errorManager().numErrors, 1);
}

}  // namespace
