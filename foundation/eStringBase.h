// The shared machinery of eString (8-bit) and eStringW (16-bit).
//
// A string is one pointer to a buffer that any number of strings share:
// {count of sharing strings, length, capacity with the terminator, text}.
// A string about to change first makes the buffer its own (copy on write).
// All empty strings share one static buffer, so empty strings never allocate.
// Buffers are made exactly as large as their text needs; nothing reserves
// spare room.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "sdk/types.h"

template <class Char>
struct eStringBuffer {
  s32 count;     // strings sharing the buffer
  s32 length;    // characters before the terminator
  // Room for characters, the terminator included; negated for a buffer an
  // archive read into its blocks (eBlockPool), which is never written in place.
  s32 capacity;
  // The text follows the header directly.
  Char* text() { return reinterpret_cast<Char*>(this + 1); }
  const Char* text() const { return reinterpret_cast<const Char*>(this + 1); }
};

// The static buffer of the empty text: its count rises and falls like any
// other's, but it is never freed and never written to.
template <class Char>
struct eEmptyStringBuffer {
  eStringBuffer<Char> head;
  Char text[1];
};

// Frees a buffer whose last string let go. Kept out of line: with the free in
// view, the optimiser cannot tell that two strings sharing a buffer never both
// free it, and warns about a use after free that cannot happen.
[[gnu::noinline]] void eFreeStringBuffer(void* buffer);

template <class Self, class Char>
class eStringBase {
 public:
  using Buffer = eStringBuffer<Char>;
  using Traits = std::char_traits<Char>;

  static inline constinit eEmptyStringBuffer<Char> emptyStringBuffer = {{0, 0, 1}, {0}};

  eStringBase() : buf_(shareEmpty()) {}
  eStringBase(const eStringBase& other) : buf_(other.buf_) { ++buf_->count; }
  eStringBase(const Char* text) { create(text); }
  // n copies of c; n = 0 gives the empty string.
  eStringBase(Char c, int n) {
    if (Char* t = takeBuffer(n)) Traits::assign(t, static_cast<size_t>(n), c);
  }
  ~eStringBase() { release(); }

  Self& operator=(const eStringBase& other) {
    if (other.buf_ != buf_) {
      release();
      buf_ = other.buf_;
      ++buf_->count;
    }
    return self();
  }
  // The text may lie inside this string's own buffer: the copy is taken first.
  Self& operator=(const Char* text) {
    Buffer* old = buf_;
    create(text);
    unref(old);
    return self();
  }

  // ---- Buffer management ----
  // create: take a fresh buffer holding a copy of the text (or its first n
  // characters); the empty buffer when there are none. Releases nothing.
  void create(const Char* text) { create(text, static_cast<int>(Traits::length(text))); }
  void create(const Char* text, int n) {
    if (Char* t = takeBuffer(n)) Traits::copy(t, text, static_cast<size_t>(n));
  }
  static Buffer* makeStringBuffer(int capacity) {
    Buffer* b = static_cast<Buffer*>(::operator new(sizeof(Buffer) + sizeof(Char) * static_cast<size_t>(capacity)));
    b->count = 1;
    b->length = 0;
    b->capacity = capacity;
    b->text()[0] = 0;
    return b;
  }
  void release() { unref(buf_); }
  // Copy on write: leaves this string with a buffer of its own that has room
  // for `extra` more characters.
  void copy(int extra) {
    Buffer* b = buf_;
    if (b == emptyBuffer()) {
      if (extra <= 0) return;
      --b->count;
      buf_ = makeStringBuffer(extra + 1);
      return;
    }
    if (b->count == 1 && b->length + extra < b->capacity) return;
    Buffer* fresh = makeStringBuffer(b->length + extra + 1);
    Traits::copy(fresh->text(), b->text(), static_cast<size_t>(b->length) + 1);
    fresh->length = b->length;
    unref(b);
    buf_ = fresh;
  }
  // Releases the buffer and shares the empty one.
  void empty() {
    release();
    buf_ = shareEmpty();
  }

