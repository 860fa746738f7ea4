#include "sdk/nand/nand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "sdk/host/faults.h"
#include "sdk/host/host.h"

namespace fs = std::filesystem;

namespace {

std::set<int>& openFiles() {
  static std::set<int> open;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    host::addResetHook([] {
      for (int fd : open) ::close(fd);
      open.clear();
    });
  }
  return open;
}

// The result an injected fault gives `call`, when one is due (short counts
// only apply to transfers).
std::optional<s32> injected(const char* call) {
  auto fault = host::faults::check(call);
  if (fault && !fault->isShort()) return fault->result;
  return std::nullopt;
}

std::string homeDir() {
  char path[NAND_MAX_PATH];
  std::snprintf(path, sizeof path, "/title/00010000/%08x/data", unsigned(host::settings().titleId));
  return path;
}

fs::path hostPath(std::string_view nandPath) { return fs::path(host::settings().nandDir) / nandPath.substr(1); }

// The host file of a NAND path, or the result that refuses the path.
s32 resolve(const char* path, fs::path& out) {
  if (!path) return NAND_RESULT_INVALID;
  std::string home = homeDir();
  std::string_view rel = path;
  if (rel.starts_with('/')) {
    if (!rel.starts_with(home) || rel.size() <= home.size() || rel[home.size()] != '/') return NAND_RESULT_ACCESS;
    rel.remove_prefix(home.size() + 1);
  }
  if (rel.empty() || home.size() + 1 + rel.size() >= std::size_t(NAND_MAX_PATH)) return NAND_RESULT_INVALID;
  for (std::string_view left = rel; !left.empty();) {
    std::size_t cut = left.find('/');
    std::string_view part = left.substr(0, cut);
    if (part.empty() || part == "." || part == ".." || part.size() > std::size_t(NAND_MAX_NAME))
      return NAND_RESULT_INVALID;
    left = cut == std::string_view::npos ? std::string_view{} : left.substr(cut + 1);
    if (cut != std::string_view::npos && left.empty()) return NAND_RESULT_INVALID;
  }
  out = hostPath(home) / rel;
  return NAND_RESULT_OK;
}

u64 blocksOf(u64 bytes) { return (bytes + NAND_FSBLOCK_SIZE - 1) / NAND_FSBLOCK_SIZE; }

struct Usage {
  u64 blocks = 0;
  u64 inodes = 0;
};

Usage usage(const fs::path& dir) {
  Usage u;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    ++u.inodes;
    if (it->is_regular_file(ec)) u.blocks += blocksOf(it->file_size(ec));
  }
  return u;
}

// Whether `blocks` more blocks and `inodes` more files fit: NAND_CHECK_* bits.
u32 shortage(u64 blocks, u64 inodes) {
  const host::Settings& s = host::settings();
  Usage home = usage(hostPath(homeDir())), all = usage(s.nandDir);
  u32 answer = 0;
  if (home.blocks + blocks > s.nandHomeBlocks) answer |= NAND_CHECK_HOME_NO_SPACE;
  if (home.inodes + inodes > s.nandHomeInodes) answer |= NAND_CHECK_HOME_NO_INODE;
  if (all.blocks + blocks > s.nandSystemBlocks) answer |= NAND_CHECK_SYS_NO_SPACE;
  if (all.inodes + inodes > s.nandSystemInodes) answer |= NAND_CHECK_SYS_NO_INODE;
  return answer;
}

// The open descriptor of `info` for an access in `mode`, or a result refusing it.
s32 descriptor(const NANDFileInfo* info, u8 mode) {
  if (!info || info->fd < 0 || !openFiles().count(info->fd)) return NAND_RESULT_INVALID;
  return (info->mode & mode) == mode ? info->fd : NAND_RESULT_ACCESS;
}

void checkBuffer(const char* call, const void* buf) {
  if (!buf || reinterpret_cast<std::uintptr_t>(buf) % 32) host::misuse("%s(): the buffer must be aligned to 32 bytes", call);
}

