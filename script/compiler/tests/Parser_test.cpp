#include "script/compiler/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/deathTest.h"
#include "script/compiler/SymbolTable.h"
#include "script/compiler/tests/frontEndKit.h"

namespace {

using ParserTest = FrontEndTest;

std::string render(const Node* n);

// A tree in one line: names bare, variables as $name, literals by type,
// every other node as kind<op>{modifiers}:type(A, B, C, D) without trailing
// null children ("-"), a chain of more than one node in brackets.
std::string renderOne(const Node* n) {
  if (n->kind == Node::IDENTIFIER) {
    std::string s = n->name;
    if (n->value.i) s += (n->value.i > 0 ? "+" : "") + std::to_string(n->value.i);
    return s;
  }
  if (n->kind == Node::VAR) return std::string("$") + n->name;
  if (n->kind == Node::LITERAL) {
    char text[64];
    switch (n->type->_type) {
      case T_FLOAT: std::snprintf(text, sizeof text, "%gf", static_cast<double>(n->value.f)); return text;
      case T_BOOL: return n->value.i ? "true" : "false";
      case T_STR: return std::string("\"") + n->value.s + "\"";
      case T_REF: return n->type == Context::getNullType() ? "null" : "?";
      default: return std::to_string(n->value.i);
    }
  }
  std::string s = _KindDescription[n->kind];
  if (n->kind == Node::BIN_OP) s += std::string("<") + _BinOpDescription[n->op] + ">";
  if (n->kind == Node::UN_OP) s += std::string("<") + _UnOpDescription[n->op] + ">";
  if (n->kind == Node::POSTFIX) s += n->op ? "<++>" : "<-->";
  for (int bit = 0; bit < MOD_COUNT; ++bit)
    if (n->modifiers & (1u << bit)) s += std::string("{") + kModifierNames[bit] + "}";
  if (n->type && n->type->_type != T_VOID) s += std::string(":") + *n->type->_name;
  const Node* children[] = {n->A, n->B, n->C, n->D};
  int count = 4;
  while (count > 0 && !children[count - 1]) --count;
  s += "(";
  for (int i = 0; i < count; ++i) s += (i ? ", " : "") + render(children[i]);
  return s + ")";
}

std::string render(const Node* n) {
  if (!n) return "-";
  if (!n->next) return renderOne(n);
  std::string s = "[";
  for (; n; n = n->next) s += renderOne(n) + (n->next ? " " : "]");
  return s;
}

struct Case {
  const char* members;  // inside "actor A { ... }"
  const char* tree;     // of the members; null: no tree (the parse gave up)
  std::vector<std::string> errors = {};
};

// The members of actor A and the messages (without location) of a parse.
void expectMembers(ParserTest& t, const Case& c) {
  ParserTest::resetErrors();
  t.parse(std::string("actor A { ") + c.members + " }");
  if (!c.tree) {
    EXPECT_EQ(_Root, nullptr) << c.members;  // the parse gave up
  } else {
    ASSERT_NE(_Root, nullptr) << c.members;
    EXPECT_EQ(render(_Root->D), c.tree) << c.members;
  }
  std::vector<std::string> messages;
  for (const std::string& e : ParserTest::errors()) messages.push_back(e.substr(e.find(":  ") + 3));
  EXPECT_EQ(messages, c.errors) << c.members;
}

TEST_F(ParserTest, StatementsAndExpressions) {
  const Case cases[] = {
      {"a = b\n -c", "assign($a, bin_op<->($b, $c))"},
      {"return a\n -c", "return(bin_op<->($a, $c))"},
      {"if (x) if (y) f() else g()", "if($x, if($y, fn_invoke(f), fn_invoke(g)))"},
      {"while (a < 3) { a++ b-- }", "while(bin_op<<>($a, 3), block([postfix<++>($a) postfix<-->($b)]))"},
      {"for (,,) g()", "while(-, fn_invoke(g))"},
      {"for (i = 0, i < 3, i++) g()",
       "block([assign($i, 0) while(bin_op<<>($i, 3), [fn_invoke(g) postfix<++>($i)])])"},
      {"int _count = 0 int count = 0", "[field:int(-, _count) assign($_count, 0) local:int(-, count) assign($count, 0)]"},
      {"a\n b = 1", "[local(a, b) assign($b, 1)]"},
      {"persistent editable session int _f Hero h", "[field{persistent}{editable}{session}:int(-, _f) local(Hero, h)]"},
      {"x = -5 y = -(5) z = -a w = +b v = -1.5 u = -true",
       "[assign($x, -5) assign($y, -5) assign($z, un_op<->($a)) assign($w, $b) assign($v, -1.5f) "
       "assign($u, un_op<->(true))]"},
      {"x = 1 + 2 * 3 - 4 / 5 % 6",
       "assign($x, bin_op<->(bin_op<+>(1, bin_op<*>(2, 3)), bin_op<%>(bin_op</>(4, 5), 6)))"},
      {"x = a || b && c | d ^ e & f == g < h << i + j",
       "assign($x, bin_op<||>($a, bin_op<&&>($b, bin_op<|>($c, bin_op<^>($d, bin_op<&>($e, bin_op<==>($f, "
       "bin_op<<>($g, bin_op<<<>($h, bin_op<+>($i, $j))))))))))"},
      {"x = a != b >= c > d <= e >> f >>> g", "assign($x, bin_op<!=>($a, bin_op<<=>(bin_op<>>(bin_op<>=>($b, $c), $d), "
                                               "bin_op<>>>>(bin_op<>>>($e, $f), $g))))"},
      {"x = !a + ~b * -(c)", "assign($x, bin_op<+>(un_op<!>($a), bin_op<*>(un_op<~>($b), un_op<->($c))))"},
      {"x = vec3f(1, 2, 3) y = (int) 2.5 * 2", "[assign($x, ctor:vec3f([1 2 3])) assign($y, bin_op<*>(cast:int(2.5f), 2))]"},
      {"x = (vec3f(1, 2, 3))", nullptr, {"parse error"}},
      {"a.b.c(1).d = 2 e.f()", "[assign(access(fn_invoke(access($a, b), c, 1), d), 2) fn_invoke($e, f)]"},
      {"send a.msg(1, \"s\") t = true f = false n = null",
       "[fn_invoke($a, msg, [1 \"s\"]) assign($t, true) assign($f, false) assign($n, null)]"},
      {"s = \"a\\nb\\\\c\" t = \"x\\ty\" u = \"end\\\\\"", "[assign($s, \"a\nb\\c\") assign($t, \"x\\ty\") assign($u, \"end\\\")]",
       {"unknown escape sequence \\'t'."}},
      {"shift Run [1, -2, 0.5] shift succ_of pred_of succ_of S::T shift U [-1.5]",
       "[shift(Run, [1f -2f 0.5f]) shift([S+1 T]) shift(U, -1.5f)]"},
      {"after (30) yield owner super signal hit()", "[after(30, yield()) owner() super() signal(hit)]"},
      {"node eNode n(\"p\") overridden actor scripts.Hero h(\"q\") model_node m(\"r\")",
       "[node(eNode, n, \"p\") node{overridden}(-, h, \"q\", [scripts Hero]) model_node(-, m, \"r\")]"},
      {"x = new Foo y = new int", "[assign($x, new(Foo)) assign($y, new())]",
       {"<new> can only create reference type: use native or actor type."}},
  };
  for (const Case& c : cases) expectMembers(*this, c);
}

TEST_F(ParserTest, Declarations) {
  const Case cases[] = {
      {"default terminal state S extends T::U (\"walk\") { enter { } update x = 1 leave { } }",
       "state{default}{terminal}(S, [T U], \"walk\", [enter_fn(-, -, -, block()) update_fn(-, -, -, assign($x, 1)) "
       "leave_fn(-, -, -, block())])"},
      {"state S() { } state T(auto) { } state U(\"a\\tb\") { }",
       "[state(S, -, \".\") state(T, -, \".\") state(U, -, \"a\\tb\")]"},
      {"beginSession { } endSession { } restartSession { }",
       "[begin_fn(-, -, -, block()) end_fn(-, -, -, block()) restart_fn(-, -, -, block())]"},
      {"int f(int a, Foo b) { return a } void g() { return } Hero h() return null function latent float k() 1",
       "[regular_fn:int(-, f, [param:int(-, a) param(Foo, b)], block(return($a))) "
       "regular_fn(-, g, -, block(return())) regular_fn(Hero, h, -, return(null)) "
       "regular_fn{latent}:float(-, k, -, 1)]"},
      {"when me.hit() { } handle \"x\".msg() { }", "[when(me, hit, block()) handle(\"x\", msg, block())]"},
      {"gadget Timer t(time = 2 range.min = -1) gadget Timer u",
       "[gadget(Timer, t, [prop(-, time, 2) prop(-, range.min, -1)]) gadget(Timer, u)]"},
      {"prop misc.mesh = \"m\" prop a.b.c = -1.5 prop g(x = on y = true)",
       "[prop(misc, mesh, \"m\") prop(a, b.c, -1.5f) prop_list(g, [prop(-, x, on) prop(-, y, true)])]"},
      {"initial { a = 1 S::succ_of T.b = 2 }", "initial_block([initial_entry(-, a, 1) initial_entry([S T+1], b, 2)])"},
  };
  for (const Case& c : cases) expectMembers(*this, c);

  parse("import a.b import c class C extends B { x = 1 } persistent actor A extends x.y { }");
  EXPECT_EQ(render(_Root), "[import([a b]) import(c) actor{persistent}(A, [x y])]");
  EXPECT_EQ(render(_ClassRoot), "actor(C, B, -, assign($x, 1))");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ParserTest, ModifierChecks) {
  const Case cases[] = {
      {"persistent f()", "fn_invoke(f)", {"modifier not allowed."}},
      {"final x = 1", "assign($x, 1)", {"modifier not allowed."}},
      {"final final state S { }", "state{final}(S)", {"duplicated modifier <final> present."}},
      {"persistent latent state S { }", "state{persistent}{latent}(S)",
       {"invalid modifier 'persistent' for state.", "invalid modifier 'latent' for state."}},
      {"default int f() 1", "regular_fn{default}:int(-, f, -, 1)", {"invalid modifier 'default' for fn."}},
      {"editable int i", "local{editable}:int(-, i)", {"invalid modifier 'editable' for local."}},
      {"final int _i", "field{final}:int(-, _i)", {"invalid modifier 'final' for field."}},
      {"final node eNode n(\"p\")", "node{final}(eNode, n, \"p\")", {"invalid modifier 'final' for nodeRef."}},
      {"latent actor Hero h(\"p\")", "node{latent}(-, h, \"p\", Hero)", {"invalid modifier 'latent' for actorRef."}},
      {"x = session vec3f()", "assign($x, ctor:vec3f())", {"invalid modifier 'session' for ctor."}},
  };
  for (const Case& c : cases) expectMembers(*this, c);

  resetErrors();
  parse("default actor A { }");
  EXPECT_EQ(errors(), std::vector<std::string>{"media/?default actor A { }(1,8):  invalid modifier 'default' for actor."});
}

TEST_F(ParserTest, ErrorProductionsReportAndRecover) {
  const Case cases[] = {
      // The specific message replaces the parser's on its line; the token
      // in error stays and is read again.
      {"int f(int) { }", "regular_fn:int(-, f, -, block())", {"missing identifier after 'int'."}},
      {"void g(Foo, int b) { }", "regular_fn(-, g, param:int(-, b), block())", {"missing identifier after 'Foo'."}},
      {"x = 1 int 5 y = 2", "[assign($x, 1) 5 assign($y, 2)]", {"missing identifier after 'int'."}},
      {"handle 5 x = 1", "[5 assign($x, 1)]", {"wrong <handle> decl"}},
      {"gadget Timer 5", "5", {"nameless gadgets are no longer supported"}},
      {"gadget 5", "5", {"wrong gadget class"}},
      {"Foo ]", nullptr, {"missing identifier after 'Foo'.", "parse error"}},
  };
  for (const Case& c : cases) expectMembers(*this, c);

  resetErrors();
  parse("actor A { } actor B { }");
  EXPECT_EQ(_Root, nullptr);
  EXPECT_EQ(errors(), (std::vector<std::string>{"media/?actor A { } actor B { }(1,12):  parse error",
                                                "media/?actor A { } actor B { }(1,12):  junk at the end of file."}));
}

TEST_F(ParserTest, MessagesNameMediaPathFileLineAndColumn) {
  write("scripts/bad.def", "actor A {\n  x = ]\n}");
  _EditPlus2 = 0;
  parserRun("scripts/bad.def");
  _EditPlus2 = 1;
  parserRun("scripts/bad.def");
  EXPECT_EQ(errors(), (std::vector<std::string>{"media/scripts/bad.def(2,6):  parse error",
                                                "media/scripts/bad.def(2,7):  parse error"}));

  resetErrors();
  Node::_IsNotifySilent = false;
  testing::internal::CaptureStdout();
  parserRun("scripts/bad.def");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "media/scripts/bad.def(2,7):  parse error\n");
}

