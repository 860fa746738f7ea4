#include "foundation/eFSRaw.h"

#include <iostream>

#include "foundation/console.h"
#include "foundation/errors.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"

namespace {

// One open disc file and its read in flight.
struct Slot {
  DVDFileInfo dfi;
  u32 offset = u32(-1);  // next read's disc offset; -1 while no file is open
  // The current read: 0 in progress (or none), 1 completed, negative: the drive's error.
  s32 readDone = 0;
  u32 readCount = 0;  // bytes the last completed read delivered
  // 0 no cancel, 1 cancel requested, 2 cancel completed.
  s32 cancelDone = 0;
  // The last request, kept so that it can be issued again.
  void* buffer = nullptr;
  u32 count32 = 0;
  u32 readOffset = 0;
};

struct State {
  Slot slots[2];  // the general file, the music stream
  eFS::FileOpenCallback* fileOpenCallback = nullptr;
  bool verbose = false;
  eFSRaw::MusicLink music;
  eFSRaw::RestartLink restart;
  eFSRaw::BoxLink box;
};

State& state() {
  static State s;
  return s;
}

Slot& slotOf(int handle) { return state().slots[handle == eFSRaw::kStreamHandle ? 1 : 0]; }
Slot& streamSlot() { return state().slots[1]; }

[[maybe_unused]] const int resetHook = host::addResetHook([] {
  State& s = state();
  for (Slot& slot : s.slots) slot = Slot{};  // the drive has forgotten its files
  s.verbose = false;
});

u32 round32(u32 n) { return (n + 31) & ~31u; }

// Interrupt time: store the outcome, nothing more.
void readCallback(s32 result, DVDFileInfo* fi) {
  for (Slot& slot : state().slots)
    if (&slot.dfi == fi) {
      if (result >= 0) slot.readCount = u32(result);
      slot.readDone = result >= 0 ? 1 : result;
    }
}

void cancelCallback(s32 result, DVDCommandBlock* block) {
  std::cout << "cancelCallback: result = " << result << eendl;
  for (Slot& slot : state().slots)
    if (&slot.dfi.cb == block) slot.cancelDone = 2;
}

void issue(Slot& slot) {
  DVDReadAsyncPrio(&slot.dfi, slot.buffer, s32(slot.count32), s32(slot.readOffset), readCallback, 2);
}

bool readInFlight(const Slot& slot) {
  return slot.cancelDone == 1 || (slot.readDone == 0 && slot.dfi.cb.state == DVD_STATE_BUSY);
}

// The disc path of a file name; full gets the name as normalised.
eString discPath(const char* name, eString& full) {
  eString file;
  eFS::normalizeFilePath(full, file, name, true);
  full.replace('\\', '/');
  return eFS::getLocalCommonPath() + full;
}

void openIn(Slot& slot, const char* name) {
  State& s = state();
  DVDSetAutoFatalMessaging(TRUE);
  if (s.verbose) std::cout << "eFS::openFile(): " << name << eendl;
  eString full;
  const eString path = discPath(name, full);
  if (eFS::leavesDisc(path)) errorf("'%s': the path leaves the disc.", name);
  slot.offset = 0;
  if (!DVDOpen(path, &slot.dfi)) errorf("'%s': File not found.", *full);
  if (s.fileOpenCallback) s.fileOpenCallback->notifyFileOpen();
  slot.readDone = 0;
}

}  // namespace

bool eFSRaw::exists(const char* name) {
  eString full;
  const eString path = discPath(name, full);
  DVDFileInfo info;
  if (eFS::leavesDisc(path) || !DVDOpen(path, &info)) return false;
  DVDClose(&info);
  return true;
}

int eFSRaw::openFile(const char* name) {
  openIn(slotOf(kFileHandle), name);
  return kFileHandle;
}

int eFSRaw::openStream(const char* name) {
  openIn(streamSlot(), name);
  return kStreamHandle;
}

u32 eFSRaw::fileSize(int handle) { return slotOf(handle).dfi.length; }

void eFSRaw::ireadFile(int handle, void* buffer, u32 n) {
  Slot& slot = slotOf(handle);
  slot.buffer = buffer;
  slot.count32 = round32(n);
  slot.readOffset = slot.offset;
  slot.offset += slot.count32;
  slot.readDone = 0;
  issue(slot);
}

