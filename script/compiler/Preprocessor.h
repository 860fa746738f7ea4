// Preprocessor: the token stream between the scanners and the parser.
//
// It reads the scanner of the main source and of the files that source
// includes, and handles three directives, each the token "#" followed by a
// name. Directives are token-based, not line-based: a directive takes exactly
// the tokens it needs and the source goes on right after them.
//
//   #define NAME token        NAME stands for one token ("- 3" is the int -3);
//                             the replacement is never looked at again
//   #include "file"           read another file in place, found beside the
//                             including file unless the name has a folder
//   #macro name(a, b) { ... } a token sequence with parameters, overloaded by
//                             the number of parameters; "x ## y" in a body
//                             pastes two tokens into one
//
// An identifier is first looked up among the defines, then among the macros:
// a macro name must be followed by its arguments in parentheses (commas
// inside () and {} do not separate them, inside [] they do). Arguments are
// preprocessed before they are substituted. Tokens of an expansion keep their
// own locations: body tokens point into the definition, argument tokens into
// the call.
//
// Errors are reported with yyerror2 at the token concerned and preprocessing
// goes on. Runaway expansion cannot hang the compiler: a call that repeats an
// active call with the same arguments is reported and not expanded, and so
// are calls nested more than kMaxMacroDepth deep and calls with more than
// kMaxArgTokens argument tokens; once the expansions of one source have
// produced kMaxExpandedTokens tokens, that is reported and no macro is
// expanded any more. Includes nest at most kMaxIncludeDepth deep.
//
// The per-level settings reader uses a Preprocessor too; its own fatal
// errors go through Preprocessor::error.
//
//   Context context;
//   Preprocessor pp(&context, "scripts/hero.def");
//   while (int t = pp.getToken(value, loc)) ...
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "script/compiler/Scanner.h"

class Context;

class Macro : public eRefCounter {
 public:
  // Reads "name(params) { body }" raw from the tokenizer; loc becomes the
  // name's location. False when there is no name (the macro is dropped).
  bool parse(yyltype& loc, Tokenizer* tokenizer);
  // "max/2( a, b )", "max/0()".
  eString getNameTag() const;
  // The parameter's position, or -1.
  int findParam(const char* name) const;

  eString name;
  eArray<eString> params;
  eArray<Token> body;  // the raw tokens between the braces, inner braces included
};

class MacroExpandContext : public eRefCounter {
 public:
  // Reads "(args)" from the tokenizer; false when they are broken or too
  // long (the reason is reported). A token that should have been "(" is
  // handed back in `unread`.
  bool parseArgs(Tokenizer* tokenizer, Token& unread, bool& hasUnread);
  // The next token of the expansion, or -1 when it is exhausted.
  int getToken(YYSTYPE& value, yyltype& loc, Tokenizer* tokenizer);
  // "max/2( 1, x + y )": the name, the argument count and the arguments
  // (a long argument cut after kTagTokens tokens with "...").
  eString getNameTag() const;
  // Same macro, same argument count, equal argument tokens (Token::equals).
  bool hasSameInvokation(const MacroExpandContext& other) const;
  static constexpr int kTagTokens = 8;
  // What an error message names of this expansion: a placeholder, the
  // expansion is not described further.
  eString getContext() const { return "TODO"; }

  eArray<eArray<Token>> args;
  eRef<Macro> macro;
  int bodyPos = 0;
  int argIndex = -1;  // the argument being copied, -1 for none
  int argPos = -1;
  Context* context = nullptr;      // whose tables pasted tokens go to
  const bool* stopped = nullptr;   // set: the preprocessor expands no more; reading arguments ends

 private:
  bool produce(Token& out);  // the next body or argument token, no pasting
  void paste(Token& first, const Token& second);
};

class Preprocessor : public Tokenizer {
 public:
  static constexpr int kMaxMacroDepth = 256;         // expansions and argument lists open at once
  static constexpr int kMaxArgTokens = 1 << 14;       // tokens in the arguments of one call
  static constexpr int kMaxExpandedTokens = 1 << 18;  // tokens all expansions of one source produce
  static constexpr int kMaxIncludeDepth = 64;

  Preprocessor(Context* ctx, const char* name);
  ~Preprocessor() override;
  Preprocessor(const Preprocessor&) = delete;
  Preprocessor& operator=(const Preprocessor&) = delete;

  int getToken(YYSTYPE& value, yyltype& loc) override;
  eString getName() const override { return current->getName(); }
  int getLine() const override { return current->getLine(); }
  void dumpInfo(std::ostream& out) const override;
  // Drops defines, macros, includes and expansions and starts over; the
  // included scanners are reused in order.
  void restart() override;

  // Fatal: "Preprocessor error:\n<source>(<line>): <msg>" with the token and
  // the active expansions.
  [[noreturn]] void error(const char* msg, Token* token);

  // The included file's path: name as given when it names a folder, else
  // beside base.
  static eString buildFileName(const eString& base, const char* name);
  // Starts the expansion of a call of the macro named by the identifier;
  // the macro when the call was consumed, null when nothing was.
  Macro* findMacro(YYSTYPE& value, yyltype& loc);

 private:
  struct Define {
    eString name;
    Token replacement;
  };

  void directive(const yyltype& at);
  int raw(Token& t) { return t.token = current->getToken(t.value, t.loc); }
  const Define* findDefine(const char* name) const;

  Scanner scanner;                    // of the main source
  eArray<Define> defines;             // in definition order
  eArray<eRef<Macro>> macros;         // in definition order
  eArray<Tokenizer*> includedScanners;  // owned, in the order of the includes
  eArray<Tokenizer*> includeStack;    // where to return when an included file ends
  int includeCounter = 0;
  Tokenizer* current;
  eArray<eRef<MacroExpandContext>> expansions;  // the innermost last
  Context* context;

  Token unread{};                     // a token handed back by a failed macro call
  bool hasUnread = false;
  int argsNesting = 0;                // macro calls whose arguments are being read
  int expandedTokens = 0;
  bool expansionStopped = false;      // the token budget ran out
};
