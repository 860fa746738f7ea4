// theMC: the save image on NAND, its directory, the safe commit and the banner.
#include "game/progress/eMemoryCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>

#include "engine/render/eBitmap.h"
#include "foundation/bigEndian.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "sdk/os/os.h"
#include "sdk/vi/vi.h"

eMemoryCard theMC;
bool _WasResetPendingDefferedOp = false;

namespace {

constexpr std::align_val_t kAlign{32};

u8* alignedBlock(u32 size) { return static_cast<u8*>(::operator new[](size, kAlign)); }
void freeBlock(u8*& p) {
  if (p) ::operator delete[](p, kAlign);
  p = nullptr;
}

u32 slotOffset(int slot) { return eMemoryCard::kDirectorySize + u32(slot) * eMemoryCard::kSlotSize; }

// The slot a save name selects, or -1 for a name the storage refuses.
int slotOfName(const char* name) {
  if (!name || name[0] < '0' || name[0] > '0' + eMemoryCard::kSlots - 1) return -1;
  if (std::strlen(name) >= size_t(eSaveSlotInfo::kNameSize)) return -1;
  return name[0] - '0';
}

// 8-bit channel to 5 bits as the console's converter does it.
u16 channel5(u32 c) { return u16(std::trunc(31.0f * (float(c) / 255.0f))); }

}  // namespace

// ---- Directory entries ----

void eSaveSlotInfo::encode(u8* out) const {
  std::memset(out, 0, kEncodedSize);
  std::memcpy(out, name, kNameSize);
  for (int i = 0; i < eSaveGame::kProfileNameLength; ++i) putBE16(out + 34 + 2 * i, u16(profile[i]));
  putBE32(out + 52, progress);
  putBE32(out + 56, size);
}

void eSaveSlotInfo::decode(const u8* in) {
  std::memcpy(name, in, kNameSize);
  name[kNameSize - 1] = 0;
  for (int i = 0; i < eSaveGame::kProfileNameLength; ++i) profile[i] = char16_t(getBE16(in + 34 + 2 * i));
  progress = getBE32(in + 52);
  size = getBE32(in + 56);
}

// ---- NAND files ----

// An open NAND file, closed when it goes.
struct eMemoryCard::File {
  NANDFileInfo info;
  bool open = false;
  s32 openIt(const char* path, u8 mode) {
    const s32 r = NANDOpen(path, &info, mode);
    open = r == NAND_RESULT_OK;
    return r;
  }
  // The close result; a failed close leaves the file counted as closed.
  s32 close() {
    if (!open) return NAND_RESULT_OK;
    open = false;
    return NANDClose(&info);
  }
  ~File() { close(); }
};

void eMemoryCard::path(const char* name, char* out) const {
  std::snprintf(out, NAND_MAX_PATH * 2, "%s/%s", _homeDir, name);
}

eMemoryCard::~eMemoryCard() { release(); }

void eMemoryCard::allocate() {
  if (!_cache) _cache = alignedBlock(kImageSize);
  if (!_bannerTexture) _bannerTexture = alignedBlock(NAND_BANNER_TEXTURE_SIZE);
  if (!_iconTexture) _iconTexture = alignedBlock(NAND_BANNER_ICON_SIZE);
  std::memset(_cache, 0, kImageSize);
  _cacheHoldsImage = false;
}

void eMemoryCard::release() {
  freeBlock(_cache);
  freeBlock(_bannerTexture);
  freeBlock(_iconTexture);
}

