// A disc level's full frame at 640 x 480 on one core: the disc built as the
// end-to-end tests build it (the asset tool's levels and models, the sound
// tool's samples and songs, the camera shake track, the pointer games' and
// the music box's pictures and scores, the menus' pictures and the shape
// recogniser's network) into a temporary folder, then the game started
// headless on a level word with one raster thread and a scripted remote
// (connected with its nunchuk, whose stick walks the test level's hero out
// of the cellar, away from its follow camera).
//   LevelFrame/<word>  the whole frame as main's loop runs it (frames_per_s),
//                      for the test level and each mini-game level;
// and on the test level:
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
//                loads its first level, measured once when the game starts).
// The game starts on the level of the first measure run; a later measure on
// another level has the shell load that one by its word. Each reports the
// peak bytes the MEM1 and MEM2 heaps have held since the process started
// beside the console's 24 MB and 64 MB: a level's own peak when the filter
// runs that level alone (--benchmark_filter='LevelFrame/canyon$').
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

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

// The levels of LevelFrame: the test level, then the mini-games' and the
// effects wing. The piano is left out: its song ends, and the level with it,
// before the measured frames do (the banjo draws the same bars).
constexpr const char* kLevels[] = {"testlevel", "shapes",  "musicbox", "sketch", "rails",   "flock", "dash",
                                   "canyon",    "dogrun",  "gallery",  "banjo",  "kitchen", "fxwing"};

// The tools beyond runDiscTools' that the mini-game levels' data needs.
constexpr const char* kExtraTools[] = {"pointerdisc", "scoredisc", "menudisc", "bannerdisc"};

// Stops the program with `what`, the temporary folder removed.
[[noreturn]] void fail(const fs::path& folder, const std::string& what) {
  std::cout.clear();
  std::cerr << "level_frame: " << what << "\n";
  std::error_code ec;
  fs::remove_all(folder, ec);
  std::exit(1);
}

// `frames` frames of the running game.
void runFrames(eApplicationLoop& loop, int frames) {
  for (int i = 0; i < frames; ++i) mainLoopFrame(loop);
}

// The disc and the game on it, made once for every measure.
struct Level {
  fs::path folder;
  eApplication* app = nullptr;
  eApplicationLoop* loop = nullptr;
  double firstLoadMs = 0;

  explicit Level(const char* word) {
    folder = fs::temp_directory_path() / ("brisko-level-frame-" + std::to_string(::getpid()));
    const fs::path disc = folder / "disc";
    fs::create_directories(folder);
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    // The tools in their own processes: the heaps measured are the game's.
    ProgramRun tools = runDiscTools(disc);
    for (const char* tool : kExtraTools) {
      if (tools.exitCode != 0) break;
      tools = runProgram(tool, "'" + disc.string() + "'");
    }
    if (tools.exitCode != 0) fail(folder, tools.output);
    const std::vector<u8> shake = shakingCameraOffsetArchive();
    put(disc / "media/build/fx" / eGameCamera::kShakeArchive, std::string(shake.begin(), shake.end()));
    const fs::path net = fs::canonical("/proc/self/exe").parent_path() / "generated/shapenet/nn.bin";
    std::error_code ec;
    fs::copy_file(net, disc / "media/misc/nn.bin", ec);
    if (ec) fail(folder, "no shape network at " + net.string() + " (build the shapenet target)");
    put(folder / "route.txt", kRoute);

    host::Settings& s = host::settings();
    s.headless = true;
    s.discDir = disc.string();
    s.nandDir = (folder / "nand").string();
    s.inputScript = (folder / "route.txt").string();
    s.rasterThreads = 1;
    static char program[] = "brisko";
    static std::string levelArg;
    levelArg = word;
    static char* args[] = {program, levelArg.data(), nullptr};
    int argc = 2;
    char** argv = args;
    std::cout.setstate(std::ios::failbit);  // the load's and the first frames' lines
    const auto start = std::chrono::steady_clock::now();
    app = startApplication(argc, argv);
    loop = new eApplicationLoop(app);
    int frames = 0;
    for (; shell()->_loadedLevel == eZub2Gamelet::kNoLevel && frames < 600; ++frames) mainLoopFrame(*loop);
    firstLoadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    runFrames(*loop, std::max(0, 60 - frames));
    std::cout.clear();
    if (!on(word)) fail(folder, std::string("the game did not load \"") + word + "\"");
  }
  ~Level() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  eZub2Gamelet* shell() const { return static_cast<eZub2Gamelet*>(app); }
  bool on(const char* word) const {
    return shell()->_loadedLevel != eZub2Gamelet::kNoLevel && shell()->getLevelName() == eString(word);
  }

