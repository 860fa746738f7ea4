// The test level's full frame at 640 x 480 on one core: the disc built as the
// end-to-end test builds it (the asset tool's levels and models, the sound
// tool's samples and songs, the camera shake track) into a temporary folder,
// then the game started headless on the level word "testlevel" with one raster
// thread, its hero walked out of the cellar by a scripted remote (away from
// its follow camera). Three measures of the one running game:
//   LevelFrame   the whole frame as main's loop runs it (frames_per_s);
//   LevelUpdate  the engine's share: one frame's update as the tick runs it
//                (the input read, then the level with its actors advanced
//                by the frame's 1/60 s in the tick's substeps);
//   LevelDraw    the rasteriser's share: the players' views drawn and the
//                picture copied out, at the raster threads of its argument
//                (0: one per core; wall time, as the frame waits for them).
// What the frame spends beyond the two is the clears, the sound's voices
// and the frame's end. And the level's load:
//   LevelLoad    the test level loaded again by the shell (loads_per_s, and
//                first_load_ms: the game's start-up through the frame that
//                loads it, measured once when the game starts).
// Each reports the peak bytes the MEM1 and MEM2 heaps have held since the
// process started (the level's load included) beside the console's 24 MB and
// 64 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "app/startup.h"
#include "shell/eZub2Gamelet.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/mainLoop.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/cameraShakeArchive.h"
#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/os/heapPeak.h"
#include "testsupport/discTools.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRoute =
    "frame 0 connect nunchuk\n"
    "frame 30 stick 0 1\n";

void put(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The disc and the game on it, made once for the three measures.
struct Level {
  fs::path folder;
  eApplication* app = nullptr;
  eApplicationLoop* loop = nullptr;
  double firstLoadMs = 0;

  Level() {
    folder = fs::temp_directory_path() / ("brisko-level-frame-" + std::to_string(::getpid()));
    const fs::path disc = folder / "disc";
    fs::create_directories(folder);
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    // The tools in their own processes: the heaps measured are the game's.
    const ProgramRun tools = runDiscTools(disc);
    if (tools.exitCode != 0) {
      std::cerr << tools.output;
      std::exit(1);
    }
    const std::vector<u8> shake = shakingCameraOffsetArchive();
    put(disc / "media/build/fx" / eGameCamera::kShakeArchive, std::string(shake.begin(), shake.end()));
    put(folder / "route.txt", kRoute);

    host::Settings& s = host::settings();
    s.headless = true;
    s.discDir = disc.string();
    s.nandDir = (folder / "nand").string();
    s.inputScript = (folder / "route.txt").string();
    s.rasterThreads = 1;
    static char program[] = "brisko", level[] = "testlevel";
    static char* args[] = {program, level, nullptr};
    int argc = 2;
    char** argv = args;
    std::cout.setstate(std::ios::failbit);  // the load's and the first frames' lines
    const auto start = std::chrono::steady_clock::now();
    app = startApplication(argc, argv);
    loop = new eApplicationLoop(app);
    auto* shell = static_cast<eZub2Gamelet*>(app);
    int frames = 0;
    for (; shell->_loadedLevel == eZub2Gamelet::kNoLevel && frames < 600; ++frames) mainLoopFrame(*loop);
    firstLoadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (; frames < 60; ++frames) mainLoopFrame(*loop);
    std::cout.clear();
  }
  ~Level() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// The game is left running to the process's end, as main leaves the console.
Level& level() {
  static Level l;
  return l;
}

// One measure: step once an iteration, its rate as the counter `rate`, and
// the heaps' peaks.
template <class Step>
void measure(benchmark::State& st, const char* rate, Step step) {
  Level& l = level();
  std::cout.setstate(std::ios::failbit);
  for (auto _ : st) step(l);
  std::cout.clear();
  constexpr double kMB = 1024.0 * 1024.0;
  st.counters[rate] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["mem1_peak_MB"] = double(host::heapPeakBytes(_Mem1Heap)) / kMB;
  st.counters["mem1_console_MB"] = 24;
  st.counters["mem2_peak_MB"] = double(host::heapPeakBytes(_Mem2Heap)) / kMB;
  st.counters["mem2_console_MB"] = 64;
}

void LevelFrame(benchmark::State& st) {
  measure(st, "frames_per_s", [](Level& l) { mainLoopFrame(*l.loop); });
}

void LevelUpdate(benchmark::State& st) {
  measure(st, "updates_per_s", [](Level& l) {
    eInputManager::update();
    l.app->advance(1.0f / 60.0f);
  });
}

void LevelDraw(benchmark::State& st) {
  level();
  host::settings().rasterThreads = st.range(0) ? int(st.range(0)) : int(std::thread::hardware_concurrency());
  measure(st, "draws_per_s", [](Level& l) {
    l.app->draw();
    GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
    GXDrawDone();
  });
  st.counters["threads"] = gxHostRasterTimes().threads;
  host::settings().rasterThreads = 1;
}

void LevelLoad(benchmark::State& st) {
  auto* shell = static_cast<eZub2Gamelet*>(level().app);
  const int loaded = shell->_loadedLevel;
  measure(st, "loads_per_s", [&](Level& l) {
    shell->loadLevel(loaded);
    mainLoopFrame(*l.loop);
  });
  st.counters["first_load_ms"] = level().firstLoadMs;
}

BENCHMARK(LevelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
