// SymbolTable: the compiler's name table. 256 buckets of singly linked
// records, chosen by strhash. A Context keeps two: the symbol table (keywords,
// basic type names, "return" and every identifier scanned) and the string
// table (interned texts: string literals and the names the parser and the
// preprocessor build).
//
// put never checks for an existing name: a new record goes to the head of its
// bucket and hides any older record of that name from get. The table owns the
// names it is given (allocated with new[]) and frees them in empty().
//
//   SymbolTable t;
//   Symbol* s = t.put(copyText("speed"), 323);
//   t.get("speed") == s;
#pragma once
#include "sdk/types.h"

struct Symbol {
  char* name;     // owned by the table
  int token;      // the token number the scanner returns for the name
  int type;       // the Type number of a basic type name; otherwise unused
  Symbol* next;   // next record of the same bucket
  u32 hash;       // strhash of the name: most records of a bucket differ in it
};

class SymbolTable {
 public:
  static constexpr int kBuckets = 256;

  SymbolTable() = default;
  ~SymbolTable() { empty(); }
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  // The newest record of that name, or null.
  Symbol* get(const char* name) const;
  // A new record at the head of the name's bucket; takes the name over.
  Symbol* put(char* name, int token);
  // Frees every record and its name.
  void empty();

 private:
  Symbol* buckets[kBuckets] = {};
};

// h = h * 31 + (h >> 16) + c over the bytes as signed chars, in unsigned
// 32-bit arithmetic; the bucket is h modulo 256.
u32 strhash(const char* s);

// A new[] copy of the text, as the tables take it.
char* copyText(const char* text);
char* copyText(const char* text, int length);
