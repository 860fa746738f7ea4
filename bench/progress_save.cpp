// The game's progress: saving and loading a 30-level progress block, and a
// level session with 500 persistent actors (syncing it: dead flags, items,
// the persistent fields and their layout checksum; restoring the fields
// after a restart). The "bytes" counter is the save record's length.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/silence.h"
#include "engine/scene/eScene.h"
#include "foundation/eCRC.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eSaveGame.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Actor.h"

namespace {

constexpr int kLevels = 30;
constexpr int kPersistentActors = 500;
constexpr int kCounters = 64;  // two persistent int fields each: all 128 cells

// 30 levels with progress in each; level 1's session holds the actors.
struct Game {
  ExtType intType;
  eRef<Script> crate = new Script, counter = new Script;
  eRef<eScene> scene = new eScene;

  Game() {
    crcInit();
    theGame.freeLevels();
    for (int i = 0; i < kLevels; ++i) theGame.parseLevelInfo(eString::printf("level%02d alias%02d [time=%d]", i, i, i));
    theGame.newGame();
    for (eLevelDesc* d : theGame._levelsSP) {
      d->_numActors = 100;
      d->_numPersistentCells = 128;
      for (int c = 0; c < 128; ++c) d->_persistentCells[c] = static_cast<u32>(c * 2654435761u);
    }
    intType._type = T_INT;
    intType._name = "int";
    for (Script* s : {crate.get(), counter.get()}) s->registerState(s);
    crate->name = "Crate";
    crate->modifiers |= kModPersistent;
    counter->name = "Counter";
    counter->addField("hits", &intType, kModPersistent, 0);
    counter->addField("state", &intType, kModPersistent, 0);
    for (int i = 0; i < kPersistentActors + kCounters; ++i) {
      Actor* a = new Actor;
      a->setName(*eString::printf("actor%03d", i));
      a->setScript(i < kPersistentActors ? crate.get() : counter.get());
      a->scriptName = a->script->name;
      scene->attachChild(a, -1);
      a->begin();
      a->launch();
    }
    theGame.setActiveLevel(1);
    theGame.beginSession(scene);
  }
  ~Game() {
    theGame.discardSession();
    theGame.freeLevels();
  }
};

void BM_SaveProgress(benchmark::State& st) {
  Silence quiet;
  Game game;
  auto sg = std::make_unique<eSaveGame>();
  for (auto _ : st) {
    sg->beginSave();
    theGame.serialize(*sg);
    sg->endSave();
    benchmark::DoNotOptimize(sg->data());
  }
  st.counters["bytes"] = sg->getPos();
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

void BM_LoadProgress(benchmark::State& st) {
  Silence quiet;
  Game game;
  auto sg = std::make_unique<eSaveGame>();
  sg->beginSave();
  theGame.serialize(*sg);
  sg->endSave();
  const int length = sg->getPos();
  for (auto _ : st) {
    if (!sg->beginLoad(length) || !theGame.serialize(*sg)) st.SkipWithError("the record did not load");
  }
  st.counters["bytes"] = length;
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMicrosecond);

void BM_SyncSession(benchmark::State& st) {
  Silence quiet;
  Game game;
  for (auto _ : st) theGame.syncSession();
}
BENCHMARK(BM_SyncSession)->Unit(benchmark::kMicrosecond);

void BM_RestoreFields(benchmark::State& st) {
  Silence quiet;
  Game game;
  theGame.syncSession();
  for (auto _ : st) theGame.copySaveGameToFields();
}
BENCHMARK(BM_RestoreFields)->Unit(benchmark::kMicrosecond);

}  // namespace
