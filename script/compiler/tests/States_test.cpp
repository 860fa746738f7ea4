#include <gtest/gtest.h>

#include <string>

#include "script/compiler/tests/compilerKit.h"

using namespace compilerKit;

namespace {

struct States : CompilerTest {
  void SetUp() override {
    CompilerTest::SetUp();
    write("scripts/P.def",
          "actor P {\n"
          "  state S { }\n"
          "  final state F { default state F1 { } }\n"
          "  default state D { }\n"
          "  state @x { }\n"
          "}\n");
  }
};

TEST_F(States, DeclarationErrors) {
  std::string deep = "actor A {\n";
  for (int d = 1; d <= 12; ++d) deep += "state s" + std::to_string(d) + " {\n";
  deep += std::string(12, '}') + "\n}";
  const struct {
    const char* name;
    std::string source;
    Errors errors;
  } cases[] = {
      {"twice in one script", "actor A {\n  state S { }\n  state S { }\n}", {"3,2: state 'S' already declared elsewhere."}},
      {"inherited without overridden", "actor A extends P {\n  state S { }\n}",
       {"2,2: overriding state 'S' requires explicit <overridden> modifier."}},
      {"overridden, not inherited", "actor A {\n  overridden state T { }\n}",
       {"2,13: state 'T' has <overridden> modifier, but not found in super context."}},
      {"inherited and extending", "actor A extends P {\n  overridden state S extends D { }\n}",
       {"2,13: state 'S' already exists in super context and cannot be extended."}},
      {"extending a final state", "actor A extends P {\n  state G extends F { }\n}",
       {"2,2: state 'F' marked as <final> and can't be overridden."}},
      {"two defaults", "actor A {\n  default state X { }\n  default state Y { }\n}", {"3,10: <default> state already present."}},
      {"twelve levels deep", deep, {"13,0: actor too deep: max 12 levels."}},
      {"no such path", "actor A {\n  state S extends X::Y { }\n}", {"2,18: state 'X::Y' cannot be found."}},
  };
  for (const auto& c : cases) EXPECT_EQ(errorsOf("scripts/A.def", c.source), c.errors) << c.name;
}

TEST_F(States, OverridingReusesTheInheritedState) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A extends P {\n"
                           "  overridden state S { enter { } }\n"
                           "  overridden state S { update { } }\n"  // not marked as declared here: no error
                           "  default state N { }\n"
                           "  state @x { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  eRef<Script> p = factoryScript("scripts/P.def");
  State* s = stateOf(a, "A::S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getInherited(), stateOf(p, "P::S"));
  EXPECT_EQ(s->modifiers, kModOverridden);
  EXPECT_TRUE(s->specialFunctions[kFnEnter] && s->specialFunctions[kFnUpdate]);
  // The new default replaces the inherited one.
  EXPECT_FALSE(stateOf(a, "A::D")->modifiers & kModDefault);
  EXPECT_TRUE(stateOf(a, "A::N")->modifiers & kModDefault);
  EXPECT_TRUE(stateOf(p, "P::D")->modifiers & kModDefault);
  // "@" names never match an inherited state.
  int named = 0;
  for (State* c : a->children) named += c->name == "@x";
  EXPECT_EQ(named, 2);
}

TEST_F(States, AnExtendingStateGetsClonesInPreOrder) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  default state A { default state A1 { default state A11 { } } state A2 { } enter { } }\n"
                           "  state B extends A { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  const char* const order[] = {"A", "A::A", "A::A::A1", "A::A::A1::A11", "A::A::A2",
                               "A::B", "A::B::A1", "A::B::A1::A11", "A::B::A2"};
  ASSERT_EQ(a->states.length(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a->states[i]->getFullName(a), order[i]) << i;
  for (int i = 6; i < 9; ++i) {
    EXPECT_EQ(a->states[i]->getInherited(), a->states[i - 4]) << order[i];
    EXPECT_EQ(a->states[i]->depth, a->states[i - 4]->depth) << order[i];
  }
  State* b = a->states[5];
  EXPECT_EQ(b->getInherited(), a->states[1]);
  EXPECT_EQ(b->specialFunctions[kFnEnter], a->states[1]->specialFunctions[kFnEnter]);
}

// The copies an extending state got are the super script's own states to a
// subclass: overridden, not declared twice, and their properties set again.
TEST_F(States, ASubclassOverridesTheCopiesOfAnExtendedState) {
  write("scripts/X.def",
        "actor X {\n"
        "  gadget CompilerProbe probe\n"
        "  default state A { default state A1 { prop probe.speed = 1 } }\n"
        "  state B extends A { }\n"
        "}\n");
  eRef<Script> c = compile("scripts/C.def",
                           "actor C extends X {\n"
                           "  overridden state B { overridden default state A1 { prop probe.speed = 2 } }\n"
                           "}\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(stateOf(c, "C::B::A1")->modifiers, kModOverridden | kModDefault);
}

TEST_F(States, SiblingOffsetsWrapAround) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  default state P {\n"
                           "    default state A1 { shift succ_of A3  shift pred_of A1  shift succ_of succ_of A1 }\n"
                           "    state A2 { }\n"
                           "    state A3 { }\n"
                           "  }\n"
                           "}\n");
  ASSERT_TRUE(a);
  State* a1 = stateOf(a, "A::P::A1");
  const int p = stateOf(a, "A::P")->index, first = a1->index, third = stateOf(a, "A::P::A3")->index;
  ASSERT_EQ(a1->shiftTargets.length(), 2);
  EXPECT_EQ(a1->shiftTargets[0].tId, first);
  EXPECT_EQ(a1->shiftTargets[1].tId, third);
  EXPECT_EQ(a1->shiftTargets[0].pId, p);
  State* p2 = stateOf(a, "A::P");
  EXPECT_EQ(Context::applyDist(a1, -1, a), stateOf(a, "A::P::A3"));
  EXPECT_EQ(Context::applyDist(a1, 5, a), stateOf(a, "A::P::A3"));
  EXPECT_EQ(Context::applyDist(p2, 1, a), p2);  // an only child
  EXPECT_EQ(Context::applyDist(a, 1, a), a);    // the root
}

}  // namespace
