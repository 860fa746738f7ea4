#include <gtest/gtest.h>

#include <string>

#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/When.h"

using namespace compilerKit;

namespace {

struct PassOne : CompilerTest {
  void SetUp() override {
    CompilerTest::SetUp();
    write("scripts/P.def", "actor P { final void fin() { } latent void lat() { } void plain() { } }");
  }
};

TEST_F(PassOne, Errors) {
  const struct {
    const char* header;
    const char* body;
    Errors errors;
  } cases[] = {
      {"actor A {", "void f() { } void f() { }", {"2,18: function 'f' already declared elsewhere."}},
      {"actor A extends P {", "overridden void fin() { }", {"2,16: function 'fin' marked as <final> and can't be overridden."}},
      {"actor A extends P {", "overridden void lat() { }",
       {"2,16: function 'lat' declared without <latent> modifier, but super with it."}},
      {"actor A extends P {", "overridden latent void plain() { }",
       {"2,23: function 'plain' declared with <latent> modifier, but super without it."}},
      {"actor A extends P {", "void plain() { }", {"2,5: overriding function 'plain' requires explicit <overridden> modifier."}},
      {"actor A {", "overridden void g() { }", {"2,16: function 'g' has <overridden> modifier, but not found in super context."}},
      {"actor A {", "enter { } enter { }", {"2,10: multiple <enter> blocks."}},
      {"actor A {", "int _a state S { float _a }", {"2,23: Field '_a' redeclared."}},
      {"actor A {", "state S { editable int _e }", {"2,23: editable field can be placed only in topmost state (field '_e')."}},
      {"actor A {", "persistent CompilerProbe _r", {"2,25: persistent references not supported (field '_r')."}},
      {"actor A {", "persistent str _s", {"2,15: persistent <str> not supported (field '_s')."}},
      {"actor A {", "gadget CompilerProbe probe gadget CompilerOther probe", {"2,48: Gadget name 'probe' already used."}},
      {"actor A {", "gadget Nope n", {"2,0: Class 'Nope' is not registered."}},
      {"actor A {", "gadget eNode n", {"2,0: Class 'eNode' not derived from 'Gadget'."}},
      {"actor A {", "gadget Gadget g", {"2,0: unable to instantiate abstract native class 'Gadget'."}},
      {"actor A {", "when zz.ping() { }", {"2,5: gadget 'zz' not found."}},
      {"actor A {", "int _f when _f.ping() { }", {"2,12: '_f' is not a gadget (got 'field')."}},
      {"actor A {", "gadget CompilerProbe probe when probe.nope() { }",
       {"2,32: event 'nope' not exported by [c++ gadget CompilerProbe] 'probe'."}},
      {"actor A {", "Nope _n", {"2,5: Type 'Nope' not found - must be native, imported, this class or one of its superclasses."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorsOf("scripts/A.def", std::string(c.header) + "\n" + c.body + "\n}"), c.errors) << c.body;
}

TEST_F(PassOne, StatementsBecomeLatentStateCode) {
  eRef<Script> a = compile("scripts/A.def", "actor A { default state S { int x x = 1 yield } state T { enter { } } }");
  ASSERT_TRUE(a);
  const Fnct* code = stateOf(a, "A::S")->getStateFn();
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(code->modifiers & kModLatent);
  EXPECT_EQ(code->functionIndex, kFnStateCode);
  EXPECT_EQ(stateOf(a, "A::T")->getStateFn(), nullptr);
  EXPECT_EQ(a->getStateFn(), nullptr);
}

// Slots: a function overridden in a sub-state takes the slot there and below,
// where nothing overrides it again; a new function adds a slot everywhere,
// empty outside its state.
TEST_F(PassOne, FunctionSlotsAcrossTheTree) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A extends P {\n"
                           "  default state S {\n"
                           "    overridden void plain() { }\n"
                           "    default state S1 { }\n"
                           "    state S2 { overridden void plain() { } }\n"
                           "    void extra() { }\n"
                           "  }\n"
                           "  state T { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  const u16 x = kNoFnct;
  const struct {
    const char* state;
    std::vector<u16> slots;  // fin, lat, plain, extra
  } cases[] = {{"A", {0, 1, 2, x}}, {"A::S", {0, 1, 3, 4}}, {"A::S::S1", {0, 1, 3, 4}},
               {"A::S::S2", {0, 1, 5, 4}}, {"A::T", {0, 1, 2, x}}};
  for (const auto& c : cases) {
    const State* s = stateOf(a, c.state);
    ASSERT_NE(s, nullptr) << c.state;
    EXPECT_EQ(std::vector<u16>(s->functionIndexes.begin(), s->functionIndexes.end()), c.slots) << c.state;
  }
  EXPECT_EQ(a->functions[4]->functionIndex, Fnct::kFirstSlot + 3);  // extra: a new slot
  EXPECT_EQ(a->functions[5]->functionIndex, Fnct::kFirstSlot + 2);  // S2's plain
  EXPECT_EQ(factoryScript("scripts/P.def")->functionIndexes.length(), 3);
}

TEST_F(PassOne, HandlerKindsBySender) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  gadget CompilerProbe probe gadget CompilerProbe Probe\n"
                           "  when me.a() { } when world.b() { } when Probe.c() { } when probe.ping() { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  const eTypeInfo* const kinds[] = {&WhenMe::_TypeInfo, &WhenWorld::_TypeInfo, &WhenActorClass::_TypeInfo,
                                    &WhenGadget::_TypeInfo};
  ASSERT_EQ(a->whens.length(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a->whens[i]->getType(), kinds[i]) << i;
  EXPECT_EQ(a->strings[a->whens[2]->senderIndex], "Probe");  // a class, though a gadget has the name
  EXPECT_EQ(a->whens[3]->senderIndex, 2);                    // the gadget index
  for (When* w : a->whens) ASSERT_TRUE(w->block) << "a handler gets its function";
  EXPECT_EQ(a->whens[0]->block->functionIndex, 0xFFFE);
}

}  // namespace
