#include "sdk/host/host.h"
#include "sdk/host/udpNet.h"
#include "sdk/host/options.h"

#if defined(BRISKO_ASAN)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace host {
namespace {

struct State {
  Settings settings;
  std::uint64_t virtualTicks = 0;
  std::map<int, PumpHook> hooks;
  int nextHookId = 1;
  bool interrupts = true;
  bool pending = false;
  bool pumping = false;
  FrameSource frameSource;
  std::map<int, FrameSink> sinks;
  int nextSinkId = 1;
  ButtonCallback resetCallback = nullptr;
  ButtonCallback powerCallback = nullptr;
  EndHandler endHandler;
  std::map<int, DCFlushHook> dcHooks;
  int nextDCHookId = 1;
  std::vector<std::function<void()>> resetHooks;  // kept by reset()
  bool signalsCaught = false;
};

// Button presses may come from a signal handler: plain flags outside State.
volatile std::sig_atomic_t gResetPressed = 0;
volatile std::sig_atomic_t gPowerPressed = 0;

// A second signal while the first press still waits for a pump ends the
// process the default way, so that a program that no longer pumps can be stopped.
extern "C" void onPowerSignal(int sig) {
  if (gPowerPressed) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  gPowerPressed = 1;
}

// Runs the callback of a pressed button, or drops the press without one.
void deliver(volatile std::sig_atomic_t& pressed, ButtonCallback callback) {
  if (!pressed) return;
  pressed = 0;
  if (callback) callback();
}

State& state() {
  static State s;
  return s;
}

bool takeValue(std::string_view arg, std::string_view key, std::string_view& value) {
  if (arg.substr(0, key.size()) != key) return false;
  value = arg.substr(key.size());
  return true;
}

int toInt(std::string_view v) { return std::atoi(std::string(v).c_str()); }

}  // namespace

KeepErrno::KeepErrno() : saved_(errno) {}
KeepErrno::~KeepErrno() { errno = saved_; }

Settings& settings() { return state().settings; }

