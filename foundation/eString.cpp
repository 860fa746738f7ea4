#include "foundation/eString.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

#include "foundation/eBlockPool.h"
#include "foundation/eFormatted.h"

namespace {

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void eFreeStringBuffer(void* buffer) {
  if (static_cast<eStringBuffer<char>*>(buffer)->capacity < 0) {
    if (!eBlockPool::park(buffer, eBlockPool::Parked::string)) eBlockPool::release(buffer);
  } else {
    ::operator delete(buffer);
  }
}

eString::eString(int value) : eStringBase(NoBuffer{}) {
  char text[16];
  create(text, std::snprintf(text, sizeof text, "%i", value));
}

eString eString::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);
  eString s(NoBuffer{});
  s.create(text.text(), text.length());
  return s;
}

bool eString::startsWith(const char* prefix) const { return view().starts_with(prefix); }
bool eString::startsWith(const eString& prefix) const { return view().starts_with(prefix.view()); }

bool eString::istartsWith(const char* prefix) const { return stristarts(buf_->text(), prefix); }
bool eString::istartsWith(const eString& prefix) const {
  return prefix.length() <= length() && strnicmp(buf_->text(), prefix.buf_->text(), static_cast<size_t>(prefix.length())) == 0;
}

int eString::findChar(char c, int from) const {
  if (from < 0 || from > length()) return -1;
  const void* hit = std::memchr(buf_->text() + from, c, static_cast<size_t>(length() - from) + 1);
  return hit ? static_cast<int>(static_cast<const char*>(hit) - buf_->text()) : -1;
}

void eString::makeLower() {
  copy(0);
  char* t = buf_->text();
  for (int i = 0; i < length(); ++i) t[i] = foldCase(t[i]);
}

int eString::replace(char from, char to) {
  if (from == to) return 0;
  copy(0);
  int n = 0;
  char* t = buf_->text();
  for (int i = 0; i < length(); ++i)
    if (t[i] == from) {
      t[i] = to;
      ++n;
    }
  return n;
}

eString operator+(const char* text, const eString& s) {
  eString r(text);
  r += s;
  return r;
}

std::ostream& operator<<(std::ostream& os, const eString& s) { return os << *s; }

// ---- Free helpers ----

bool strmatch(const char* text, const char* pattern) { return strmatch(text, pattern, false); }
bool strimatch(const char* text, const char* pattern) { return strmatch(text, pattern, true); }

bool strmatch(const char* text, const char* pattern, bool ignoreCase) {
  for (;; ++text, ++pattern) {
    if (*pattern == '*') {
      if (pattern[1] == 0) return true;
      // The rest of the pattern is never tried against the empty end of the text.
      for (; *text; ++text)
        if (strmatch(text, pattern + 1, ignoreCase)) return true;
      return false;
    }
    if (*text == 0 && *pattern == 0) return true;
    if (*pattern == '?') {
      if (*text == 0) return false;
      continue;
    }
    if (ignoreCase ? foldCase(*text) != foldCase(*pattern) : *text != *pattern) return false;
  }
}

int strnicmp(const char* a, const char* b, size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    const int d = static_cast<unsigned char>(foldCase(*a)) - static_cast<unsigned char>(foldCase(*b));
    if (d != 0 || *a == 0) return d;
  }
  return 0;
}

int stricmp(const char* a, const char* b) { return strnicmp(a, b, static_cast<size_t>(-1)); }

bool stristarts(const char* text, const char* prefix) { return strnicmp(text, prefix, std::strlen(prefix)) == 0; }

const char* stristr(const char* text, const char* sub) {
  for (; *text; ++text)
    if (stristarts(text, sub)) return text;
  return nullptr;
}

bool striends(const char* text, const char* suffix) {
  const size_t n = std::strlen(text), m = std::strlen(suffix);
  return n >= m && stricmp(text + n - m, suffix) == 0;
}

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* strltrim(const char* text) {
  while (isWhiteSpace(*text)) ++text;
  return text;
}

void strrtrim(char* text) {
  char* end = text + std::strlen(text);
  while (end > text && isWhiteSpace(end[-1])) --end;
  *end = 0;
}

char* strtrim(char* text) {
  strrtrim(text);
  return const_cast<char*>(strltrim(text));
}

eString trimString(const eString& s, int n) {
  if (n < 0 || n > s.length()) n = s.length();
  const char* t = *s;
  int start = 0, end = n - 1;
  while (start <= end && isWhiteSpace(t[start])) ++start;
  while (end >= start && isWhiteSpace(t[end])) --end;
  return s.mid(start, end - start + 1);
}
