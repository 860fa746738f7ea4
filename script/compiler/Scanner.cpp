#include "script/compiler/Scanner.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <ostream>

#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "script/compiler/Context.h"
#include "script/compiler/Preprocessor.h"
#include "script/compiler/errmgr.h"
#include "script/compiler/grammar.h"

const Keyword _Keywords[48] = {
    {"gadget", TK_GADGET},         {"actor", TK_ACTOR},
    {"enter", TK_ENTER},           {"update", TK_UPDATE},
    {"leave", TK_LEAVE},           {"if", TK_IF},
    {"else", TK_ELSE},             {"true", TK_TRUE},
    {"false", TK_FALSE},           {"void", TK_VOID},
    {"while", TK_WHILE},           {"for", TK_FOR},
    {"state", TK_STATE},           {"default", TK_DEFAULT},
    {"terminal", TK_TERMINAL},     {"persistent", TK_PERSISTENT},
    {"simulated", TK_SIMULATED},   {"editable", TK_EDITABLE},
    {"shift", TK_SHIFT},           {"succ_of", TK_SUCC_OF},
    {"pred_of", TK_PRED_OF},       {"yield", TK_YIELD},
    {"owner", TK_OWNER},           {"prop", TK_PROP},
    {"node", TK_NODE},             {"model_node", TK_MODEL_NODE},
    {"extends", TK_EXTENDS},       {"overridden", TK_OVERRIDDEN},
    {"final", TK_FINAL},           {"super", TK_SUPER},
    {"after", TK_AFTER},           {"when", TK_WHEN},
    {"handle", TK_HANDLE},         {"signal", TK_SIGNAL},
    {"send", TK_SEND},             {"auto", TK_AUTO},
    {"initial", TK_INITIAL},       {"latent", TK_LATENT},
    {"new", TK_NEW},               {"class", TK_CLASS},
    {"null", TK_NULL},             {"import", TK_IMPORT},
    {"session", TK_SESSION},       {"beginSession", TK_BEGINSESSION},
    {"endSession", TK_ENDSESSION}, {"restartSession", TK_RESTARTSESSION},
    {"function", TK_FUNCTION},     {nullptr, 0},
};

const char* getKeywordNameByToken(int token) {
  for (const Keyword* k = _Keywords; k->name; ++k)
    if (k->token == token) return k->name;
  if (token == TK_ARETURN) return "areturn";
  if (token == TK_VRETURN) return "vreturn";
  return nullptr;
}

namespace {

// The "C" locale's classes, whatever locale the program runs in.
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameStart(int c) { return isLetter(c) || c == '@' || c == '_'; }
bool isNameChar(int c) { return isNameStart(c) || isDigit(c); }
int toLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

float cFloat(const char* text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtof_l(text, nullptr, c);
}

}  // namespace

Scanner::Scanner(Context* ctx, const char* name) : name(name), text(new char[textCapacity + 1]), context(ctx) {
  if (name[0] == '?') {
    source = name + 1;
    size = static_cast<u32>(std::strlen(name) - 1);
  } else {
    // The whole file; one of zero bytes is an empty source, not an error
    // (an empty settings file is allowed).
    const int file = eFS::openFile(name);
    size = eFS::fileSize(file);
    char* bytes = static_cast<char*>(eFS::allocBuffer(size));
    if (size && eFS::readFile(file, bytes, size) < size) errorf("file '%s' failed to read", name);
    eFS::closeFile(file);
    source = bytes;
    ownsSource = true;
  }
  restart();
}

Scanner::~Scanner() {
  if (ownsSource) eFS::freeBuffer(const_cast<char*>(source));
  delete[] text;
}

void Scanner::restart() {
  back = -1;
  pos = 0;
  line = 1;
  column = 0;
}

void Scanner::dumpInfo(std::ostream& out) const {
  const std::string rule = " // " + std::string(75, '-') + "\n";
  out << rule << "Scanner: file: " << name << "(" << line << ").\n" << rule;
}

