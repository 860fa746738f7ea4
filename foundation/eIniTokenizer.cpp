#include "foundation/eIniTokenizer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/eFS.h"
#include "foundation/eFormatted.h"
#include "foundation/errors.h"

struct eIniTokenizer::Source {
  eString name;
  const char* text;
  u32 size;
  bool owned;
  u32 pos = 0;
  int line = 1;
  int column = 0;
  int back = -1;  // one pushed-back character

  int get() {
    if (back >= 0) {
      const int c = back;
      back = -1;
      return c;
    }
    return pos < size ? static_cast<unsigned char>(text[pos++]) : -1;
  }
  void unget(int c) { back = c; }
};

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isNameStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '_'; }
bool isNameChar(int c) { return isNameStart(c) || isDigit(c); }

// The operators of more than one character, and the lone "<" and ">".
struct Operator {
  const char* spelling;
  int kind;
};
const Operator operators[] = {{"&&", 274}, {"||", 275}, {"<<", 276}, {">>", 277}, {"==", 279}, {"!=", 280},
                              {"<=", 281}, {">=", 282}, {"--", 316}, {"++", 317}};

}  // namespace

eIniTokenizer::eIniTokenizer(const char* path) { open(path); }

eIniTokenizer::eIniTokenizer(const char* name, const char* text, u32 size) {
  sources.add(new Source{name, text, size, false});
}

eIniTokenizer::~eIniTokenizer() {
  for (Source* s : sources) {
    if (s->owned) eFS::freeBuffer(const_cast<char*>(s->text));
    delete s;
  }
}

void eIniTokenizer::open(const eString& path) {
  u32 size;
  const char* text = static_cast<const char*>(eFS::loadFile(path, size, 0));
  sources.add(new Source{path, text, size, true});
}

int eIniTokenizer::getToken() {
  for (;;) {
    const int kind = scan();
    if (kind == END && sources.length() > 1) {
      Source* done = sources.pop();
      if (done->owned) eFS::freeBuffer(const_cast<char*>(done->text));
      delete done;
      continue;
    }
    if (kind == '#') {
      directive();
      continue;
    }
    if (kind == IDENTIFIER)
      for (const Define& d : defines)
        if (d.name == content) {
          content = d.content;
          return d.kind;
        }
    return kind;
  }
}

int eIniTokenizer::scan() {
  Source& s = *sources[sources.length() - 1];
  for (;;) {
    int c = s.get();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++s.column;
      if (c == '\n') {
        ++s.line;
        s.column = 0;
      }
      c = s.get();
    }
    tokenFile = s.name;
    tokenLine = s.line;
    tokenColumn = s.column++;
    if (c == '$') s.pos = s.size;  // nothing after it is read
    if (c == -1 || c == '$' || c == 0) return END;

    const int next = s.get();
    if (isDigit(c) || (c == '.' && isDigit(next))) {
      s.unget(next);
      return scanNumber(c);
    }
    if ((c == '/' && next == '/') || c == ';') {
      if (c == ';') s.unget(next);
      for (c = s.get(); c != '\n' && c != -1; c = s.get()) {
      }
      s.unget(c);
      continue;
    }
    if (c == '/' && next == '*') {
      int prev = 0;
      for (c = s.get(); !(prev == '*' && c == '/'); prev = c, c = s.get()) {
        if (c == -1) return END;
        if (c == '\n') {
          ++s.line;
          s.column = 0;
        }
      }
      continue;
    }
    s.unget(next);

    std::string text;
    if (isNameStart(c)) {
      for (; isNameChar(c); c = s.get()) text += static_cast<char>(c);
      s.unget(c);
      content = text.c_str();
      return IDENTIFIER;
    }
    if (c == '"') {
      for (c = s.get(); c != '"'; c = s.get()) {
        if (c == -1) error("end-of-file while parsing string literal.");
        if (c == '\n' || c == '\r') error("end-of-line while parsing string literal.");
        text += static_cast<char>(c);
      }
      content = text.c_str();
      return STRING_LITERAL;
    }
    // Operators: one character of look-ahead decides.
    const int second = s.get();
    for (const Operator& o : operators)
      if (o.spelling[0] == c && o.spelling[1] == second) {
        content = o.spelling;
        if (o.kind != 277) return o.kind;
        const int third = s.get();
        if (third == '>') {
          content = ">>>";
          return 278;
        }
        s.unget(third);
        return o.kind;
      }
    s.unget(second);
    content = eString(static_cast<char>(c), 1);
    return c == '<' ? 283 : c == '>' ? 284 : c;
  }
}