// The byte count a transfer of `length` makes, or the result an injected fault gives it.
std::optional<s32> transferFault(const char* call, u32& length) {
  auto fault = host::faults::check(call);
  if (!fault) return std::nullopt;
  if (!fault->isShort()) return fault->result;
  length = std::min(length, u32(fault->shortCount));
  return std::nullopt;
}

u64 fileSize(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? u64(st.st_size) : 0;
}

void putBE16(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}

void putBE32(u8* p, u32 v) {
  putBE16(p, u16(v >> 16));
  putBE16(p + 2, u16(v));
}

void putText(u8* field, const char16_t* text) {
  for (u32 i = 0; text && i + 1 < NAND_BANNER_TITLE_MAX && text[i]; ++i) putBE16(field + 2 * i, u16(text[i]));
}

}  // namespace

s32 NANDInit() {
  host::KeepErrno keep;
  if (auto r = injected("NANDInit")) return *r;
  std::error_code ec;
  fs::create_directories(hostPath(homeDir()), ec);
  return ec ? NAND_RESULT_FATAL_ERROR : NAND_RESULT_OK;
}

s32 NANDGetHomeDir(char* path) {
  host::KeepErrno keep;
  if (auto r = injected("NANDGetHomeDir")) return *r;
  std::string home = homeDir();
  std::memcpy(path, home.c_str(), home.size() + 1);
  return NAND_RESULT_OK;
}

s32 NANDCheck(u32 blocks, u32 inodes, u32* answer) {
  host::KeepErrno keep;
  if (auto r = injected("NANDCheck")) return *r;
  if (!answer) return NAND_RESULT_INVALID;
  *answer = shortage(blocks, inodes);
  return NAND_RESULT_OK;
}

s32 NANDCreate(const char* path, u8 /*perm*/, u8 /*attr*/) {
  host::KeepErrno keep;
  if (auto r = injected("NANDCreate")) return *r;
  fs::path file;
  if (s32 r = resolve(path, file)) return r;
  std::error_code ec;
  fs::create_directories(hostPath(homeDir()), ec);
  if (fs::exists(fs::symlink_status(file, ec))) return NAND_RESULT_EXISTS;
  if (!fs::is_directory(file.parent_path(), ec)) return NAND_RESULT_NOEXISTS;
  if (shortage(0, 1) & (NAND_CHECK_HOME_NO_INODE | NAND_CHECK_SYS_NO_INODE)) return NAND_RESULT_MAXFILES;
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return NAND_RESULT_UNKNOWN;
  ::close(fd);
  return NAND_RESULT_OK;
}

s32 NANDDelete(const char* path) {
  host::KeepErrno keep;
  if (auto r = injected("NANDDelete")) return *r;
  fs::path file;
  if (s32 r = resolve(path, file)) return r;
  std::error_code ec;
  fs::file_status st = fs::symlink_status(file, ec);
  if (!fs::exists(st)) return NAND_RESULT_NOEXISTS;
  if (fs::is_directory(st) && !fs::is_empty(file, ec)) return NAND_RESULT_NOTEMPTY;
  return fs::remove(file, ec) ? NAND_RESULT_OK : NAND_RESULT_UNKNOWN;
}

