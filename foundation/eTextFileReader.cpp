#include "foundation/eTextFileReader.h"

#include <cstring>

#include "foundation/eFS.h"
#include "foundation/eFormatted.h"
#include "foundation/errors.h"

eTextFileReader::eTextFileReader(const eString& file, bool keepEmpty) : name(file), keepEmpty(keepEmpty), owned(true) {
  buffer = static_cast<const char*>(eFS::loadFile(file, size, 1));
}

eTextFileReader::eTextFileReader(const eString& file, const char* text, u32 size, bool keepEmpty)
    : name(file), buffer(text), size(size), keepEmpty(keepEmpty), owned(false) {}

eTextFileReader::~eTextFileReader() {
  if (owned) eFS::freeBuffer(const_cast<char*>(buffer));
}

bool eTextFileReader::getLine(char* out, unsigned maxSize) {
  for (;;) {
    if (pos >= size) return false;
    ++line;
    unsigned n = 0;
    for (; pos < size && buffer[pos] != '\n'; ++pos) {
      if (n + 1 >= maxSize) errorf("%s(%i): buffer overflow (maxSize = %i)\n", *name, line, maxSize);
      out[n++] = buffer[pos];
    }
    if (pos < size) ++pos;  // the newline
    out[n] = 0;
    if (char* c = std::strchr(out, ';')) *c = 0;
    if (char* c = std::strstr(out, "//")) *c = 0;
    const char* text = strtrim(out);
    std::memmove(out, text, std::strlen(text) + 1);
    if (std::strcmp(out, "$") == 0) {
      pos = size;  // nothing after the end marker is ever read
      return false;
    }
    if (*out || keepEmpty) return true;
  }
}

void eTextFileReader::error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);
  errorf("%s(%i): %s", *name, line, text.text());
}

void appendListFromFile(eArray<eString>& list, const eString& file) {
  eTextFileReader reader(file, false);
  char line[1024];
  while (reader.getLine(line, sizeof line)) list.add(line);
}
