#include <gtest/gtest.h>

#include "foundation/eFactory.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/tests/compilerKit.h"

using namespace compilerKit;

namespace {

struct Compiler : CompilerTest {
  std::string inline_;  // the source of the last parse lives with its tree
};

TEST_F(Compiler, ListingsOfAParentAndItsExtension) {
  write("scripts/Base.def", readSource("base"));
  eRef<Script> hero = compile("scripts/Hero.def", readSource("hero"));
  ASSERT_TRUE(hero);
  eRef<Script> base = factoryScript("scripts/Base.def");
  eRef<Script> root = factoryScript("scripts/Actor.def");
  for (auto [name, script] : {std::pair{"actor", root.get()}, {"base", base.get()}, {"hero", hero.get()}}) {
    const std::string listing = listingOf(script);
    EXPECT_EQ(listing, readListing(name, listing)) << name;
  }
}

TEST_F(Compiler, ListingDetails) {
  eRef<Script> s = compile("scripts/Details.def", readSource("details"));
  const std::string listing = listingOf(s);
  EXPECT_EQ(listing, readListing("details", listing));
  EXPECT_EQ(listingOf(compile("scripts/E.def", "actor E { default state S { } }")),
            "actor E level=0, index=0 // -- E, 1 child(ren)\n{\n    /* 2 gadget(s) */\n"
            "    // -- inherited from Actor\n    #1: [Anim]: anim\n    #2: [Timer]: timer\n\n"
            "    /* 1 node(s) */\n    // -- inherited from Actor\n    #1: [NodeDesc]: me (id = 0)\n\n"
            "    default state S level=1, index=1 // -- E::S\n    {}\n}\n");
}

TEST_F(Compiler, TheCacheKeyEndsBeforeALaterQuestionMark) {
  write("scripts/A.def", "actor A { }");
  eRef<Script> a = factoryScript("scripts/A.def?locked");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->sourceName, "scripts/A.def");
  EXPECT_EQ(factoryScript("scripts/A.def"), a);
  EXPECT_EQ(factoryScript("Scripts\\a.def?other"), a);
  const int compiled = Script::_InstanceCount;
  eRef<Script> inlined = factoryScript("?actor B { }");
  ASSERT_TRUE(inlined);
  EXPECT_EQ(inlined->name, "B");
  EXPECT_EQ(factoryScript("?actor B { }"), inlined);
  EXPECT_EQ(Script::_InstanceCount, compiled + 1);
}

TEST_F(Compiler, ParentScripts) {
  write("scripts/heroes/Base.def", "actor Base { }");
  write("a/b.def", "actor B { }");
  write("B.def", "actor B { }");
  const struct {
    const char* name;
    const char* source;
    const char* chain;
  } cases[] = {
      {"scripts/heroes/Hero.def", "actor Hero extends Base { }", "Hero extends Base extends Actor"},
      {"scripts/heroes/Dotted.def", "actor Dotted extends a.b { }", "Dotted extends B extends Actor"},
      {"?actor Inline extends B { }", nullptr, "Inline extends B extends Actor"},
      {"scripts/Plain.def", "actor Plain { }", "Plain extends Actor"},
      {"scripts/Actor2.def", "actor Actor { }", "Actor"},
  };
  for (const auto& c : cases) {
    eRef<Script> s = c.source ? compile(c.name, c.source) : factoryScript(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->getFullInheritancePath(), c.chain) << c.name;
  }
}

TEST_F(Compiler, QualifiedNames) {
  Context context;
  scannerSetContext(&context);
  const struct {
    const char* chain;
    const char* file;
    const char* path;
  } cases[] = {
      {"Base", "scripts/heroes/Hero.def", "scripts/heroes/Base"},
      {"a.b.c", "scripts/heroes/Hero.def", "a/b/c"},
      {"B", "?actor A extends B { }", "B"},
      {"Base", "Hero.def", "/Base"},
      {"Base", "scripts/x\\Hero.def", "scripts/x/Base"},
  };
  for (const auto& c : cases) {
    inline_ = std::string("?import ") + c.chain + " actor A { }";
    ASSERT_EQ(parserRun(inline_.c_str()), 0);
    EXPECT_EQ(expandQualifiedName(_Root->A, c.file), c.path) << c.chain << " in " << c.file;
    delete _Root;
    _Root = nullptr;
  }
  scannerSetContext(nullptr);
}

TEST_F(Compiler, CircularExtendsStops) {
  write("scripts/B.def", "actor B extends A { }");
  const std::string text = failureOf("scripts/A.def", "actor A extends B { }");
  EXPECT_NE(text.find("Possible circular extends (infinity recursion)."), std::string::npos) << text;
  EXPECT_NE(text.find("parse - 1 error(s)"), std::string::npos) << text;
  EXPECT_EQ(_StackDepth, 0);
  EXPECT_EQ(Context::_RecursionDepth, 0);
}

}  // namespace
