#include "script/compiler/Node.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "script/compiler/Context.h"
#include "script/compiler/errmgr.h"

const char* const _KindDescription[Node::KINDS_END + 1] = {
    "enter_fn", "update_fn", "leave_fn",      "begin_fn",      "end_fn",     "restart_fn", "state_fn",
    "regular_fn", "?.fn.?",  "import",        "actor",         "state",      "gadget",     "field",
    "prop",     "prop_list", "node",          "model_node",    "when",       "handle",     "initial_block",
    "initial_entry", "?.code.?", "identifier", "literal",      "assign",     "var",        "bin_op",
    "un_op",    "block",     "param",         "access",        "fn_invoke",  "ctor",       "return",
    "if",       "while",     "local",         "cast",          "shift",      "yield",      "owner",
    "super",    "after",     "signal",        "new",           "postfix",    "?.top.?"};

const char* const _BinOpDescription[Node::BIN_OP_COUNT] = {"+",  "-",  "*",   "/",  "%", "^",  "&&", "||", "&", "|",
                                                           ">>", "<<", ">>>", "<=", "<", ">=", ">",  "==", "!="};
const char* const _UnOpDescription[Node::UN_OP_COUNT] = {"-", "+", "!", "~"};

const char* const kModifierNames[MOD_COUNT] = {"default",    "terminal",   "persistent", "simulated", "editable",
                                               "<meta new>", "overridden", "final",      "latent",    "session"};

bool Node::_IsNotifySilent = false;

Node::Node(const yyltype& loc, Kind kind, Node* A, Node* B, Node* C, Node* D) {
  clearAndInitLKTABCD(loc, kind, T_VOID, A, B, C, D);
}

Node::Node(const yyltype& loc, Kind kind, u8 op, Node* A, Node* B) {
  clearAndInitLKTABCD(loc, kind, T_VOID, A, B, nullptr, nullptr);
  this->op = op;
}

Node::Node(const yyltype& loc, Kind kind, char* name) {
  clearAndInitLKTABCD(loc, kind, T_VOID, nullptr, nullptr, nullptr, nullptr);
  this->name = name;
}

Node::Node(const yyltype& loc, Kind kind, Type t, char* value) {
  clearAndInitLKTABCD(loc, kind, t, nullptr, nullptr, nullptr, nullptr);
  this->value.s = value;
}

Node::Node(const yyltype& loc, Kind kind, Type t, float value) {
  clearAndInitLKTABCD(loc, kind, t, nullptr, nullptr, nullptr, nullptr);
  this->value.f = value;
}

Node::Node(const yyltype& loc, Kind kind, Type t, int value) {
  clearAndInitLKTABCD(loc, kind, t, nullptr, nullptr, nullptr, nullptr);
  this->value.i = value;
}

Node::~Node() {
  delete A;
  delete B;
  delete C;
  delete D;
  // The chain goes one by one: a long list must not nest destructor calls.
  for (Node* n = next; n;) {
    Node* following = n->next;
    n->next = nullptr;
    delete n;
    n = following;
  }
}

void Node::clearAndInitLKTABCD(const yyltype& loc, Kind kind, Type t, Node* A, Node* B, Node* C, Node* D) {
  this->kind = kind;
  op = 0;
  modifiers = 0;
  type = nullptr;
  next = nullptr;
  this->A = A;
  this->B = B;
  this->C = C;
  this->D = D;
  callee = nullptr;
  dataSource = 0;
  name = nullptr;
  symbol = nullptr;
  value.p = nullptr;
  setLocation(loc);
  setStdType(t);
}

void Node::setStdType(Type t) { type = t == T_REF ? Context::getNullType() : Context::getStdType(t); }

void Node::setLocation(const yyltype& loc) {
  line = loc.first_line;
  column = loc.first_column;
  file = loc.file;
}

void Node::notify(const char* format, ...) {
  char text[ErrorManager::kMessageSize];
  va_list args;
  va_start(args, format);
  formatLocatedV(text, sizeof text, file, line, column, format, args);
  va_end(args);
  errmgrNotify(text);
  if (!_IsNotifySilent) std::printf("%s\n", text);
}

