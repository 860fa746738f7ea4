// eString: the engine's 8-bit text value (names, paths, message names, options
// and configuration text), and the free text helpers: wildcard matching,
// case-blind search and comparison, white-space trimming.
//
// Copying, passing and assigning cost one count increment; a string that
// changes first makes its buffer its own. Case folding touches only A-Z, and
// white space is exactly tab, line feed, vertical tab, form feed, carriage
// return and space: no byte from 128 up is ever folded or trimmed.
#pragma once
#include <iosfwd>

#include "foundation/eStringBase.h"

class eArchive;

class eString : public eStringBase<eString, char> {
 public:
  using eStringBase::eStringBase;
  using eStringBase::operator=;
  eString() = default;
  explicit eString(int value);  // decimal, "%i"

  // A new string of the formatted text, however long.
  static eString printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

  bool startsWith(const char* prefix) const;
  bool startsWith(const eString& prefix) const;
  bool istartsWith(const char* prefix) const;
  bool istartsWith(const eString& prefix) const;
  // Index of the first c at or after `from`, or -1; the NUL finds the terminator.
  int findChar(char c, int from) const;

  void makeLower();
  // Replaces every `from` by `to`; returns how many were replaced.
  int replace(char from, char to);

  // Reads or writes s in an object archive (eArchive.h: ar << s).
  static void serialize(eArchive& ar, eString& s);

 private:
  // Saving, and the loads that are not a new string within the data read.
  [[gnu::noinline]] static void serializeSlow(eArchive& ar, eString& s);
};

eString operator+(const char* text, const eString& s);
std::ostream& operator<<(std::ostream& os, const eString& s);

// Wildcards: '*' any run of characters, '?' exactly one. strimatch ignores the
// letter case of A-Z.
bool strmatch(const char* text, const char* pattern);
bool strimatch(const char* text, const char* pattern);
bool strmatch(const char* text, const char* pattern, bool ignoreCase);

bool stristarts(const char* text, const char* prefix);
// First position of text that starts with sub, case-blind; never the end of text.
const char* stristr(const char* text, const char* sub);
bool striends(const char* text, const char* suffix);
// Compares A-Z as a-z.
int stricmp(const char* a, const char* b);
int strnicmp(const char* a, const char* b, size_t n);

bool isWhiteSpace(char c);
const char* strltrim(const char* text);  // past the leading white space
void strrtrim(char* text);               // cuts the trailing white space
char* strtrim(char* text);               // both
// The first n characters of s (all when n < 0) without leading and trailing white space.
eString trimString(const eString& s, int n);
