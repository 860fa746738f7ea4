// eLevelStream: the reader of level streams (".PAK"), behind eFS while a
// group is open.
//
// A stream holds, back to back, every file a level reads, in the order it
// reads them: a 128-byte header ("VORP", common-part size, language count,
// stream name, language table), the common part's entries, then the language
// parts in table order, of which only the chosen one is read. Each entry is a
// 128-byte header ("item", data size, name) and its data, padded to 128.
// Two 128 KB buffers alternate: one is consumed while the next block of the
// current part is read into the other.
#pragma once
#include "foundation/eFS.h"

class eLevelStream {
 public:
  static bool isOpen();
  static void begin(const char* group, const char* language);
  static void startLang();
  static void end();

  // The entry must be the next one in the stream; entries before it are
  // skipped (and lost) with a console message.
  static int openFile(const char* name);
  static u32 fileSize();
  static u32 readFile(void* buffer, u32 n);
  static void grabData(u8*& data, u32& n);
  static void closeFile();
  static void* loadFile(const char* name, u32& size, int terminate);

  static void setProgressCallback(eFS::StreamProgressCallback* cb);
};
