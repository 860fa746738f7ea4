#include "script/compiler/Preprocessor.h"

#include <cstring>
#include <ostream>

#include "foundation/errors.h"
#include "script/compiler/Context.h"
#include "script/compiler/SymbolTable.h"
#include "script/compiler/errmgr.h"
#include "script/compiler/grammar.h"

// ---- Macro ----

int Macro::findParam(const char* name) const {
  for (int i = 0; i < params.length(); ++i)
    if (params[i] == name) return i;
  return -1;
}

bool Macro::parse(yyltype& loc, Tokenizer* tokenizer) {
  Token t;
  auto next = [&] { return t.token = tokenizer->getToken(t.value, t.loc); };
  if (next() != TK_IDENTIFIER) {
    yyerror2(t.loc, "must be identifier for macro name");
    return false;
  }
  loc = t.loc;
  name = t.value.sym->name;
  auto endOfFile = [&] { yyerror2(t.loc, "unexpected <end of file> in definition of macro '%s'.", *name); };

  if (next() != '(') yyerror2(t.loc, "'%c' expected", '(');
  next();
  // Parameters: names, each followed by "," or ")"; a missing "," is
  // reported and the token taken as the next parameter. "{" or the end of
  // input end a broken list.
  while (t.token != ')') {
    if (t.token == 0) {
      endOfFile();
      return true;
    }
    if (t.token == '{') {
      yyerror2(t.loc, "'%c' expected", ')');
      break;
    }
    if (t.token != TK_IDENTIFIER) {
      yyerror2(t.loc, "macro parameter must be an identifier.");
    } else {
      if (findParam(t.value.sym->name) >= 0) yyerror2(t.loc, "argname duplicated");
      params.add(t.value.sym->name);
    }
    if (next() == ',') {
      next();
    } else if (t.token != ')') {
      yyerror2(t.loc, "'%c' expected", ',');
    }
  }
  if (t.token != '{' && next() != '{') {
    yyerror2(t.loc, "'%c' expected.", '{');
    return true;
  }
  for (int depth = 1;;) {
    if (next() == 0) {
      endOfFile();
      return true;
    }
    if (t.token == '{') ++depth;
    if (t.token == '}' && --depth == 0) return true;
    body.add(t);
  }
}

eString Macro::getNameTag() const {
  eString tag = name + eString::printf("/%i(", params.length());
  for (int i = 0; i < params.length(); ++i) (tag += i ? ", " : " ") += params[i];
  if (!params.isEmpty()) tag += " ";
  return tag + ")";
}

// ---- MacroExpandContext ----

bool MacroExpandContext::parseArgs(Tokenizer* tokenizer, Token& unread, bool& hasUnread) {
  Token t;
  auto next = [&] { return t.token = tokenizer->getToken(t.value, t.loc); };
  if (next() != '(') {
    yyerror2(t.loc, "'%c' expected", '(');
    unread = t;
    hasUnread = true;
    return false;
  }
  if (next() == ')') return true;
  args.add(eArray<Token>());
  int stored = 0;
  for (int depth = 0;; next()) {
    if (stopped && *stopped) return false;
    if (t.token == 0) {
      yyerror2(t.loc, "<end of file> while parsing macro args.");
      return false;
    }
    if (depth == 0 && t.token == ')') break;
    if (depth == 0 && t.token == ',') {
      args.add(eArray<Token>());
      continue;
    }
    if (t.token == '(' || t.token == '{') ++depth;
    if (t.token == ')' || t.token == '}') --depth;
    if (++stored <= Preprocessor::kMaxArgTokens) args[args.length() - 1].add(t);
  }
  if (stored <= Preprocessor::kMaxArgTokens) return true;
  yyerror2(t.loc, "macro arguments too long calling '%s'.", *macro->name);
  return false;
}

bool MacroExpandContext::produce(Token& out) {
  for (;;) {
    if (argIndex >= 0) {
      const eArray<Token>& arg = args[argIndex];
      if (argPos < arg.length()) {
        out = arg[argPos++];
        if (argPos == arg.length()) argIndex = argPos = -1;
        return true;
      }
      argIndex = argPos = -1;  // an empty argument gives no token
    }
    if (bodyPos >= macro->body.length()) return false;
    const Token& t = macro->body[bodyPos++];
    const int param = t.token == TK_IDENTIFIER ? macro->findParam(t.value.sym->name) : -1;
    if (param < 0) {
      out = t;
      return true;
    }
    argIndex = param;
    argPos = 0;
  }
}

namespace {

Symbol* identifierSymbol(Context* context, const eString& name) {
  // An existing record is shared whatever its token (the token number of the
  // pasted result says it is an identifier): a keyword is never hidden.
  if (Symbol* s = context->keywordTable.get(*name)) return s;
  return context->keywordTable.put(copyText(*name, name.length()), TK_IDENTIFIER);
}

}  // namespace