TEST_F(ParserTest, StacksGrowTo10000Entries) {
  const auto nested = [](int depth) { return "actor A { x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + " }"; };
  parse(nested(4000));
  EXPECT_EQ(render(_Root->D), "assign($x, 1)");
  EXPECT_TRUE(errors().empty());

  delete _Root;
  write("scripts/deep.def", nested(10000));
  EXPECT_EQ(parserRun("scripts/deep.def"), 2);
  EXPECT_EQ(_Root, nullptr);
  EXPECT_EQ(errors(), std::vector<std::string>{"media/scripts/deep.def(1,10003):  parser stack overflow"});
}

TEST_F(ParserTest, EscapesAndJoinedNames) {
  const yyltype at{0, 3, 4, 3, 9, "f.def", nullptr};
  char plain[] = "plain";
  EXPECT_EQ(applyEscapes(at, plain), plain);  // unchanged text, no copy
  char escaped[] = "a\\nb\\\\";
  EXPECT_STREQ(applyEscapes(at, escaped), "a\nb\\");
  EXPECT_NE(context->stringTable.get("a\nb\\"), nullptr);
  char broken[] = "a\\n\\q\\";
  EXPECT_EQ(applyEscapes(at, broken), broken);
  EXPECT_EQ(errors(), (std::vector<std::string>{"media/f.def(3,4):  unknown escape sequence \\'q'.",
                                                "media/f.def(3,4):  unknown escape sequence \\'"}));

  Node* joined = concat(at, new Node(at, Node::IDENTIFIER, putString(copyText("range"))),
                        new Node(at, Node::IDENTIFIER, putString(copyText("min"))));
  EXPECT_STREQ(joined->name, "range.min");
  EXPECT_EQ(context->stringTable.get("range.min")->name, joined->name);
  EXPECT_EQ(joined->line, 3);
  delete joined;
}

TEST(MiscProps, SortedAndFoundByName) {
  for (int i = 1; i < 15; ++i) EXPECT_LT(std::strcmp(_MiscProps[i - 1].name, _MiscProps[i].name), 0) << i;
  ASSERT_NE(findMiscProp("cylinder.radius"), nullptr);
  EXPECT_EQ(findMiscProp("cylinder.radius")->type, T_FLOAT);
  EXPECT_EQ(findMiscProp("multiplayerType")->type, T_INT);
  EXPECT_EQ(findMiscProp("xref")->kind, FK_PROP);
  EXPECT_EQ(findMiscProp("radius"), nullptr);
}

using ParserDeathTest = ParserTest;

TEST_F(ParserDeathTest, ParsePhaseWithErrorsIsFatal) {
  write("scripts/bad.def", "actor A { x = ] }");
  EXPECT_EXIT(
      {
        consoleToStderr();
        errmgrSetMasterFileName("scripts/bad.def");
        parserParse(context, "scripts/bad.def");
      },
      testing::ExitedWithCode(1),
      "media/scripts/bad.def\\(1,14\\):  parse error\n\nparse - 1 error\\(s\\)\n\nwhile compiling 'scripts/bad.def'");
}

}  // namespace