int defaultRasterThreads() {
  if (const char* v = std::getenv("BRISKO_RASTER_THREADS"); v && std::atoi(v) > 0) return std::atoi(v);
  return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

namespace {
constexpr Option kHostOptions[] = {
    {"--disc=", true, "the disc folder (default: disc)"},
    {"--nand=", true, "the NAND folder (default: nand)"},
    {"--input=", true, "play the controllers from an input script"},
    {"--capture=", true, "write the frames as pictures into this folder"},
    {"--capture-every=", true, "capture every n-th frame"},
    {"--wav=", true, "write the sound output to a WAV file"},
    {"--language=", true, "the console's language number"},
    {"--sound=", true, "the console's sound mode number"},
    {"--tv=", true, "the console's TV format number"},
    {"--frames=", true, "end after this many frames"},
    {"--raster-threads=", true, "threads that draw the pixels"},
    {"--draw-captured-only", false, "headless: draw only the frames that are captured"},
    {"--window", false, "play in a window"},
    {"--headless", false, "run without a window"},
    {"--realtime", false, "run on the real clock"},
    {"--net-loopback", false, "network only on this machine"},
    {"--net-port=", true, "the network's port"},
    {"--chat=", true, "type this line in the network chat once in step"},
    {"--help", false, "print the options and end"},
};
constexpr OptionTable kHostTable{"host", kHostOptions};
}  // namespace

const OptionTable& hostOptions() { return kHostTable; }

void printOptionTable(std::ostream& out, const OptionTable& table) {
  out << table.owner << ":\n";
  for (const Option& o : table) {
    std::string name = o.name;
    if (o.prefix && !name.ends_with('=')) name += "...";
    out << "  " << name;
    for (std::size_t n = name.size(); n < 24; ++n) out << ' ';
    out << ' ' << o.help << '\n';
  }
}

bool parseArg(std::string_view arg) {
  // "--help" is the entry point's, which prints this table and the game's.
  if (!kHostTable.find(arg) || arg == "--help") return false;
  Settings& s = settings();
  std::string_view v;
  if (takeValue(arg, "--disc=", v)) s.discDir = v;
  else if (takeValue(arg, "--nand=", v)) s.nandDir = v;
  else if (takeValue(arg, "--input=", v)) s.inputScript = v;
  else if (takeValue(arg, "--capture=", v)) s.captureDir = v;
  else if (takeValue(arg, "--capture-every=", v)) s.captureEvery = toInt(v);
  else if (takeValue(arg, "--wav=", v)) s.wavPath = v;
  else if (takeValue(arg, "--language=", v)) s.language = toInt(v);
  else if (takeValue(arg, "--sound=", v)) s.soundMode = toInt(v);
  else if (takeValue(arg, "--tv=", v)) s.tvFormat = toInt(v);
  else if (takeValue(arg, "--frames=", v)) s.frames = toInt(v);
  else if (takeValue(arg, "--raster-threads=", v)) s.rasterThreads = std::max(1, toInt(v));
  else if (arg == "--window") s.headless = false;
  else if (arg == "--headless") s.headless = true;
  else if (arg == "--realtime") s.realTime = true;
  else if (arg == "--draw-captured-only") s.drawCapturedOnly = true;
  else if (arg == "--net-loopback") UdpNet::loopbackOnly() = true;
  else if (takeValue(arg, "--net-port=", v)) s.netPort = toInt(v);
  else if (takeValue(arg, "--chat=", v)) s.chatLine = v;
  else return false;
  return true;
}

void loadEnv() {
  Settings& s = settings();
  if (const char* v = std::getenv("BRISKO_HEADLESS")) s.headless = *v && *v != '0';
  if (const char* v = std::getenv("BRISKO_DISC")) s.discDir = v;
  if (const char* v = std::getenv("BRISKO_NAND")) s.nandDir = v;
}

std::uint64_t now() {
  if (!settings().realTime) return state().virtualTicks;
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  auto ns = duration_cast<nanoseconds>(steady_clock::now() - start).count();
  return static_cast<std::uint64_t>(ns) * kTicksPerSecond / 1'000'000'000ull;
}

void advance(std::uint64_t ticks) {
  if (!settings().realTime) state().virtualTicks += ticks;
}

void setNow(std::uint64_t ticks) { state().virtualTicks = ticks; }

void sleepUntil(std::uint64_t ticks) {
  if (!settings().realTime) return;
  std::uint64_t t = now();
  if (ticks > t)
    std::this_thread::sleep_for(std::chrono::nanoseconds((ticks - t) * 1'000'000'000ull / kTicksPerSecond));
}

std::uint64_t ticksPerField() {
  constexpr int kPal = 1;
  return kTicksPerSecond / (settings().tvFormat == kPal ? 50 : 60);
}

int addPumpHook(PumpHook hook) {
  State& s = state();
  s.hooks.emplace(s.nextHookId, std::move(hook));
  return s.nextHookId++;
}

void removePumpHook(int id) { state().hooks.erase(id); }

void pump() {
  KeepErrno keep;
  State& s = state();
  if (!s.interrupts || s.pumping) {
    s.pending = true;
    return;
  }
  s.pumping = true;
  s.pending = false;
  deliver(gResetPressed, s.resetCallback);
  deliver(gPowerPressed, s.powerCallback);
  // Hooks may add or remove hooks: walk a snapshot of the ids.
  std::vector<int> ids;
  ids.reserve(s.hooks.size());
  for (auto& [id, hook] : s.hooks) ids.push_back(id);
  for (int id : ids) {
    auto it = s.hooks.find(id);
    if (it != s.hooks.end()) it->second();
  }
  s.pumping = false;
}

bool disableInterrupts() {
  bool was = state().interrupts;
  state().interrupts = false;
  return was;
}

void restoreInterrupts(bool enabled) {
  State& s = state();
  s.interrupts = enabled;
  if (enabled && s.pending && !s.pumping) pump();
}

bool interruptsEnabled() { return state().interrupts; }

void pressReset() { gResetPressed = 1; }
void pressPower() { gPowerPressed = 1; }

ButtonCallback setResetCallback(ButtonCallback callback) {
  return std::exchange(state().resetCallback, callback);
}

ButtonCallback setPowerCallback(ButtonCallback callback) {
  return std::exchange(state().powerCallback, callback);
}

void pressPowerOnSignals() {
  std::signal(SIGINT, onPowerSignal);
  std::signal(SIGTERM, onPowerSignal);
  state().signalsCaught = true;
}

void setEndHandler(EndHandler handler) { state().endHandler = std::move(handler); }

void endProgram(ProgramEnd how, int code) {
  std::fflush(stdout);
  if (EndHandler handler = state().endHandler) handler(how, code);
  std::exit(code);
}

int addDCFlushHook(DCFlushHook hook) {
  State& s = state();
  s.dcHooks.emplace(s.nextDCHookId, std::move(hook));
  return s.nextDCHookId++;
}

void removeDCFlushHook(int id) { state().dcHooks.erase(id); }

void dcFlushed(const void* addr, std::size_t n) {
  for (auto& [id, hook] : state().dcHooks) hook(addr, n);
}

void setFrameSource(FrameSource source) { state().frameSource = std::move(source); }

int addFrameSink(FrameSink sink) {
  State& s = state();
  s.sinks.emplace(s.nextSinkId, std::move(sink));
  return s.nextSinkId++;
}

void removeFrameSink(int id) { state().sinks.erase(id); }

void present(const void* xfb, bool black) {
  State& s = state();
  Frame frame;
  if (!black && xfb && s.frameSource) frame = s.frameSource(xfb);
  if (black) frame.rgb = nullptr;
  for (auto& [id, sink] : s.sinks) sink(frame);
}

void reset() {
  State& s = state();
  s.settings = Settings{};
  s.virtualTicks = 0;
  s.hooks.clear();
  s.interrupts = true;
  s.pending = false;
  s.pumping = false;
  s.frameSource = nullptr;
  s.sinks.clear();
  s.resetCallback = nullptr;
  s.powerCallback = nullptr;
  s.endHandler = nullptr;
  s.dcHooks.clear();
  if (std::exchange(s.signalsCaught, false)) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
  gResetPressed = 0;
  gPowerPressed = 0;
  for (auto& hook : s.resetHooks) hook();
}

int addResetHook(std::function<void()> hook) {
  State& s = state();
  s.resetHooks.push_back(std::move(hook));
  return static_cast<int>(s.resetHooks.size());
}

void misuse(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

std::size_t generalAllocatedBytes() {
#if defined(BRISKO_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

}  // namespace host
