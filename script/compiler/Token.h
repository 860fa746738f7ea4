// Tokens of the actor script language: the semantic value every token (and,
// in the parser, every grammar symbol) carries, the stored token of the
// preprocessor, and the abstract token source.
//
// Token numbers are those of the grammar (script/compiler/grammar.y, whose
// generated header names them TK_...): 0 the end of input, a single
// character its own code, 258 up the operators, keywords, literals and
// names. They are part of the language: never renumber them.
//
//   Scanner scanner(context, "scripts/hero.def");
//   YYSTYPE value;
//   yyltype loc;
//   while (int t = scanner.getToken(value, loc)) ...
#pragma once
#include <iosfwd>

#include "foundation/eString.h"
#include "script/runtime/yyltype.h"

struct Symbol;
class Node;

// A list of nodes while the parser builds it: its first and last node, so
// that appending does not walk the list.
struct Chain {
  Node* head;
  Node* tail;
};

// The value of a token, by token: an int, a float, interned text or a symbol
// record; the parser also keeps tree nodes, lists and modifier sets in it.
union YYSTYPE {
  int i;        // INT_LITERAL; a modifier's bit number
  float f;      // FLOAT_LITERAL
  char* text;   // STRING_LITERAL: interned in the Context's string table
  Symbol* sym;  // IDENTIFIER, TYPENAME, keywords and "return"
  Node* node;   // a syntax-tree node or chain
  Chain chain;  // a list being built
  u16 mods;     // a modifier set
};

// The preprocessor's unit of storage: a token with its value and location.
struct Token {
  YYSTYPE value;
  yyltype loc;
  int token;

  // Same token number and the same seven location fields (values are not
  // compared).
  bool equals(const Token& other) const;
  // The token's text: the spelling of an operator, "%f" of a float, "%i" of
  // an int, a string's text without quotes, a name, a character, a keyword.
  eString getContent() const;
  // The text as written: a number's characters when its location spells
  // it on one line, otherwise getContent (a define's replacement, for one,
  // is located at the name it replaced).
  eString getSourceText() const;
  // "<file>(<line>,<column>)."
  eString toString() const;
};

// A source of tokens: a Scanner over one source, or a Preprocessor over a
// scanner and the files it includes.
class Tokenizer {
 public:
  virtual ~Tokenizer() = default;
  // The next token's number (0 at the end), with its value and location.
  virtual int getToken(YYSTYPE& value, yyltype& loc) = 0;
  virtual eString getName() const = 0;
  virtual int getLine() const = 0;
  virtual void dumpInfo(std::ostream& out) const = 0;
  // Back to the beginning of the source.
  virtual void restart() = 0;
};

// The name of the first keyword with that token; "areturn" for 273 and
// "vreturn" for 272; else null.
const char* getKeywordNameByToken(int token);