  // ---- Access ----
  int length() const { return buf_->length; }
  bool isEmpty() const { return buf_->length == 0; }
  // None of these detaches a shared buffer: writing through the pointer
  // changes every string that shares it.
  Char* operator*() const { return buf_->text(); }
  operator Char*() { return buf_->text(); }
  operator Char*() const { return buf_->text(); }
  Char operator[](int i) const { return buf_->text()[i]; }
  const Buffer* buffer() const { return buf_; }

  // Compares the text. Both operands are the string class itself, so the
  // reversed forms that C++20 tries ("text" == s, and != from ==) find the
  // same function rather than a rival.
  friend bool operator==(const Self& a, const Self& b) { return a.view() == b.view(); }
  friend bool operator==(const Self& a, const Char* text) { return a.view() == std::basic_string_view<Char>(text); }

  // Index of the first occurrence of sub, or -1; an empty sub is found at 0.
  int findSubString(const Self& sub) const {
    const size_t at = view().find(sub.view());
    return at == std::basic_string_view<Char>::npos ? -1 : static_cast<int>(at);
  }

  // ---- Appending ----
  Self& operator+=(const Self& other) { return append(other.buf_->text(), other.buf_->length); }
  Self& operator+=(const Char* text) { return append(text, static_cast<int>(Traits::length(text))); }
  Self& operator+=(Char c) {
    copy(1);
    Char* t = buf_->text();
    t[buf_->length] = c;
    t[buf_->length + 1] = 0;
    ++buf_->length;
    return self();
  }
  Self operator+(const Self& other) const {
    Self s(self());
    s += other;
    return s;
  }
  Self operator+(const Char* text) const {
    Self s(self());
    s += text;
    return s;
  }

  // ---- Parts ----
  // Counts beyond the text are clamped to it.
  Self left(int n) const { return part(0, n); }
  // Empty when pos, taken as unsigned, is not below the length, or n is 0.
  Self mid(int pos, int n) const {
    if (static_cast<unsigned>(pos) >= static_cast<unsigned>(length())) return Self();
    return part(pos, n);
  }
  // Empty when n is 0 or, taken as unsigned, exceeds the length.
  Self right(int n) const {
    if (n == 0 || static_cast<unsigned>(n) > static_cast<unsigned>(length())) return Self();
    return part(length() - n, n);
  }

 protected:
  std::basic_string_view<Char> view() const { return {buf_->text(), static_cast<size_t>(buf_->length)}; }
  static Buffer* emptyBuffer() { return &emptyStringBuffer.head; }
  static Buffer* shareEmpty() {
    ++emptyStringBuffer.head.count;
    return emptyBuffer();
  }
  static void unref(Buffer* b) {
    if (--b->count == 0 && b != emptyBuffer()) eFreeStringBuffer(b);
  }
  void setLength(int n) {
    buf_->length = n;
    buf_->text()[n] = 0;
  }
  // Takes a fresh buffer of n characters, terminated, for the caller to
  // fill; the empty buffer (and null) when n is 0. Releases nothing.
  Char* takeBuffer(int n) {
    if (n <= 0) {
      buf_ = shareEmpty();
      return nullptr;
    }
    buf_ = makeStringBuffer(n + 1);
    setLength(n);
    return buf_->text();
  }
  // A copy of n characters from pos, clamped to the text.
  Self part(int pos, int n) const {
    if (n > length() - pos) n = length() - pos;
    Self s(NoBuffer{});
    s.create(buf_->text() + pos, n);
    return s;
  }
  // Appends n characters; the text may lie inside this string's own buffer.
  Self& append(const Char* text, int n) {
    const Char* own = buf_->text();
    const auto at = reinterpret_cast<std::uintptr_t>(text) - reinterpret_cast<std::uintptr_t>(own);
    const bool inside = at <= sizeof(Char) * static_cast<std::uintptr_t>(buf_->length);
    copy(n);
    if (n < 1) return self();
    if (inside) text = buf_->text() + at / sizeof(Char);
    Traits::copy(buf_->text() + buf_->length, text, static_cast<size_t>(n));
    setLength(buf_->length + n);
    return self();
  }
  // A string that holds no buffer yet; create() gives it one.
  enum class NoBuffer {};
  explicit eStringBase(NoBuffer) : buf_(nullptr) {}

  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }

  Buffer* buf_;
};
