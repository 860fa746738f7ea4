// Semantic pass two: frames, expression types, names, calls, handler
// functions, node references, property statements and initial values.
#include <cstdio>
#include <cstring>

#include "foundation/eMsg.h"
#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Semantic.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/Script.h"
#include "script/runtime/When.h"

namespace {

Node afterMark(yyltype{}, Node::AFTER);

}  // namespace

Node* const SPECIAL_AFTER_STACK_NODE = &afterMark;

const BinOpEntry _BinOpEntries[19] = {
    {T_PT3F, T_QUATF, T_PT3F, OP_MUL_Q3, Node::OP_MUL},   {T_VEC3F, T_QUATF, T_VEC3F, OP_MUL_Q3, Node::OP_MUL},
    {T_PT3F, T_PT3F, T_PT3F, OP_ADD_33, Node::OP_ADD},    {T_PT3F, T_VEC3F, T_PT3F, OP_ADD_33, Node::OP_ADD},
    {T_PT3F, T_PT3F, T_VEC3F, OP_ADD_33, Node::OP_ADD},   {T_VEC3F, T_VEC3F, T_VEC3F, OP_ADD_33, Node::OP_ADD},
    {T_PT3F, T_VEC3F, T_PT3F, OP_SUB_33, Node::OP_SUB},   {T_PT3F, T_PT3F, T_VEC3F, OP_SUB_33, Node::OP_SUB},
    {T_VEC3F, T_VEC3F, T_VEC3F, OP_SUB_33, Node::OP_SUB}, {T_VEC3F, T_PT3F, T_PT3F, OP_SUB_33, Node::OP_SUB},
    {T_FLOAT, T_VEC3F, T_PT3F, OP_DOT_33, Node::OP_MOD},  {T_FLOAT, T_PT3F, T_VEC3F, OP_DOT_33, Node::OP_MOD},
    {T_FLOAT, T_VEC3F, T_VEC3F, OP_DOT_33, Node::OP_MOD}, {T_FLOAT, T_PT3F, T_PT3F, OP_DOT_33, Node::OP_MOD},
    {T_VEC3F, T_VEC3F, T_FLOAT, OP_MUL_3F, Node::OP_MUL}, {T_VEC3F, T_FLOAT, T_VEC3F, OP_MUL_F3, Node::OP_MUL},
    {T_PT3F, T_PT3F, T_FLOAT, OP_MUL_3F, Node::OP_MUL},   {T_PT3F, T_FLOAT, T_PT3F, OP_MUL_F3, Node::OP_MUL},
    {0, 0, 0, 0, 0},
};

