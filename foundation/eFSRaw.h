// eFSRaw: direct access to the game disc. It owns the one open disc file,
// its synchronous and asynchronous reads, and the disc-error loop that keeps
// the game waiting, with a message on screen, until the drive reads again.
//
// The drive's read and cancel callbacks only store a word; the main thread
// polls it. A read that fails in the drive is issued again, silently.
//
// Two files can be open at once, each with at most one read in flight: the
// general file that openFile opens (handle 1; every handle other than
// kStreamHandle names it), and the music stream's (openStream, kStreamHandle),
// which the streamed music keeps open and reads ahead of while the game loads
// other files. A whole-file load waits until a stream read in flight is done.
#pragma once
#include "foundation/eFS.h"
#include "foundation/eLinkTable.h"

class eFSRaw {
 public:
  static constexpr int kFileHandle = 1;
  static constexpr int kStreamHandle = 2;

  // Opening a file replaces the one open in the same slot.
  static int openFile(const char* name);
  static int openStream(const char* name);
  // Whether the disc holds the file (a name that leaves the disc: false).
  static bool exists(const char* name);
  static u32 fileSize(int handle);
  static u32 readFile(int handle, void* buffer, u32 n);
  static void ireadFile(int handle, void* buffer, u32 n);
  static int ipollFile(int handle);
  static void isyncFile(int handle);
  static void seekFile(int handle, u32 offset);
  static void closeFile(int handle);
  static void* loadFile(const char* name, u32& size, int terminate);

  // Repeats until the drive is idle or dead: reads the drive status, shows its
  // message box (cover open, no disc, wrong disc, unreadable, fatal; while
  // busy the last box shown again) and lets a reset or power request through.
  // Music and sound are silenced from the first box until the loop ends.
  // True when the drive reported an error (a box was shown).
  static bool pollDeviceStatus();

  static void setFileOpenCallback(eFS::FileOpenCallback* cb);
  static void setVerbose(bool on);

  // The poll's partners in later subsystems: one table per owner, each set
  // whole by it; until then the defaults do nothing.
  //   MusicLink (sound)      mute: eMusicManager::mute() on theMusicManager,
  //                          the mask of what played (default 0); turnOn(mask)
  //                          with it. The Home-button menu silences the game
  //                          through it too.
  //   RestartLink (foundation/platform)
  //                          checkRestartDemand: egcn_reset::checkRestartDemand()
  //   BoxLink (ui)           errorBox: the disc-error message box, kind 0 to 4
  struct MusicLink {
    int (*mute)() = [] { return 0; };
    void (*turnOn)(int mask) = [](int) {};
  };
  struct RestartLink {
    void (*checkRestartDemand)() = [] {};
  };
  struct BoxLink {
    void (*errorBox)(int kind, int frames, float alpha, float y) = [](int, int, float, float) {};
  };
  static void setMusicLink(const MusicLink& link);
  static const MusicLink& musicLink();
  static void setRestartLink(const RestartLink& link);
  static const RestartLink& restartLink();
  static void setBoxLink(const BoxLink& link);
  static const BoxLink& boxLink();
};
E_LINK_TABLE(eFSRaw::BoxLink, eFSRaw::boxLink, eFSRaw::setBoxLink, E_SLOT(errorBox));
E_LINK_TABLE(eFSRaw::RestartLink, eFSRaw::restartLink, eFSRaw::setRestartLink, E_SLOT(checkRestartDemand));
E_LINK_TABLE(eFSRaw::MusicLink, eFSRaw::musicLink, eFSRaw::setMusicLink, E_SLOT(mute), E_SLOT(turnOn));
