#include "sdk/dvd/dvd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sdk/host/faults.h"
#include "sdk/host/host.h"

namespace fs = std::filesystem;

namespace {

constexpr s32 kPending = INT_MIN;

// Disc names, lower case and '/'-separated, mapped to host files. Built once;
// a name that is missed rescans only the deepest folder it could live in.
// Host folders whose names differ only in letter case are one disc folder:
// the files of all of them are found (where two files clash, the first in
// host name order wins).
struct Index {
  std::string discDir;      // the setting the index was built from
  fs::path root;            // its canonical form
  std::unordered_map<std::string, fs::path> files;
  std::unordered_map<std::string, std::vector<fs::path>> dirs;
  bool built = false;
};

struct Request {
  DVDFileInfo* fi;
  u8* addr;
  s32 length;
  s32 offset;
  s32 prio;
  DVDCallback callback;
  s32* syncResult;  // DVDReadPrio waits on it instead of a callback
  std::optional<host::faults::Fault> fault;
};

struct Cancel {
  DVDCommandBlock* block;
  DVDCBCallback callback;
};

struct Drive {
  Index index;
  std::unordered_map<const DVDFileInfo*, int> open;  // file info -> host descriptor
  std::vector<Request> queue;                          // by priority, then issue order
  std::vector<Cancel> cancels;
  std::deque<host::dvd::Hold> holds;
  std::uint64_t steps = 0;
  int hookId = 0;
};

void resetDrive();

Drive& drive() {
  static Drive d;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    host::addResetHook(resetDrive);
  }
  return d;
}

void closeAll(Drive& d) {
  for (auto& [fi, fd] : d.open) ::close(fd);
  d.open.clear();
}

void resetDrive() {
  Drive& d = drive();
  closeAll(d);
  d = Drive{};  // host::reset() has already dropped the pump hook
}

// ---- Names ----------------------------------------------------------------

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The index key of a disc name; none for a name that climbs ("..") or is empty.
std::optional<std::string> discKey(std::string_view name) {
  std::string key;
  while (!name.empty()) {
    std::size_t cut = name.find_first_of("/\\");
    std::string_view part = name.substr(0, cut);
    name = cut == std::string_view::npos ? std::string_view{} : name.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    if (!key.empty()) key += '/';
    for (char c : part) key += lower(c);
  }
  if (key.empty()) return std::nullopt;
  return key;
}

std::string childKey(const std::string& parent, const fs::path& name) {
  std::string key = parent.empty() ? std::string() : parent + '/';
  for (char c : name.filename().string()) key += lower(c);
  return key;
}

bool inside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

// Adds the files below `dir` (key `key`). Symbolic links count only when they
// lead to a file inside the disc; linked folders are not followed.
void scan(Index& index, const fs::path& dir, const std::string& key) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e);
  std::sort(entries.begin(), entries.end());  // a stable winner when names differ only in case
  for (const auto& e : entries) {
    std::string k = childKey(key, e.path());
    fs::file_status st = e.symlink_status(ec);
    if (fs::is_directory(st)) {
      index.dirs[k].push_back(e.path());
      scan(index, e.path(), k);
    } else if (fs::is_regular_file(st)) {
      index.files.try_emplace(k, e.path());
    } else if (fs::is_symlink(st)) {
      fs::path target = fs::canonical(e.path(), ec);
      if (!ec && inside(target, index.root) && fs::is_regular_file(target, ec))
        index.files.try_emplace(k, target);
    }
  }
}

Index& index() {
  Index& index = drive().index;
  const std::string& dir = host::settings().discDir;
  if (!index.built || index.discDir != dir) {
    std::error_code ec;
    index = Index{dir, fs::weakly_canonical(dir, ec), {}, {}, true};
    scan(index, index.root, "");
  }
  return index;
}

// Rescans the deepest indexed folder on the way to `key`.
void rescanFor(Index& index, const std::string& key) {
  std::string dir = key;
  for (;;) {
    std::size_t cut = dir.rfind('/');
    dir = cut == std::string::npos ? std::string() : dir.substr(0, cut);
    if (dir.empty() || index.dirs.count(dir)) break;
  }
  const std::vector<fs::path> hosts = dir.empty() ? std::vector<fs::path>{index.root} : index.dirs[dir];
  std::string prefix = dir.empty() ? std::string() : dir + '/';
  auto under = [&](const auto& entry) { return entry.first.starts_with(prefix); };
  std::erase_if(index.files, under);
  std::erase_if(index.dirs, under);
  for (const fs::path& host : hosts) scan(index, host, dir);
}

const fs::path* lookup(const char* name) {
  std::optional<std::string> key = discKey(name ? name : "");
  if (!key) return nullptr;
  Index& idx = index();
  auto it = idx.files.find(*key);
  if (it == idx.files.end()) {
    rescanFor(idx, *key);
    it = idx.files.find(*key);
  }
  return it == idx.files.end() ? nullptr : &it->second;
}

// ---- The drive ------------------------------------------------------------

int descriptor(const DVDFileInfo* fi) {
  auto it = drive().open.find(fi);
  return it == drive().open.end() ? -1 : it->second;
}

s32 transfer(const Request& r) {
  s32 want = r.length;
  if (r.fault) {
    if (!r.fault->isShort()) return r.fault->result;
    want = std::min(want, r.fault->shortCount);
  }
  ssize_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(descriptor(r.fi), r.addr + got, std::size_t(want - got), off_t(r.offset) + got);
    if (n < 0) return DVD_RESULT_FATAL_ERROR;
    if (n == 0) break;  // end of file: the rest of the 32-byte unit reads as zero
    got += n;
  }
  std::memset(r.addr + got, 0, std::size_t(want - got));
  return want;
}

