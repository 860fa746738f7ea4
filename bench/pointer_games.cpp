// The connect-the-dots game's costly steps: the overlay measure of a
// completion with both 128 x 128 images full (the windowed form the item
// runs; the pair-by-pair definition on a drawn figure beside it), the 128 x
// 128 distance scan of every drawing update, and chunk-palette stroke
// segments (cut into pieces of 4 pixels, coverage pen, class gradient).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "minigames/pointer/eChunkPaletteLine.h"
#include "minigames/pointer/eChunkPaletteTexEvaluator.h"
#include "minigames/pointer/eShapeDrawing.h"
#include "minigames/pointer/pointerPictures.h"

namespace {

// The icon of the test disc's figure n.
std::vector<u8> figureIcon(int n) {
  const pointerPictures::Figure f = pointerPictures::figure(pointerPictures::figureCorners(n));
  std::vector<u8> icon(128 * 128);
  eShapeDrawing::reduceIcon(f.reference.data(), icon.data());
  return icon;
}

void BM_OverlayFull(benchmark::State& state) {
  const std::vector<u8> full(128 * 128, 255);
  for (auto _ : state) {
    int count = 0;
    benchmark::DoNotOptimize(eShapeDrawing::calculateOverlayFactor(full.data(), full.data(), 64, count));
  }
}

void BM_OverlayFigure(benchmark::State& state) {
  const std::vector<u8> a = figureIcon(1), b = figureIcon(3);
  const bool pairs = state.range(0) != 0;
  for (auto _ : state) {
    int count = 0;
    benchmark::DoNotOptimize(pairs ? eShapeDrawing::calculateOverlayFactorPairs(a.data(), b.data(), 64, count)
                                   : eShapeDrawing::calculateOverlayFactor(a.data(), b.data(), 64, count));
  }
  state.SetLabel(pairs ? "pairs" : "windowed");
}

void BM_DistanceScan(benchmark::State& state) {
  const std::vector<u8> icon = figureIcon(3);
  float u = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eShapeDrawing::minDistance(icon.data(), 64, u, 0.5f));
    u = u < 1.0f ? u + 0.01f : 0.0f;
  }
}

void BM_ChunkSegments(benchmark::State& state) {
  eRef<eBitmap> bitmap;
  eRef<eMaterial> material;
  eChunkPaletteTexEvaluator::initTexture(256, 256, bitmap, material);
  eChunkPaletteLine pen;
  eRef<eChunkPaletteTexEvaluator> ev = new eChunkPaletteTexEvaluator;
  ev->setLineDrawer(&pen);
  ev->init(bitmap);
  ev->startDrawing(ePoint2(0.1f, 0.1f));
  int k = 0;
  for (auto _ : state) {
    // A 20-pixel movement to and fro, its class stepping 0 .. 15.
    pen.setColor(16 * (k % 16) + 15);
    ev->setNewPoint(ePoint2(k % 2 ? 0.1f : 0.18f, 0.1f + 0.001f * (k % 100)));
    ev->colors.push_back(pen.getColor());
    if (ev->points.size() > 4096) ev->startDrawing(ePoint2(ev->points.back().x / 256.0f, ev->points.back().y / 256.0f));
    ++k;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_OverlayFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayFigure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DistanceScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkSegments);