bool eMemoryCard::checkForError(long result) {
  static constexpr struct {
    long result;
    const char* text;
  } kTexts[] = {
      {NAND_RESULT_ACCESS, " NAND_RESULT_ACCESS"},
      {NAND_RESULT_ALLOC_FAILED, " NAND_RESULT_ALLOC_FAILED"},
      {NAND_RESULT_BUSY, " NAND_RESULT_BUSY"},
      {NAND_RESULT_EXISTS, " NAND_RESULT_EXISTS"},
      {NAND_RESULT_INVALID, " NAND_RESULT_INVALID"},
      {NAND_RESULT_MAXBLOCKS, " NAND_RESULT_MAXBLOCKS"},
      {NAND_RESULT_MAXFD, " NAND_RESULT_MAXFD"},
      {NAND_RESULT_MAXFILES, " NAND_RESULT_MAXFILES"},
      {NAND_RESULT_NOEXISTS, " NAND_RESULT_NOEXISTS"},
      {NAND_RESULT_NOTEMPTY, " NAND_RESULT_NOTEMPTY"},
      {NAND_RESULT_OPENFD, " NAND_RESULT_OPENFD"},
      {NAND_RESULT_UNKNOWN, " NAND_RESULT_UNKNOWN - Report this to Nintendo"},
      {NAND_RESULT_FATAL_ERROR, " NAND_RESULT_FATAL_ERROR - SDK Failed!"},
  };
  _status = kReady;
  if (result == NAND_RESULT_OK) return false;
  if (result == NAND_RESULT_CORRUPT) _status = kCorrupted;
  if (result == NAND_RESULT_ECC_CRIT || result == NAND_RESULT_AUTHENTICATION) _status = kUnreadable;
  for (const auto& t : kTexts)
    if (t.result == result) std::cout << "checkForError" << t.text << eendl;
  return true;
}

bool eMemoryCard::checkFileExist(const char* name) {
  char p[NAND_MAX_PATH * 2];
  path(name, p);
  File f;
  return f.openIt(p, NAND_ACCESS_READ) == NAND_RESULT_OK;
}

long eMemoryCard::readWhole(const char* name, u8* buf) {
  char p[NAND_MAX_PATH * 2];
  path(name, p);
  File f;
  u32 length = 0;
  if (checkForError(f.openIt(p, NAND_ACCESS_RW)) || checkForError(NANDGetLength(&f.info, &length))) return -1;
  const u32 wanted = std::min(length, kImageSize);
  const s32 got = NANDRead(&f.info, buf, (wanted + 31) & ~31u);
  if (got < s32(wanted)) {
    std::cout << "NANDRead bytes to read = " << wanted << "  result = " << got << eendl;
    checkForError(got);
    return -1;
  }
  if (checkForError(f.close())) return -1;
  return long(length);
}

int eMemoryCard::writeWhole(const char* name, const u8* data, u32 size, bool create, u8 mode) {
  char p[NAND_MAX_PATH * 2];
  path(name, p);
  if (create && checkForError(NANDCreate(p, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0))) return failedState();
  const int r = [&] {
    File f;
    u32 length = 0;
    if (checkForError(f.openIt(p, mode)) || checkForError(NANDGetLength(&f.info, &length)) ||
        checkForError(NANDSeek(&f.info, 0, NAND_SEEK_SET)))
      return failedState();
    const s32 wrote = NANDWrite(&f.info, data, size);
    if (wrote != s32(size)) {
      std::cout << "NANDWrite bytes to write = " << size << "  result = " << wrote << eendl;
      checkForError(wrote);
      return failedState();
    }
    if (checkForError(f.close())) return failedState();
    return int(kReady);
  }();
  // A file made here but not filled goes again: a start would take a torn
  // save file for one it cannot write whole, a torn banner for a done one.
  if (r != kReady && create) NANDDelete(p);
  return r;
}

bool eMemoryCard::deleteFile(const char* name) {
  char p[NAND_MAX_PATH * 2];
  path(name, p);
  const s32 r = NANDDelete(p);
  // "No such file" for a file that still opens is no deletion.
  if (r == NAND_RESULT_OK || (r == NAND_RESULT_NOEXISTS && !checkFileExist(name))) return true;
  checkForError(r);
  std::cout << "Failed to delete " << p << eendl;
  return false;
}

// ---- Start-up and the directory ----

void eMemoryCard::init() {
  _spaceFigure = int(kSpaceFigure);
  for (eSaveSlotInfo& s : _fileStruct) s = eSaveSlotInfo();
  NANDGetHomeDir(_homeDir);
  allocate();
  uploadSaveImage(kBannerPicture, _bannerTexture, kBannerW, kBannerH);
  uploadSaveImage(kIconPicture, _iconTexture, kIconW, kIconH);
  recover();
  _saveFileExists = checkFileExist(kSaveFileName);
  _bannerFileExists = checkFileExist(kBannerFileName);
  if (!_saveFileExists || !_bannerFileExists) allocSaveSpace();
  if (_saveFileExists) beginSearch();
}

