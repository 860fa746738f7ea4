// Scanner: the bytes of one actor script source turned into tokens.
//
// A source is a file on the disc (a file of zero bytes has no tokens), or
// inline text: a name that begins with "?" is the source itself (the rest of
// the name), and `file` of every location is then the whole name. Whitespace is " ", "\t", "\n", "\r"; "//" and ";"
// comment to the end of the line, "/*" to the next "*/"; "$" or a zero byte
// ends the input (nothing after it is read). Numbers take the time suffixes
// f (frames), s (30 frames) and m (1,800 frames): "2s" is the int 60, "1.5s"
// the float 45.0; an exponent ("1e5") takes no suffix and no sign. Letters and
// digits are those of the "C" locale only. Names may hold "@" and "_".
// Strings have no escapes here (the grammar applies them) and end at the end
// of their line. Errors ("bad suffix", an open string, a number too long or
// too big) are reported with yyerror2 and scanning goes on.
//
// The parser never calls a scanner directly: yylex asks the current
// Preprocessor, which reads the scanner of the main source and of the files
// it includes.
//
//   Context context;
//   Scanner scanner(&context, "?actor A {}");
//   while (int t = scanner.getToken(value, loc)) ...
#pragma once
#include "script/compiler/Token.h"

class Context;
class Preprocessor;

class Scanner : public Tokenizer {
 public:
  Scanner(Context* ctx, const char* name);
  ~Scanner() override;
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  int getToken(YYSTYPE& value, yyltype& loc) override;
  eString getName() const override { return name; }
  int getLine() const override { return line; }
  void dumpInfo(std::ostream& out) const override;
  void restart() override;

  // The symbol table's record of the name, or null.
  Symbol* getSymbol(const char* text) const;
  // A new record of the symbol table (the name taken over).
  Symbol* putSymbol(char* text, int token);
  // Interns the text (taken over) in the string table; returns it.
  char* putString(char* text);

  // The longest number the scanner converts; longer ones are reported.
  static constexpr int kMaxNumber = 256;

 private:
  int read();            // the next character, or -1; counts the column
  void unread(int c);    // pushes c back (nothing for -1)
  void append(int c);    // to the text buffer
  int number(int c, YYSTYPE& value, yyltype& loc);
  int identifier(int c, YYSTYPE& value, yyltype& loc);
  int stringLiteral(YYSTYPE& value, yyltype& loc);
  void skipLine();
  bool skipBlockComment();  // false at the end of input

  u32 size = 0;
  u32 pos = 0;
  const char* source = nullptr;
  bool ownsSource = false;
  const char* name;
  int line = 1;
  int column = 0;
  int textCapacity = 40;
  char* text;           // growable name and string buffer, textCapacity + 1 bytes
  int textLength = 0;
  Context* context;
  int back = -1;        // the pushed-back character
};

// The keyword table: name and token, ended by an entry with a null name.
struct Keyword {
  const char* name;
  int token;
};
extern const Keyword _Keywords[48];

// ---- The front end's current context and preprocessor ----
void scannerSetContext(Context* ctx);
Context* scannerGetContext();
// Creates the current Preprocessor over the source, with the current Context.
void scannerOpenFile(const char* name);
void scannerCloseFile();
Preprocessor* scannerGetPreprocessor();
// The parser's token source: the current preprocessor's next token into the
// parser's yylval and yylloc.
int yylex();
// Makes "return" scan as 272 (in a function without result) or 273.
void scannerSetReturnToken(int token);
// The Scanner members of the same names, on the current Context.
Symbol* putSymbol(char* text, int token);
char* putString(char* text);
