// The host side of the SDK stand-in: settings, the clock and the pump.
//
// The console delivers disc, reset/power and audio-frame callbacks at interrupt
// time. Here they are delivered from pump(), on the main thread, never from
// inside the call that started the work. The SDK libraries register pump hooks;
// VIWaitForRetrace, DVDGetDriveStatus and OSSleepTicks pump, and tests pump by hand.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host {

struct Settings {
  std::string discDir = "disc";      // host folder that is the disc
  std::string nandDir = "nand";      // host folder that holds the NAND titles
  std::string inputScript;           // scripted remote input; empty: none (or the window)
  std::string captureDir;            // headless frame capture folder; empty: none
  int captureEvery = 0;              // capture every N presented frames (0: on request only)
  int language = 1;                  // console language setting (SC numbering, 1 = English)
  int soundMode = 1;                 // console sound mode (SC numbering, 1 = stereo)
  int tvFormat = 0;                  // VI numbering, 0 = NTSC; any value is accepted (to reach panics)
  bool headless = true;              // no window, no SDL video or audio
  bool realTime = false;             // real clock instead of the virtual one
  std::size_t mem1Size = 0x1800000;  // 24 MB
  std::size_t mem2Size = 0x4000000;  // 64 MB
  // NAND: the running title (its home is /title/00010000/<id>/data) and the
  // console's quotas, in 16 KB blocks and in files (inodes).
  std::uint32_t titleId = 0x4252534B;    // "BRSK"
  std::uint32_t nandHomeBlocks = 1024;   // the title's home directory
  std::uint32_t nandHomeInodes = 64;
  std::uint32_t nandSystemBlocks = 16384;  // the whole user area, all titles
  std::uint32_t nandSystemInodes = 4096;
};

Settings& settings();

// Host options: "--disc=DIR", "--nand=DIR", "--input=FILE", "--capture=DIR",
// "--capture-every=N", "--language=N", "--sound=N", "--tv=N", "--window",
// "--headless", "--realtime". Returns false for an argument that is not one.
bool parseArg(std::string_view arg);
// Reads BRISKO_HEADLESS, BRISKO_DISC, BRISKO_NAND from the environment.
void loadEnv();

// ---- Clock -------------------------------------------------------------
// The OS time base runs at 60,750,000 ticks a second. The virtual clock moves
// only when advanced; the real clock follows the host's monotonic clock.
constexpr std::uint64_t kTicksPerSecond = 60'750'000;

std::uint64_t now();
void advance(std::uint64_t ticks);  // virtual clock only; a no-op in real time
void setNow(std::uint64_t ticks);   // virtual clock only; for tests
std::uint64_t ticksPerField();      // 1/60 s, or 1/50 s for PAL

// ---- Pump --------------------------------------------------------------
using PumpHook = std::function<void()>;
int addPumpHook(PumpHook hook);  // returns an id for removePumpHook
void removePumpHook(int id);
// Runs every hook once, unless interrupts are disabled: then the delivery is
// kept pending until restoreInterrupts re-enables them.
void pump();

bool disableInterrupts();            // returns the previous enabled state
void restoreInterrupts(bool enabled);
bool interruptsEnabled();

// ---- Presentation ------------------------------------------------------
// VI presents at each retrace: the frame source (set by GX) turns the shown
// external frame buffer into an RGB image; every sink (window, PNG capture)
// receives it. While the output is black the sinks get a frame with rgb null.
struct Frame {
  int width = 0;
  int height = 0;
  const std::uint8_t* rgb = nullptr;  // width * height * 3 bytes, rows top-down
};
using FrameSource = std::function<Frame(const void* xfb)>;
using FrameSink = std::function<void(const Frame&)>;
void setFrameSource(FrameSource source);
int addFrameSink(FrameSink sink);  // returns an id for removeFrameSink
void removeFrameSink(int id);
void present(const void* xfb, bool black);

// A call used in a way the console stops on (a broken precondition): prints
// the message and aborts.
[[noreturn]] void misuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Resets settings, clock and hooks to their start state (tests).
void reset();
// Runs at the end of every reset(); reset hooks themselves are kept, so an SDK
// library registers once and drops its own state (queues, open files, faults).
void addResetHook(std::function<void()> hook);

}  // namespace host