void deliver(const Request& r, s32 result) {
  r.fi->cb.state = DVD_STATE_END;
  if (r.syncResult) *r.syncResult = result;
  else if (r.callback) r.callback(result, r.fi);
}

// One step of the drive, run from the pump.
void step() {
  Drive& d = drive();
  ++d.steps;
  for (const Cancel& c : std::exchange(d.cancels, {}))
    if (c.callback) c.callback(DVD_RESULT_GOOD, c.block);
  if (!d.holds.empty()) {  // reads wait, or fail when the drive is dead
    if (d.holds.front().state == DVD_STATE_FATAL_ERROR)
      for (const Request& r : std::exchange(d.queue, {})) deliver(r, DVD_RESULT_FATAL_ERROR);
    return;
  }
  if (d.queue.empty()) return;
  Request r = d.queue.front();
  d.queue.erase(d.queue.begin());
  deliver(r, transfer(r));
}

void ensureHook() {
  Drive& d = drive();
  if (!d.hookId) d.hookId = host::addPumpHook(step);
}

void dropRequests(const DVDCommandBlock* block) {
  std::erase_if(drive().queue, [block](const Request& r) { return &r.fi->cb == block; });
}

void closeFile(DVDFileInfo* fi) {
  Drive& d = drive();
  auto it = d.open.find(fi);
  if (it == d.open.end()) return;
  dropRequests(&fi->cb);
  ::close(it->second);
  d.open.erase(it);
  fi->cb.state = DVD_STATE_END;
}

void issue(const char* call, DVDFileInfo* fi, void* addr, s32 length, s32 offset, s32 prio,
           DVDCallback callback, s32* syncResult) {
  int fd = descriptor(fi);
  if (fd < 0) host::misuse("%s(): the file is not open", call);
  if (!addr || reinterpret_cast<std::uintptr_t>(addr) % 32)
    host::misuse("%s(): address must be aligned to 32 bytes", call);
  if (length < 0 || length % 32) host::misuse("%s(): length must be a multiple of 32", call);
  if (prio < 0 || prio > 3) host::misuse("%s(): priority %d is not 0 to 3", call, prio);
  std::uint64_t end = (std::uint64_t(fi->length) + 31) & ~std::uint64_t(31);
  if (offset < 0 || u32(offset) > fi->length || std::uint64_t(offset) + u32(length) > end)
    host::misuse("%s(): %d bytes at %d are out of the file (%u bytes)", call, length, offset, fi->length);
  if (fi->cb.state == DVD_STATE_BUSY) host::misuse("%s(): the file already has a read in flight", call);
  ensureHook();
  Drive& d = drive();
  Request r{fi, static_cast<u8*>(addr), length, offset, prio, callback, syncResult, host::faults::check(call)};
  auto at = std::upper_bound(d.queue.begin(), d.queue.end(), prio,
                             [](s32 p, const Request& q) { return p < q.prio; });
  d.queue.insert(at, r);
  fi->cb.state = DVD_STATE_BUSY;
  fi->callback = callback;
}

s32 status() {
  const Drive& d = drive();
  if (!d.holds.empty()) return d.holds.front().state;
  return d.queue.empty() ? DVD_STATE_END : DVD_STATE_BUSY;
}

}  // namespace

void DVDInit() {
  host::KeepErrno keep;
  ensureHook();
  host::dvd::refresh();
}

void DVDSetAutoFatalMessaging(BOOL) {}

BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo) {
  host::KeepErrno keep;
  if (auto fault = host::faults::check("DVDOpen"); fault && !fault->isShort()) return FALSE;
  const fs::path* path = lookup(fileName);
  if (!path) return FALSE;
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    return FALSE;
  }
  closeFile(fileInfo);  // an open file info is reused for the new file
  drive().open[fileInfo] = fd;
  fileInfo->cb.state = DVD_STATE_END;
  fileInfo->length = u32(std::min<off_t>(st.st_size, UINT32_MAX));
  fileInfo->callback = nullptr;
  return TRUE;
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
  host::KeepErrno keep;
  if (descriptor(fileInfo) < 0) return FALSE;
  closeFile(fileInfo);
  return TRUE;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback,
                      s32 prio) {
  issue("DVDReadAsyncPrio", fileInfo, addr, length, offset, prio, callback, nullptr);
  return TRUE;
}

s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio) {
  host::KeepErrno keep;
  s32 result = kPending;
  issue("DVDReadPrio", fileInfo, addr, length, offset, prio, nullptr, &result);
  while (result == kPending) {
    if (fileInfo->cb.state != DVD_STATE_BUSY) return DVD_RESULT_CANCELED;  // closed meanwhile
    std::uint64_t before = drive().steps;
    DVDGetDriveStatus();
    if (drive().steps == before) host::misuse("DVDReadPrio(): cannot wait with interrupts disabled");
  }
  return result;
}

BOOL DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  host::KeepErrno keep;
  ensureHook();
  dropRequests(block);
  block->state = DVD_STATE_END;
  drive().cancels.push_back({block, callback});
  return TRUE;
}

s32 DVDGetDriveStatus() {
  host::KeepErrno keep;
  ensureHook();
  s32 s = status();
  host::pump();
  std::deque<host::dvd::Hold>& holds = drive().holds;
  if (!holds.empty() && --holds.front().polls <= 0) holds.pop_front();
  return s;
}

namespace host::dvd {

void script(std::initializer_list<Hold> holds) {
  ensureHook();
  for (const Hold& h : holds)
    if (h.polls > 0) drive().holds.push_back(h);
}

void refresh() { drive().index.built = false; }

int pendingReads() { return int(drive().queue.size()); }

}  // namespace host::dvd
