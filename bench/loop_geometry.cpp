// The surround game's loop geometry: the loop test that runs after every
// accepted point, on a path of 1000 points that never closes; the flood
// fill of a loop that covers nearly the whole 256 x 256 texture; and a
// frame's carriage work (150 carriages laid along a long loop, their alpha
// set). The console lines the geometry writes go to a null stream here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eTransform.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eSurroundComanche.h"
#include "minigames/pointer/eSurroundComancheTexEvaluator.h"

namespace {

// std::cout swallowed while it lives.
struct QuietConsole {
  std::ostringstream sink;
  std::streambuf* kept = std::cout.rdbuf(sink.rdbuf());
  ~QuietConsole() { std::cout.rdbuf(kept); }
};

struct LoopTexture {
  eRef<eBitmap> bitmap;
  eRef<eMaterial> material;
  eBresenhamLine pen;
  eRef<eSurroundComancheTexEvaluator> ev = new eSurroundComancheTexEvaluator;
  LoopTexture() {
    eSurroundComancheTexEvaluator::initTexture(256, 256, bitmap, material);
    ev->setLineDrawer(&pen);
    ev->init(bitmap);
  }
};

void BM_LoopTestPerPoint(benchmark::State& state) {
  LoopTexture t;
  // A wave running right: no segment meets another but its neighbours.
  for (int i = 0; i < 1000; ++i)
    t.ev->points.push_back(ePoint2(static_cast<float>(i) * 0.25f, 128.0f + 60.0f * std::sin(static_cast<float>(i) * 0.05f)));
  for (auto _ : state) benchmark::DoNotOptimize(t.ev->isIntersection());
  state.SetItemsProcessed(state.iterations());
}

void BM_FillNearlyFullTexture(benchmark::State& state) {
  QuietConsole quiet;
  LoopTexture outline, fill;
  outline.ev->points = {{1, 128}, {128, -300}, {600, 128}, {128, 556}, {1, 128}};
  const auto& p = outline.ev->points;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    outline.pen.line(static_cast<int>(p[i].x), static_cast<int>(p[i].y), static_cast<int>(p[i + 1].x),
                     static_cast<int>(p[i + 1].y), false);
  int filled = 0;
  for (auto _ : state) {
    fill.ev->copyPoints(*outline.ev);
    fill.ev->fillPolygon();
    benchmark::ClobberMemory();
  }
  for (int i = 0; i < 256 * 256; ++i) filled += fill.bitmap->pixels[i] != 0;
  state.counters["pixels"] = filled;
}

void BM_SurroundFrameCarriages(benchmark::State& state) {
  eSurroundComanche game;
  LoopTexture t;
  game.loopEvaluator = t.ev;
  for (int i = 0; i < eSurroundComanche::kCarriages; ++i) {
    game.carriageTransforms.add(new eTransform);
  }
  // A spiral of 700 points, long enough for every carriage.
  for (int i = 0; i < 700; ++i) {
    const float a = static_cast<float>(i) * 0.1f, r = 20.0f + static_cast<float>(i) * 0.18f;
    t.ev->points.push_back(ePoint2(128.0f + r * std::cos(a), 128.0f + r * std::sin(a)));
  }
  for (auto _ : state) {
    game.hideCarriages();
    game.placeCarriages();
    benchmark::ClobberMemory();
  }
  int shown = 0;
  for (const eRef<eTransform>& x : game.carriageTransforms) shown += x->hasFlags(eNode::kEnabled);
  state.counters["carriages"] = shown;
}

}  // namespace

BENCHMARK(BM_LoopTestPerPoint);
BENCHMARK(BM_FillNearlyFullTexture);
BENCHMARK(BM_SurroundFrameCarriages);