void eMemoryCard::readDirectory() {
  for (int i = 0; i < kSlots; ++i) _fileStruct[i].decode(_cache + i * eSaveSlotInfo::kEncodedSize);
}

void eMemoryCard::writeDirectory() {
  for (int i = 0; i < kSlots; ++i) _fileStruct[i].encode(_cache + i * eSaveSlotInfo::kEncodedSize);
}

void eMemoryCard::beginSearch() {
  if (!_saveFileExists || _directoryRead || !_cache) return;
  // While an interrupted save cannot be finished the save file may be torn.
  if (!recover()) return;
  for (eSaveSlotInfo& s : _fileStruct) s = eSaveSlotInfo();
  std::memset(_cache, 0, kImageSize);
  _cacheHoldsImage = false;
  const long length = readWhole(kSaveFileName, _cache);
  if (length < long(kDirectorySize)) {
    if (length >= 0) std::cout << "eMemoryCard::beginSearch: the save file holds no directory" << eendl;
    std::memset(_cache, 0, kImageSize);
    return;
  }
  readDirectory();
  _cacheHoldsImage = length >= long(kImageSize);
  _saveFileExists = _directoryRead = true;
  std::cout << "slot names : " << eendl;
  for (int i = 0; i < kSlots; ++i) std::cout << i << " : " << _fileStruct[i].name << " : " << _fileStruct[i].size << eendl;
}

bool eMemoryCard::holdImage() {
  if (!_cacheHoldsImage && !_directoryRead) beginSearch();
  return _cacheHoldsImage;
}

bool eMemoryCard::checkFreeSpace() {
  _limit = kLimitNone;
  if (_saveFileExists && _bannerFileExists) return true;
  u32 answer = u32(-1);
  const s32 r = NANDCheck(kImageSize / NAND_FSBLOCK_SIZE + 2, 2, &answer);
  if (!checkForError(r) && answer == 0) return true;
  _limit = (answer & (NAND_CHECK_HOME_NO_SPACE | NAND_CHECK_SYS_NO_SPACE)) ? kLimitBlocks : kLimitFiles;
  return false;
}

bool eMemoryCard::allocSaveSpace() {
  if (!checkFreeSpace() || !_cache) return false;
  std::memset(_cache, 0, kImageSize);
  if (writeWhole(kSaveFileName, _cache, kImageSize, true) != kReady) return false;
  for (eSaveSlotInfo& s : _fileStruct) s = eSaveSlotInfo();
  _saveFileExists = _cacheHoldsImage = true;
  return writeBanner();
}

bool eMemoryCard::deleteFiles() {
  // The side file goes first: left behind, the next start would copy the
  // deleted saves back over the new empty file.
  if (!deleteFile(kSideFileName)) return false;
  for (auto [name, exists] : {std::pair{kSaveFileName, &_saveFileExists}, std::pair{kBannerFileName, &_bannerFileExists}})
    if (*exists && deleteFile(name)) *exists = false;
  for (eSaveSlotInfo& s : _fileStruct) s = eSaveSlotInfo();
  _directoryRead = _cacheHoldsImage = false;
  if (_cache) std::memset(_cache, 0, kImageSize);
  return allocSaveSpace();
}

// ---- The side file ----

bool eMemoryCard::isSoundImage(const u8* image) {
  auto record = std::make_unique<eSaveGame>();
  for (int i = 0; i < kSlots; ++i) {
    eSaveSlotInfo s;
    s.decode(image + i * eSaveSlotInfo::kEncodedSize);
    if (s.size == 0) continue;
    if (s.name[0] != '0' + i || s.size > kSlotSize) return false;
    std::memcpy(record->data(), image + slotOffset(i), kSlotSize);
    if (!record->beginLoad(int(s.size))) return false;
  }
  return true;
}