// A number: digits, an optional fraction, then an exponent or one of the time
// suffixes f (frames), s (seconds: 30 frames) and m (minutes: 1,800 frames).
int eIniTokenizer::scanNumber(int c) {
  Source& s = *sources[sources.length() - 1];
  std::string text;
  bool isFloat = false;
  auto digits = [&] {
    for (; isDigit(c); c = s.get()) text += static_cast<char>(c);
  };
  digits();
  if (c == '.') {
    text += '.';
    c = s.get();
    isFloat = true;
    digits();
  }
  int multiplier = 1;
  const int suffix = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  if (suffix == 'e') {
    text += 'e';
    c = s.get();
    isFloat = true;
    digits();
  } else {
    if (suffix == 'f' || suffix == 's' || suffix == 'm') {
      multiplier = suffix == 's' ? 30 : suffix == 'm' ? 1800 : 1;
      c = s.get();
    }
    if (isNameStart(c)) fail("bad suffix '%c'.", c);
  }
  s.unget(c);
  if (isFloat) {
    content = eString::printf("%f", std::strtof(text.c_str(), nullptr) * static_cast<float>(multiplier));
    return FLOAT_LITERAL;
  }
  // The product wraps like the console's 32-bit arithmetic.
  const u32 value = static_cast<u32>(std::strtoull(text.c_str(), nullptr, 10)) * static_cast<u32>(multiplier);
  content = eString::printf("%i", static_cast<s32>(value));
  return INT_LITERAL;
}

// After "#": "define" NAME token, or "include" "file".
void eIniTokenizer::directive() {
  if (scan() != IDENTIFIER) error("identifier expected for preprocessor directive.");
  if (content == "define") {
    if (scan() != IDENTIFIER) error("Identifier expected for <define> declaration.");
    const eString name = content;
    for (const Define& d : defines)
      if (d.name == name) fail("duplicated <define> '%s'.", *name);
    int kind = scan();
    if (kind == '-' || kind == '+') {
      const char sign = static_cast<char>(kind);
      kind = scan();
      if (kind != INT_LITERAL && kind != FLOAT_LITERAL) fail("float or int literal expected after '%c'.", sign);
      if (sign == '-')
        content = kind == INT_LITERAL ? eString::printf("%i", static_cast<s32>(0u - static_cast<u32>(std::atoi(*content))))
                                      : eString::printf("%f", -std::strtof(*content, nullptr));
    }
    defines.add({name, kind, content});
  } else if (content == "include") {
    if (scan() != STRING_LITERAL) error("string expected after <include>.");
    // Found beside the including file unless the name has a folder of its own.
    const eString& base = sources[sources.length() - 1]->name;
    eString path = content;
    if (!std::strpbrk(*content, "/\\")) {
      int cut = base.length();
      while (cut > 0 && base[cut - 1] != '/' && base[cut - 1] != '\\') --cut;
      path = base.left(cut) + content;
    }
    open(path);
  } else {
    error("invalid preprocessor directive");
  }
}

void eIniTokenizer::error(const char* message) const {
  const Source& s = *sources[sources.length() - 1];
  errorf("Preprocessor error:\n%s(%i): %s\ntoken:\n%s(%i,%i).", *s.name, s.line, message, *tokenFile, tokenLine,
           tokenColumn);
}

void eIniTokenizer::fail(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);
  error(text.text());
}
