// The pointer games' costs: a finished stroke to its shape (the stroke
// gadget's endDrawing: rescale, centre, ring counts, the trained network, the
// rules), reading the trained network file into FANN, and the soft pen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/render/eBitmap.h"
#include "foundation/eFS.h"
#include "foundation/eRnd.h"
#include "foundation/platform/eInputManager.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eNeuralNetwork.h"
#include "minigames/pointer/eShapeStrokes.h"
#include "minigames/pointer/eTextureDrawing.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

// A disc holding the network the build trained.
struct Disc {
  TempDir tmp;
  Disc() {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    std::ifstream in(BRISKO_SHAPENET, std::ios::binary);
    tmp.write("disc/media/misc/nn.bin", std::string(std::istreambuf_iterator<char>(in), {}));
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  ~Disc() { host::reset(); }
};

// The recogniser's console lines go nowhere while it is measured.
struct Quiet {
  std::ostringstream sink;
  std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
  ~Quiet() { std::cout.rdbuf(saved); }
};

void BM_EndOfStrokeToShape(benchmark::State& st) {
  Disc disc;
  Quiet quiet;
  eRef<eTextureDrawing> pen = static_cast<eTextureDrawing*>(eTextureDrawing::_TypeInfo.newObject());
  pen->begin(nullptr, nullptr);
  eRnd::randomSeed = 99;
  const std::vector<ePoint2> stroke = shapeStrokes::make(CIRCLE);
  ePadDevice& pad = *eInputManager::getPad(0);
  pad.current.cursorX = stroke[0].x, pad.current.cursorY = stroke[0].y;
  pen->startDrawing();
  for (const ePoint2& p : stroke) {
    pad.current.cursorX = p.x, pad.current.cursorY = p.y;
    pen->update(nullptr);
  }
  // Ending while idle classifies the kept (already rescaled) stroke again.
  for (auto _ : st) {
    pen->endDrawing(true);
    benchmark::DoNotOptimize(pen->isCircle);
  }
  pen->end(nullptr, nullptr);
}
BENCHMARK(BM_EndOfStrokeToShape)->Unit(benchmark::kMicrosecond);

void BM_CreateFromTrainedFile(benchmark::State& st) {
  Disc disc;
  for (auto _ : st) {
    eNeuralNetwork net;
    net.createFromFile("misc/nn.bin");
    benchmark::DoNotOptimize(net.getNumInputs());
  }
}
BENCHMARK(BM_CreateFromTrainedFile)->Unit(benchmark::kMillisecond);

void BM_SoftPenSegments(benchmark::State& st) {
  eRef<eBitmap> b = new eBitmap(256, 256, eBitmap::PAL8_RGBA8);
  std::fill(b->pixels, b->pixels + 256 * 256, 0);
  eBresenhamLineSmoothed pen;
  pen.setBitmap(b, 256, 256);
  int i = 0;
  for (auto _ : st) {
    const float a = static_cast<float>(i++ % 64) * 0.098f;
    pen.line(128, 128, 128 + static_cast<int>(40 * std::cos(a)), 128 + static_cast<int>(40 * std::sin(a)), (i & 1) != 0);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_SoftPenSegments);

}  // namespace