void MacroExpandContext::paste(Token& first, const Token& second) {
  const bool firstIsName = first.token == TK_IDENTIFIER;
  const bool firstIsString = first.token == TK_STRING_LITERAL;
  eString tail;
  bool pastes = firstIsName || firstIsString;
  if (pastes && second.token == TK_IDENTIFIER)
    tail = second.value.sym->name;
  else if (firstIsString && second.token == TK_STRING_LITERAL)
    tail = second.value.text;
  else if (pastes && second.token == TK_INT_LITERAL && second.loc.first_line == second.loc.last_line)
    tail = second.getSourceText();
  else
    pastes = false;
  if (!pastes) {
    yyerror2(second.loc, "unable to concatenate.");
    return;
  }
  const eString text = (firstIsName ? eString(first.value.sym->name) : eString(first.value.text)) + tail;
  if (firstIsName)
    first.value.sym = identifierSymbol(context, text);
  else
    first.value.text = context->stringTable.put(copyText(*text, text.length()), TK_STRING_LITERAL)->name;
  first.loc.last_line = second.loc.last_line;
  first.loc.last_column = second.loc.last_column;
}

int MacroExpandContext::getToken(YYSTYPE& value, yyltype& loc, Tokenizer*) {
  Token t;
  if (!produce(t)) return -1;
  // "a ## b": while two "#" and something else follow in the body, paste.
  const eArray<Token>& body = macro->body;
  while (argIndex < 0 && bodyPos + 2 < body.length() && body[bodyPos].token == '#' && body[bodyPos + 1].token == '#' &&
         body[bodyPos + 2].token != '#') {
    bodyPos += 2;
    Token second;
    if (!produce(second)) break;
    paste(t, second);
  }
  value = t.value;
  loc = t.loc;
  return t.token;
}

eString MacroExpandContext::getNameTag() const {
  eString tag = macro->name + eString::printf("/%i(", args.length());
  for (int i = 0; i < args.length(); ++i) {
    tag += i ? ", " : " ";
    for (int k = 0; k < args[i].length() && k < kTagTokens; ++k) (tag += k ? " " : "") += args[i][k].getContent();
    if (args[i].length() > kTagTokens) tag += " ...";
  }
  if (!args.isEmpty()) tag += " ";
  return tag + ")";
}

bool MacroExpandContext::hasSameInvokation(const MacroExpandContext& other) const {
  if (macro != other.macro || args.length() != other.args.length()) return false;
  for (int i = 0; i < args.length(); ++i) {
    if (args[i].length() != other.args[i].length()) return false;
    for (int k = 0; k < args[i].length(); ++k)
      if (!args[i][k].equals(other.args[i][k])) return false;
  }
  return true;
}

// ---- Preprocessor ----

Preprocessor::Preprocessor(Context* ctx, const char* name) : scanner(ctx, name), current(&scanner), context(ctx) {}

Preprocessor::~Preprocessor() {
  for (Tokenizer* t : includedScanners) delete t;
}

void Preprocessor::restart() {
  scanner.restart();
  defines.empty();
  macros.empty();
  includeStack.empty();
  expansions.empty();
  for (Tokenizer* t : includedScanners) t->restart();
  includeCounter = 0;
  current = &scanner;
  hasUnread = false;
  argsNesting = expandedTokens = 0;
  expansionStopped = false;
}

const Preprocessor::Define* Preprocessor::findDefine(const char* name) const {
  for (const Define& d : defines)
    if (d.name == name) return &d;
  return nullptr;
}

int Preprocessor::getToken(YYSTYPE& value, yyltype& loc) {
  if (hasUnread) {
    hasUnread = false;
    value = unread.value;
    loc = unread.loc;
    return unread.token;
  }
  for (;;) {
    int t = -1;
    while (!expansions.isEmpty()) {
      t = expansions[expansions.length() - 1]->getToken(value, loc, this);
      if (t >= 0) break;
      expansions.pop();
    }
    if (t >= 0 && ++expandedTokens > kMaxExpandedTokens && !expansionStopped) {
      yyerror2(loc, "macro expansion too long calling '%s'.", *expansions[expansions.length() - 1]->getNameTag());
      expansions.empty();
      expansionStopped = true;
    }
    if (t < 0) {
      t = current->getToken(value, loc);
      if (t == 0 && !includeStack.isEmpty()) {
        current = includeStack.pop();
        continue;
      }
      if (t == 0) return 0;
    }
    if (t == TK_IDENTIFIER) {
      if (const Define* d = findDefine(value.sym->name)) {
        value = d->replacement.value;
        return d->replacement.token;
      }
      if (findMacro(value, loc)) continue;
      return t;
    }
    if (t == '#') {
      directive(loc);
      continue;
    }
    return t;
  }
}

