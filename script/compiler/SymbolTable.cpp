#include "script/compiler/SymbolTable.h"

#include <cstring>

u32 strhash(const char* s) {
  u32 h = 0;
  for (; *s; ++s) h = h * 31 + (h >> 16) + static_cast<u32>(static_cast<s32>(static_cast<signed char>(*s)));
  return h;
}

char* copyText(const char* text, int length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, static_cast<size_t>(length));
  copy[length] = 0;
  return copy;
}

char* copyText(const char* text) { return copyText(text, static_cast<int>(std::strlen(text))); }

Symbol* SymbolTable::get(const char* name) const {
  const u32 h = strhash(name);
  for (Symbol* s = buckets[h % kBuckets]; s; s = s->next)
    if (s->hash == h && std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

Symbol* SymbolTable::put(char* name, int token) {
  const u32 h = strhash(name);
  Symbol*& head = buckets[h % kBuckets];
  head = new Symbol{name, token, 0, head, h};
  return head;
}

void SymbolTable::empty() {
  for (Symbol*& head : buckets)
    while (Symbol* s = head) {
      head = s->next;
      delete[] s->name;
      delete s;
    }
}