Symbol* Scanner::getSymbol(const char* name) const { return context->keywordTable.get(name); }
Symbol* Scanner::putSymbol(char* name, int token) { return context->keywordTable.put(name, token); }
char* Scanner::putString(char* text) { return context->stringTable.put(text, TK_STRING_LITERAL)->name; }

int Scanner::read() {
  int c;
  if (back >= 0) {
    c = back;
    back = -1;
  } else if (pos < size) {
    c = static_cast<unsigned char>(source[pos++]);
  } else {
    return -1;
  }
  ++column;
  return c;
}

void Scanner::unread(int c) {
  if (c < 0) return;
  back = c;
  --column;
}

void Scanner::append(int c) {
  if (textLength == textCapacity) {
    textCapacity *= 2;
    char* grown = new char[textCapacity + 1];
    std::memcpy(grown, text, static_cast<size_t>(textLength));
    delete[] text;
    text = grown;
  }
  text[textLength++] = static_cast<char>(c);
}

void Scanner::skipLine() {
  int c;
  do c = read();
  while (c != '\n' && c != -1);
  unread(c);
}

bool Scanner::skipBlockComment() {
  for (int prev = 0, c = read();; prev = c, c = read()) {
    if (c == -1) return false;
    if (prev == '*' && c == '/') return true;
    if (c == '\n') {
      ++line;
      column = 0;
    }
  }
}

int Scanner::getToken(YYSTYPE& value, yyltype& loc) {
  for (;;) {
    int c = read();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (c == '\n') {
        ++line;
        column = 0;
      }
      c = read();
    }
    loc.timestamp = 0;
    loc.file = name;
    loc.text = source + (c == -1 ? pos : pos - 1);
    loc.first_line = loc.last_line = line;
    loc.first_column = c == -1 ? column : column - 1;
    loc.last_column = column;

    if (c == -1 || c == '$' || c == 0) {
      pos = size;  // nothing after the end is read
      back = -1;
      return 0;
    }
    if (c == '.') {
      const int next = read();
      unread(next);
      if (!isDigit(next)) return '.';
    }
    if (c == '.' || isDigit(c)) return number(c, value, loc);
    if (c == '/') {
      const int next = read();
      if (next == '/') {
        skipLine();
        continue;
      }
      if (next == '*') {
        if (!skipBlockComment()) return 0;
        continue;
      }
      unread(next);
      return '/';
    }
    if (c == ';') {
      skipLine();
      continue;
    }
    if (isNameStart(c)) return identifier(c, value, loc);
    if (c == '"') return stringLiteral(value, loc);

    // Operators: one character of look-ahead decides.
    auto twice = [&](int second, int token) {
      const int next = read();
      if (next == second) {
        loc.last_column = column;
        return token;
      }
      unread(next);
      return c;
    };
    switch (c) {
      case '!': return twice('=', TK_NE);
      case '&': return twice('&', TK_ANDAND);
      case '+': return twice('+', TK_INC);
      case '-': return twice('-', TK_DEC);
      case '=': return twice('=', TK_EQ);
      case '|': return twice('|', TK_OROR);
      case '<':
      case '>': {
        const int next = read();
        int token = c == '<' ? TK_LT : TK_GT;
        if (next == c) {
          token = c == '<' ? TK_SHL : TK_SHR;
          if (c == '>') {
            const int third = read();
            if (third == '>')
              token = TK_USHR;
            else
              unread(third);
          }
        } else if (next == '=') {
          token = c == '<' ? TK_LE : TK_GE;
        } else {
          unread(next);
        }
        loc.last_column = column;
        return token;
      }
      default: return c;
    }
  }
}

