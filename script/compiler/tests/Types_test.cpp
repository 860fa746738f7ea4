#include <gtest/gtest.h>

#include "engine/scene/eNode.h"
#include "foundation/eFactory.h"
#include "script/compiler/Semantic.h"
#include "script/compiler/tests/compilerKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/StaticPool.h"

using namespace compilerKit;

namespace {

struct Types : CompilerTest {};

TEST_F(Types, FreeStaticDataStartsTheRegistryAgain) {
  compile("scripts/A.def", "actor A { gadget CompilerProbe p }");
  EXPECT_GT(Context::_OtherExtTypes.length(), 4);
  Context::freeStaticData();
  EXPECT_TRUE(Context::_OtherExtTypes.isEmpty());
  EXPECT_EQ(Context::getNullType(), nullptr);
  EXPECT_EQ(Context::getStdType(T_GADGET), nullptr);

  Context context;
  const char* const names[] = {"eNode", "Gadget", "Actor", "eRefCounter"};
  ASSERT_EQ(Context::_OtherExtTypes.length(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(*Context::_OtherExtTypes[i]->_name, names[i]);
    EXPECT_EQ(Context::findExtType(names[i]), Context::_OtherExtTypes[i]);
    EXPECT_EQ(Context::findExtTypeIdx(Context::_OtherExtTypes[i]), i);
  }
  EXPECT_EQ(Context::findExtType(&Gadget::_TypeInfo, nullptr), Context::getStdType(T_GADGET));
  EXPECT_EQ(Context::findExtType(&Gadget::_TypeInfo, reinterpret_cast<Script*>(&context)), nullptr);
  ASSERT_NE(Context::getNullType(), nullptr);
  EXPECT_EQ(Context::findExtTypeIdx(Context::getNullType()), -1);
  EXPECT_EQ(Context::findExtType("nothing"), nullptr);
}

TEST_F(Types, ARegisteredClassKeepsItsFirstFeatures) {
  Context context;
  ExtType* t = Context::convertClassInfoToExtType(extractFeatures(&CompilerProbe::_TypeInfo), nullptr);
  EXPECT_STREQ(*t->_name, "CompilerProbe");
  EXPECT_TRUE(t->isResolved());
  ClassInfo* first = t->_features;
  EXPECT_EQ(Context::convertClassInfoToExtType(extractFeatures(&CompilerProbe::_TypeInfo), nullptr), t);
  EXPECT_EQ(t->_features, first);  // the second list was dropped
  EXPECT_EQ(Context::findExtType(&CompilerProbe::_TypeInfo, nullptr), t);
}

// A nested compilation (depth 2) resolves the types stamped 2 or deeper: the
// outer one's pending types wait for its own loop, unless looked up again.
TEST_F(Types, ResolvingFollowsTheDepthStamps) {
  write("scripts/p.def", "actor P { }");
  Context context;
  Context::increaseRecursionDepth();
  ExtType* script = Context::lookupRefType(nullptr, "scripts/p", nullptr);
  ExtType* probe = Context::lookupRefType(nullptr, "CompilerProbe", &CompilerProbe::_TypeInfo);
  Context::increaseRecursionDepth();
  ExtType* other = Context::lookupRefType(nullptr, "CompilerOther", &CompilerOther::_TypeInfo);
  Context::resolveDependencies();
  EXPECT_TRUE(other->isResolved());
  EXPECT_FALSE(probe->isResolved());
  EXPECT_FALSE(script->isResolved());
  EXPECT_EQ(Context::lookupRefType(nullptr, "CompilerProbe", nullptr), probe);  // stamped 2 now
  Context::resolveDependencies();
  EXPECT_TRUE(probe->isResolved());
  EXPECT_FALSE(script->isResolved());
  Context::decreaseRecursionDepth();
  Context::resolveDependencies();
  ASSERT_TRUE(script->isResolved());
  EXPECT_EQ(script->_classType, &Actor::_TypeInfo);
  EXPECT_EQ(script->_script->name, "P");
  EXPECT_EQ(script->_script, factoryScript("scripts/p.def"));
  Context::decreaseRecursionDepth();
}

// The script's own type gets its features between the passes: pass two sees
// the messages of the handlers pass one made.
TEST_F(Types, TheCompilingScriptsTypeIsResolvedBetweenThePasses) {
  eRef<Script> a = compile("scripts/A.def", "actor A { when me.poke() { } void f() { me.poke() } }");
  ASSERT_TRUE(a);
  const ExtType* t = Context::findExtType("scripts/a");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->_script, a);
  EXPECT_EQ(t->_classType, &Actor::_TypeInfo);
  const Feature* poke = t->_features->findFeature("poke", FK_MSG);
  ASSERT_NE(poke, nullptr);
  ASSERT_NE(poke->senders(), nullptr);
  EXPECT_EQ((*poke->senders())[0], ".");
}

// Two scripts naming each other: the first is in the cache before it
// resolves what it names.
TEST_F(Types, ScriptsThatNameEachOther) {
  write("scripts/B.def", "actor B { default state S { actor A a(\"..\") } }");
  eRef<Script> a = compile("scripts/A.def", "actor A { default state S { actor B b(\"..\") } }");
  ASSERT_TRUE(a);
  eRef<Script> b = factoryScript("scripts/B.def");
  EXPECT_EQ(a->states[1]->nodeDecls[0]->script, b.get());
  EXPECT_EQ(b->states[1]->nodeDecls[0]->script, a.get());
}

TEST_F(Types, TypeNamesResolveToNativeImportedOrOwnClasses) {
  write("Lamp.def", "actor Lamp { }");
  eRef<Script> a = compile("scripts/A.def",
                           "import props.Lamp\n"
                           "actor A { Lamp _lamp A _self Actor _any CompilerProbe _probe }");
  ASSERT_TRUE(a);
  const struct {
    int field;
    const char* text;
  } cases[] = {{0, "actor Lamp"}, {1, "actor scripts/a"}, {2, "c++ node Actor"}, {3, "c++ gadget CompilerProbe"}};
  for (const auto& c : cases) EXPECT_STREQ(*a->fields[c.field].type->toString(), c.text) << c.field;
  EXPECT_EQ(a->fields[0].type->_script, factoryScript("Lamp.def"));
}

// Bytecode holds registry and native member indexes: dropping either drops
// the scripts compiled against them.
TEST_F(Types, DroppingTheTablesDropsTheCachedScripts) {
  eRef<Script> first = compile("scripts/A.def", "actor A { }");
  EXPECT_EQ(factoryScript("scripts/A.def"), first);
  Context::freeStaticData();
  eRef<Script> second = factoryScript("scripts/A.def");
  EXPECT_NE(second, first);
  freeNativeMemberTable();
  EXPECT_NE(factoryScript("scripts/A.def"), second);
}

TEST_F(Types, StaticPoolSlotsGetTheirTypes) {
  write("scripts/Hero.def", "actor Hero { }");
  eNode* hero = nullptr;
  eNode* camera = nullptr;
  StaticPool pool;
  pool.registerNode("hero", &Actor::_TypeInfo, "scripts/Hero.def", &hero);
  pool.registerNode("camera", &eNode::_TypeInfo, nullptr, &camera);
  Context context;
  pool.loadExtTypes();
  EXPECT_STREQ(*pool.getNode(0).type->toString(), "actor scripts/hero");
  EXPECT_EQ(pool.getNode(0).type->_script, factoryScript("scripts/Hero.def"));
  EXPECT_STREQ(*pool.getNode(1).type->toString(), "c++ node eNode");
}

}  // namespace