bool eMemoryCard::recover() {
  if (!_homeDir[0] || !checkFileExist(kSideFileName)) return true;
  u8* side = alignedBlock(kImageSize);
  const long length = readWhole(kSideFileName, side);
  bool gone = false;
  if (length < 0 && _status != kReady) {
    // The storage calls its data unreadable or corrupted: it never comes back
    // as a copy, and kept it would stop every later save. The save file
    // holds the last good image of every slot the commit did not change.
    const int damage = _status;
    std::cout << "eMemoryCard: dropping an unreadable side file" << eendl;
    gone = deleteFile(kSideFileName);
    freeBlock(side);
    // Left for the menus and savers to offer, whether or not it went.
    _status = damage;
    return gone;
  }
  // A side file that cannot be read just now may be the only good copy: it
  // stays, and the next call tries it again.
  if (length >= 0) {
    const bool sound = length == long(kImageSize) && isSoundImage(side);
    bool copied = false;
    if (sound) {
      std::cout << "eMemoryCard: finishing an interrupted save" << eendl;
      copied = writeWhole(kSaveFileName, side, kImageSize, !checkFileExist(kSaveFileName)) == kReady;
    } else {
      std::cout << "eMemoryCard: dropping an unfinished save" << eendl;
    }
    if (copied || !sound) gone = deleteFile(kSideFileName) || copied;
    if (copied) _saveFileExists = true;
  }
  freeBlock(side);
  _status = kReady;
  return gone;
}

// ---- Saving and loading ----

bool eMemoryCard::saveFile(const char* name, eSaveGame& record, bool clear) {
  std::cout << ">>> eMemoryCard::saveFile: '" << (name ? name : "") << "' size: " << record.getPos() << eendl;
  if (!_saveFileExists || !_cache) return false;
  const int slot = slotOfName(name);
  if (slot < 0) {
    std::cout << "eMemoryCard::saveFile: '" << (name ? name : "") << "' names no save slot" << eendl;
    return false;
  }
  if (!holdImage()) {
    std::cout << "eMemoryCard::saveFile: the save file could not be read whole; nothing staged" << eendl;
    return false;
  }
  eSaveSlotInfo& s = _fileStruct[slot];
  if (clear) {
    s = eSaveSlotInfo();
  } else {
    s = eSaveSlotInfo();
    std::strcpy(s.name, name);
    s.size = u32(record.getPos());
    const eSaveGame::ProfileName profile = record.getProfileName();
    std::copy(profile.begin(), profile.end(), s.profile);
    s.progress = record.getProgress();
  }
  writeDirectory();
  u8* area = _cache + slotOffset(slot);
  if (clear)
    std::memset(area, 0, kSlotSize);
  else
    std::memcpy(area, record.data(), kSlotSize);
  return true;
}

int eMemoryCard::commitSave() {
  // The side file of an interrupted save may be the only good copy.
  if (!recover()) return _status = failedState();
  if (!_saveFileExists || !_cache) return kReady;
  if (!holdImage()) {
    // Writing a partly read image would overwrite the slots it lacks.
    std::cout << "eMemoryCard::commitSave: the save file was not read whole; nothing written" << eendl;
    return _status = kNotCommitted;
  }
  // Through a side copy where there is room for one, else straight into the
  // file. recover() left no side file: creating it fails on one it could
  // not see.
  u32 answer = u32(-1);
  const bool viaSide = NANDCheck(kImageSize / NAND_FSBLOCK_SIZE, 1, &answer) == NAND_RESULT_OK && answer == 0;
  if (viaSide)
    if (const int r = writeWhole(kSideFileName, _cache, kImageSize, true); r != kReady) return _status = r;
  if (const int r = writeWhole(kSaveFileName, _cache, kImageSize, false); r != kReady) return _status = r;
  // Not done while the side file stays: a start would copy it back, over a
  // later deletion of the saves too.
  if (viaSide && !deleteFile(kSideFileName)) return _status = failedState();
  writeBanner();
  return _status;
}

bool eMemoryCard::loadFile(const char* name, u8* out, int& length) {
  if (!_saveFileExists || !_cache || !recover()) return false;
  const int slot = findSlotIndex(name);
  if (slot < 0) return false;
  std::cout << "eMemoryCard::loadFile -- prefix :  " << name << "  slot: " << slot << eendl;
  const long got = readWhole(kSaveFileName, _cache);
  _cacheHoldsImage = got >= long(kImageSize);
  // The cache is no copy of the file after a failed read: the next save reads it again.
  if (got < 0) _directoryRead = false;
  if (got < long(kDirectorySize)) return false;
  readDirectory();
  std::cout << "_fileStruct.slot[slotID].size: " << _fileStruct[slot].size << eendl;
  length = int(_fileStruct[slot].size);
  if (_fileStruct[slot].size > kSlotSize || got < long(slotOffset(slot) + kSlotSize)) return false;
  std::memcpy(out, _cache + slotOffset(slot), kSlotSize);
  return true;
}

