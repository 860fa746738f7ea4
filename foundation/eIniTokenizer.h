// The token source that the per-level settings file (misc.ini) is read with:
// the actor script compiler's preprocessor over the file, so that misc.ini
// has the script language's tokens, comments ("//", "/* */", ";") and
// directives (#define, #include, #macro). The compiler sits above foundation:
// the script package sets the opener (eIniTokenizerLink), and open() is fatal
// until then.
//
// A token's text is its source text: a number as written ("5s", "0.5"), a
// string without its quotes, a name, an operator's spelling; a number that a
// #define stands for is given as its value ("%i" or "%f").
//
//   eIniTokenizer* tokens = eIniTokenizer::open("levels/town/misc.ini");
//   while (int kind = tokens->getToken())
//     use(kind, tokens->getText());
//   delete tokens;
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/eString.h"
#include "foundation/errors.h"
#include "sdk/types.h"

class eIniTokenizer {
 public:
  // Token kinds of the script language (single characters are their codes).
  enum : int { END = 0, FLOAT_LITERAL = 320, INT_LITERAL = 321, STRING_LITERAL = 322, IDENTIFIER = 323 };

  // The linked opener's tokenizer over the file.
  static eIniTokenizer* open(const char* path);

  virtual ~eIniTokenizer() = default;
  // The next token's kind; END at the end of the input. Scanning errors are
  // fatal.
  virtual int getToken() = 0;
  // Fatal: "Preprocessor error:\n<file>(<line>): <message>\ntoken:\n<file>(<line>,<column>)."
  [[noreturn]] virtual void error(const char* message) = 0;

  // Of the last token.
  const eString& getText() const { return text; }
  s32 getInt() const { return intValue; }        // an INT_LITERAL's value
  float getFloat() const { return floatValue; }  // a FLOAT_LITERAL's value

 protected:
  eString text;
  s32 intValue = 0;
  float floatValue = 0;
};

// The opener of settings files, set whole by the script compiler: a
// tokenizer over the file, owned by the caller. The default is fatal.
struct eIniTokenizerLink {
  eIniTokenizer* (*open)(const char* path) = [](const char* path) -> eIniTokenizer* {
    errorf("'%s': no reader for settings files is installed.", path);
  };
};
const eIniTokenizerLink& iniTokenizerLink();
void setIniTokenizerLink(const eIniTokenizerLink& link);
E_LINK_TABLE(eIniTokenizerLink, iniTokenizerLink, setIniTokenizerLink, E_SLOT(open));
