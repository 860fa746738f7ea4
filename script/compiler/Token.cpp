#include "script/compiler/Token.h"

#include <string>

#include "script/compiler/SymbolTable.h"
#include "script/compiler/grammar.h"

bool Token::equals(const Token& other) const {
  return token == other.token && loc.timestamp == other.loc.timestamp && loc.first_line == other.loc.first_line &&
         loc.first_column == other.loc.first_column && loc.last_line == other.loc.last_line &&
         loc.last_column == other.loc.last_column && loc.file == other.loc.file && loc.text == other.loc.text;
}

eString Token::getContent() const {
  static const char* const operators[] = {"&&", "||", "<<", ">>", ">>>", "==", "!=", "<=", ">=", "<", ">"};
  if (token >= TK_ANDAND && token <= TK_GT) return operators[token - TK_ANDAND];
  switch (token) {
    case TK_INC: return "++";
    case TK_DEC: return "--";
    case TK_FLOAT_LITERAL: return eString::printf("%f", static_cast<double>(value.f));
    case TK_INT_LITERAL: return eString::printf("%i", value.i);
    case TK_STRING_LITERAL: return value.text;
    case TK_IDENTIFIER:
    case TK_TYPENAME: return value.sym->name;
    default: break;
  }
  if (token < 256) return eString(static_cast<char>(token), 1);
  const char* keyword = getKeywordNameByToken(token);
  return keyword ? keyword : "";
}

eString Token::getSourceText() const {
  if (token != TK_INT_LITERAL && token != TK_FLOAT_LITERAL) return getContent();
  const int n = loc.last_column - loc.first_column;
  const char c = loc.text ? loc.text[0] : 0;
  if (loc.first_line != loc.last_line || n <= 0 || !((c >= '0' && c <= '9') || c == '.')) return getContent();
  return std::string(loc.text, static_cast<size_t>(n)).c_str();
}

eString Token::toString() const { return eString::printf("%s(%i,%i).", loc.file, loc.first_line, loc.first_column); }