void eFSRaw::isyncFile(int handle) {
  Slot& slot = slotOf(handle);
  for (;;) {
    if (slot.readDone == 1) {
      slot.readDone = 0;
      return;
    }
    if (slot.readDone < 0 || slot.cancelDone == 2) {  // failed or cancelled: once more
      slot.readDone = 0;
      slot.cancelDone = 0;
      issue(slot);
    } else if (!slot.cancelDone && slot.dfi.cb.state != DVD_STATE_BUSY) {
      return;  // nothing in flight: nothing to wait for
    }
    pollDeviceStatus();
  }
}

int eFSRaw::ipollFile(int handle) {
  Slot& slot = slotOf(handle);
  if (slot.readDone == 1) {
    slot.readDone = 0;
    return 0;
  }
  if (slot.cancelDone == 1) return 1;
  if (slot.cancelDone == 2) {
    slot.cancelDone = 0;
    slot.readDone = 0;
    issue(slot);
    return 1;
  }
  pollDeviceStatus();
  if (slot.readDone < 0) {
    slot.readDone = 0;
    slot.cancelDone = 1;
    DVDCancelAsync(&slot.dfi, cancelCallback);
  }
  return 1;
}

u32 eFSRaw::readFile(int handle, void* buffer, u32 n) {
  Slot& slot = slotOf(handle);
  slot.readCount = 0;
  ireadFile(handle, buffer, n);
  isyncFile(handle);
  return slot.readCount < n ? slot.readCount : n;
}

void eFSRaw::seekFile(int handle, u32 offset) { slotOf(handle).offset = offset; }

void eFSRaw::closeFile(int handle) {
  Slot& slot = slotOf(handle);
  DVDClose(&slot.dfi);
  slot.offset = u32(-1);
}

void* eFSRaw::loadFile(const char* name, u32& size, int terminate) {
  while (readInFlight(streamSlot())) pollDeviceStatus();
  openFile(name);
  size = fileSize(kFileHandle);
  if (size == 0) errorf("'%s': empty file.", name);
  u8* data = static_cast<u8*>(eFS::allocBuffer(eFS::loadBufferSize(name, size, terminate)));
  if (readFile(0, data, size) < size) errorf("file '%s' failed to read", name);
  if (terminate) data[size] = 0;
  closeFile(0);
  return data;
}

bool eFSRaw::pollDeviceStatus() {
  int shown = -1;  // the last box shown in this call
  bool muted = false;
  int muteMask = 0;
  for (;;) {
    const s32 status = DVDGetDriveStatus();
    int box = -1;
    switch (status) {
      case DVD_STATE_COVER_OPEN: box = 0; break;
      case DVD_STATE_NO_DISK: box = 1; break;
      case DVD_STATE_WRONG_DISK: box = 2; break;
      case DVD_STATE_RETRY: box = 3; break;
      case DVD_STATE_FATAL_ERROR: box = 4; break;
      case DVD_STATE_BUSY: box = shown; break;
      default: break;
    }
    if (box >= 0) {
      if (!muted) {
        muted = true;
        muteMask = musicLink().mute();
      }
      boxLink().errorBox(box, 10, 1.0f, 240.0f);
      shown = box;
    }
    restartLink().checkRestartDemand();
    if (status == DVD_STATE_END || status == DVD_STATE_FATAL_ERROR) break;
  }
  if (muted) musicLink().turnOn(muteMask);
  return shown >= 0;
}

void eFSRaw::setFileOpenCallback(eFS::FileOpenCallback* cb) { state().fileOpenCallback = cb; }
void eFSRaw::setVerbose(bool on) { state().verbose = on; }

void eFSRaw::setMusicLink(const MusicLink& link) { state().music = link; }
const eFSRaw::MusicLink& eFSRaw::musicLink() { return state().music; }
void eFSRaw::setRestartLink(const RestartLink& link) { state().restart = link; }
const eFSRaw::RestartLink& eFSRaw::restartLink() { return state().restart; }
void eFSRaw::setBoxLink(const BoxLink& link) { state().box = link; }
const eFSRaw::BoxLink& eFSRaw::boxLink() { return state().box; }
