// Text and list files (texture animation lists, movie lists, conversion
// lists): read whole as a list, and line by line into a short buffer.
#include "foundation/eArray.h"
#include "foundation/eTextFileReader.h"
#include "fuzz/harness.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("lists/fuzz.txt", in);
  eArray<eString> list;
  appendListFromFile(list, "lists/fuzz.txt");
  eTextFileReader reader("lists/fuzz.txt", true);
  char line[16];
  while (reader.getLine(line, sizeof line)) {
  }
}

void seeds(fuzz::Seeds& out) {
  out.seed("list", "first.tga\nsecond.tga ; comment\n  // only a comment\n\tthird.tga  \n");
  out.seed("end", "a\n$\nnot read\n");
  out.seed("crlf", "a\r\nb\r\n\r\nc");
}

}  // namespace

FUZZ_TARGET("textfile", seeds, one)
