#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Property.h"
#include "script/runtime/When.h"

using namespace compilerKit;

namespace {

struct Declarations : CompilerTest {
  void SetUp() override {
    CompilerTest::SetUp();
    write("scripts/P.def",
          "actor P {\n"
          "  node eNode door(\"door\")\n"
          "  when me.knock() { }\n"
          "}\n");
    write("scripts/Q.def", "actor Q { }");
  }
  // Declarations between a header and a closing line: errors read "2,...".
  Errors errorsIn(const std::string& body, const char* header = "actor A {") {
    return errorsOf("scripts/A.def", std::string(header) + "\n" + body + "\n}");
  }
};

TEST_F(Declarations, NodeErrors) {
  const struct {
    const char* header;
    const char* body;
    Errors errors;
  } cases[] = {
      {"actor A {", "node eNode n(\"a\") node eNode n(\"b\")", {"2,18: node/actor 'n' already declared."}},
      {"actor A extends P {", "overridden node eNode door(\"a\") overridden node eNode door(\"b\")",
       {"2,32: node/actor 'door' already overridden."}},
      {"actor A extends P {", "node eNode door(\"a\")", {"2,0: overriding node/actor 'door' requires explicit <overridden> modifier."}},
      {"actor A extends P {", "overridden node eGroup door(\"a\")",
       {"2,0: Type of node 'door' overridden from 'native eNode' to 'native eGroup'."}},
      {"actor A extends P {", "overridden actor Q door(\"a\")",
       {"2,0: Type of actor 'door' overridden from 'c++ node eNode' to 'actor Q'."}},
      {"actor A {", "overridden node eNode x(\"a\")",
       {"2,0: node/actor 'x' has <overridden> modifier, but not found in super context."}},
      {"actor A {", "gadget CompilerProbe probe node eNode probe(\"a\")", {"2,38: Node name 'probe' already used."}},
      {"actor A {", "node Nope n(\"a\")", {"2,0: Class 'Nope' is not registered."}},
      {"actor A {", "model_node m(\"a\") model_node m(\"b\")", {"2,29: model_node 'm' already declared."}},
  };
  for (const auto& c : cases) EXPECT_EQ(errorsIn(c.body, c.header), c.errors) << c.body;
}

TEST_F(Declarations, PropertyErrors) {
  const char* const header = "actor A { int _i float _f str _s int _limit gadget CompilerProbe probe";
  const struct {
    const char* body;
    Errors errors;
  } cases[] = {
      {"prop probe.speed = 1 prop probe.speed = 2", {"2,32: prop 'probe.speed' already defined."}},
      {"prop probe.nope = 1", {"2,11: unknown prop 'probe.nope'."}},
      {"prop nobody.speed = 1", {"2,12: unknown prop 'nobody.speed'."}},
      {"prop misc.nope = 1", {"2,10: unknown prop 'misc.nope'."}},
      {"prop misc.multiplayerType = _i", {"2,28: 'misc.multiplayerType': misc prop must be initialized with literal."}},
      {"prop misc.light = 2", {"2,18: prop 'misc.light' requires -bool- value."}},
      {"prop probe.on = 2", {"2,16: prop 'probe.on' requires -bool- value."}},
      {"prop probe.count = 1.5", {"2,19: prop 'probe.count' requires -int- value."}},
      {"prop probe.speed = \"x\"", {"2,19: prop 'probe.speed' requires -float- or -int- value."}},
      {"prop probe.count = _limit", {"2,19: symbol '_limit' is ambiguous."}},
      {"prop probe.count = HALF", {"2,19: int property 'count' requires -int- const (got 'float')."}},
      {"prop probe.speed = _i", {"2,19: float property 'speed' requires -float- field (got 'int')."}},
      {"prop probe.polled = _f", {"2,20: field '_f' used with pollProp 'polled' (please update code to autoProp)."}},
      {"prop probe.speed = zz", {"2,19: field/const 'zz' not found."}},
      {"prop probe.on = zz", {"2,16: field 'zz' not found."}},
      {"prop probe.label = 3", {"2,19: prop 'probe.label' requires -string- value."}},
      {"prop probe.label = _i", {"2,19: str property 'label' requires -str- field (got 'int')."}},
      {"prop probe.polledText = _s", {"2,24: field '_s' used with pollProp 'polledText' (please update code to autoProp)."}},
      {"prop probe.partner = 3", {"2,21: prop 'probe.partner' requires -gadget- value."}},
      {"prop probe.partner = zz", {"2,21: gadget 'zz' not found."}},
      {"prop probe.partner = me", {"2,21: 'me' is not a gadget (got 'node')."}},
      {"prop probe.partner = timer", {"2,21: gadget 'timer' found, but is not of type 'CompilerProbe' (got 'Timer')."}},
      {"prop probe.target = me", {"2,20: node 'me' found, but is not of type 'eGeometry' (got 'Actor')."}},
      {"prop probe.target = probe", {"2,20: 'probe' is not a node (got 'gadget')."}},
      {"when me.x() { } when me.x() { }", {"2,16: when 'me.x' already defined."}},
  };
  for (const auto& c : cases) EXPECT_EQ(errorsIn(c.body, header), c.errors) << c.body;
}

TEST_F(Declarations, PropertyValues) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  float _f str _s\n"
                           "  gadget CompilerProbe probe(speed = 2 count = MAX on = 1)\n"
                           "  gadget CompilerProbe other\n"
                           "  prop probe(label = \"text\" partner = other)\n"
                           "  prop other.label = _s\n"
                           "  prop other.speed = HALF\n"
                           "  prop misc.sphere.radius = 3\n"
                           "}\n");
  ASSERT_TRUE(a);
  const struct {
    const char* name;
    int gadget;
    PropertyType type;
    bool bound;
    u32 value;
  } cases[] = {
      {"speed", 2, PT_FLOAT, false, 0x40000000},  // 2 becomes 2.0
      {"count", 2, PT_INT, false, 8},
      {"on", 2, PT_BOOL, false, 1},
      {"label", 2, PT_STRING, false, static_cast<u32>(a->findString("text"))},
      {"partner", 2, PT_GADGET, false, 3},
      {"label", 3, PT_STRING, true, 1},  // _s's first cell
      {"speed", 3, PT_FLOAT, false, 0x3F000000},
      {"sphere.radius", 4095, PT_FLOAT, false, 0x40400000},
  };
  ASSERT_EQ(a->properties.length(), 8);
  for (int i = 0; i < 8; ++i) {
    const Property* p = a->properties[i];
    const auto& c = cases[i];
    EXPECT_EQ(p->getName(a), c.name) << i;
    EXPECT_EQ(p->getGadgetIdx(), c.gadget) << c.name;
    EXPECT_EQ(p->getPropType(), c.type) << c.name;
    EXPECT_EQ(p->isFieldBound(), c.bound) << c.name;
    EXPECT_EQ(p->value, c.value) << c.name;
    EXPECT_FALSE(p->isExplicit()) << c.name;  // cleared when the compilation ends
  }
  EXPECT_GT(a->properties[0]->fieldOffset, 1);           // delivered into the member
  EXPECT_EQ(a->properties[7]->fieldOffset, kPropChanged);  // misc: as its table row says
}

