#include "foundation/eStringW.h"

#include <cstdarg>

#include "foundation/eFormatted.h"

namespace {

char16_t widen(char c) { return static_cast<char16_t>(static_cast<s16>(static_cast<signed char>(c))); }

}  // namespace

void eStringW::createWidened(const char* text, int n) {
  if (char16_t* t = takeBuffer(n)) wcsncpystr(t, text, static_cast<unsigned long>(n));
}

eStringW::eStringW(const char* text) : eStringBase(NoBuffer{}) { createWidened(text, static_cast<int>(std::strlen(text))); }

eStringW::eStringW(const eString& s) : eStringBase(NoBuffer{}) { createWidened(*s, static_cast<int>(std::strlen(*s))); }

eString eStringW::toString() const {
  char* narrow = new char[static_cast<size_t>(length()) + 2];
  strcpywcs(narrow, buf_->text());
  eString s(narrow);
  delete[] narrow;
  return s;
}

void eStringW::makeUpper() {
  copy(0);
  char16_t* t = buf_->text();
  for (int i = 0; i < length(); ++i)
    if (t[i] >= u'a' && t[i] <= u'z') t[i] = static_cast<char16_t>(t[i] - u'a' + u'A');
}

eStringW eStringW::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);
  eStringW s(NoBuffer{});
  s.createWidened(text.text(), static_cast<int>(std::strlen(text.text())));
  return s;
}

char16_t* wcscpystr(char16_t* dst, const char* src) {
  char16_t* d = dst;
  while ((*d++ = widen(*src++)) != 0) {
  }
  return dst;
}

char16_t* wcsncpystr(char16_t* dst, const char* src, unsigned long n) {
  for (unsigned long i = 0; i < n; ++i)
    if ((dst[i] = widen(src[i])) == 0) break;
  return dst;
}

char* strcpywcs(char* dst, const char16_t* src) {
  char* d = dst;
  for (;; ++src) {
    *d++ = *src == u'\u2019' ? '\'' : static_cast<char>(*src & 0xFF);
    if (*src == 0) return dst;
  }
}

int wcsncmpstr(const char16_t* w, const char* s, unsigned long n) {
  for (unsigned long i = 0; i < n; ++i) {
    const char16_t b = widen(s[i]);
    if (w[i] != b) return static_cast<int>(w[i]) - static_cast<int>(b);
    if (w[i] == 0) break;
  }
  return 0;
}

size_t wcslen16(const char16_t* s) { return std::char_traits<char16_t>::length(s); }

int wcsncmp16(const char16_t* a, const char16_t* b, size_t n) {
  for (; n > 0; --n, ++a, ++b)
    if (*a != *b || *a == 0) return static_cast<int>(*a) - static_cast<int>(*b);
  return 0;
}

char16_t* wcsncpy16(char16_t* dst, const char16_t* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

int wcscmp16(const char16_t* a, const char16_t* b) { return wcsncmp16(a, b, static_cast<size_t>(-1)); }

const char16_t* wcsstr16(const char16_t* text, const char16_t* sub) {
  const std::u16string_view t(text), s(sub);
  const size_t at = t.find(s);
  return at == std::u16string_view::npos ? nullptr : text + at;
}
