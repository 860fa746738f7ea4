#include <gtest/gtest.h>

#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Property.h"

using namespace compilerKit;

// A gadget with a property heard by message ("heard"), one written into its
// member ("depth") and one written into its member that no script names
// ("unnamed").
class CompletionProbe : public Gadget {
 public:
  E_CLASS(CompletionProbe)
  E_HANDLER()
  float depth = 0.0f;
  int unnamed = 0;
};

namespace {

E_FEATURES(kCompletionFeatures)
  FeatureDecl::fprop("heard", kPropChanged, 2.5f),
  E_FPROP("depth", CompletionProbe, depth, 4.0f),
  E_IPROP("unnamed", CompletionProbe, unnamed, 7),
E_FEATURES_END

struct PropertyPasses : CompilerTest {};

// The property of state s for gadget g and that name, or null.
Property* propOf(Script* script, State* s, int g, const char* name) {
  for (Property* p : s->properties)
    if (p->getGadgetIdx() == g && p->getName(script) == name) return p;
  return nullptr;
}

TEST_F(PropertyPasses, StatesGetTheDefaultsTheyNeed) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  gadget CompletionProbe p\n"
                           "  default state S { gadget CompletionProbe q  default state T { prop p.depth = 1 } }\n"
                           "}\n");
  ASSERT_TRUE(a);
  State* s = stateOf(a, "A::S");
  State* t = stateOf(a, "A::S::T");
  // By message: always, with the class default, not explicit, last.
  Property* heard = propOf(a, a, 2, "heard");
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->getFloatValue(nullptr), 2.5f);
  EXPECT_FALSE(heard->isExplicit());
  EXPECT_EQ(heard->fieldOffset, kPropChanged);
  // Into the member: where a state below sets it, so leaving T restores 4.
  Property* depth = propOf(a, a, 2, "depth");
  ASSERT_TRUE(depth);
  EXPECT_EQ(depth->getFloatValue(nullptr), 4.0f);
  EXPECT_EQ(propOf(a, s, 3, "depth"), nullptr);  // nobody below S sets q's
  EXPECT_TRUE(propOf(a, s, 3, "heard"));
  EXPECT_EQ(propOf(a, a, 2, "unnamed"), nullptr);
  EXPECT_EQ(a->findString(eString("unnamed")), -1);
  // Parents: T's depth falls back on the root's, skipping S.
  Property* own = propOf(a, t, 2, "depth");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->getParent(), depth);
  EXPECT_EQ(depth->getParent(), nullptr);
  EXPECT_EQ(propOf(a, s, 3, "heard")->getParent(), nullptr);
}

TEST_F(PropertyPasses, DerivedScriptsShareEqualProperties) {
  write("scripts/A.def",
        "actor A {\n"
        "  gadget CompilerProbe p\n"
        "  prop p.speed = 2\n"
        "  default state S { default state T { prop p.speed = 3 } }\n"
        "}\n");
  eRef<Script> b = compile("scripts/B.def", "actor B extends A {\n  prop p.speed = 2\n  prop p.count = 5\n}\n");
  eRef<Script> c = compile("scripts/C.def", "actor C extends A {\n  prop p.speed = 6\n}\n");
  ASSERT_TRUE(b && c);
  eRef<Script> a = factoryScript("scripts/A.def");
  Property* inherited = propOf(a, a, 2, "speed");
  // Equal: B holds A's object, and T's parent follows it.
  EXPECT_EQ(propOf(b, b, 2, "speed"), inherited);
  EXPECT_EQ(propOf(b, stateOf(b, "B::S::T"), 2, "speed")->getParent(), inherited);
  // Beyond A's count: B's own.
  Property* count = propOf(b, b, 2, "count");
  ASSERT_TRUE(count);
  EXPECT_EQ(a->properties.find(eRef<Property>(count)), -1);
  // Different: C keeps its own, and T's parent is C's.
  Property* own = propOf(c, c, 2, "speed");
  EXPECT_NE(own, inherited);
  EXPECT_EQ(propOf(c, stateOf(c, "C::S::T"), 2, "speed")->getParent(), own);
}

}  // namespace

E_REGISTER(CompletionProbe, Gadget, 0x7C0FF11);

E_TABLE_HANDLER(CompletionProbe, Gadget, kCompletionFeatures)
