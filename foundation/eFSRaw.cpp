#include "foundation/eFSRaw.h"

#include <iostream>

#include "foundation/console.h"
#include "foundation/errors.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"

namespace {

DVDFileInfo _DFI;
u32 _Offset = u32(-1);  // next read's disc offset; -1 while no file is open
// The current read: 0 in progress (or none), 1 completed, negative: the drive's error.
s32 _ReadDone = 0;
u32 _ReadCount = 0;  // bytes the last completed read delivered
// 0 no cancel, 1 cancel requested, 2 cancel completed.
s32 _CancelDone = 0;
// The last request, kept so that it can be issued again.
void* _ireadFile_Buffer = nullptr;
u32 _ireadFile_Count32 = 0;
u32 _ireadFile_Offset = 0;
eFS::FileOpenCallback* _FileOpenCallback = nullptr;
bool _Verbose = false;
eFSRaw::Hooks _Hooks;

[[maybe_unused]] const int resetHook = host::addResetHook([] {
  _DFI = DVDFileInfo{};  // the drive has forgotten its files
  _Offset = u32(-1);
  _ReadDone = 0;
  _CancelDone = 0;
  _Verbose = false;
});

u32 round32(u32 n) { return (n + 31) & ~31u; }

// Interrupt time: store the outcome, nothing more.
void readCallback(s32 result, DVDFileInfo*) {
  if (result >= 0) _ReadCount = u32(result);
  _ReadDone = result >= 0 ? 1 : result;
}

void cancelCallback(s32 result, DVDCommandBlock*) {
  std::cout << "cancelCallback: result = " << result << eendl;
  _CancelDone = 2;
}

void issue() {
  DVDReadAsyncPrio(&_DFI, _ireadFile_Buffer, s32(_ireadFile_Count32), s32(_ireadFile_Offset), readCallback, 2);
}

}  // namespace

int eFSRaw::openFile(const char* name) {
  DVDSetAutoFatalMessaging(TRUE);
  if (_Verbose) std::cout << "eFS::openFile(): " << name << eendl;
  eString full, file;
  eFS::normalizeFilePath(full, file, name, true);
  full.replace('\\', '/');
  const eString path = eFS::getLocalCommonPath() + full;
  if (eFS::leavesDisc(path)) errorf("'%s': the path leaves the disc.", name);
  _Offset = 0;
  if (!DVDOpen(path, &_DFI)) errorf("'%s': File not found.", *full);
  if (_FileOpenCallback) _FileOpenCallback->notifyFileOpen();
  _ReadDone = 0;
  return 1;
}

u32 eFSRaw::fileSize(int) { return _DFI.length; }

void eFSRaw::ireadFile(int, void* buffer, u32 n) {
  _ireadFile_Buffer = buffer;
  _ireadFile_Count32 = round32(n);
  _ireadFile_Offset = _Offset;
  _Offset += _ireadFile_Count32;
  _ReadDone = 0;
  issue();
}

void eFSRaw::isyncFile(int) {
  for (;;) {
    if (_ReadDone == 1) {
      _ReadDone = 0;
      return;
    }
    if (_ReadDone < 0 || _CancelDone == 2) {  // failed or cancelled: once more
      _ReadDone = 0;
      _CancelDone = 0;
      issue();
    } else if (!_CancelDone && _DFI.cb.state != DVD_STATE_BUSY) {
      return;  // nothing in flight: nothing to wait for
    }
    pollDeviceStatus();
  }
}

int eFSRaw::ipollFile(int) {
  if (_ReadDone == 1) {
    _ReadDone = 0;
    return 0;
  }
  if (_CancelDone == 1) return 1;
  if (_CancelDone == 2) {
    _CancelDone = 0;
    _ReadDone = 0;
    issue();
    return 1;
  }
  pollDeviceStatus();
  if (_ReadDone < 0) {
    _ReadDone = 0;
    _CancelDone = 1;
    DVDCancelAsync(&_DFI, cancelCallback);
  }
  return 1;
}

u32 eFSRaw::readFile(int handle, void* buffer, u32 n) {
  _ReadCount = 0;
  ireadFile(handle, buffer, n);
  isyncFile(handle);
  return _ReadCount < n ? _ReadCount : n;
}

void eFSRaw::seekFile(int, u32 offset) { _Offset = offset; }

void eFSRaw::closeFile(int) {
  DVDClose(&_DFI);
  _Offset = u32(-1);
}

void* eFSRaw::loadFile(const char* name, u32& size, int terminate) {
  openFile(name);
  size = _DFI.length;
  if (size == 0) errorf("'%s': empty file.", name);
  u8* data = static_cast<u8*>(eFS::allocBuffer(eFS::loadBufferSize(name, size, terminate)));
  if (readFile(0, data, size) < size) errorf("file '%s' failed to read", name);
  if (terminate) data[size] = 0;
  closeFile(0);
  return data;
}

void eFSRaw::pollDeviceStatus() {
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
        muteMask = _Hooks.muteMusic ? _Hooks.muteMusic() : 0;
      }
      if (_Hooks.errorBox) _Hooks.errorBox(box, 10, 1.0f, 240.0f);
      shown = box;
    }
    if (_Hooks.checkRestartDemand) _Hooks.checkRestartDemand();
    if (status == DVD_STATE_END || status == DVD_STATE_FATAL_ERROR) break;
  }
  if (muted && _Hooks.turnOnMusic) _Hooks.turnOnMusic(muteMask);
}

void eFSRaw::setFileOpenCallback(eFS::FileOpenCallback* cb) { _FileOpenCallback = cb; }
void eFSRaw::setVerbose(bool on) { _Verbose = on; }

void eFSRaw::setHooks(const Hooks& hooks) { _Hooks = hooks; }
const eFSRaw::Hooks& eFSRaw::hooks() { return _Hooks; }
