// Node: one node of an actor script's syntax tree.
//
// The parser builds the tree (grammar.y), the semantic passes annotate it
// (callee, dataSource, value) and the driver deletes it after code
// generation. Every node carries its source location, so any pass can report
// an error at it (notify). A node owns its four children and the rest of its
// chain: lists ("chains") are linked through `next`, and deleting the first
// node of a chain deletes the whole chain and every subtree.
//
// What A, B, C and D hold depends on the kind:
//
//   kind            A                    B                  C                  D
//   enter_fn ...    -                    -                  -                  body
//   regular_fn      class return type    name               parameter chain    body
//   import          dotted name chain
//   actor           name                 extends chain      -                  member chain
//   state           name                 base state path    string literal     member chain
//   gadget          class name           instance name      property chain
//   field, local    type identifier      name
//   prop            object name          property name      value
//   prop_list       object name          property chain
//   node            class name           name               path literal       actor class chain
//   model_node      -                    name               path literal
//   when            sender name          message name       body
//   handle          string literal       message name       body
//   initial_block   initial_entry chain
//   initial_entry   state path chain     field name         value
//   assign          target               value
//   bin_op          left                 right                                             (op)
//   un_op           operand                                                                (op)
//   block           statement chain
//   param           type identifier      name
//   access          object expression    member name
//   fn_invoke       function name or     - or method name   argument chain
//                   object expression
//   ctor            argument chain
//   return          value or -
//   if              condition            then               else or -
//   while           condition or -       body chain
//   cast            operand
//   shift           state path chain     float literals
//   after           delay expression     statement
//   signal          signal name
//   new             class name or -
//   postfix         target                                                                 (op 1 "++", 0 "--")
//
// identifier and var nodes hold `name`, literal nodes `value` and `type`.
//
//   Node* lit = new Node(loc, Node::LITERAL, T_INT, 5);
//   Node* sum = new Node(loc, Node::BIN_OP, Node::OP_ADD, lit, other);
//   sum->dump(0);
//   delete sum;                        // the whole subtree
#pragma once
#include "script/runtime/yyltype.h"
#include "foundation/natives/Type.h"

class ExtType;

class Node {
 public:
  enum Kind : int {
    ENTER_FN,
    UPDATE_FN,
    LEAVE_FN,
    BEGIN_FN,
    END_FN,
    RESTART_FN,
    STATE_FN,
    REGULAR_FN,
    FNS_END,  // "?.fn.?": the kinds below are functions; never built by the parser
    IMPORT,
    ACTOR,
    STATE,
    GADGET,
    FIELD,
    PROP,
    PROP_LIST,
    NODE,
    MODEL_NODE,
    WHEN,
    HANDLE,
    INITIAL_BLOCK,
    INITIAL_ENTRY,
    DECLS_END,  // "?.code.?": the kinds below are declarations; never built by the parser
    IDENTIFIER,
    LITERAL,
    ASSIGN,
    VAR,
    BIN_OP,
    UN_OP,
    BLOCK,
    PARAM,
    ACCESS,
    FN_INVOKE,
    CTOR,
    RETURN,
    IF,
    WHILE,
    LOCAL,
    CAST,
    SHIFT,
    YIELD,
    OWNER,
    SUPER,
    AFTER,
    SIGNAL,
    NEW,
    POSTFIX,
    KINDS_END,  // "?.top.?"
  };

  // Operator codes of bin_op (indexes into _BinOpDescription) and un_op.
  enum BinOp : u8 {
    OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_XOR, OP_LAND, OP_LOR, OP_AND, OP_OR,
    OP_SHR, OP_SHL, OP_USHR, OP_LE, OP_LT, OP_GE, OP_GT, OP_EQ, OP_NE, BIN_OP_COUNT
  };
  enum UnOp : u8 { OP_NEG, OP_PLUS, OP_NOT, OP_INV, UN_OP_COUNT };

  union Value {
    int i;
    float f;
    char* s;  // interned text
    void* p;
  };

  // Every constructor clears all fields, then sets the kind, the location
  // and the type (void unless given).
  Node(const yyltype& loc, Kind kind, Node* A = nullptr, Node* B = nullptr, Node* C = nullptr, Node* D = nullptr);
  Node(const yyltype& loc, Kind kind, u8 op, Node* A, Node* B);
  Node(const yyltype& loc, Kind kind, char* name);
  Node(const yyltype& loc, Kind kind, Type t, char* value);
  Node(const yyltype& loc, Kind kind, Type t, float value);
  Node(const yyltype& loc, Kind kind, Type t, int value);
  // Deletes the children and the rest of the chain.
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  void clearAndInitLKTABCD(const yyltype& loc, Kind kind, Type t, Node* A, Node* B, Node* C, Node* D);
  // The standard type of t; a literal of type ref (null) gets the null type.
  void setStdType(Type t);
  void setExtType(ExtType* t) { type = t; }
  void setLocation(const yyltype& loc);

  // An error at this node: "<media path><file>(<line>,<column>):  <message>",
  // collected, then printed unless _IsNotifySilent.
  void notify(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Prints the node, its children and then its following siblings.
  void dump(int indent);
  void dumpChildren(int indent, int from, int count);
  static void makeIndent(int indent);
  static void printStrLiteral(const char* text);

  static int computeListLength(const Node* list);

  static bool _IsNotifySilent;  // errors are counted and collected, not printed

  Kind kind;
  u8 op;
  u16 modifiers;        // bit i: modifier i of kModifierNames
  ExtType* type;
  Node* next;
  Node* A;
  Node* B;
  Node* C;
  Node* D;
  int line;             // first_line of the location
  int column;           // first_column, 0-based
  const char* file;
  void* callee;         // the runtime object the passes bind to the node
  u32 dataSource;       // where pass two found a value or what a call names
  char* name;           // identifier text, interned (never freed here)
  void* symbol;         // a record whose first word is a name; null from the parser
  Value value;
};

extern const char* const _KindDescription[Node::KINDS_END + 1];
extern const char* const _BinOpDescription[Node::BIN_OP_COUNT];
extern const char* const _UnOpDescription[Node::UN_OP_COUNT];

// The script modifiers in bit order ("<meta new>" has no keyword).
enum ModifierBit : int {
  MOD_DEFAULT, MOD_TERMINAL, MOD_PERSISTENT, MOD_SIMULATED, MOD_EDITABLE,
  MOD_META_NEW, MOD_OVERRIDDEN, MOD_FINAL, MOD_LATENT, MOD_SESSION, MOD_COUNT
};
extern const char* const kModifierNames[MOD_COUNT];

// ---- Chains (a null list is empty) ----
Node* last(Node* list);
int length(const Node* list);
// The first node of that kind, or null.
Node* findNodeInList(Node* list, Node::Kind kind);
// Moves the nodes into two lists in order: kinds below `kind` to out[0], the
// rest to out[1].
void splitList(Node* out[2], Node* list, Node::Kind kind);
// b appended after the last node of a; b when a is empty.
Node* glueChains(Node* a, Node* b);
