// The tokens of the actor script language as the per-level settings file
// (misc.ini) reads them: names, numbers (with the frame, second and minute
// suffixes f, s, m), strings, operators and single characters; "//", "/* */"
// and ";" comments; "$" ends the input; the directives #define NAME token and
// #include "file" (found beside the including file).
//
// This is the one place where misc.ini meets the script compiler: once the
// compiler is in, this class becomes a thin wrapper of its Context and
// Preprocessor (token numbers, texts and error reports are already theirs).
// Until then it knows no keywords (every name is an identifier) and no
// macros, and every scanning error is fatal at once.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"
#include "sdk/types.h"

class eIniTokenizer {
 public:
  enum : int { END = 0, FLOAT_LITERAL = 320, INT_LITERAL = 321, STRING_LITERAL = 322, IDENTIFIER = 323 };

  // Loads the whole file from the disc.
  explicit eIniTokenizer(const char* path);
  // Reads text that the caller keeps alive; `name` names it in messages.
  eIniTokenizer(const char* name, const char* text, u32 size);
  ~eIniTokenizer();
  eIniTokenizer(const eIniTokenizer&) = delete;
  eIniTokenizer& operator=(const eIniTokenizer&) = delete;

  // The next token's kind: END, one of the literals, IDENTIFIER, an operator
  // number (274-284, 316, 317) or the code of a single character.
  int getToken();
  // The token's text: a name, the number converted ("%i" or "%f"), the
  // string without its quotes, an operator's spelling.
  const eString& getContent() const { return content; }

  // Fatal: "Preprocessor error:\n<file>(<line>): <message>\ntoken:\n<file>(<line>,<column>)."
  [[noreturn]] void error(const char* message) const;

 private:
  struct Source;
  struct Define {
    eString name;
    int kind;
    eString content;
  };

  void open(const eString& path);
  int scan();  // one raw token of the current source
  int scanNumber(int c);
  void directive();
  [[noreturn]] void fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  eArray<Source*> sources;  // the include stack, the current source last
  eArray<Define> defines;
  eString content;
  eString tokenFile;
  int tokenLine = 0;
  int tokenColumn = 0;
};