Macro* Preprocessor::findMacro(YYSTYPE& value, yyltype& loc) {
  const char* name = value.sym->name;
  Macro* first = nullptr;
  for (Macro* m : macros)
    if (m->name == name) {
      first = m;
      break;
    }
  if (!first || expansionStopped) return nullptr;
  const yyltype at = loc;

  eRef<MacroExpandContext> call = new MacroExpandContext;
  call->context = context;
  call->stopped = &expansionStopped;
  if (argsNesting + expansions.length() >= kMaxMacroDepth) {
    yyerror2(at, "macro expansion too deep calling '%s'.", name);
    return nullptr;
  }
  call->macro = first;  // named in messages until the version is known
  ++argsNesting;
  const bool parsed = call->parseArgs(this, unread, hasUnread);
  --argsNesting;
  if (!parsed || expansionStopped) return nullptr;

  eString possibilities;
  Macro* match = nullptr;
  for (Macro* m : macros) {
    if (m->name != name) continue;
    if (m->params.length() == call->args.length()) {
      match = m;
      break;
    }
    possibilities += m->getNameTag() + "\n";
  }
  if (!match) {
    yyerror2(at, "version of macro '%s'/%i not found.\npossibilities:\n%s", name, call->args.length(), *possibilities);
    return nullptr;
  }
  if (match->body.isEmpty()) return match;  // the call disappears
  call->macro = match;
  for (MacroExpandContext* active : expansions)
    if (active->hasSameInvokation(*call)) {
      // Expanding it again would never end: the call is dropped.
      yyerror2(at, "infinity recursion calling '%s'.", *call->getNameTag());
      return match;
    }
  expansions.add(call);
  return match;
}

eString Preprocessor::buildFileName(const eString& base, const char* name) {
  if (std::strpbrk(name, "/\\")) return name;
  int cut = base.length();
  while (cut > 0 && base[cut - 1] != '/' && base[cut - 1] != '\\') --cut;
  return base.left(cut) + name;
}

void Preprocessor::directive(const yyltype& at) {
  Token t;
  if (raw(t) != TK_IDENTIFIER) {
    yyerror2(t.token ? t.loc : at, "identifier expected for preprocessor directive.");
    return;
  }
  const char* name = t.value.sym->name;
  if (std::strcmp(name, "define") == 0) {
    if (raw(t) != TK_IDENTIFIER) {
      yyerror2(t.loc, "Identifier expected for <define> declaration.");
      return;
    }
    const eString defined = t.value.sym->name;
    if (findDefine(*defined)) yyerror2(t.loc, "duplicated <define> '%s'.", *defined);
    Token replacement;
    raw(replacement);
    if (replacement.token == '-' || replacement.token == '+') {
      const int sign = replacement.token;
      raw(replacement);
      if (replacement.token == TK_INT_LITERAL) {
        if (sign == '-') replacement.value.i = static_cast<s32>(0u - static_cast<u32>(replacement.value.i));
      } else if (replacement.token == TK_FLOAT_LITERAL) {
        if (sign == '-') replacement.value.f = -replacement.value.f;
      } else {
        yyerror2(replacement.loc, "float or int literal expected after '%c'.", sign);
      }
    }
    defines.add({defined, replacement});
  } else if (std::strcmp(name, "include") == 0) {
    if (raw(t) != TK_STRING_LITERAL) {
      yyerror2(t.loc, "string expected after <include>.");
      return;
    }
    if (includeStack.length() >= kMaxIncludeDepth) {
      yyerror2(t.loc, "includes nested too deeply at \"%s\".", t.value.text);
      return;
    }
    includeStack.add(current);
    if (includeCounter < includedScanners.length()) {
      current = includedScanners[includeCounter];
    } else {
      context->strings.add(buildFileName(current->getName(), t.value.text));
      current = new Scanner(context, *context->strings[context->strings.length() - 1]);
      includedScanners.add(current);
    }
    ++includeCounter;
  } else if (std::strcmp(name, "macro") == 0) {
    eRef<Macro> m = new Macro;
    yyltype loc = t.loc;
    if (!m->parse(loc, current)) return;
    for (Macro* earlier : macros)
      if (earlier->name == m->name && earlier->params.length() == m->params.length())
        yyerror2(loc, "<macro> '%s' redefined.", *m->getNameTag());
    macros.add(m);
  } else {
    yyerror2(t.loc, "invalid preprocessor directive");
  }
}

void Preprocessor::error(const char* msg, Token* token) {
  eString expanding;
  for (const MacroExpandContext* e : expansions) expanding += "\n     -   " + e->getContext();
  const eString source = current->getName();
  const int line = current->getLine();
  if (expansions.isEmpty()) {
    if (token)
      errorf("Preprocessor error:\n%s(%i): %s\ntoken:\n%s", *source, line, msg, *token->toString());
    errorf("Preprocessor error:\n%s(%i): %s", *source, line, msg);
  }
  if (token)
    errorf("Preprocessor error:\n%s(%i): %s\nwhile expanding macro: %s\ntoken:\n%s\n", *source, line, msg, *expanding,
           *token->toString());
  errorf("Preprocessor error:\n%s(%i): %s\nwhile expanding macro: %s\n", *source, line, msg, *expanding);
}

void Preprocessor::dumpInfo(std::ostream& out) const {
  out << "Preprocessor: file: " << getName() << "(" << getLine() << ").\n";
  out << "macro expand context: \n";
  for (const MacroExpandContext* e : expansions) out << "     -   " << e->getNameTag() << "\n";
  out << "include files context: \n";
  for (const Tokenizer* t : includeStack) out << "     -   " << t->getName() << "(" << t->getLine() << ")\n";
}