// Digits, an optional fraction, then an exponent (a float, no suffix) or one
// of the suffixes f, s and m; a name character after that is a bad suffix.
int Scanner::number(int c, YYSTYPE& value, yyltype& loc) {
  char digits[kMaxNumber + 1];
  int n = 0;
  bool tooLong = false;
  bool isFloat = false;
  auto keep = [&](int ch) {
    if (n < kMaxNumber)
      digits[n++] = static_cast<char>(ch);
    else
      tooLong = true;
  };
  auto collect = [&] {
    for (; isDigit(c); c = read()) keep(c);
  };
  collect();
  if (c == '.') {
    isFloat = true;
    keep(c);
    c = read();
    collect();
  }
  int multiplier = 1;
  const int lower = toLower(c);
  if (lower == 'e') {
    isFloat = true;
    keep(c);
    c = read();
    collect();
  } else {
    if (lower == 'f' || lower == 's' || lower == 'm') {
      multiplier = lower == 's' ? 30 : lower == 'm' ? 1800 : 1;
      c = read();
    }
    if (isNameStart(c)) {
      yyltype at = loc;
      at.first_column = column - 1;
      at.last_column = column;
      yyerror2(at, "bad suffix '%c'.", c);
      c = read();
    }
  }
  unread(c);
  loc.last_line = line;
  loc.last_column = column;
  digits[n] = 0;
  if (tooLong) yyerror2(loc, "number too long: more than %i characters.", kMaxNumber);

  if (isFloat) {
    value.f = cFloat(digits) * static_cast<float>(multiplier);
    return TK_FLOAT_LITERAL;
  }
  // Any 32-bit pattern is an int ("4294967295" is -1); more is reported.
  u64 v = 0;
  for (const char* d = digits; *d && v <= 0xFFFFFFFFu; ++d) v = v * 10 + static_cast<u64>(*d - '0');
  v *= static_cast<u64>(multiplier);
  if (v > 0xFFFFFFFFu && !tooLong) yyerror2(loc, "int literal '%s' does not fit in 32 bits.", digits);
  value.i = static_cast<s32>(static_cast<u32>(v));
  return TK_INT_LITERAL;
}

int Scanner::identifier(int c, YYSTYPE& value, yyltype& loc) {
  textLength = 0;
  for (; isNameChar(c); c = read()) append(c);
  unread(c);
  text[textLength] = 0;
  loc.last_column = column;
  Symbol* s = getSymbol(text);
  if (!s) s = putSymbol(copyText(text, textLength), TK_IDENTIFIER);
  value.sym = s;
  return s->token;
}

int Scanner::stringLiteral(YYSTYPE& value, yyltype& loc) {
  textLength = 0;
  for (int c = read(); c != '"'; c = read()) {
    if (c == -1) {
      yyerror2(loc, "end-of-file while parsing string literal.");
      break;
    }
    if (c == '\n' || c == '\r') {
      yyerror2(loc, "end-of-line while parsing string literal.");
      unread(c);  // the line ends as any other
      break;
    }
    append(c);
  }
  loc.last_column = column;
  value.text = putString(copyText(text, textLength));
  return TK_STRING_LITERAL;
}

// ---- The front end's current context and preprocessor ----

namespace {

struct FrontEnd {
  Context* context = nullptr;
  Preprocessor* preprocessor = nullptr;
};

FrontEnd& frontEnd() {
  static FrontEnd f;
  return f;
}

}  // namespace

void scannerSetContext(Context* ctx) { frontEnd().context = ctx; }
Context* scannerGetContext() { return frontEnd().context; }
Preprocessor* scannerGetPreprocessor() { return frontEnd().preprocessor; }

void scannerOpenFile(const char* name) {
  scannerCloseFile();
  frontEnd().preprocessor = new Preprocessor(frontEnd().context, name);
}

void scannerCloseFile() {
  delete frontEnd().preprocessor;
  frontEnd().preprocessor = nullptr;
}

int yylex() { return frontEnd().preprocessor->getToken(yylval, yylloc); }

void scannerSetReturnToken(int token) { frontEnd().context->returnSymbol->token = token; }

Symbol* putSymbol(char* text, int token) { return frontEnd().context->keywordTable.put(text, token); }
char* putString(char* text) { return frontEnd().context->stringTable.put(text, TK_STRING_LITERAL)->name; }
