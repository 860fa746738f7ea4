// The fuzz harness: one libFuzzer target per reader of outside data, and the
// seeds each target starts from, made by the engine's own writers.
//
// A target is one file in fuzz/targets/, holding one fuzz::Target and its
// registration. The build makes two programs of it: fuzz_<name> (the target
// alone, with libFuzzer's main) and fuzz_seeds (every target's seed writer),
// so a target's seeds and its reader stay side by side:
//
//   namespace {
//   void seeds(fuzz::Seeds& out) {
//     out.seed("one-entry", ePakWriter("fuzz").build());     // a valid input
//     out.regression("huge-entry", brokenPak());             // a fixed finding
//   }
//   void one(fuzz::Input in) {
//     fuzz::disc().write("fuzz.PAK", in);
//     eFS::beginGroup("fuzz", "en");
//     ...
//   }
//   }  // namespace
//   FUZZ_TARGET("level_stream", seeds, one)
//
// What the harness does around each input (fuzz::runOne):
//  - A fatal error (errorf) is a clean refusal, as it is in the game: the
//    fatal hook throws fuzz::Refusal back here, unwinding the reader. Whatever
//    the refused reader still held is left alone and kept out of the leak
//    check (in the game the process ends there). Anything else that stops the
//    input is a finding: a crash, an abort (host::misuse included), a
//    sanitizer report, a leak after an accepted input, a hang over 10 s or an
//    allocation over 2 GB (libFuzzer's -timeout and -malloc_limit_mb).
//  - Before every input the host settings and the clock start afresh, with
//    the scratch disc and NAND folders (the whole host is reset once: its
//    reset rebuilds GX's frame buffers); after it the engine's global state
//    that a refused reader can leave behind is dropped (fuzz::resetEngine),
//    so no input depends on the ones before it.
//  - Leaks: after an accepted input that left blocks alive, LeakSanitizer
//    looks for any that nothing reaches (libFuzzer's own check is off: it
//    would run after every refusal).
// A target checks what it must hold (a path that stays on the disc) with
// FUZZ_CHECK, which aborts: a finding.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/types.h"

namespace fuzz {

using Input = std::span<const u8>;
using Bytes = std::vector<u8>;

inline std::string_view text(Input in) { return {reinterpret_cast<const char*>(in.data()), in.size()}; }
inline Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Thrown by the fatal hook while an input runs.
struct Refusal {};

// What a seed writer hands out: the inputs a target starts from, and the
// regression inputs of fixed findings (run by CI on every change).
class Seeds {
 public:
  void seed(const std::string& name, const Bytes& data) { add(seeds_, name, data); }
  void seed(const std::string& name, std::string_view data) { seed(name, bytes(data)); }
  void regression(const std::string& name, const Bytes& data) { add(regressions_, name, data); }
  void regression(const std::string& name, std::string_view data) { regression(name, bytes(data)); }

  struct File {
    std::string name;
    Bytes data;
  };
  const std::vector<File>& seeds() const { return seeds_; }
  const std::vector<File>& regressions() const { return regressions_; }

 private:
  static void add(std::vector<File>& to, const std::string& name, const Bytes& data) { to.push_back({name, data}); }
  std::vector<File> seeds_, regressions_;
};

// A host file's bytes (seed writers: the project's own disc sources).
Bytes readFile(const std::filesystem::path& path);

struct Target {
  const char* name;
  void (*seeds)(Seeds& out);
  void (*one)(Input in);
};

// The registered targets (one in a fuzz_<name> program, all in fuzz_seeds).
std::vector<const Target*>& targets();
int registerTarget(const Target* t);
#define FUZZ_TARGET(name, seeds, one)                          \
  namespace {                                                  \
  const fuzz::Target fuzzTarget{name, seeds, one};             \
  [[maybe_unused]] const int fuzzTargetRegistered = fuzz::registerTarget(&fuzzTarget); \
  }

// Runs one input through a target as described above; true when the reader
// accepted it.
bool runOne(const Target& t, Input in);
// Runs fn with fatal errors caught as refusals (seed writers: a class whose
// default object cannot be written is skipped). False when refused.
bool attempt(const std::function<void()>& fn);

// Scratch folders, made once per process and removed at its end: the disc
// (host settings discDir, its media path "media/") and the NAND (nandDir).
class Scratch {
 public:
  static Scratch& get();
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path discDir() const { return root_ / "disc"; }
  std::filesystem::path nandDir() const { return root_ / "nand"; }
  // Writes a file under the disc's media path ("levels/x/misc.ini") and lets
  // the drive see it.
  void write(const std::string& mediaName, Input data) const;
  void write(const std::string& mediaName, std::string_view data) const {
    write(mediaName, Input(reinterpret_cast<const u8*>(data.data()), data.size()));
  }
  // Writes any file below the scratch root.
  void writeRaw(const std::filesystem::path& rel, std::string_view data) const;

 private:
  Scratch();
  ~Scratch();
  std::filesystem::path root_;
};
inline Scratch& disc() { return Scratch::get(); }

// Drops what a refused reader can leave in the engine: the media path, the
// current scene, the resource cache, the script compiler's types, tree and
// pending errors, an open level stream and disc file, the misc.ini and
// language tables, the level lists, the scripted input. Run after every
// input, still within it: what a global holds afterwards should be what it
// held before, buffers included, or the leak check runs after every input
// (BRISKO_FUZZ_SHOW_LIVE=1 shows such blocks).
void resetEngine();

[[noreturn]] void checkFailed(const char* what, const char* file, int line);
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzz::checkFailed(#cond, __FILE__, __LINE__))

}  // namespace fuzz
