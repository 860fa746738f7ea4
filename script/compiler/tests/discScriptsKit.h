// discScriptsKit: a fixture for tests of the project disc's actor scripts:
// the disc mounted with "media/" as its media path, the script cache and
// the compiler's tables fresh, a scene to place actors in.
//
//   struct MyScripts : discScriptsKit::DiscScripts {};
//   TEST_F(MyScripts, X) {
//     Actor* door = place("scripts/door.def", "door");
//     door->begin(); door->launch(); frames(3);
//     EXPECT_EQ(discScriptsKit::field(door, "_timesOpened").i, 1);
//   }
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/Context.h"
#include "script/runtime/Actor.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"

namespace discScriptsKit {

struct DiscScripts : testing::Test {
  eRef<eScene> scene;

  void SetUp() override {
    host::reset();
    host::settings().discDir = std::string(BRISKO_SOURCE_DIR) + "/disc";
    DVDInit();
    eFS::setLocalCommonPath("media/");
    Context::freeStaticData();
    theFactory.purge();
    scene = new eScene;
  }
  void TearDown() override {
    scene = nullptr;
    Context::freeStaticData();
    theFactory.purge();
    host::reset();
  }

  // A fresh actor of the script, named, appended to the scene (or to under).
  Actor* place(const char* scriptName, const char* nodeName, eGroup* under = nullptr) {
    eRef<Actor> a = factoryActor(scriptName);
    EXPECT_TRUE(a && a->script) << scriptName;
    a->setName(nodeName);
    (under ? under : scene.get())->attachChild(a, -1);
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene->update(1, 0);
  }
};

// The first cell of the actor's script field of that name.
inline const Cell& field(Actor* a, const char* name) {
  const int i = a->script->findField(name, static_cast<int>(std::strlen(name)));
  EXPECT_GE(i, 0) << name;
  return a->cells[a->script->fields[i < 0 ? 0 : i].firstCell()];
}

}  // namespace discScriptsKit