s32 NANDOpen(const char* path, NANDFileInfo* info, u8 mode) {
  host::KeepErrno keep;
  if (auto r = injected("NANDOpen")) return *r;
  fs::path file;
  if (s32 r = resolve(path, file)) return r;
  if (!info || mode < NAND_ACCESS_READ || mode > NAND_ACCESS_RW) return NAND_RESULT_INVALID;
  std::error_code ec;
  fs::file_status st = fs::symlink_status(file, ec);
  if (!fs::exists(st)) return NAND_RESULT_NOEXISTS;
  if (!fs::is_regular_file(st)) return NAND_RESULT_ACCESS;
  int flags = mode == NAND_ACCESS_READ ? O_RDONLY : mode == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
  int fd = ::open(file.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return NAND_RESULT_UNKNOWN;
  openFiles().insert(fd);
  info->fd = fd;
  info->mode = mode;
  return NAND_RESULT_OK;
}

s32 NANDClose(NANDFileInfo* info) {
  host::KeepErrno keep;
  if (auto r = injected("NANDClose")) return *r;
  if (s32 fd = descriptor(info, 0); fd < 0) return fd;
  openFiles().erase(info->fd);
  ::close(info->fd);
  info->fd = -1;
  return NAND_RESULT_OK;
}

s32 NANDRead(NANDFileInfo* info, void* buf, u32 length) {
  host::KeepErrno keep;
  checkBuffer("NANDRead", buf);
  if (auto r = transferFault("NANDRead", length)) return *r;
  s32 fd = descriptor(info, NAND_ACCESS_READ);
  if (fd < 0) return fd;
  u32 done = 0;
  while (done < length) {
    ssize_t n = ::read(fd, static_cast<u8*>(buf) + done, length - done);
    if (n < 0) return NAND_RESULT_UNKNOWN;
    if (n == 0) break;
    done += u32(n);
  }
  return s32(done);
}

s32 NANDWrite(NANDFileInfo* info, const void* buf, u32 length) {
  host::KeepErrno keep;
  checkBuffer("NANDWrite", buf);
  if (auto r = transferFault("NANDWrite", length)) return *r;
  s32 fd = descriptor(info, NAND_ACCESS_WRITE);
  if (fd < 0) return fd;
  u64 size = fileSize(fd), pos = u64(::lseek(fd, 0, SEEK_CUR));
  u64 grow = blocksOf(std::max(size, pos + length)) - blocksOf(size);
  if (grow && (shortage(grow, 0) & (NAND_CHECK_HOME_NO_SPACE | NAND_CHECK_SYS_NO_SPACE)))
    return NAND_RESULT_MAXBLOCKS;
  u32 done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, static_cast<const u8*>(buf) + done, length - done);
    if (n <= 0) return NAND_RESULT_UNKNOWN;
    done += u32(n);
  }
  return s32(done);
}

s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence) {
  host::KeepErrno keep;
  if (auto r = injected("NANDSeek")) return *r;
  s32 fd = descriptor(info, 0);
  if (fd < 0) return fd;
  s64 size = s64(fileSize(fd));
  s64 base = whence == NAND_SEEK_SET ? 0 : whence == NAND_SEEK_CUR ? s64(::lseek(fd, 0, SEEK_CUR))
           : whence == NAND_SEEK_END ? size : -1;
  if (base < 0) return NAND_RESULT_INVALID;
  s64 to = base + offset;
  if (to < 0 || to > size) return NAND_RESULT_INVALID;
  ::lseek(fd, off_t(to), SEEK_SET);
  return s32(to);
}

s32 NANDGetLength(NANDFileInfo* info, u32* length) {
  host::KeepErrno keep;
  if (auto r = injected("NANDGetLength")) return *r;
  s32 fd = descriptor(info, 0);
  if (fd < 0) return fd;
  if (!length) return NAND_RESULT_INVALID;
  *length = u32(fileSize(fd));
  return NAND_RESULT_OK;
}

s32 NANDInitBanner(NANDBanner* banner, u32 flag, const char16_t* title, const char16_t* comment) {
  host::KeepErrno keep;
  if (auto r = injected("NANDInitBanner")) return *r;
  std::memset(banner, 0, sizeof *banner);
  putBE32(banner->signature, NAND_BANNER_SIGNATURE);
  putBE32(banner->flag, flag);
  putText(banner->comment[0], title);
  putText(banner->comment[1], comment);
  return NAND_RESULT_OK;
}
