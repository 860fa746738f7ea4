// DVD: the game disc, served from a host folder (host::settings().discDir).
//
// Names are matched without regard to letter case or separator ('/' or '\'),
// a leading '/' is allowed, and no name can reach outside the disc folder.
// Reads are queued and complete on a later pump (host::pump, which
// DVDGetDriveStatus and the retrace run), never inside the call that issues
// them; the callback then gets the byte count or a negative DVD_RESULT_*.
#pragma once
#include <initializer_list>

#include "sdk/types.h"

// Drive and command states (DVDGetDriveStatus).
enum : s32 {
  DVD_STATE_FATAL_ERROR = -1,
  DVD_STATE_END = 0,  // idle: nothing to do
  DVD_STATE_BUSY = 1,
  DVD_STATE_NO_DISK = 4,
  DVD_STATE_COVER_OPEN = 5,
  DVD_STATE_WRONG_DISK = 6,
  DVD_STATE_RETRY = 11,
};

// Results passed to read and cancel callbacks (a read's is its byte count when >= 0).
enum : s32 {
  DVD_RESULT_GOOD = 0,
  DVD_RESULT_FATAL_ERROR = -1,
  DVD_RESULT_IGNORED = -2,
  DVD_RESULT_CANCELED = -3,
};

struct DVDCommandBlock;
struct DVDFileInfo;
using DVDCallback = void (*)(s32 result, DVDFileInfo* fileInfo);
using DVDCBCallback = void (*)(s32 result, DVDCommandBlock* block);

struct DVDCommandBlock {
  s32 state = DVD_STATE_END;  // DVD_STATE_BUSY while a read is queued
};

struct DVDFileInfo {
  DVDCommandBlock cb;
  u32 length = 0;     // the file's size in bytes
  DVDCallback callback = nullptr;
};

void DVDInit();
// The stand-in shows no fatal message of its own: the fatal state is still
// reported by DVDGetDriveStatus, for the game's own message.
void DVDSetAutoFatalMessaging(BOOL enable);

// FALSE when the disc has no such file (or the name leaves the disc).
BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);

// Queues a read of `length` bytes at `offset` into a 32-byte aligned buffer;
// `length` is a multiple of 32. The read may run past the end of the file up
// to the 32-byte rounding of its length: those bytes read as zero. Priorities
// run 0 (first) to 3; equal ones are served in issue order. Returns at once;
// `callback` runs on a later pump.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset,
                      DVDCallback callback, s32 prio);
// Waits for the read (pumping) and returns its result.
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio);
inline s32 DVDRead(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset) {
  return DVDReadPrio(fileInfo, addr, length, offset, 2);
}

// Drops the read queued on `block` (its callback never runs); `callback` gets
// DVD_RESULT_GOOD on a later pump.
BOOL DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback);
inline BOOL DVDCancelAsync(DVDFileInfo* fileInfo, DVDCBCallback callback) {
  return DVDCancelAsync(&fileInfo->cb, callback);
}

// Reports the drive's state, then pumps: the drive completes at most one read
// per pump (retraces pump as well).
s32 DVDGetDriveStatus();

// ---- Host side (tests and debug keys) -------------------------------------
namespace host::dvd {

struct Hold {
  s32 state;  // a DVD_STATE_*
  int polls;  // DVDGetDriveStatus calls that report it
};
// The drive goes through these states before it serves reads again: each is
// reported for its number of polls. Meanwhile reads wait (so BUSY delays
// them), except that FATAL_ERROR fails every queued read with -1.
void script(std::initializer_list<Hold> holds);
// Rescans the disc folder (names are indexed once, and a missed name rescans
// only the folder it would live in).
void refresh();
int pendingReads();

}  // namespace host::dvd