namespace {

constexpr int kMaxParamCells = 16;
constexpr u16 kHandlerSlot = 0xFFFE;  // the function of a `when`
constexpr u16 kHandleSlot = 0xFFFF;   // the function of a `handle`

Context* ctx;  // the pass's context; nested compilations save and restore it

ExtType* stdType(int t) { return Context::getStdType(static_cast<Type>(t < T_REF ? t : T_OBJECT)); }
ExtType* errorType() { return stdType(T_ERROR); }
Type typeOf(const Node* n) { return n->type ? n->type->_type : T_VOID; }

constexpr u32 mask(std::initializer_list<Type> types) {
  u32 m = 0;
  for (Type t : types) m |= 1u << t;
  return m;
}
constexpr u32 kNumeric = mask({T_FLOAT, T_INT, T_SHORT, T_BYTE});
constexpr u32 kIntegral = mask({T_BOOL, T_INT, T_SHORT, T_BYTE});
constexpr u32 kShiftable = mask({T_INT, T_SHORT, T_BYTE});
constexpr u32 kComparable = mask({T_BOOL, T_FLOAT, T_INT, T_SHORT, T_BYTE});

// An operand of type <error> passes: its error was reported already.
bool accepts(u32 types, Type t) { return t == T_ERROR || (types & (1u << t)); }

bool isLatent(const Node* function) { return function && (function->modifiers & kModLatent); }
Fnct* functionOf(const Node* function) { return function ? static_cast<Fnct*>(function->callee) : nullptr; }

// ---- Frames ----

void declareParams(Node* fn) {
  int total = 0;
  for (Node* p = fn->C; p; p = p->next) total += typeWidth(typeOf(p));
  int before = 0;
  for (Node* p = fn->C; p; p = p->next) {
    for (Node* q = fn->C; q != p; q = q->next)
      if (std::strcmp(q->B->name, p->B->name) == 0) {
        p->notify("Param '%s' redeclared.", p->B->name);
        break;
      }
    p->dataSource = static_cast<u32>(before - total);
    before += typeWidth(typeOf(p));
    ctx->variableStack.add(p);
  }
  if (total > kMaxParamCells) fn->notify("%i is too many formal params' cells, maximum %i cells.", total, kMaxParamCells);
}

void declareLocal(Node* chain, Node* n) {
  for (Node* q = chain; q != n; q = q->next)
    if (q->kind == Node::LOCAL && std::strcmp(q->B->name, n->B->name) == 0) {
      n->notify("Local variable '%s' redeclared.", n->B->name);
      break;
    }
  if (Fnct* f = functionOf(ctx->currentFunction)) {
    n->dataSource = f->localCells;
    f->localCells = static_cast<u16>(f->localCells + typeWidth(typeOf(n)));
  }
  ctx->variableStack.add(n);
}

Node* findVarOnStack(const char* name) {
  bool belowAfter = false;
  for (int i = ctx->variableStack.length() - 1; i >= 0; --i) {
    Node* v = ctx->variableStack[i];
    if (v == SPECIAL_AFTER_STACK_NODE) {
      belowAfter = true;
      continue;
    }
    if ((v->kind == Node::PARAM || v->kind == Node::LOCAL || v->kind == Node::FIELD) && std::strcmp(v->B->name, name) == 0)
      return belowAfter ? SPECIAL_AFTER_STACK_NODE : v;
  }
  return nullptr;
}

Fnct* newFunction(const char* name, u16 slot, Node* body) {
  Fnct* f = new Fnct(eString(name), stdType(T_VOID));
  f->functionIndex = slot;
  ctx->functionsToGenerate.add({ctx->currentState, body, f});
  return f;
}

// ---- Names ----

DataSourceKind dataSourceOf(FeatureKind kind) {
  switch (kind) {
    case FK_GADGET: return DS_GADGET;
    case FK_GLOBAL_GADGET: return DS_GLOBAL_GADGET;
    case FK_NODE: return DS_NODE;
    case FK_GLOBAL_NODE: return DS_GLOBAL_NODE;
    default: return DS_FIELD;
  }
}

void processVar(Node* n) {
  Node* v = findVarOnStack(n->name);
  const InstanceInfo* g = ctx->findGadgetUpwords(n->name);
  int model = -1;
  if (v && g) {
    n->notify("Variable '%s' is ambiguous.", n->name);
    n->type = errorType();
  } else if (v == SPECIAL_AFTER_STACK_NODE) {
    n->notify("Variable '%s' found, but can't be accessed from <after> scope.", n->name);
    n->type = errorType();
  } else if (v) {
    n->type = v->type;
    n->dataSource = v->dataSource;
  } else if (g) {
    n->type = g->type;
    n->dataSource = dataSource(dataSourceOf(g->kind), static_cast<u32>(g->index));
  } else if (std::strcmp(n->name, "dt") == 0) {
    n->type = stdType(T_FLOAT);
    n->dataSource = dataSource(DS_SPECIAL, 0);
  } else if ((model = ctx->script->findModelNodeRef(eString(n->name))) >= 0) {
    n->type = stdType(T_VOID);
    n->dataSource = dataSource(DS_MODEL_NODE, static_cast<u32>(model));
  } else {
    n->notify("variable '%s' not found.", n->name);
    n->type = errorType();
  }
}

bool processAccess(Node* n) {
  const ExtType* t = n->A->type;
  if (t->_type == T_ERROR) {
    n->type = errorType();
    return true;
  }
  const int width = typeWidth(t->_type);
  if (width <= 1) return false;
  static const char* const kMembers[4] = {"x", "y", "z", "w"};
  for (int c = 0; c < 4; ++c)
    if (std::strcmp(n->B->name, kMembers[c]) == 0 && c < width) {
      n->type = stdType(T_FLOAT);
      n->value.i = c;
      n->dataSource = n->A->dataSource;
      return true;
    }
  n->B->notify("field '%s' not found in '%s'.", n->B->name, *t->toString());
  n->type = errorType();
  return true;
}

// ---- Calls ----

void bindScriptFunction(Node* n, Node* at, Script* owner, State* state, int slot) {
  Fnct* f = owner->functions[state->functionIndexes[slot]];
  n->callee = f;
  n->dataSource = dataSource(DS_FIELD, static_cast<u32>(slot));
  n->type = f->resultType ? f->resultType : stdType(T_VOID);
  if ((f->modifiers & kModLatent) && !isLatent(ctx->currentFunction))
    at->notify("<latent> function can be placed only inside stateCode or inside other <latent> functions.");
}

const NativeFnctDesc* findNativeFnct(const char* name) {
  for (const NativeFnctDesc* row = _NativeFncts; row->name; ++row)
    if (std::strcmp(row->name, name) == 0) return row;
  return nullptr;
}

void processPlainCall(Node* n, int argc) {
  const char* name = n->A->name;
  const int slot = findFn(ctx->script, ctx->currentState, name);
  if (slot >= 0) {
    bindScriptFunction(n, n, ctx->script, ctx->currentState, slot);
  } else if (const NativeFnctDesc* row = findNativeFnct(name)) {
    if (ctx->findNativeOrImportedType(name)) n->notify("ambiguous: cast vs function call.");
    if (row->param != T_LIST && argc != 1) n->notify("function '%s' takes only 1 argument.", name);
    n->dataSource = dataSource(DS_GADGET, static_cast<u32>(row - _NativeFncts));
    n->type = stdType(row->result);
  } else if (ExtType* t = ctx->findNativeOrImportedType(name)) {
    if (argc != 1) n->notify("cast to '%s' requires single argument.", *t->toString());
    n->type = t;
    n->dataSource = dataSource(DS_SPECIAL, 0);
  } else {
    n->notify("function '%s' not found.", name);
    n->type = errorType();
  }
}

// The box class that carries the arguments of a message or status; false
// for a combination no box carries.
bool argumentClass(Node* args, const eTypeInfo*& cls, eString& text) {
  int count = 0;
  bool scalars = true;
  for (Node* a = args; a; a = a->next) {
    ++count;
    scalars = scalars && (mask({T_BOOL, T_BYTE, T_SHORT, T_INT, T_FLOAT}) & (1u << typeOf(a)));
  }
  cls = nullptr;
  text = "";
  if (count == 0) return true;
  if (count <= 3 && scalars) {
    static const eTypeInfo* const kBoxes[3] = {&eFloat::_TypeInfo, &eFloatPair::_TypeInfo, &eFloatTriple::_TypeInfo};
    static const char* const kTexts[3] = {"float", "float, float", "float, float, float"};
    cls = kBoxes[count - 1];
    text = kTexts[count - 1];
    return true;
  }
  if (count == 1 && typeOf(args) == T_REF) {
    Context::resolveDependent(args->type);
    cls = args->type->_classType;
    text = cls ? cls->getName() : "";
    return true;
  }
  if (count == 1 && typeOf(args) == T_STR) {
    cls = &eString2::_TypeInfo;
    text = "str";
    return true;
  }
  text = "???";
  return false;
}

// A message with a list of senders takes it from "." (the actor itself) and
// from the actor classes listed.
void checkSender(Node* n, const Feature* f, const ExtType* target, const eString& argText) {
  const eArray<eString>* senders = f->kind == FK_MSG ? f->senders() : nullptr;
  if (!senders) return;
  for (const eString& s : *senders)
    if (s == "." ? target->_script.get() == ctx->script : ctx->script->isKindOf(*s)) return;
  n->B->notify("message '%s(%s)' found, but is not acceptable.", n->B->name, *argText);
  if (Node::_IsNotifySilent) return;
  for (const eString& s : *senders)
    std::printf("%40snote: can accept %s%s\n", "", s == "." ? "[special] me" : "[actorClass] ", s == "." ? "" : *s);
}

void processMethodCall(Node* n, Node* args) {
  Node* x = n->A;
  const char* m = n->B->name;
  ExtType* t = x->type;
  if (t->_type == T_REF) Context::resolveDependent(t);
  ClassInfo* features = t->_features;
  if (!features) {
    n->type = errorType();
    if (dataSourceKind(x->dataSource) == DS_MODEL_NODE && x->kind == Node::VAR) {
      const u32 model = x->dataSource & 0xFFFF;
      n->type = stdType(T_VOID);
      if (std::strcmp(m, "disable") == 0)
        n->dataSource = dataSource(DS_GLOBAL_GADGET, static_cast<u32>(OP_MDL_HIDE) << 16 | model);
      else if (std::strcmp(m, "enable") == 0)
        n->dataSource = dataSource(DS_GLOBAL_GADGET, static_cast<u32>(OP_MDL_SHOW) << 16 | model);
      else if (!args)
        n->B->notify("'%s.%s()': only `disable` or `enable` supported for model_node.", x->name, m);
      else
        n->B->notify("'%s.%s': arg(s) not allowed for model_node send.", x->name, m);
      return;
    }
    x->notify("Type '%s' must be reference type.", *t->toString());
    return;
  }
  if (const Feature* f = features->findFeature(m, FK_NATIVE_FNCT)) {
    n->dataSource = dataSource(DS_NODE, static_cast<u32>(f->data));
    n->type = stdType(_NativeMemberFncts[static_cast<int>(f->data)].resultType());
    return;
  }
  const eTypeInfo* cls;
  eString argText;
  const u32 kinds = featureMask(FK_MSG) | featureMask(FK_STATUS);
  if (argumentClass(args, cls, argText)) {
    if (Feature* f = features->findFFeatureByTypeAndMask(m, cls, kinds)) {
      checkSender(n, f, t, argText);
      const int opcode = f->kind == FK_MSG ? E_OP_SEND : E_OP_STATUS;
      n->dataSource = dataSource(DS_GLOBAL_GADGET, static_cast<u32>(opcode) << 16);
      n->type = stdType(f->type);
      n->callee = f;
      return;
    }
  }
  if (Script* s = t->_script) {
    const int slot = findFn(s, s, m);
    if (slot >= 0) {
      bindScriptFunction(n, n->B, s, s, slot);
      return;
    }
  }
  n->type = errorType();
  if (!features->findFeature(m, FK_MSG) && !features->findFeature(m, FK_STATUS))
    n->B->notify("method '%s' not found in '%s'.", m, *t->toString());
  else
    n->B->notify("method '%s' found in '%s', but can't convert parameter from '(%s)' to '%s'.", m, *t->toString(),
                 *argText, *features->getFeaturePossibleArguments(m, kinds));
}

void processFnInvoke(Node* n) {
  int argc = 0;
  bool failed = n->A->type && typeOf(n->A) == T_ERROR;
  for (Node* a = n->C; a; a = a->next, ++argc) failed = failed || typeOf(a) == T_ERROR;
  if (failed) {
    n->type = errorType();
    return;
  }
  if (!n->B)
    processPlainCall(n, argc);
  else
    processMethodCall(n, n->C);
}

void processSuper(Node* n) {
  const Fnct* f = functionOf(ctx->currentFunction);
  if (!ctx->currentState->getInherited()) n->notify("super context not found for <super>.");
  if (!f) return;
  if (f->functionIndex == kHandleSlot) n->notify("<super> not supported in <handle> block.");
  if (f->functionIndex == kHandlerSlot) n->notify("<super> not supported in <when> block.");
  if (f->resultType && f->resultType->_type != T_VOID) {
    n->notify("<super> supported only for simple functions ('void fnct()' - no return type, no args) or "
              "<enter>/<leave>/<update>/<statecode>.");
    n->notify("<super> supported only for '_void_ fnct()' or <enter>/<leave>/<update>/<statecode>. Got '%s' return type.",
              *f->resultType->toString());
  }
  if (!f->params.isEmpty())
    n->notify("<super> supported only for 'void fnct_()_' or <enter>/<leave>/<update>/<statecode>. Got '%i' argument(s).",
              f->params.length());
}

// ---- Operators ----

void setupBinOp(Node* n) {
  const Type l = typeOf(n->A), r = typeOf(n->B);
  for (const BinOpEntry* row = _BinOpEntries; row->result; ++row)
    if (row->left == l && row->right == r && row->op == n->op) {
      n->value.p = const_cast<BinOpEntry*>(row);
      n->type = stdType(row->result);
      return;
    }
  n->value.p = nullptr;
  const char* op = _BinOpDescription[n->op];
  bool ok = true;
  auto check = [&](Node* operand, u32 types, const char* message) {
    if (accepts(types, typeOf(operand))) return;
    operand->notify(message, op, _TypeDescription[typeOf(operand)]);
    ok = false;
  };
  Type result = T_BOOL;
  switch (n->op) {
    case Node::OP_ADD: case Node::OP_SUB: case Node::OP_MUL: case Node::OP_DIV: case Node::OP_MOD:
      check(n->A, kNumeric, "1st arg for binary '%s' must be float/int/short/byte, got '%s'.");
      check(n->B, kNumeric, "2nd arg for binary '%s' must be float/int/short/byte, got '%s'.");
      result = l > r ? l : r;
      break;
    case Node::OP_XOR: case Node::OP_AND: case Node::OP_OR:
      check(n->A, kIntegral, "1st arg for binary '%s' must be int/short/byte, got '%s'.");
      check(n->B, kIntegral, "2nd arg for binary '%s' must be int/short/byte, got '%s'.");
      result = l > r ? l : r;
      break;
    case Node::OP_LAND: case Node::OP_LOR:
      check(n->A, kIntegral, "1st arg for binary '%s' must be bool/int/short/byte, got '%s'.");
      check(n->B, kIntegral, "2nd arg for binary '%s' must be bool/int/short/byte, got '%s'.");
      break;
    case Node::OP_SHR: case Node::OP_SHL: case Node::OP_USHR:
      check(n->A, kShiftable, "1st arg for binary '%s' must be int/short/byte, got '%s'.");
      check(n->B, kShiftable, "2nd arg for binary '%s' must be int/short/byte, got '%s'.");
      result = T_INT;
      break;
    default:
      if ((n->op == Node::OP_EQ || n->op == Node::OP_NE) && l == T_REF) {
        if (r != T_REF) {
          n->B->notify("2nd arg for this binary '%s' must be 'ref op ref'.", op);
          ok = false;
        }
      } else if (r == T_BOOL) {
        check(n->A, mask({T_BOOL}), "1st arg for this binary '%s' must be bool (unsafe mix of bool type).");
      } else if (l == T_BOOL) {
        check(n->B, mask({T_BOOL}), "2nd arg for this binary '%s' must be bool (unsafe mix of bool type).");
      } else {
        check(n->A, kComparable, "1st arg for binary '%s' must be bool/float/int/short/byte, got '%s'.");
        check(n->B, kComparable, "2nd arg for binary '%s' must be bool/float/int/short/byte, got '%s'.");
      }
      break;
  }
  n->type = ok ? stdType(result) : errorType();
}

void setupUnOp(Node* n) {
  const Type t = typeOf(n->A);
  const char* op = _UnOpDescription[n->op];
  u32 types = kNumeric;
  const char* message = "arg for unary '%s' must be float/int/short/byte, got '%s'.";
  Type result = t;
  if (n->op == Node::OP_NOT) {
    types = kIntegral;
    message = "arg for unary '%s' must be int/short/byte/bool, got '%s'.";
    result = T_BOOL;
  } else if (n->op == Node::OP_INV) {
    types = kShiftable;
    message = "arg for unary '%s' must be int/short/byte, got '%s'.";
  }
  if (!accepts(types, t)) {
    n->A->notify(message, op, _TypeDescription[t]);
    result = T_ERROR;
  }
  n->type = stdType(result);
}

// Only parameters, locals and fields take values: a gadget, a node
// reference, dt, a model node or a static pool name is refused where it is
// written to, and so is a call (a member name on a reference became one) or
// a component of a value no variable holds, which have no cell to write.
void checkAssignable(Node* target) {
  if (!target || typeOf(target) == T_ERROR) return;
  if (target->kind == Node::FN_INVOKE) {
    target->notify("can't assign to call '%s'.", target->B ? target->B->name : target->A->name);
    return;
  }
  if (target->kind == Node::ACCESS) {
    if (target->A->kind != Node::VAR) {
      target->notify("member '%s' can be written only in a variable.", target->B->name);
      return;
    }
    target = target->A;
  }
  if (target->kind != Node::VAR) return;
  static const char* const kWords[16] = {nullptr, nullptr, "gadget", "node", "special value", "global gadget",
                                         "global node", "model_node"};
  const DataSourceKind kind = dataSourceKind(target->dataSource);
  if (static_cast<int>(target->dataSource) < 0 || !kWords[kind]) return;
  target->notify("can't assign to %s '%s'.", kWords[kind], target->name);
}

// ---- Initial values ----

void setupInitial(Node* entry) {
  Script* script = ctx->script;
  State* state = script;
  if (entry->A) {
    State* common = nullptr;
    state = ctx->findStateByCatenatedNames(common, script, entry->A, script);
    if (!state) return;
  }
  const char* name = entry->B->name;
  const int field = ctx->findFieldLinear(name, state->index);
  if (field < 0) {
    entry->notify("Field '%s' not found.", name);
    return;
  }
  FieldDesc& fd = script->fields[field];
  if (fd.w1 & 1) entry->notify("Field '%s' already initialized.", name);
  fd.w1 |= 1;
  const Node* v = entry->C;
  const Type literal = v->kind == Node::LITERAL ? typeOf(v) : T_VOID;
  s32& cell = script->initialCells[fd.firstCell()];
  const Type t = static_cast<Type>(fd.basicType());
  switch (t) {
    case T_BOOL:
      if (literal != T_BOOL) entry->notify("Field 'bool %s' must be initialized using -bool constant-.", name);
      cell = literal != T_VOID && v->value.i != 0 ? 1 : 0;
      break;
    case T_BYTE:
    case T_SHORT:
    case T_INT:
      if (literal != T_INT) {
        entry->notify("Field '%s %s' must be initialized using -integer constant-.", _TypeDescription[t], name);
        break;
      }
      if ((t == T_BYTE && (v->value.i < -128 || v->value.i > 127)) ||
          (t == T_SHORT && (v->value.i < -32768 || v->value.i > 32767)))
        entry->notify("'%s' constant overflow.", _TypeDescription[t]);
      cell = v->value.i;
      break;
    case T_FLOAT: {
      if (literal != T_INT && literal != T_FLOAT) {
        entry->notify("Field 'float %s' must be initialized using -integer/float constant-.", name);
        break;
      }
      const float f = literal == T_INT ? static_cast<float>(v->value.i) : v->value.f;
      std::memcpy(&cell, &f, sizeof cell);
      break;
    }
    case T_STR:
      if (literal != T_STR) {
        entry->notify("Field 'str %s' must be initialized using -str constant-.", name);
        break;
      }
      cell = script->addString(eString(v->value.s));
      break;
    default:
      break;
  }
}

// ---- The walk ----

bool keepsType(Node::Kind k) {
  switch (k) {
    case Node::ENTER_FN: case Node::UPDATE_FN: case Node::LEAVE_FN: case Node::REGULAR_FN: case Node::FIELD:
    case Node::LITERAL: case Node::PARAM: case Node::LOCAL: case Node::CAST:
    // Typed by their own step.
    case Node::VAR: case Node::BIN_OP: case Node::UN_OP: case Node::FN_INVOKE: case Node::ACCESS: case Node::CTOR:
    case Node::NEW:
      return true;
    default:
      return false;
  }
}

void check2R(Node* chain);

void before(Node* chain, Node* n, int& params) {
  switch (n->kind) {
    case Node::FIELD:
      if (ctx->currentFunction) n->notify("Field '%s' declared outside state scope.", n->B->name);
      break;
    case Node::LOCAL:
      declareLocal(chain, n);
      break;
    case Node::AFTER:
      ctx->variableStack.add(SPECIAL_AFTER_STACK_NODE);
      break;
    case Node::BLOCK:
      ctx->beginScope(nullptr);
      break;
    case Node::ACTOR:
    case Node::STATE:
      ctx->beginState2(n);
      ctx->copyFieldsToScope();
      ctx->copyStateContentToScope(true);
      break;
    case Node::PROP:
      if (n->A) ctx->createProp(n, n->A);
      break;
    case Node::PROP_LIST:
      for (Node* entry = n->B; entry; entry = entry->next) ctx->createProp(entry, n->A);
      break;
    case Node::WHEN: {
      ctx->script->addString(eString(n->B->name));
      if (When* w = static_cast<When*>(n->callee)) {
        Fnct* f = newFunction(n->B->name, kHandlerSlot, n->C);
        w->block = f;
        n->callee = f;
      }
      ctx->currentFunction = n;
      break;
    }
    case Node::HANDLE: {
      Fnct* f = newFunction(n->B->name, kHandleSlot, n->C);
      SignalHandler h;
      h.mask = n->A->value.s;
      h.signal = n->B->name;
      h.stateIndex = ctx->currentState->index;
      h.block = f;
      ctx->script->signalHandlers.add(h);
      n->callee = f;
      ctx->currentFunction = n;
      break;
    }
    case Node::INITIAL_BLOCK:
      if (ctx->initialDeclared) n->notify("<initial> block already declared elsewhere.");
      ctx->initialDeclared = true;
      for (Node* entry = n->A; entry; entry = entry->next) setupInitial(entry);
      break;
    case Node::NODE:
      if (!_IsLightParse) ctx->addNormalNode(n);
      break;
    case Node::MODEL_NODE:
      if (!_IsLightParse) ctx->addModelNode(n);
      break;
    default:
      if (n->kind < Node::FNS_END) {
        n->dataSource = 0;
        declareParams(n);
        params = length(n->C);
        ctx->currentFunction = n;
      }
      break;
  }
}

void after(Node* n) {
  const bool light = _IsLightParse;
  switch (n->kind) {
    case Node::VAR:
      if (!light) processVar(n);
      break;
    case Node::BIN_OP:
      if (!light) setupBinOp(n);
      break;
    case Node::UN_OP:
      if (!light) setupUnOp(n);
      break;
    case Node::FN_INVOKE:
      if (!light) processFnInvoke(n);
      break;
    case Node::SUPER:
      if (!light) processSuper(n);
      break;
    case Node::ACCESS:
      // In light mode no access is handled: each becomes a call.
      if (light || !processAccess(n)) {
        n->kind = Node::FN_INVOKE;
        if (!light) processFnInvoke(n);
      }
      break;
    case Node::CTOR: {
      const int want = typeWidth(typeOf(n));
      if (length(n->A) != want) n->notify("ctor '%s' takes %i argument(s).", _TypeDescription[typeOf(n)], want);
      break;
    }
    case Node::ASSIGN:
    case Node::POSTFIX:
      if (!light) checkAssignable(n->A);
      break;
    case Node::YIELD:
      if (!isLatent(ctx->currentFunction))
        n->notify("<yield> can be placed only inside stateCode or inside <latent> functions.");
      break;
    case Node::SIGNAL:
      n->dataSource = static_cast<u32>(ctx->script->addSignalSource(eString(n->A->name)));
      break;
    case Node::NEW:
      if (!light) {
        ctx->resolveType(n, n->A);
        if (n->A && n->type->_classType) ctx->notifyInstatiateErrorIfAbstract(n, n->type->_classType);
      }
      break;
    default:
      break;
  }
  if (!keepsType(n->kind)) n->type = stdType(T_VOID);
}

void check2R(Node* chain) {
  const int stackBefore = ctx->variableStack.length();
  for (Node* n = chain; n; n = n->next) {
    Node* const function = ctx->currentFunction;
    int params = 0;
    before(chain, n, params);
    for (Node* child : {n->A, n->B, n->C, n->D})
      if (child) check2R(child);
    after(n);
    if (n->kind == Node::STATE)
      ctx->endState();
    else if (n->kind == Node::ACTOR || n->kind == Node::BLOCK)
      ctx->endScope();
    else if (n->kind == Node::AFTER)
      ctx->variableStack.pop();
    ctx->currentFunction = function;
    for (; params > 0; --params) ctx->variableStack.pop();
  }
  while (ctx->variableStack.length() > stackBefore) ctx->variableStack.pop();
}

}  // namespace

void check2(Node* tree, Context* context) {
  Context* const saved = ctx;
  ctx = context;
  check2R(tree);
  ctx->variableStack.empty();
  ctx = saved;
}
