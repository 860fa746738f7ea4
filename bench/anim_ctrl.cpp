// Evaluating a character's bones for one frame: every bone has a blending
// SRP controller with one combined rotation and position track per
// animation, keyed every second frame over a one-second loop. The player
// advances one frame and each bone is evaluated across the active states.
// "keys/s" counts key-track evaluations (one per leaf controller asked).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/anim/eAnimate.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"

namespace {

constexpr int kBones = 48;
constexpr int kTracks = 6;
constexpr int kKeys = 16;  // a key every second frame of a 30-frame loop

eSRPCombineCtrl* keyedTrack(int bone, int track) {
  auto* rot = new eLeafCtrl<eRotationKey>;
  auto* pos = new eLeafCtrl<ePoint3Key>;
  rot->oorBefore = rot->oorAfter = pos->oorBefore = pos->oorAfter = OOR_CYCLE;
  for (int k = 0; k < kKeys; ++k) {
    const float t = 2.0f * static_cast<float>(k), a = 0.05f * static_cast<float>(bone + track + k);
    const eQuat q(0.0f, std::sin(a), 0.0f, std::cos(a));
    rot->keys.add(eRotationKey(t, q, q, q));
    const ePoint3 p(a, 0.5f * a, 1.0f), tangent(0.1f, 0.05f, 0.0f);
    pos->keys.add(ePoint3Key(t, p, tangent, tangent));
  }
  auto* srp = new eSRPCombineCtrl;
  srp->rotCtrl = rot;
  srp->posCtrl = pos;
  return srp;
}

void BM_CharacterFrame(benchmark::State& state) {
  const int blending = static_cast<int>(state.range(0));  // active states
  eAnimate player;
  for (int t = 0; t < kTracks; ++t) player.addTrack(new eTrack("anim", 0.0f, 30.0f, REPEAT));
  std::vector<eRef<eCtrl<eSRP>>> bones;
  for (int b = 0; b < kBones; ++b) {
    auto* multi = new eMultiCtrl<eCtrl<eSRP>>;
    for (int t = 0; t < kTracks; ++t) multi->addTrack(keyedTrack(b, t));
    bones.push_back(multi);
  }
  player.play(0, 0.0f, 0.0f, 0.0f);
  // Long fades keep the requested number of states blending.
  for (int i = 1; i < blending; ++i) player.play(i, 1e9f, 0.0f, 0.0f);

  float sink = 0.0f;
  for (auto _ : state) {
    player.update(1.0f);
    for (eCtrl<eSRP>* bone : bones) sink += bone->getValue(&player).position.x;
  }
  benchmark::DoNotOptimize(sink);
  const double keys = static_cast<double>(state.iterations()) * kBones * player.count * 2;
  state.counters["keys/s"] = benchmark::Counter(keys, benchmark::Counter::kIsRate);
  state.counters["bones/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBones, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CharacterFrame)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