// ---- Dump ----

void Node::makeIndent(int indent) {
  for (int i = 0; i < indent; ++i) std::fputs("    ", stdout);
}

void Node::printStrLiteral(const char* text) {
  for (; *text; ++text)
    if (*text == '\n')
      std::fputs("\\n", stdout);
    else
      std::putchar(*text);
}

namespace {

bool isPlainName(const Node* n) {
  return n && n->kind == Node::IDENTIFIER && n->name && !n->next && !n->A && !n->B && !n->C && !n->D;
}

}  // namespace

void Node::dumpChildren(int indent, int from, int count) {
  Node* const children[4] = {A, B, C, D};
  makeIndent(indent);
  std::printf("{\n");
  for (int i = from; i < count; ++i) {
    if (children[i]) {
      children[i]->dump(indent + 1);
    } else {
      makeIndent(indent + 1);
      std::printf("<null>\n");
    }
  }
  makeIndent(indent);
  std::printf("} // %s\n", _KindDescription[kind]);
}

void Node::dump(int indent) {
  for (Node* n = this; n; n = n->next) {
    Node* const children[4] = {n->A, n->B, n->C, n->D};
    int count = 4;
    while (count > 0 && !children[count - 1]) --count;

    makeIndent(indent);
    std::printf("%s", _KindDescription[n->kind]);
    for (int bit = 0; bit < MOD_COUNT; ++bit)
      if (n->modifiers & (1u << bit)) std::printf(" [%s]", kModifierNames[bit]);
    std::printf(" ");
    std::fflush(stdout);
    if (n->type) n->type->print();
    int inlined = 0;
    for (; inlined < count && isPlainName(children[inlined]); ++inlined) std::printf(" \"%s\"", children[inlined]->name);
    if (n->name) std::printf(", name = '%s'", n->name);
    if (n->symbol) std::printf(", symbol = '%s'", *static_cast<const char* const*>(n->symbol));
    if (n->kind == LITERAL) {
      std::printf(" '");
      const Type t = n->type ? n->type->_type : T_INT;
      if (t == T_FLOAT)
        std::printf("%.2f", static_cast<double>(n->value.f));
      else if (t == T_BOOL)
        std::printf("%s", n->value.i ? "true" : "false");
      else if (t == T_STR)
        printStrLiteral(n->value.s ? n->value.s : "");
      else if (t == T_REF)
        std::printf("<=null=>");
      else
        std::printf("%i", n->value.i);
      std::printf("'");
    } else if (n->kind == BIN_OP && n->op < BIN_OP_COUNT) {
      std::printf(" '%s'", _BinOpDescription[n->op]);
    } else if (n->kind == UN_OP && n->op < UN_OP_COUNT) {
      std::printf(" '%s'", _UnOpDescription[n->op]);
    }
    std::printf("\n");
    if (inlined < count) n->dumpChildren(indent, inlined, count);
  }
}

// ---- Chains ----

Node* last(Node* list) {
  if (!list) return nullptr;
  while (list->next) list = list->next;
  return list;
}

int length(const Node* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

int Node::computeListLength(const Node* list) { return length(list); }

Node* findNodeInList(Node* list, Node::Kind kind) {
  for (; list; list = list->next)
    if (list->kind == kind) return list;
  return nullptr;
}

void splitList(Node* out[2], Node* list, Node::Kind kind) {
  Node* tails[2] = {nullptr, nullptr};
  out[0] = out[1] = nullptr;
  while (list) {
    Node* n = list;
    list = list->next;
    n->next = nullptr;
    const int side = n->kind < kind ? 0 : 1;
    if (tails[side])
      tails[side]->next = n;
    else
      out[side] = n;
    tails[side] = n;
  }
}

Node* glueChains(Node* a, Node* b) {
  if (!a) return b;
  last(a)->next = b;
  return a;
}
