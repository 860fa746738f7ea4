// eFS: the program's file system. Every data file is opened, read and loaded
// through these static functions. Names used inside the program are turned
// into disc paths under the local common path ("media/"); each request goes to
// the open level stream while a group is open (stream mode), otherwise
// straight to the disc through eFSRaw.
//
// Only one disc file is open at a time, and at most one read is in flight.
// Reads move whole 32-byte units: a read of n bytes fills the rounded-up count
// of the buffer and moves the offset by that count, so read buffers come from
// allocBuffer. Nothing is ever written to the disc.
#pragma once
#include "foundation/eString.h"
#include "sdk/types.h"

// When name contains '.', the text up to and including its first '.'
// followed by ext; otherwise name followed by ext (ext given without its dot:
// addExt("wall.tga", "ebt") and addExt("wall", ".ebt") both give "wall.ebt").
eString addExt(eString name, eString ext);

class eFS {
 public:
  // Letter case for the path normalisers: 0 upper, 1 lower, any other value keeps it.
  enum LetterCaseOp { UPPER_CASE = 0, LOWER_CASE = 1, KEEP_CASE = 2 };

  // Told of every disc file opened outside a level stream (the loading screen).
  struct FileOpenCallback {
    virtual void notifyFileOpen() = 0;

   protected:
    ~FileOpenCallback() = default;
  };
  // Told (bytes read so far, stream size) when a stream opens and at every refill.
  struct StreamProgressCallback {
    virtual void notifyStreamProgress(int bytesRead, int totalBytes) = 0;

   protected:
    ~StreamProgressCallback() = default;
  };

  // ---- Paths ----
  // path with '/' appended unless it is empty or already ends in '/' or '\'.
  static eString fixupPath(eString path);
  // Store fixupPath(path) ("-cp=", "-rcp="). A media path that would leave the
  // disc (a ".." part) is refused with a warning and the old one kept.
  static void setLocalCommonPath(eString path);
  static void setRemoteCommonPath(eString path);
  static eString getCommonPath();       // the local common path, "media/" at start
  static eString getLocalCommonPath();  // the same
  static eString getBuildPath();        // "build/"

  // Splits path at every '/' or '\', drops empty parts, changes the letter
  // case by op and joins the parts with single '\' into full; file is the
  // last part. A path ending in a separator keeps one trailing '\' (file is
  // then empty). The bool form: true lower case, false upper case.
  static void normalizeFilePath(eString& full, eString& file, eString path, LetterCaseOp op);
  static void normalizeFilePath(eString& full, eString& file, eString path, bool lowerCase);
  // The key form of a path: a path that begins with '?' comes back unchanged;
  // otherwise the part before the first '?' is normalised and the rest
  // appended unchanged. The resource cache uses op 1, actor loading op 2.
  static eString standardizeFilePath(eString path, LetterCaseOp op);
  // True when a part of path is "..": the disc refuses such names.
  static bool leavesDisc(const char* path);

  // ---- Files (from the open level stream while a group is open) ----
  // Handles are non-zero. A missing file is fatal ("'%s': File not found."),
  // and so is a name that leaves the disc.
  static int openFile(const char* name);
  // Whether the disc holds the file; nothing is opened.
  static bool exists(const char* name);
  static u32 fileSize(int handle);
  // Reads n bytes at the current offset, waiting for them; returns the bytes
  // delivered (n unless the drive delivered fewer).
  static u32 readFile(int handle, void* buffer, u32 n);
  // The next bytes of the open stream entry without a copy: data points into
  // the stream's buffer, n is lowered to what that buffer holds, and those
  // bytes count as read. Only while a group is open.
  static void grabData(int handle, u8*& data, u32& n);
  static void seekFile(int handle, u32 offset);
  static void closeFile(int handle);
  // Asynchronous disc reads (never from a stream): start one, poll it (0 done,
  // 1 still running), or wait for it.
  static void ireadFile(int handle, void* buffer, u32 n);
  static int ipollFile(int handle);
  static void isyncFile(int handle);

  // The whole file in a new buffer from allocBuffer (free it with freeBuffer);
  // terminate non-zero adds a 0 byte after the data. An empty file or a short
  // read is fatal.
  static void* loadFile(const char* name, u32& size, int terminate);
  // The buffer loadFile takes for `size` bytes: one more when terminated,
  // counted in 64 bits. Fatal beyond what one disc read can deliver (2 GB).
  static u32 loadBufferSize(const char* name, u32 size, int terminate);
  // 32-byte aligned blocks whose size is n rounded up to 32 (0 counts as 1);
  // freeing null does nothing. Failure to allocate is fatal.
  static void* allocBuffer(u32 n);
  static void freeBuffer(void* p);

  // Nothing can be written on this platform: saveFile stores nothing, says so
  // on the console and returns 0 (failure). makePath does nothing.
  static int saveFile(const char* name, const void* data, u32 size);
  static void makePath(eString path);

  // The disc-error loop: waits, showing the drive's message box, until the
  // drive is idle (or dead). See eFSRaw.
  static void pollDeviceStatus();

  static void setFileOpenCallback(FileOpenCallback* cb);
  // Both print every disc file opened ("-evrf", "-evlf", "-evf").
  static void enableVerboseRemoteFiles();
  static void enableVerboseLocalFiles();

  // Load-test and name-check hooks: they record nothing here.
  static void beginLoadTest();
  static void endLoadTest(bool build);
  static void notifyFileOpen(const char* name);
  static void enableCheckFileNames();

  // ---- Level streams ----
  // Stream mode, once switched on, stays on for the run.
  static void enableStreamMode();
  static bool isStreamModeEnabled();
  // True while a group is open: reads then come from the stream.
  static bool isInStreamMode();
  // Opens the stream "<group>.PAK" and picks the language part whose code is
  // language (the first part when none matches). The int is not used.
  // These three do nothing outside stream mode.
  static void beginGroup(const char* group, const char* language, int unused = 0);
  // Skips the rest of the common part: the next file opened is the first of
  // the language part.
  static void startLang();
  static void endGroup();
  static void setStreamProgressCallback(StreamProgressCallback* cb);
};

// Forward to the eFS functions of the same names.
void pollDeviceStatus();
void eFS_enableVerboseRemoteFiles();
void eFS_enableVerboseLocalFiles();