void eMemoryCard::removeFile(const char* name) {
  for (eSaveSlotInfo& s : _fileStruct)
    if (name && std::strcmp(s.name, name) == 0) {
      s = eSaveSlotInfo();
      if (_cache) writeDirectory();
      commitSave();
      return;
    }
}

int eMemoryCard::getFileLength(const char* name) const {
  for (const eSaveSlotInfo& s : _fileStruct)
    if (name && std::strcmp(s.name, name) == 0) return int(s.size);
  return -1;
}

int eMemoryCard::findSlotIndex(const char* prefix) const {
  const size_t n = prefix ? std::strlen(prefix) : 0;
  for (int i = 0; i < kSlots; ++i)
    if (std::strncmp(_fileStruct[i].name, prefix ? prefix : "", n) == 0) return i;
  return -1;
}

void eMemoryCard::getSlotName(int i, char* out) const { std::strcpy(out, _fileStruct[i].name); }
int eMemoryCard::getSlotLength(int i) const { return int(_fileStruct[i].size); }
void eMemoryCard::getSlotProfileName(int i, char16_t* out) const {
  std::copy(std::begin(_fileStruct[i].profile), std::end(_fileStruct[i].profile), out);
}
u32 eMemoryCard::getSlotProgress(int i) const { return _fileStruct[i].progress; }

// ---- Banner ----

const char16_t* eMemoryCard::bannerTitle() {
  return theLang.getLangID() == "fr" ? u"Les aventures de Brisko" : u"Brisko";
}

void copy4x4Block(const u32* pixels, int w, u8* out) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const u32 c = pixels[y * w + x];
      putBE16(out, u16(0x8000 | channel5(c >> 24) << 10 | channel5((c >> 16) & 0xFF) << 5 | channel5((c >> 8) & 0xFF)));
      out += 2;
    }
}

void eMemoryCard::uploadSaveImage(const char* picture, u8* out, int w, int h) {
  const eString archive = addExt(picture, "ebb");
  if (!eFS::exists(*archive)) {
    std::cout << "WARNING: eMemoryCard: no banner picture '" << picture << "'" << eendl;
    copy4x4Block(std::vector<u32>(16, 0x000000FFu).data(), 4, out);
    for (int t = 1; t < w * h / 16; ++t) std::memcpy(out + 32 * t, out, 32);
    return;
  }
  eRef<eBitmap> bitmap = eBitmap::load(picture);
  std::vector<u32> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = bitmap->getPixel(x, y, false, false);
  for (int ty = 0; ty < h; ty += 4)
    for (int tx = 0; tx < w; tx += 4, out += 32) copy4x4Block(&pixels[size_t(ty) * w + tx], w, out);
}

bool eMemoryCard::writeBanner() {
  if (_bannerFileExists) return true;
  if (!_bannerTexture || !_iconTexture) return false;
  alignas(32) static NANDBanner banner;
  NANDInitBanner(&banner, 0, bannerTitle(), u" ");
  auto* bytes = reinterpret_cast<u8*>(&banner);
  std::memcpy(bytes + kBannerOffset, _bannerTexture, NAND_BANNER_TEXTURE_SIZE);
  std::memcpy(bytes + kIconOffset, _iconTexture, NAND_BANNER_ICON_SIZE);
  putBE16(banner.iconSpeed, u16(getBE16(banner.iconSpeed) & ~3u));
  if (writeWhole(kBannerFileName, bytes, kBannerSize, true, NAND_ACCESS_WRITE) != kReady) return false;
  _bannerFileExists = true;
  return true;
}

namespace emc {
void resetPendingDefferedOp() { _WasResetPendingDefferedOp = true; }
}  // namespace emc

void eMemoryCard::spawnBrowser() {
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  OSReturnToMenu();
}