  // The shell loads `word` by name unless it is on it, then 60 frames run.
  void enter(const char* word) {
    if (on(word)) return;
    std::cout.setstate(std::ios::failbit);
    shell()->setUserLevelName(eString(word));
    int frames = 0;
    for (; !on(word) && frames < 600; ++frames) mainLoopFrame(*loop);
    runFrames(*loop, 60);
    std::cout.clear();
    if (!on(word)) fail(folder, std::string("the shell did not load \"") + word + "\"");
  }
};

// The game, started on the first level asked for and left running to the
// process's end, as main leaves the console; on `word`.
Level& level(const char* word = "testlevel") {
  static Level l(word);
  l.enter(word);
  return l;
}

// One measure on `word`'s level: step once an iteration, its rate as the
// counter `rate`, and the heaps' peaks. A level left while it runs (a race
// that ends in the map) is an error.
template <class Step>
void measure(benchmark::State& st, const char* word, const char* rate, Step step) {
  Level& l = level(word);
  std::cout.setstate(std::ios::failbit);
  for (auto _ : st) step(l);
  std::cout.clear();
  if (!l.on(word)) st.SkipWithError("the level was left while it ran");
  constexpr double kMB = 1024.0 * 1024.0;
  st.counters[rate] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["mem1_peak_MB"] = double(host::heapPeakBytes(_Mem1Heap)) / kMB;
  st.counters["mem1_console_MB"] = 24;
  st.counters["mem2_peak_MB"] = double(host::heapPeakBytes(_Mem2Heap)) / kMB;
  st.counters["mem2_console_MB"] = 64;
}

// One measured frame, a function of its own so that a profiler can count it
// alone: valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrame*'.
[[gnu::noinline]] void measuredFrame(Level& l) { mainLoopFrame(*l.loop); }

void LevelFrame(benchmark::State& st, const char* word) {
  measure(st, word, "frames_per_s", measuredFrame);
}

void LevelUpdate(benchmark::State& st) {
  measure(st, "testlevel", "updates_per_s", [](Level& l) {
    eInputManager::update();
    l.app->advance(1.0f / 60.0f);
  });
}

void LevelDraw(benchmark::State& st) {
  level();
  host::settings().rasterThreads = st.range(0) ? int(st.range(0)) : int(std::thread::hardware_concurrency());
  measure(st, "testlevel", "draws_per_s", [](Level& l) {
    l.app->draw();
    GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
    GXDrawDone();
  });
  st.counters["threads"] = gxHostRasterTimes().threads;
  host::settings().rasterThreads = 1;
}

void LevelLoad(benchmark::State& st) {
  eZub2Gamelet* shell = level().shell();
  const int loaded = shell->_loadedLevel;
  measure(st, "testlevel", "loads_per_s", [&](Level& l) {
    shell->loadLevel(loaded);
    mainLoopFrame(*l.loop);
  });
  st.counters["first_load_ms"] = level().firstLoadMs;
}

const bool kLevelFrames = [] {
  for (const char* word : kLevels)
    benchmark::RegisterBenchmark((std::string("LevelFrame/") + word).c_str(), LevelFrame, word)
        ->Unit(benchmark::kMillisecond);
  return true;
}();
BENCHMARK(LevelUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
