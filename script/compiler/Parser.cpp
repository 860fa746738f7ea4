#include "script/compiler/Parser.h"

#include <cstring>
#include <string>

#include "foundation/errors.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/SymbolTable.h"
#include "script/compiler/errmgr.h"
#include "script/compiler/grammar.h"

Node* _Root;
Node* _ClassRoot;

Feature _MiscProps[15] = {
    {FK_PROP, T_FLOAT, "box.x", 0, nullptr},
    {FK_PROP, T_FLOAT, "box.y", 0, nullptr},
    {FK_PROP, T_FLOAT, "box.z", 0, nullptr},
    {FK_PROP, T_BOOL, "buildStaticALBox", 0, nullptr},
    {FK_PROP, T_STR, "childName", 0, nullptr},
    {FK_PROP, T_BOOL, "createActor", 0, nullptr},
    {FK_PROP, T_FLOAT, "cylinder.height", 0, nullptr},
    {FK_PROP, T_FLOAT, "cylinder.radius", 0, nullptr},
    {FK_PROP, T_STR, "desc", 0, nullptr},
    {FK_PROP, T_BOOL, "light", 0, nullptr},
    {FK_PROP, T_STR, "mesh", 0, nullptr},
    {FK_PROP, T_STR, "models", 0, nullptr},
    {FK_PROP, T_INT, "multiplayerType", 0, nullptr},
    {FK_PROP, T_FLOAT, "sphere.radius", 0, nullptr},
    {FK_PROP, T_BOOL, "xref", 0, nullptr},
};

Feature* findMiscProp(const char* name) { return findFeature(name, _MiscProps, 15); }

const char* parserMessage(const char* bisonText) {
  if (std::strcmp(bisonText, "syntax error") == 0) return "parse error";
  if (std::strcmp(bisonText, "memory exhausted") == 0) return "parser stack overflow";
  return bisonText;
}

int parserRun(const char* name) {
  delete _ClassRoot;
  _ClassRoot = nullptr;
  _Root = nullptr;
  // The parser's globals start afresh (bison leaves them as the last parse
  // did): no errors, and a location in this source before the first token.
  yynerrs = 0;
  yylloc = yyltype{0, 1, 0, 1, 0, name, name};
  scannerOpenFile(name);
  const int result = yyparse();
  yyerrorFlush();
  scannerCloseFile();
  return result;
}

Node* parserParse(Context*, const char* name) {
  errmgrBegin();
  const int result = parserRun(name);
  errmgrEnd("parse");
  if (yynerrs) errorf("%s: parse failed: returns %i, yynerrs=%i\n", name, result, yynerrs);
  if (!_Root) errorf("%s: parse failed: actor has not been parsed.", name);
  return _Root;
}

void checkModifiers(const yyltype& loc, u16 set, u16 allowed, const char* what) {
  for (int bit = 0; bit < MOD_COUNT; ++bit)
    if (set & ~allowed & modifierBit(bit)) yyerror2(loc, "invalid modifier '%s' for %s.", kModifierNames[bit], what);
}

void disallowModifiers(const yyltype& loc, u16 set) {
  if (set) yyerror2(loc, "modifier not allowed.");
}

Node* createFieldOrLocal(u16 set, const yyltype& typeLoc, Node* typeNode, const yyltype& nameLoc, Node* nameNode) {
  const bool field = nameNode->name[0] == '_';
  Node* n = new Node(nameLoc, field ? Node::FIELD : Node::LOCAL, typeNode, nameNode);
  n->modifiers = set;
  checkModifiers(typeLoc, set, field ? kFieldModifiers : 0, field ? "field" : "local");
  return n;
}

Node* concat(const yyltype& loc, Node* a, Node* b) {
  const std::string joined = std::string(a->name) + "." + b->name;
  delete a;
  delete b;
  return new Node(loc, Node::IDENTIFIER, putString(copyText(joined.c_str(), static_cast<int>(joined.size()))));
}

char* applyEscapes(const yyltype& loc, char* text) {
  bool escaped = false, broken = false;
  for (const char* c = text; *c; ++c) {
    if (*c != '\\') continue;
    if (c[1] == 'n' || c[1] == '\\') {
      escaped = true;
      ++c;
    } else {
      yyerror2(loc, "unknown escape sequence \\'%c'.", c[1]);
      broken = true;
      if (!c[1]) break;
    }
  }
  if (!escaped || broken) return text;
  std::string out;
  for (const char* c = text; *c; ++c) {
    if (*c == '\\') out += *++c == 'n' ? '\n' : '\\';
    else out += *c;
  }
  return putString(copyText(out.c_str(), static_cast<int>(out.size())));
}
