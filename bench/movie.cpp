// Movie frames at 640 x 448: read through the drive, decoded from JPEG into
// the three planes and drawn full screen through the TEV, per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sdk/dvd/dvd.h"
#include "sdk/gx/gx.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/thp/thp.h"
#include "sdk/thp/thpwriter.h"

namespace {

void MovieFramesDecodedAndDrawn(benchmark::State& state) {
  host::reset();
  TempDir tmp;
  std::vector<u8> movie = thpWriteTestMovie(640, 448, 30, 1);
  tmp.write("disc/movie.thp", std::string(movie.begin(), movie.end()));
  host::settings().discDir = (tmp.path / "disc").string();
  DVDInit();
  alignas(32) static u8 fifo[4096];
  GXInit(fifo, sizeof fifo);
  GXSetViewport(0, 0, 640, 448, 0, 1);
  GXSetScissor(0, 0, 640, 448);
  GXRenderModeObj mode{};
  mode.fbWidth = 640;
  mode.efbHeight = 448;
  THPSimpleInit(0);
  THPSimpleOpen("movie.thp");
  std::vector<u8> buffer(THPSimpleCalcNeedMemory());
  THPSimpleSetBuffer(buffer.data());
  THPSimplePreLoad(1);
  for (auto _ : state) {
    THPSimpleDecode(0);
    benchmark::DoNotOptimize(THPSimpleDrawCurrentFrame(&mode, 0, 0, 640, 448));
    GXDrawDone();
  }
  state.SetItemsProcessed(state.iterations());
  THPSimpleQuit();
  host::reset();
}
BENCHMARK(MovieFramesDecodedAndDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
