#include "foundation/eFS.h"

#include <new>
#include <string>

#include "foundation/eFSRaw.h"
#include "foundation/eLevelStream.h"
#include "foundation/errors.h"

namespace {

eString _LocalCommonPath = "media/";
eString _RemoteCommonPath = "media/";  // kept for its option; nothing reads it
eString _BuildPath = "build/";
bool _IsStreamMode = false;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char changeCase(char c, eFS::LetterCaseOp op) {
  if (op == eFS::UPPER_CASE && c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  if (op == eFS::LOWER_CASE && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  return c;
}

constexpr std::align_val_t kBufferAlign{32};
// A disc read moves whole 32-byte units and counts them in a signed word.
constexpr u64 kMaxLoad = 0x7FFFFFE0;

}  // namespace

eString addExt(eString name, eString ext) {
  const int dot = name.findChar('.', 0);
  return dot < 0 ? name + ext : name.left(dot + 1) + ext;
}

// ---- Paths ------------------------------------------------------------------

eString eFS::fixupPath(eString path) {
  if (path.isEmpty() || isSeparator(path[path.length() - 1])) return path;
  return path + "/";
}

void eFS::setLocalCommonPath(eString path) {
  if (leavesDisc(path)) {
    warningf("media path '%s' leaves the disc; it stays '%s'.", *path, *_LocalCommonPath);
    return;
  }
  _LocalCommonPath = fixupPath(path);
}

void eFS::setRemoteCommonPath(eString path) { _RemoteCommonPath = fixupPath(path); }
eString eFS::getCommonPath() { return _LocalCommonPath; }
eString eFS::getLocalCommonPath() { return _LocalCommonPath; }
eString eFS::getBuildPath() { return _BuildPath; }

void eFS::normalizeFilePath(eString& full, eString& file, eString path, LetterCaseOp op) {
  std::string out;
  std::size_t lastPart = 0;
  for (const char* p = path; *p;) {
    while (isSeparator(*p)) ++p;
    if (!*p) break;
    if (!out.empty()) out += '\\';
    lastPart = out.size();
    for (; *p && !isSeparator(*p); ++p) out += changeCase(*p, op);
  }
  if (!path.isEmpty() && isSeparator(path[path.length() - 1])) {
    out += '\\';
    lastPart = out.size();
  }
  file = out.c_str() + lastPart;
  full = out.c_str();
}

void eFS::normalizeFilePath(eString& full, eString& file, eString path, bool lowerCase) {
  normalizeFilePath(full, file, path, lowerCase ? LOWER_CASE : UPPER_CASE);
}

eString eFS::standardizeFilePath(eString path, LetterCaseOp op) {
  if (path[0] == '?') return path;
  const int query = path.findChar('?', 0);
  eString full, file;
  normalizeFilePath(full, file, query < 0 ? path : path.left(query), op);
  return query < 0 ? full : full + path.mid(query, path.length() - query);
}

bool eFS::leavesDisc(const char* path) {
  for (const char* p = path; *p;) {
    const char* end = p;
    while (*end && !isSeparator(*end)) ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
    p = *end ? end + 1 : end;
  }
  return false;
}

// ---- Files --------------------------------------------------------------------

int eFS::openFile(const char* name) {
  return eLevelStream::isOpen() ? eLevelStream::openFile(name) : eFSRaw::openFile(name);
}

bool eFS::exists(const char* name) { return eFSRaw::exists(name); }

u32 eFS::fileSize(int handle) { return eLevelStream::isOpen() ? eLevelStream::fileSize() : eFSRaw::fileSize(handle); }

u32 eFS::readFile(int handle, void* buffer, u32 n) {
  return eLevelStream::isOpen() ? eLevelStream::readFile(buffer, n) : eFSRaw::readFile(handle, buffer, n);
}

void eFS::grabData(int, u8*& data, u32& n) {
  if (!eLevelStream::isOpen()) errorf("eFS::grabData(): no stream is open.");
  eLevelStream::grabData(data, n);
}

void eFS::seekFile(int handle, u32 offset) {
  if (!eLevelStream::isOpen()) eFSRaw::seekFile(handle, offset);
}

void eFS::closeFile(int handle) {
  if (eLevelStream::isOpen()) eLevelStream::closeFile();
  else eFSRaw::closeFile(handle);
}

void eFS::ireadFile(int handle, void* buffer, u32 n) { eFSRaw::ireadFile(handle, buffer, n); }
int eFS::ipollFile(int handle) { return eFSRaw::ipollFile(handle); }
void eFS::isyncFile(int handle) { eFSRaw::isyncFile(handle); }

void* eFS::loadFile(const char* name, u32& size, int terminate) {
  return eLevelStream::isOpen() ? eLevelStream::loadFile(name, size, terminate) : eFSRaw::loadFile(name, size, terminate);
}

u32 eFS::loadBufferSize(const char* name, u32 size, int terminate) {
  const u64 bytes = u64(size) + (terminate ? 1 : 0);
  if (bytes > kMaxLoad) errorf("'%s': %llu bytes are more than one load can hold.", name, (unsigned long long)bytes);
  return u32(bytes);
}

void* eFS::allocBuffer(u32 n) {
  const std::size_t rounded = (std::size_t(n ? n : 1) + 31) & ~std::size_t(31);
  return ::operator new(rounded, kBufferAlign);
}

void eFS::freeBuffer(void* p) {
  if (p) ::operator delete(p, kBufferAlign);
}

int eFS::saveFile(const char* name, const void*, u32) {
  warningf("'%s': not saved: no file can be written on this platform.", name);
  return 0;
}

void eFS::makePath(eString) {}

void eFS::pollDeviceStatus() { eFSRaw::pollDeviceStatus(); }
void eFS::setFileOpenCallback(FileOpenCallback* cb) { eFSRaw::setFileOpenCallback(cb); }
void eFS::enableVerboseRemoteFiles() { eFSRaw::setVerbose(true); }
void eFS::enableVerboseLocalFiles() { eFSRaw::setVerbose(true); }

void eFS::beginLoadTest() {}
void eFS::endLoadTest(bool) {}
void eFS::notifyFileOpen(const char*) {}
void eFS::enableCheckFileNames() {}

// ---- Level streams ------------------------------------------------------------

void eFS::enableStreamMode() { _IsStreamMode = true; }
bool eFS::isStreamModeEnabled() { return _IsStreamMode; }
bool eFS::isInStreamMode() { return eLevelStream::isOpen(); }

void eFS::beginGroup(const char* group, const char* language, int) {
  if (_IsStreamMode) eLevelStream::begin(group, language);
}

void eFS::startLang() {
  if (_IsStreamMode) eLevelStream::startLang();
}

void eFS::endGroup() {
  if (_IsStreamMode) eLevelStream::end();
}

void eFS::setStreamProgressCallback(StreamProgressCallback* cb) { eLevelStream::setProgressCallback(cb); }

void pollDeviceStatus() { eFS::pollDeviceStatus(); }
void eFS_enableVerboseRemoteFiles() { eFS::enableVerboseRemoteFiles(); }
void eFS_enableVerboseLocalFiles() { eFS::enableVerboseLocalFiles(); }
