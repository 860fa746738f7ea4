#include "script/runtime/CompilerLink.h"

#include <gtest/gtest.h>

#include <string>

#include "script/runtime/Actor.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/StaticPool.h"

namespace {

// The link the test installs, keeping the compiler's to put back.
class CompilerLinkTest : public testing::Test {
 protected:
  void SetUp() override { saved = scriptCompilerLink(); }
  void TearDown() override {
    setScriptCompilerLink(saved);
    heard.clear();
  }
  static inline ScriptCompilerLink saved;
  static inline std::string heard;
};

TEST_F(CompilerLinkTest, WithoutACompilerNothingCompiles) {
  setScriptCompilerLink({});
  EXPECT_EQ(Actor::load("?actor A { }"), nullptr);

  eRef<Actor> actor = new Actor;
  actor->setScriptName(eString("scripts/A.def"));
  actor->setFlags(Actor::kBegun, true);
  actor->reloadScript();
  EXPECT_FALSE(actor->hasScript());
  EXPECT_TRUE(actor->hasFlags(Actor::kBegun));

  eNode* hero = nullptr;
  StaticPool pool;
  pool.registerNode("hero", &Actor::_TypeInfo, "scripts/Hero.def", &hero);
  pool.loadExtTypes();
  EXPECT_EQ(pool.getNode(0).type, nullptr);
}

TEST_F(CompilerLinkTest, TheRuntimeAsksTheInstalledCompiler) {
  ScriptCompilerLink link;
  link.poolNodeType = [](const StaticNodeDesc& slot) -> ExtType* {
    heard += std::string("type:") + slot.name + " ";
    return nullptr;
  };
  link.resolveTypes = [] { heard += "resolve "; };
  link.dropCachedScripts = [] {
    heard += "drop ";
    saved.dropCachedScripts();  // cached scripts hold rows of the table
  };
  setScriptCompilerLink(link);

  eNode* hero = nullptr;
  eNode* camera = nullptr;
  StaticPool pool;
  pool.registerNode("hero", &Actor::_TypeInfo, "scripts/Hero.def", &hero);
  pool.registerNode("camera", &eNode::_TypeInfo, nullptr, &camera);
  pool.loadExtTypes();
  indexOfNativeMemberFnct("f", nullptr, 1);
  freeNativeMemberTable();
  EXPECT_EQ(_NativeMemberFncts.length(), 0);
  EXPECT_EQ(heard, "type:hero type:camera resolve drop ");
}

}  // namespace
