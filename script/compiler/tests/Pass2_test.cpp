#include <gtest/gtest.h>

#include <string>

#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Fnct.h"

using namespace compilerKit;

namespace {

struct PassTwo : CompilerTest {
  // The snippet on line 2, after fields, a gadget and a model node.
  Errors errorsIn(const std::string& snippet) {
    return errorsOf("scripts/T.def",
                    "actor T { int _i float _f vec3f _v bool _b str _s gadget CompilerProbe probe model_node m(\"x\")\n" +
                        snippet + "\n}");
  }
};

TEST_F(PassTwo, EachErrorAtItsPlace) {
  registerPoolNames();
  const struct {
    const char* snippet;
    Errors errors;
  } cases[] = {
      // Frames and names.
      {"void f(int a, int a) { }", {"2,18: Param 'a' redeclared."}},
      {"void f(vec4f a, vec4f b, vec4f c, vec4f d, vec4f e) { }", {"2,5: 20 is too many formal params' cells, maximum 16 cells."}},
      {"void f() { int _z }", {"2,15: Field '_z' declared outside state scope."}},
      {"void f() { int x int x }", {"2,21: Local variable 'x' redeclared."}},
      {"void f() { int probe probe = 1 }", {"2,21: Variable 'probe' is ambiguous."}},
      {"void f() { int x after (1) x = 2 }", {"2,27: Variable 'x' found, but can't be accessed from <after> scope."}},
      {"void f() { zz = 1 }", {"2,11: variable 'zz' not found."}},
      {"void f() { _f = _v.w }", {"2,19: field 'w' not found in 'vec3f'."}},
      // Calls.
      {"void f() { nope() }", {"2,11: function 'nope' not found."}},
      {"void f() { _f = sinf(1, 2) }", {"2,16: function 'sinf' takes only 1 argument."}},
      {"void f() { CompilerProbe(probe, probe) }", {"2,11: cast to 'c++ gadget CompilerProbe' requires single argument."}},
      {"latent void l() { } void f() { l() }",
       {"2,31: <latent> function can be placed only inside stateCode or inside other <latent> functions."}},
      {"void f() { probe.nope() }", {"2,17: method 'nope' not found in 'c++ gadget CompilerProbe'."}},
      {"void f() { probe.push(\"x\") }",
       {"2,17: method 'push' found in 'c++ gadget CompilerProbe', but can't convert parameter from '(str)' to '(float)'."}},
      {"void f() { m.show() }", {"2,13: 'm.show()': only `disable` or `enable` supported for model_node."}},
      {"void f() { m.show(1) }", {"2,13: 'm.show': arg(s) not allowed for model_node send."}},
      {"void f() { _i.go() }", {"2,11: Type 'int' must be reference type."}},
      // super and yield.
      {"state S { enter { super } }", {"2,18: super context not found for <super>."}},
      {"when me.x() { super }", {"2,14: <super> not supported in <when> block."}},
      {"handle \"a\".b() { super }", {"2,17: <super> not supported in <handle> block."}},
      {"int g() { super return 1 }",
       {"2,10: <super> supported only for simple functions ('void fnct()' - no return type, no args) or "
        "<enter>/<leave>/<update>/<statecode>.",
        "2,10: <super> supported only for '_void_ fnct()' or <enter>/<leave>/<update>/<statecode>. Got 'int' return type."}},
      {"void g(int a, float b) { super }",
       {"2,25: <super> supported only for 'void fnct_()_' or <enter>/<leave>/<update>/<statecode>. Got '2' argument(s)."}},
      {"void f() { yield }", {"2,11: <yield> can be placed only inside stateCode or inside <latent> functions."}},
      // Operators.
      {"void f() { _i = _s + 1 }", {"2,16: 1st arg for binary '+' must be float/int/short/byte, got 'str'."}},
      {"void f() { _f = _f * _b }", {"2,21: 2nd arg for binary '*' must be float/int/short/byte, got 'bool'."}},
      {"void f() { _i = _f & 1 }", {"2,16: 1st arg for binary '&' must be int/short/byte, got 'float'."}},
      {"void f() { _b = _f && _b }", {"2,16: 1st arg for binary '&&' must be bool/int/short/byte, got 'float'."}},
      {"void f() { _i = _i << _f }", {"2,22: 2nd arg for binary '<<' must be int/short/byte, got 'float'."}},
      {"void f() { _b = probe == 1 }", {"2,25: 2nd arg for this binary '==' must be 'ref op ref'."}},
      {"void f() { _b = 1 == true }", {"2,16: 1st arg for this binary '==' must be bool (unsafe mix of bool type)."}},
      {"void f() { _b = _b < 1 }", {"2,21: 2nd arg for this binary '<' must be bool (unsafe mix of bool type)."}},
      {"void f() { _b = _v < 1 }", {"2,16: 1st arg for binary '<' must be bool/float/int/short/byte, got 'vec3f'."}},
      {"void f() { _b = -_b }", {"2,17: arg for unary '-' must be float/int/short/byte, got 'bool'."}},
      {"void f() { _b = !_f }", {"2,17: arg for unary '!' must be int/short/byte/bool, got 'float'."}},
      {"void f() { _i = ~_f }", {"2,17: arg for unary '~' must be int/short/byte, got 'float'."}},
      {"void f() { _v = vec3f(1, 2) }", {"2,16: ctor 'vec3f' takes 3 argument(s)."}},
      {"void f() { new Gadget }", {"2,15: unable to instantiate abstract native class 'Gadget'."}},
      // What takes no value.
      {"void f() { probe = probe }", {"2,11: can't assign to gadget 'probe'."}},
      {"void f() { dt = 1.0 }", {"2,11: can't assign to special value 'dt'."}},
      {"void f() { me = me }", {"2,11: can't assign to node 'me'."}},
      {"void f() { m = 1 }", {"2,11: can't assign to model_node 'm'."}},
      {"void f() { theCompilerPool = theCompilerPool }", {"2,11: can't assign to global gadget 'theCompilerPool'."}},
      {"void f() { theCompilerNode = me }", {"2,11: can't assign to global node 'theCompilerNode'."}},
      {"void f() { probe++ }", {"2,11: can't assign to gadget 'probe'."}},
      {"int g() { return 1 } void f() { me.g = 5 }", {"2,34: can't assign to call 'g'."}},
      {"int g() { return 1 } void f() { me.g-- }", {"2,34: can't assign to call 'g'."}},
      {"void f() { probe.isOn = true }", {"2,16: can't assign to call 'isOn'."}},
      {"vec3f g() { return _v } void f() { g().x = 1.0 }", {"2,38: member 'x' can be written only in a variable."}},
      {"vec3f g() { return _v } void f() { g().y++ }", {"2,38: member 'y' can be written only in a variable."}},
      // Initial values.
      {"initial { } initial { }", {"2,12: <initial> block already declared elsewhere."}},
      {"initial { _q = 1 }", {"2,10: Field '_q' not found."}},
      {"initial { _i = 1 _i = 2 }", {"2,17: Field '_i' already initialized."}},
      {"initial { _b = 1 }", {"2,10: Field 'bool _b' must be initialized using -bool constant-."}},
      {"initial { _i = 1.5 }", {"2,10: Field 'int _i' must be initialized using -integer constant-."}},
      {"byte _y initial { _y = 300 }", {"2,18: 'byte' constant overflow."}},
      {"initial { _f = \"x\" }", {"2,10: Field 'float _f' must be initialized using -integer/float constant-."}},
      {"initial { _s = 1 }", {"2,10: Field 'str _s' must be initialized using -str constant-."}},
  };
  for (const auto& c : cases) EXPECT_EQ(errorsIn(c.snippet), c.errors) << c.snippet;
}

// What compiles: the rules' edges.
TEST_F(PassTwo, AcceptedForms) {
  const char* const cases[] = {
      "void f() { _f = _v.x + _v.z }",
      "void f() { _f = dt }",
      "void f() { int dt dt = 1 }",
      "void f() { { int x } { int x } }",
      "latent void f() { after (1) { int x x = 2 } yield }",
      "void f() { _b = true == false }",
      "void f() { _b = probe == probe }",
      "void f() { _i = 1 & _b }",
      "void f() { _v = _v * 2.0 + _v }",
      "void f() { _f = _v % _v }",
      "void f() { probe.push(1) probe.go() _b = probe.isOn m.enable() m.disable() }",
      "void f() { _i = sinf(1) print(1, 2, 3) }",
      "void g() { } void f() { g() }",
      "state S { latent void l() { } l() }",
      "handle \"a,b\".fire() { signal ring() }",
  };
  for (const char* snippet : cases)
    compile("scripts/T.def", std::string("actor T { int _i float _f vec3f _v bool _b gadget CompilerProbe probe "
                                         "model_node m(\"x\")\n") + snippet + "\n}");
}

TEST_F(PassTwo, FramesAndSignals) {
  eRef<Script> t = compile("scripts/T.def",
                           "actor T {\n"
                           "  void f(int a, vec3f b) { int x vec3f y { float z } }\n"
                           "  handle \"a,b\".fire() { signal ring() signal bell() signal ring() }\n"
                           "  initial { } \n"
                           "}\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->functions[0]->localCells, 5);
  ASSERT_EQ(t->signalHandlers.length(), 1);
  EXPECT_EQ(t->signalHandlers[0].mask, "a,b");
  EXPECT_EQ(t->signalHandlers[0].signal, "fire");
  EXPECT_EQ(t->signalHandlers[0].block->functionIndex, 0xFFFF);
  ASSERT_EQ(t->signalSources.length(), 2);
  EXPECT_EQ(t->signalSources[1], "bell");
}

// Two scripts: one accepts a message only from itself, the other from a class.
TEST_F(PassTwo, MessagesKeepTheirSenders) {
  write("scripts/X.def", "actor X { when me.poke() { } when T.nudge() { } }");
  write("sinf.def", "actor sinf { }");
  EXPECT_EQ(errorsOf("scripts/T.def", "actor T { state S {\n  actor X x(\"x\")\n  void f() { x.poke() x.nudge() }\n} }"),
            Errors{"3,15: message 'poke()' found, but is not acceptable."});
  EXPECT_EQ(errorsOf("scripts/U.def", "import sinf\nactor U {\n  void f() { sinf(1) }\n}"),
            Errors{"3,13: ambiguous: cast vs function call."});
}

}  // namespace
