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

// BRISKO_RASTER_THREADS when set, else one thread per core up to eight.
int defaultRasterThreads();

struct Settings {
  std::string discDir = "disc";      // host folder that is the disc
  std::string nandDir = "nand";      // host folder that holds the NAND titles
  std::string inputScript;           // scripted remote input; empty: none (or the window)
  std::string captureDir;            // headless frame capture folder; empty: none
  int captureEvery = 0;              // capture every N presented frames (0: on request only)
  std::string wavPath;               // the audio output also goes to this WAV file; empty: none
  int language = 1;                  // console language setting (SC numbering, 1 = English)
  int soundMode = 1;                 // console sound mode (SC numbering, 1 = stereo)
  int tvFormat = 0;                  // VI numbering, 0 = NTSC; any value is accepted (to reach panics)
  bool headless = true;              // no window, no SDL video or audio
  bool realTime = false;             // real clock instead of the virtual one
  int frames = 0;                    // the game ends after this many frames; 0: no limit
  std::size_t mem1Size = 0x1800000;  // 24 MB
  std::size_t mem2Size = 0x4000000;  // 64 MB
  // NAND: the running title (its home is /title/00010000/<id>/data) and the
  // console's quotas, in 16 KB blocks and in files (inodes).
  std::uint32_t titleId = 0x4252534B;    // "BRSK"
  std::uint32_t nandHomeBlocks = 1024;   // the title's home directory
  std::uint32_t nandHomeInodes = 64;
  std::uint32_t nandSystemBlocks = 16384;  // the whole user area, all titles
  std::uint32_t nandSystemInodes = 4096;
  std::size_t programSize = 0x400000;  // the program image at the low end of MEM1
  // Threads that draw GX's pixels; 1 draws each primitive as it arrives.
  int rasterThreads = defaultRasterThreads();
  // Headless: GX draws only the frames the capture writes (those of
  // captureEvery and the requested ones), for long scripted runs whose other
  // frames nobody sees; the game runs the same, the frames between are not
  // drawn. A frame shown on several retraces is drawn only if the first of
  // them is captured.
  bool drawCapturedOnly = false;
  // Where the processor has AVX2, GX shades eight pixels at a time; false keeps
  // the four-lane SSE2 routines (the pictures are the same).
  bool rasterAvx2 = true;
  // The network transport's port; 0: the game's own.
  int netPort = 0;
  // A line the game's network chat types once its session is in step (a
  // test's keyboard); empty: none.
  std::string chatLine;
};

Settings& settings();

// Host options: "--disc=DIR", "--nand=DIR", "--input=FILE", "--capture=DIR",
// "--capture-every=N", "--wav=FILE", "--language=N", "--sound=N", "--tv=N", "--window",
// "--headless", "--realtime", "--frames=N", "--raster-threads=N", "--draw-captured-only",
// "--net-loopback", "--net-port=N", "--chat=TEXT". Returns false for an argument that is not one.
bool parseArg(std::string_view arg);
// Reads BRISKO_HEADLESS, BRISKO_DISC, BRISKO_NAND from the environment.
void loadEnv();

// Keeps the C library's errno across a stand-in call: the console's SDK never
// touches it, and a stale host error would show up in the engine's error reports.
class KeepErrno {
 public:
  KeepErrno();
  ~KeepErrno();
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

// ---- Clock -------------------------------------------------------------
// The OS time base runs at 60,750,000 ticks a second. The virtual clock moves
// only when advanced; the real clock follows the host's monotonic clock.
constexpr std::uint64_t kTicksPerSecond = 60'750'000;

std::uint64_t now();
void advance(std::uint64_t ticks);  // virtual clock only; a no-op in real time
void setNow(std::uint64_t ticks);   // virtual clock only; for tests
std::uint64_t ticksPerField();      // 1/60 s, or 1/50 s for PAL

// Real time: sleeps until the clock reads at least `ticks`. Virtual: nothing.
void sleepUntil(std::uint64_t ticks);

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

// ---- Buttons -----------------------------------------------------------
// The console's reset and power buttons. A press only sets a flag (it is safe
// in a signal handler); the installed callback runs at the next pump that may
// deliver. A press with no callback installed is dropped.
void pressReset();
void pressPower();
using ButtonCallback = void (*)();
ButtonCallback setResetCallback(ButtonCallback callback);  // returns the old one
ButtonCallback setPowerCallback(ButtonCallback callback);
// SIGINT and SIGTERM press the power button from then on; a second one before
// the first was delivered ends the process (reset() restores the defaults).
void pressPowerOnSignals();

// ---- Ending the program -------------------------------------------------
// OSRestart, OSReturnToMenu and OSShutdownSystem end here. By default the
// process exits with the code; a test may install a handler that throws
// (or longjmps) instead. A handler that returns is followed by the exit.
enum class ProgramEnd { Restart, ReturnToMenu, Shutdown };
using EndHandler = std::function<void(ProgramEnd, int code)>;
void setEndHandler(EndHandler handler);
[[noreturn]] void endProgram(ProgramEnd how, int code);

// ---- Data cache ---------------------------------------------------------
// DCFlushRange and DCStoreRange tell these hooks the range written back, so
// that caches of decoded memory (GX textures) can drop what overlaps it. The
// range may be a console address: hooks compare it, never read it.
using DCFlushHook = std::function<void(const void* addr, std::size_t n)>;
int addDCFlushHook(DCFlushHook hook);  // returns an id for removeDCFlushHook
void removeDCFlushHook(int id);
void dcFlushed(const void* addr, std::size_t n);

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

// ---- Memory ------------------------------------------------------------
// The bytes the host's own allocator (new, malloc) holds for the program now:
// the general allocations, which the console serves from its MEM2 heap.
std::size_t generalAllocatedBytes();

// Resets settings, clock, hooks and buttons to their start state (tests), then
// runs the reset hooks, through which the SDK libraries drop their own state.
// Reset hooks stay registered; register them from static initialisers.
void reset();
int addResetHook(std::function<void()> hook);

}  // namespace host
