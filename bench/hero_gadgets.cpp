// The per-frame work of the players' input and movement state: four heroes'
// pad gadgets read their pads and history gadgets age and dispatch their
// reports ("ns" per frame of all four), and the movement records packed and
// unpacked ("records/s"), a history with its pad record behind it.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eScene.h"
#include "foundation/platform/eInputManager.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"

namespace {

constexpr int kHeroes = 4;

struct Heroes {
  std::vector<eRef<ePadGadget>> pads;
  std::vector<eRef<eHistory>> histories;
  Heroes() {
    for (int i = 0; i < kHeroes; ++i) {
      pads.push_back(new ePadGadget);
      histories.push_back(new eHistory);
      histories.back()->attachRplClient(pads.back());
    }
  }
};

void BM_HeroInputFrame(benchmark::State& state) {
  Heroes heroes;
  ePadData& input = eInputManager::pad[0].current;
  input.clearInput();
  int frame = 0;
  for (auto _ : state) {
    input.leftStickX = (frame & 16) ? 0.7f : -0.3f;
    input.buttons[PAD_CROSS] = (frame & 8) != 0;
    for (int i = 0; i < kHeroes; ++i) {
      ePadGadget* pad = heroes.pads[i];
      eHistory* h = heroes.histories[i];
      pad->update(nullptr);
      eQuat dir;
      if (!pad->isIdle()) pad->computeMoveDir(dir);
      h->update(nullptr);
      h->setGroundType((frame & 4) ? static_cast<int>(ePhysicProp::ICE) : 0);
      h->setCeilType(-1);
      if (frame & 2) h->toggleEnvFlagOn(eHistory::kInWater);
      h->sendEnviromentEvents();
      benchmark::DoNotOptimize(dir);
    }
    ++frame;
  }
  input.clearInput();
}
BENCHMARK(BM_HeroInputFrame);

void BM_MovementRecords(benchmark::State& state) {
  const bool edge = state.range(0) != 0;
  eRef<eScene> scene = new eScene;
  scene->attachChild(new eGeoEdge, -1);
  eHistory::collectAndNumerizeEdges(scene);
  Heroes heroes;
  eHistory* sender = heroes.histories[0];
  eHistory* receiver = heroes.histories[1];
  sender->motionV = ePoint3(1, 2, -3);
  sender->edgeOwner = edge ? eHistory::_EdgeSets[0] : nullptr;
  u8 bytes[eReplicationClient::kMaxRecord];
  for (auto _ : state) {
    const int n = sender->packBytes(bytes);
    benchmark::DoNotOptimize(receiver->unpackBytes(bytes, n));
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  eHistory::_EdgeSets.empty();
}
BENCHMARK(BM_MovementRecords)->Arg(0)->Arg(1);

}  // namespace
