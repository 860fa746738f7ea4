// eStringW: text of 16-bit characters, for what the player reads (language
// texts, captions). The same shared, copy-on-write design as eString.
//
// 8-bit text becomes 16-bit by sign extension (bytes 0x80-0xFF become
// 0xFF80-0xFFFF) and goes back by keeping the low byte, so the round trip
// gives every 8-bit text back. No surrogate pairs are interpreted.
#pragma once
#include "foundation/eString.h"

class eStringW : public eStringBase<eStringW, char16_t> {
 public:
  using eStringBase::eStringBase;
  using eStringBase::operator=;
  eStringW() = default;
  eStringW(const char* text);  // widened; ends at the first NUL
  eStringW(const eString& s);

  // The text narrowed to 8 bits (U+2019 becomes an apostrophe).
  eString toString() const;
  // a-z to A-Z; nothing else changes.
  void makeUpper();
  // Formats 8-bit text, however long, and widens it.
  static eStringW printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

  static Buffer* makeStringWBuffer(int capacity) { return makeStringBuffer(capacity); }

 private:
  void createWidened(const char* text, int n);
};

// 8-bit to 16-bit and back (the destination must be large enough).
char16_t* wcscpystr(char16_t* dst, const char* src);
// At most n characters, stopping after the terminator; nothing is padded.
char16_t* wcsncpystr(char16_t* dst, const char* src, unsigned long n);
char* strcpywcs(char* dst, const char16_t* src);
// Compares at most n characters of w with the widened bytes of s.
int wcsncmpstr(const char16_t* w, const char* s, unsigned long n);

// The C library's wide helpers count 32-bit units on this host; these count 16.
size_t wcslen16(const char16_t* s);
int wcscmp16(const char16_t* a, const char16_t* b);
int wcsncmp16(const char16_t* a, const char16_t* b, size_t n);
// Copies at most n units and fills the rest of the n with zeros; no
// terminator when src has n units or more (the C library's wcsncpy).
char16_t* wcsncpy16(char16_t* dst, const char16_t* src, size_t n);
const char16_t* wcsstr16(const char16_t* text, const char16_t* sub);
