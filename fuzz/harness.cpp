#include "fuzz/harness.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <fstream>
#include <iterator>

#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/eFSRaw.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "foundation/eLevelStream.h"
#include "foundation/eMiscINI.h"
#include "foundation/errors.h"
#include "game/progress/eLevelList.h"
#include "main/links.h"
#include "script/compiler/Context.h"
#include "script/compiler/Parser.h"
#include "script/compiler/errmgr.h"
#include "script/model/eModelMgr.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/input.h"

namespace fuzz {

namespace {

// ---- What an input leaves behind ----
// Blocks allocated while an input runs are noted in a list and a set, the set
// losing them as they are freed (the hooks cannot allocate, so both live in
// mapped memory, which the leak check does not scan for pointers). After an
// accepted input that left blocks alive, the leak check runs; after a refused
// one, the blocks it left are kept out of the leak check.
constexpr std::size_t kListSize = std::size_t(1) << 20;
constexpr std::size_t kSetSize = std::size_t(1) << 21;  // a power of two, twice the list
const void* const kGone = reinterpret_cast<const void*>(1);

struct Tracker {
  std::size_t* list = nullptr;  // the set's slot of each block allocated during the input
  const void** set = nullptr;   // open addressing; kGone marks a freed block
  std::size_t count = 0;        // entries of the list
  std::size_t live = 0;         // blocks of the set not freed
  bool on = false;
  bool overflow = false;

  static std::size_t slot(const void* p) {
    return std::size_t((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (kSetSize - 1);
  }
  void start() {
    if (!list) {
      list = static_cast<std::size_t*>(map(kListSize * sizeof(std::size_t)));
      set = static_cast<const void**>(map(kSetSize * sizeof(void*)));
    }
    for (std::size_t i = 0; i < count; ++i) set[list[i]] = nullptr;  // only this input's blocks were there
    count = live = 0;
    overflow = false;
    on = true;
  }
  void add(const void* p) {
    if (count == kListSize) {
      overflow = true;
      return;
    }
    std::size_t i = slot(p);
    while (set[i]) i = (i + 1) & (kSetSize - 1);
    set[i] = p;
    list[count++] = i;
    ++live;
  }
  void erase(const void* p) {
    for (std::size_t i = slot(p); set[i]; i = (i + 1) & (kSetSize - 1))
      if (set[i] == p) {
        set[i] = kGone;
        --live;
        return;
      }
  }
  // The blocks of this input not freed yet.
  template <class F>
  void forLive(F f) const {
    for (std::size_t i = 0; i < count; ++i)
      if (set[list[i]] != kGone) f(set[list[i]]);
  }
  static void* map(std::size_t bytes) {
    void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) checkFailed("mmap", __FILE__, __LINE__);
    return m;
  }
};
Tracker tracker;

void onMalloc(const volatile void* p, std::size_t) {
  if (tracker.on) tracker.add(const_cast<const void*>(p));
}
void onFree(const volatile void* p) {
  if (tracker.on) tracker.erase(const_cast<const void*>(p));
}

bool inInput = false;

void refuse(const char*) {
  if (inInput) throw Refusal{};
}

// The host is reset once (a reset rebuilds GX's frame buffers, far too slow
// for every input); before each input the settings, the clock and the media
// path go back to where they started.
void prepare() {
  static const bool once = [] {
    installLinks();
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    setFatalHook(refuse);
    host::reset();
    return true;
  }();
  (void)once;
  // Assigned over the old values, the settings' texts keep their buffers: an
  // input that allocates nothing the engine keeps needs no leak check.
  static const host::Settings fresh = [] {
    host::Settings s;
    s.discDir = disc().discDir().string();
    s.nandDir = disc().nandDir().string();
    return s;
  }();
  host::settings() = fresh;
  host::setNow(0);
}

}  // namespace

std::vector<const Target*>& targets() {
  static std::vector<const Target*> all;
  return all;
}

int registerTarget(const Target* t) {
  targets().push_back(t);
  return int(targets().size());
}

namespace {

// Runs fn with refusals caught; then `after`, still counted with the input.
bool guarded(const std::function<void()>& fn, void (*after)()) {
  tracker.start();
  bool accepted = true;
  inInput = true;
  try {
    fn();
  } catch (const Refusal&) {
    accepted = false;
  }
  inInput = false;
  if (after) after();
  tracker.on = false;
  if (!accepted) {
    tracker.forLive([](const void* p) { __lsan_ignore_object(p); });
  } else if (tracker.live || tracker.overflow) {
    // Blocks the engine still holds are reachable; anything else is a leak.
    // Each check scans the whole heap: BRISKO_FUZZ_SHOW_LIVE=1 shows where
    // the blocks that cause it come from, so the target can drop them.
    static const bool show = std::getenv("BRISKO_FUZZ_SHOW_LIVE") != nullptr;
    if (show) tracker.forLive([](const void* p) { __asan_describe_address(const_cast<void*>(p)); });
    if (__lsan_do_recoverable_leak_check()) checkFailed("no leak after an accepted input", __FILE__, __LINE__);
  }
  return accepted;
}

}  // namespace

bool runOne(const Target& t, Input in) {
  prepare();
  return guarded([&] { t.one(in); }, resetEngine);
}

bool attempt(const std::function<void()>& fn) {
  prepare();
  return guarded(fn, nullptr);
}

void resetEngine() {
  static const eString media("media/");  // shared, not copied: the path keeps this buffer
  eFS::setLocalCommonPath(media);
  eFS::setRemoteCommonPath(media);
  if (eLevelStream::isOpen()) eLevelStream::end();
  eFSRaw::closeFile(0);  // the one disc file a refused reader left open
  theFactory.purge();
  theModelMgr.purge();
  eProxy::freeDegradationDb();
  theAnimBillboardMgr.purge();
  Context::freeStaticData();
  delete _Root;  // a parse refused halfway
  _Root = nullptr;
  errorManager().numErrors = 0;  // errors of a phase another fatal error cut short
  errorManager().message = "";
  theMiscINI.free();
  theGame.freeLevels();
  theLang.free();
  delete new eScene;  // leaves no scene current
  host::input::reset();
}

// ---- Scratch folders ----

Scratch& Scratch::get() {
  static Scratch s;
  return s;
}

Scratch::Scratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brisko-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) checkFailed("mkdtemp", __FILE__, __LINE__);
  root_ = pattern;
  std::filesystem::create_directories(discDir() / "media");
  std::filesystem::create_directories(nandDir());
}

Scratch::~Scratch() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void Scratch::write(const std::string& mediaName, Input data) const {
  const std::filesystem::path rel = std::filesystem::path("disc") / "media" / mediaName;
  const bool known = std::filesystem::exists(root_ / rel);
  writeRaw(rel, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!known) host::dvd::refresh();  // the drive indexes names once
}

void Scratch::writeRaw(const std::filesystem::path& rel, std::string_view data) const {
  const std::filesystem::path file = root_ / rel;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(data.data(), std::streamsize(data.size()));
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void checkFailed(const char* what, const char* file, int line) {
  // The report stream: standard error may be closed (-close_fd_mask).
  char text[512];
  std::snprintf(text, sizeof text, "FUZZ_CHECK failed: %s (%s:%d)", what, file, line);
  __sanitizer_report_error_summary(text);
  std::abort();
}

}  // namespace fuzz