// A class named as a type before its first gadget still gives that gadget
// its properties and its events.
TEST_F(Declarations, AGadgetClassFirstMetAsATypeKeepsItsFeatures) {
  const char* const firstUses[] = {"CompilerProbe _held", "void f(CompilerProbe p) { }",
                                   "CompilerProbe f() { return null }"};
  for (const char* use : firstUses) {
    eRef<Script> a = compile("scripts/A.def", std::string("actor A {\n  ") + use +
                                                  "\n  gadget CompilerProbe probe(speed = 2)\n"
                                                  "  when probe.ping() { }\n}\n");
    ASSERT_TRUE(a) << use;
    EXPECT_EQ(a->properties.length(), 1) << use;
    EXPECT_EQ(a->whens.length(), 1) << use;
    startAfresh();
  }
}

TEST_F(Declarations, OverridingANodeChangesOnlyItsPath) {
  eRef<Script> a = compile("scripts/A.def", "actor A extends P {\n  overridden node eNode door(\"../other\")\n}");
  ASSERT_TRUE(a);
  eRef<Script> p = factoryScript("scripts/P.def");
  ASSERT_EQ(p->nodePaths.length(), 2);  // me, door
  EXPECT_EQ(p->nodePaths[1], "door");
  EXPECT_EQ(a->nodePaths[1], "../other");
  EXPECT_EQ(a->nodeRefCount, 2);
  EXPECT_TRUE(a->nodeDecls.isEmpty());  // still P's declaration
}

TEST_F(Declarations, AHandlerOfASubclassReplacesTheInheritedOne) {
  eRef<Script> a = compile("scripts/A.def", "actor A extends P {\n  when me.ring() { }\n  when me.knock() { }\n}");
  ASSERT_TRUE(a);
  eRef<Script> p = factoryScript("scripts/P.def");
  ASSERT_EQ(a->whens.length(), 2);
  EXPECT_EQ(a->strings[a->whens[0]->messageIndex], "knock");
  EXPECT_NE(a->whens[0], p->whens[0]);
  EXPECT_EQ(a->strings[a->whens[1]->messageIndex], "ring");
}

TEST_F(Declarations, FieldsStartWithTheirInitialValues) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  str _empty str _named byte _b vec3f _v bool _z float _f\n"
                           "  default state S { int _deep }\n"
                           "  initial { _named = \"Bob\" _b = 7 _z = true _f = 2 S._deep = -4 }\n"
                           "}\n");
  ASSERT_TRUE(a);
  const struct {
    int field;
    s32 cell;
  } cases[] = {{0, a->findString("")}, {1, a->findString("Bob")}, {2, 7}, {3, 0}, {4, 1}, {5, 0x40000000}, {6, -4}};
  for (const auto& c : cases) EXPECT_EQ(a->initialCells[a->fields[c.field].firstCell()], c.cell) << c.field;
  EXPECT_NE(a->findString(""), 0);  // not "disable"
  for (const FieldDesc& f : a->fields) EXPECT_EQ(f.w1 & 1, 0u);  // the marks are cleared
}

}  // namespace
