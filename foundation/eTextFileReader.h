// Plain-text list files (texture animation lists, movie lists, conversion
// lists): read line by line, with ";" and "//" comments, surrounding white
// space trimmed, and a line of exactly "$" ending the file.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"
#include "sdk/types.h"

class eTextFileReader {
 public:
  // Loads the whole file from the disc.
  eTextFileReader(const eString& file, bool keepEmpty);
  // Reads `size` bytes of text that the caller keeps alive; `file` names it in messages.
  eTextFileReader(const eString& file, const char* text, u32 size, bool keepEmpty);
  ~eTextFileReader();
  eTextFileReader(const eTextFileReader&) = delete;
  eTextFileReader& operator=(const eTextFileReader&) = delete;

  // The next line without its comment and surrounding white space; false at
  // the end of the file or at "$". Empty lines are skipped unless kept. A line
  // of maxSize characters or more is fatal.
  bool getLine(char* out, unsigned maxSize);
  // Fatal: "<file>(<line>): <message>".
  [[noreturn]] void error(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const eString& getName() const { return name; }
  int getLineNumber() const { return line; }

 private:
  eString name;
  int line = 0;  // the line last returned or being read
  const char* buffer;
  u32 size;
  u32 pos = 0;
  bool keepEmpty;
  bool owned;  // the buffer came from the file system
};

// Appends every line of a list file, in order, to `list`.
void appendListFromFile(eArray<eString>& list, const eString& file);
