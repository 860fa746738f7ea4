// progressKit: theGame as the game shell starts it, on a disc made by the
// test, and level scenes of hand-made actors for its sessions.
//
//   struct MyTest : progressKit::ProgressTest {};
//   TEST_F(MyTest, X) {
//     files("frontend\nmeadow\n", "meadow: 3\n");   // levels.ini, items.ini; initialize, newGame
//     progressKit::Level level;                     // a scene, current
//     Actor* box = level.persistent("box");         // a persistent actor, begun
//     theGame.setActiveLevel(1);
//     theGame.beginSession(level.world.scene);
//   }
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

#include "foundation/eCRC.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"

namespace progressKit {

// theGame as it was constructed, with the option defaults cleared.
inline void freshGame() {
  theGame.~eLevelList();
  new (&theGame) eLevelList;
  std::fill(std::begin(eLevelList::_DefaultNumItems), std::end(eLevelList::_DefaultNumItems), 0);
}

// What console output a call printed.
template <class F>
std::string printed(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

struct ProgressTest : ConfigDiscTest {
  void SetUp() override {
    ConfigDiscTest::SetUp();
    crcInit();
    freshGame();
  }
  void TearDown() override {
    freshGame();
    ConfigDiscTest::TearDown();
  }
  // Writes both files (an empty one as a comment: the disc refuses empty
  // files), reads them and starts a new game; the console output is dropped
  // unless `loud` (death tests need to see it).
  void files(const std::string& levels, const std::string& items = "", bool loud = false) {
    write("levels.ini", levels.empty() ? "; none\n" : levels);
    write("items.ini", items.empty() ? "; none\n" : items);
    auto read = [] {
      theGame.initialize();
      theGame.newGame();
    };
    if (loud)
      read();
    else
      printed(read);
  }
};

// An actor that counts the "finalize" messages it hears and, given an item
// code, answers "getItemToCollectTypeTo" with it.
class KitActor : public Actor {
 public:
  static constexpr int kNoItem = -100;
  explicit KitActor(int code = kNoItem) : code(code) {}
  int vhandler(eMsg* msg) override {
    if (code != kNoItem && msg->equals("getItemToCollectTypeTo")) {
      static_cast<eIntMsg*>(msg)->value = code;
      return 1;
    }
    if (msg->equals("finalize")) ++finalized;
    return Actor::vhandler(msg);
  }
  int code;
  int finalized = 0;
};

// An item code: kind, persistent float index, amount.
constexpr int itemCode(int kind, int pf = 0, int amount = 0) { return kind | pf << 8 | amount << 16; }

// A level scene: persistent actors (script "Crate", whose state "Broken" is
// terminal), counters (script "Counter", not persistent, with a persistent
// int and float) and items (script "Coin"), all begun and launched.
struct Level {
  scriptKit::World world;
  scriptKit::ScriptBuilder crate{"Crate"};
  scriptKit::ScriptBuilder counter{"Counter"};
  scriptKit::ScriptBuilder coin{"Coin"};
  State* broken = crate.state("Broken", crate.root(), kModTerminal);
  int count = counter.field("count", T_INT, kModPersistent);
  int weight = counter.field("weight", T_FLOAT, kModPersistent);
  int scratch = counter.field("scratch", T_INT);

  Level() { crate.script->modifiers |= kModPersistent; }

  KitActor* add(Script* s, const char* name, int code = KitActor::kNoItem) {
    KitActor* a = new KitActor(code);
    a->setName(name);
    a->scriptName = s->sourceName;
    a->setScript(s);
    world.scene->attachChild(a, -1);
    a->begin();
    a->launch();
    return a;
  }
  KitActor* persistent(const char* name, int code = KitActor::kNoItem) { return add(crate.script, name, code); }
  KitActor* counterActor(const char* name) { return add(counter.script, name); }
  KitActor* item(const char* name, int code) { return add(coin.script, name, code); }
  // The actor's active path now ends in a terminal state: it has ended.
  void breakCrate(Actor* a) { a->activePath[a->pathLength++] = broken; }
  static s32& cell(Actor* a, int at) { return a->cells[at].i; }
};

}  // namespace progressKit
