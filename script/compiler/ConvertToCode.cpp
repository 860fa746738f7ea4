#include "script/compiler/ConvertToCode.h"

#include <cmath>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/ExtType.h"
#include "script/compiler/Node.h"
#include "script/compiler/Semantic.h"
#include "script/compiler/errmgr.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/Script.h"
#include "foundation/eMsg.h"
#include "engine/scene/eNode.h"
#include "foundation/natives/Gadget.h"

namespace {

ExtType* stdType(Type t) { return Context::getStdType(t); }
Type typeOf(const ExtType* t) { return t ? t->_type : T_ERROR; }
bool isIntegerLike(Type t) { return t == T_BOOL || t == T_BYTE || t == T_SHORT || t == T_INT; }
int familyOf(Type t) {
  switch (t) {
    case T_VEC2F: case T_PT2F: return 2;
    case T_VEC3F: case T_PT3F: case T_LINEF: return 3;
    case T_VEC4F: case T_PLANEF: case T_QUATF: return 4;
    default: return 0;
  }
}
bool isIntLiteralIn(const Node* n, int lo, int hi) {
  return n && n->kind == Node::LITERAL && typeOf(n->type) == T_INT && n->value.i >= lo && n->value.i <= hi;
}
u32 indexOf(u32 dataSource) { return dataSource & 0xF0FFFFFFu; }
bool inFrame(u32 dataSource) { return static_cast<s32>(dataSource) < 0 || dataSourceKind(dataSource) == DS_FRAME; }

constexpr const char* kConvertError = "can't %s from '%s' to '%s' (%s).";
const char* verb(bool isExplicit) { return isExplicit ? "cast" : "[auto]convert"; }

}  // namespace

int getTypeWidth(const ExtType* type) { return _TypeWidths[typeOf(type)]; }

ConvertToCode::ConvertToCode(Context* context) : context(context), script(context ? context->script : nullptr) {}

// ---- Emission ----

void ConvertToCode::checkBufferOverrun(int n) {
  if (position + n > BUF_SZ) errorf("converToCode: buffer overrun (BUF_SZ=%i).", BUF_SZ);
}

void ConvertToCode::putB(u8 b) {
  checkBufferOverrun(1);
  code[position++] = b;
}

void ConvertToCode::putS(u16 v) {
  checkBufferOverrun(2);
  code[position++] = static_cast<u8>(v & 0xFF);
  code[position++] = static_cast<u8>(v >> 8);
}

void ConvertToCode::putX(u32 v, Node* at) {
  if (v >= 0x8000) {
    at->notify("operand %u too large (max 32767).", v);
    return;
  }
  if (v < 0x80) {
    putB(static_cast<u8>(v));
    return;
  }
  putB(static_cast<u8>(0x80 | v >> 8));
  putB(static_cast<u8>(v & 0xFF));
}

int ConvertToCode::beginJmp(u8 op) {
  if (op) putB(op);
  const int at = position;
  putS(0);
  return at;
}

void ConvertToCode::fixUS(int at, u16 v) {
  code[at] = static_cast<u8>(0x80 | v >> 8);
  code[at + 1] = static_cast<u8>(v & 0xFF);
}

void ConvertToCode::fixupJmp(int at) {
  const int d = position - (at + 2);
  if (d >= 0x8000) errorf("If/then/else(?) stmt too large. fixed = %i.", d);
  fixUS(at, static_cast<u16>(d));
}

// ---- Driver ----

void compile(Context* context, Node*) {
  ConvertToCode generator(context);
  Script* script = context->script;
  errmgrBegin();
  for (FieldDesc& f : script->fields) f.w1 &= ~1u;
  auto clearState = [](State* s) {
    s->modifiers &= static_cast<u16>(~kModMetaNew);
    for (Property* p : s->properties) p->setExplicit(false);
  };
  // Every state of the script: those declared here and the copies made of
  // them where another state extends one, which would otherwise carry the
  // marks into the compiled script, so that a subclass would take their
  // states and properties for ones declared twice.
  for (State* s : script->states) clearState(s);
  for (FnctInfo& info : context->functionsToGenerate) compileFnct(generator, info, script);
  errmgrEnd("code generator");
}

void compileFnct(ConvertToCode& generator, FnctInfo& info, Script* script) {
  compile(generator, info.fnct, info.body, info.state, script);
  info.fnct->modifiers &= static_cast<u16>(~kModMetaNew);
}

void compile(ConvertToCode& g, Fnct* function, Node* body, State* state, Script* script) {
  if (_IsLightParse) return;
  g.script = script;
  g.state = state;
  g.resultType = function->resultType ? function->resultType : stdType(T_VOID);
  g.functionIndex = function->functionIndex;
  g.function = function;
  g.position = 0;
  g.processBlock(body);
  function->setData(g.code, g.position);
}

// ---- Statements ----

ExtType* ConvertToCode::processBlock(Node* first) {
  for (Node* n = first; n; n = n->next) {
    if (n->kind == Node::BLOCK) {
      processBlock(n->A);
      continue;
    }
    const int width = getTypeWidth(processTree(n));
    if (width >= 1 && width <= 4) putB(static_cast<u8>(OP_DUP + width));
  }
  return stdType(T_VOID);
}

ExtType* ConvertToCode::processTree(Node* n) {
  switch (n->kind) {
    case Node::NODE: return n->type;
    case Node::LITERAL: return processLiteral(n);
    case Node::ASSIGN: return processAssign(n);
    case Node::VAR:
    case Node::ACCESS: return processVariable(n);
    case Node::BIN_OP: return processBinOp(n);
    case Node::UN_OP: return processUnOp(n);
    case Node::BLOCK: return processBlock(n->A);
    case Node::FN_INVOKE: return processFnInvoke(n);
    case Node::CTOR: return processCtor(n);
    case Node::RETURN: return processReturn(n);
    case Node::IF: return processIfThenElse(n);
    case Node::WHILE: return processWhile(n);
    case Node::LOCAL: return stdType(T_VOID);
    case Node::CAST: return makeCast(n, n->A);
    case Node::SHIFT: return processShift(n);
    case Node::YIELD: putB(OP_YIELD); return stdType(T_VOID);
    case Node::OWNER: return processOwner(n);
    case Node::SUPER: putB(OP_SUPER); return stdType(T_VOID);
    case Node::AFTER: return processAfter(n);
    case Node::SIGNAL:
      putB(OP_SIGNAL);
      putX(n->dataSource & 0xFFFF, n);
      return stdType(T_VOID);
    case Node::NEW: return processNew(n);
    case Node::POSTFIX: return processPostfix(n);
    default: break;
  }
  const int kind = n->kind;
  errorf("processTree: unknown node kind '%i' [%s].", kind,
         kind >= 0 && kind <= Node::KINDS_END ? _KindDescription[kind] : "?");
}

void ConvertToCode::convertOrReport(Node* value, ExtType* to, Node* at, const char* word, bool isExplicit) {
  convertTo(processTree(value), to, at, word, isExplicit);
}

ExtType* ConvertToCode::processAssign(Node* n) {
  convertOrReport(n->B, n->A->type, n->B, "assign");
  writeVariable(n->A);
  return stdType(T_VOID);
}

void ConvertToCode::writeVariable(Node* target) {
  const int width = getTypeWidth(target->type);
  if (width < 1 || width > 4) return;
  const int offset = target->kind == Node::ACCESS ? target->value.i : 0;
  const u32 ds = target->dataSource;
  if (inFrame(ds)) {
    putB(static_cast<u8>(OP_STORE + width - 1));
    putX(static_cast<u32>(static_cast<s32>(ds) + offset + 16), target);
  } else if (dataSourceKind(ds) == DS_FIELD) {
    putB(static_cast<u8>(OP_PUT_FIELD + width - 1));
    putX(static_cast<u32>(script->fields[static_cast<int>(indexOf(ds))].firstCell() + offset), target);
  } else {
    // Nothing takes a value here (the checker said so); drop it.
    putB(static_cast<u8>(OP_DUP + width));
  }
}

ExtType* ConvertToCode::processReturn(Node* n) {
  const bool isVoid = typeOf(resultType) == T_VOID;
  if (isVoid && n->A) {
    n->notify("unexpected return value in void function.");
  } else if (!isVoid && !n->A) {
    n->notify("return value expected.");
  } else {
    if (n->A) convertOrReport(n->A, resultType, n->A, "return value");
    putB(OP_RETURN);
  }
  return stdType(T_VOID);
}

ExtType* ConvertToCode::processIfThenElse(Node* n) {
  convertOrReport(n->A, stdType(T_BOOL), n, "if/cond");
  const int p1 = beginJmp(OP_BF);
  processBlock(n->B);
  if (n->C) {
    const int p2 = beginJmp(OP_B);
    fixupJmp(p1);
    processBlock(n->C);
    fixupJmp(p2);
  } else {
    fixupJmp(p1);
  }
  return stdType(T_VOID);
}

ExtType* ConvertToCode::processWhile(Node* n) {
  const int start = position;
  int exit = -1;
  if (n->A) {
    convertOrReport(n->A, stdType(T_BOOL), n, "for-while/cond");
    exit = beginJmp(OP_BF);
  }
  processBlock(n->B);
  const int back = beginJmp(OP_BK);
  fixUS(back, static_cast<u16>(position - start));
  if (exit >= 0) fixupJmp(exit);
  return stdType(T_VOID);
}

void ConvertToCode::putShiftNumber(float v) {
  const s32 whole = saturatedInt(v);
  if (v >= -127.0f && v <= 127.0f) {
    putB(static_cast<u8>(whole & 0xFF));
  } else {
    putB(0x80);
    putS(static_cast<u16>(whole & 0xFFFF));
  }
}

ExtType* ConvertToCode::processShift(Node* n) {
  const int k = length(n->B);
  putB(static_cast<u8>(OP_SHIFT0 + k));
  putX(static_cast<u32>(n->value.i) & 0xFFFF, n);
  for (Node* a = n->B; a; a = a->next) {
    const float v = a->value.f;
    if (a == n->B) {
      putShiftNumber(v);
      continue;
    }
    if (v < 0.0f || v > 50.0f) a->notify("blend ease arg out of range [0..50].");
    putB(static_cast<u8>(saturatedInt(v) & 0xFF));
  }
  return stdType(T_VOID);
}

ExtType* ConvertToCode::processOwner(Node* n) {
  if (functionIndex != kFnUpdate) n->notify("<owner> keyword outside <update> block not allowed.");
  if (state->depth == 0) n->notify("<owner> in root update is not allowed.");
  putB(OP_OWNER);
  return stdType(T_VOID);
}

ExtType* ConvertToCode::processAfter(Node* n) {
  convertOrReport(n->A, stdType(T_FLOAT), n, "after/time");
  const int p = beginJmp(OP_AFTER);
  processBlock(n->B);
  putB(OP_END);
  fixupJmp(p);
  return stdType(T_VOID);
}

ExtType* ConvertToCode::processNew(Node* n) {
  putB(OP_NEW);
  const int index = Context::findExtTypeIdx(n->type);
  if (index < 0) n->notify("type '%s' can't be created.", *n->type->toString());
  else putX(static_cast<u32>(index), n);
  return n->type;
}

ExtType* ConvertToCode::processCtor(Node* n) {
  ExtType* element = getTypeWidth(n->type) > 1 ? stdType(T_FLOAT) : n->type;
  for (Node* a = n->A; a; a = a->next) convertOrReport(a, element, a, "ctor/arg", true);
  return n->type;
}

ExtType* ConvertToCode::processPostfix(Node* n) {
  Node* target = n->A;
  if (getTypeWidth(target->type) > 1 && typeOf(target->type) != T_ERROR) {
    n->notify("vector types not supported for postfix operations");
    return stdType(T_VOID);
  }
  const Type t = typeOf(target->type);
  processVariable(target);
  putB(OP_PUSH_I1);
  if (t == T_FLOAT) {
    putB(OP_I2F);
    putB(n->op ? OP_FADD : OP_FSUB);
  } else {
    putB(n->op ? OP_IADD : OP_ISUB);
    if (t == T_SHORT) putB(OP_I2S);
    if (t == T_BYTE) putB(OP_I2B);
  }
  writeVariable(target);
  return stdType(T_VOID);
}

// ---- Values ----

ExtType* ConvertToCode::processVariable(Node* n) {
  if (n->kind == Node::ACCESS && n->A->kind != Node::VAR) {
    // Components are read where the vector is stored; a computed one has no
    // instruction that picks a cell out of it.
    n->notify("member '%s' can be read only from a variable.", n->B->name);
    return n->type;
  }
  const int width = getTypeWidth(n->type);
  const int offset = n->kind == Node::ACCESS ? n->value.i : 0;
  const u32 ds = n->dataSource;
  if (!inFrame(ds)) {
    putGetOpcodeUsingDataSource(ds, width, offset, n);
  } else if (width >= 1 && width <= 4) {
    putB(static_cast<u8>(OP_LOAD + width - 1));
    putX(static_cast<u32>(static_cast<s32>(ds) + offset + 16), n);
  }
  return n->type;
}

void ConvertToCode::putGetOpcodeUsingDataSource(u32 ds, int width, int offset, Node* at) {
  const u32 index = indexOf(ds) + static_cast<u32>(offset);
  static const u8 kOpcodes[DS_MODEL_NODE] = {0, OP_GET_FIELD, OP_GET_GADGET, OP_GET_NODE,
                                             OP_GET_SPECIAL, OP_GET_GLOBAL_GADGET, OP_GET_GLOBAL_NODE};
  const DataSourceKind kind = dataSourceKind(ds);
  if (kind == DS_FIELD) {
    if (width < 1 || width > 4) return;
    putB(static_cast<u8>(OP_GET_FIELD + width - 1));
    putX((static_cast<u32>(script->fields[static_cast<int>(indexOf(ds))].firstCell()) + static_cast<u32>(offset)) & 0xFFFF,
         at);
  } else if (kind < DS_MODEL_NODE) {
    putB(kOpcodes[kind]);
    putX(index & 0xFFFF, at);
  } else {
    at->notify("'%s' has no value to read.", at->name ? at->name : "?");
  }
}

ExtType* ConvertToCode::processLiteral(Node* n) {
  switch (typeOf(n->type)) {
    case T_FLOAT: {
      u32 bits;
      std::memcpy(&bits, &n->value.f, sizeof bits);
      putB(OP_PUSH_F);
      for (int i = 0; i < 4; ++i) putB(static_cast<u8>(bits >> (8 * i)));
      break;
    }
    case T_INT: {
      const u32 v = static_cast<u32>(n->value.i);
      putB(OP_PUSH_I);
      for (int i = 0; i < 4; ++i) putB(static_cast<u8>(v >> (8 * i)));
      break;
    }
    case T_BOOL: putB(n->value.i ? OP_PUSH_I1 : OP_PUSH_0); break;
    case T_STR:
      putB(OP_PUSH_T);
      putX(static_cast<u32>(script->addString(eString(n->value.s))), n);
      break;
    case T_REF: putB(OP_PUSH_0); break;
    default: errorf("Bad literal type '%s'.", *n->type->toString());
  }
  return n->type;
}

ExtType* ConvertToCode::processUnOp(Node* n) {
  ExtType* r = processTree(n->A);
  const Type t = typeOf(r);
  if (t == T_FLOAT) {
    if (n->op != Node::OP_NEG) errorf("unsupported float unOp '%i' [%s].", n->op, _UnOpDescription[n->op % Node::UN_OP_COUNT]);
    putB(OP_FNEG);
    return stdType(T_FLOAT);
  }
  if (isIntegerLike(t)) {
    switch (n->op) {
      case Node::OP_NEG: putB(OP_INEG); return stdType(T_INT);
      case Node::OP_NOT: putB(OP_ZNOT); return stdType(T_BOOL);
      case Node::OP_INV: putB(OP_INOT); return stdType(T_INT);
      default: errorf("unsupported int unOp '%i' [%s].", n->op, _UnOpDescription[n->op % Node::UN_OP_COUNT]);
    }
  }
  n->notify("bad type for unOp: %s %s.", _UnOpDescription[n->op % Node::UN_OP_COUNT], _TypeDescription[t]);
  return stdType(T_ERROR);
}

ExtType* ConvertToCode::processBinOp(Node* n) {
  if (const BinOpEntry* row = static_cast<const BinOpEntry*>(n->value.p)) {
    processTree(n->A);
    processTree(n->B);
    putB(row->opcode);
    return stdType(static_cast<Type>(row->result));
  }
  const int op = n->op;
  const Type a = typeOf(n->A->type), b = typeOf(n->B->type);
  const Type larger = a > b ? a : b;
  Type w = larger, r = larger;
  if (op == Node::OP_LAND || op == Node::OP_LOR) w = r = T_BOOL;
  else if (op == Node::OP_SHR || op == Node::OP_SHL || op == Node::OP_USHR) w = r = T_INT;
  else if (op >= Node::OP_LE) r = T_BOOL;

  ExtType* target = stdType(w == T_REF ? T_ERROR : w);
  if (w == T_REF) {
    if (op == Node::OP_EQ || op == Node::OP_NE) {
      if (a == T_REF && b == T_REF) {
        Context::resolveDependent(n->A->type);
        Context::resolveDependent(n->B->type);
        // An implicit reference conversion emits nothing: this only asks.
        target = canConvertRefType(n->A->type, n->B->type, false) ? n->B->type : n->A->type;
      } else {
        target = Context::getNullType();
      }
    } else {
      target = n->A->type;
    }
  }
  convertOrReport(n->A, target, n->A, "binOp-arg1");
  int jump = -1;
  if (op == Node::OP_LAND || op == Node::OP_LOR) {
    putB(OP_DUP);
    jump = beginJmp(op == Node::OP_LAND ? OP_BF : OP_BT);
    putB(OP_POP);
  }
  convertOrReport(n->B, target, n->B, "binOp-arg2");

  switch (w) {
    case T_FLOAT: {
      static const u8 kFloat[Node::BIN_OP_COUNT] = {OP_FADD, OP_FSUB, OP_FMUL, OP_FDIV, OP_FREM, 0, 0, 0, 0, 0,
                                                    0,       0,       0,       OP_FLE,  OP_FLT,  OP_FGE, OP_FGT, OP_FEQ, OP_FNE};
      if (op >= Node::BIN_OP_COUNT || !kFloat[op]) errorf("unsupported float binOp '%i'.", op);
      putB(kFloat[op]);
      return stdType(r);
    }
    case T_INT: case T_SHORT: case T_BYTE: case T_REF: {
      static const u8 kInt[Node::BIN_OP_COUNT] = {OP_IADD, OP_ISUB, OP_IMUL, OP_IDIV, OP_IREM, OP_IXOR, 0,      0,      OP_IAND, OP_IOR,
                                                  OP_ISAR, OP_ISAL, OP_ISHR, OP_ILE,  OP_ILT,  OP_IGE,  OP_IGT, OP_IEQ, OP_INE};
      if (op >= Node::BIN_OP_COUNT || !kInt[op]) errorf("unsupported int/short/byte binOp '%i'.", op);
      putB(kInt[op]);
      return stdType(r);
    }
    case T_BOOL:
      switch (op) {
        case Node::OP_AND: putB(OP_IAND); break;
        case Node::OP_OR: putB(OP_IOR); break;
        case Node::OP_EQ: putB(OP_IEQ); break;
        case Node::OP_NE: putB(OP_INE); break;
        case Node::OP_LAND:
        case Node::OP_LOR: fixupJmp(jump); break;
        default: n->notify("unsupported bool binOp '%s'.", _BinOpDescription[op]); break;
      }
      return stdType(T_BOOL);
    default:
      n->notify("bad type for binOp: '%s' %s '%s'.", *n->A->type->toString(), _BinOpDescription[op],
                *n->B->type->toString());
      return stdType(T_ERROR);
  }
}

ExtType* ConvertToCode::makeCast(Node* castNode, Node* expr) {
  ExtType* from = processTree(expr);
  ExtType* to = castNode->type;
  if (typeOf(from) != T_REF && typeOf(to) != T_REF) {
    convertTypeToType(typeOf(from), typeOf(to), expr, "cast", true);
  } else if (!canConvertRefType(from, to, true) && typeOf(from) != T_ERROR) {
    expr->notify(kConvertError, "cast", *from->toString(), *to->toString(), "cast");
  }
  return to;
}

// ---- Conversions ----

bool ConvertToCode::convertTo(ExtType* from, ExtType* to, Node* at, const char* word, bool isExplicit) {
  if (typeOf(from) != T_REF && typeOf(to) != T_REF)
    return convertTypeToType(typeOf(from), typeOf(to), at, word, isExplicit);
  if (canConvertRefType(from, to, isExplicit)) return true;
  if (typeOf(from) != T_ERROR) at->notify(kConvertError, verb(isExplicit), *from->toString(), *to->toString(), word);
  return false;
}

bool ConvertToCode::convertTypeToType(Type from, Type to, Node* at, const char* word, bool isExplicit) {
  if (from == to) return true;
  if (from == T_ERROR) return false;
  bool ok = false;
  const int family = familyOf(from);
  if (family && family == familyOf(to)) {
    ok = isExplicit || family == 2 || (family == 3 && (from == T_VEC3F || from == T_PT3F) && (to == T_VEC3F || to == T_PT3F));
  } else if (to == T_FLOAT) {
    ok = isIntegerLike(from);
    if (ok) putB(OP_I2F);
  } else {
    Type src = from;
    if (isExplicit && src == T_FLOAT && (to == T_INT || to == T_SHORT || to == T_BYTE)) {
      putB(OP_F2I);
      src = T_INT;
    }
    if (to == T_INT) {
      ok = isIntegerLike(src);
    } else if (to == T_SHORT) {
      if (isIntLiteralIn(at, -32768, 32767) && src == T_INT) ok = true;
      else if (isExplicit && src == T_INT) putB(OP_I2S), ok = true;
      else ok = src == T_BOOL || src == T_BYTE || src == T_SHORT;
    } else if (to == T_BYTE) {
      if (isIntLiteralIn(at, -128, 127) && src == T_INT) ok = true;
      else if (isExplicit && (src == T_SHORT || src == T_INT)) putB(OP_I2B), ok = true;
      else ok = src == T_BOOL || src == T_BYTE;
    }
  }
  if (!ok) at->notify(kConvertError, verb(isExplicit), _TypeDescription[from], _TypeDescription[to], word);
  return ok;
}

bool ConvertToCode::canConvertRefType(ExtType* from, ExtType* to, bool isExplicit) {
  if (typeOf(from) != T_REF || typeOf(to) != T_REF) return false;
  Context::resolveDependent(from);
  Context::resolveDependent(to);
  if (from == Context::getNullType()) return true;
  auto putCast = [&] {
    const int index = Context::findExtTypeIdx(to);
    if (index < 0 || index >= 0x8000) return false;
    putB(OP_CAST);
    putX(static_cast<u32>(index), nullptr);
    return true;
  };
  if (!from->_classType || !to->_classType) return false;
  if (from->_classType->isSpecializationOf(to->_classType)) {
    if (!to->_script) return true;
    if (!from->_script) return isExplicit && from->_classType == &Actor::_TypeInfo && putCast();
    if (from->_script->isKindOf(to->_script.get())) return true;
    return isExplicit && to->_script->isKindOf(from->_script.get()) && putCast();
  }
  return isExplicit && to->_classType->isSpecializationOf(from->_classType) && putCast();
}

// ---- Calls ----

ExtType* ConvertToCode::processFnInvoke(Node* n) {
  const u32 ds = n->dataSource;
  const u32 index = ds & 0xFFFFFF;
  switch (dataSourceKind(ds)) {
    case DS_FIELD: {
      Fnct* f = static_cast<Fnct*>(n->callee);
      ExtType* result = f->resultType ? f->resultType : stdType(T_VOID);
      Node* name = n->B ? n->B : n->A;
      if (n->B) processTree(n->A);
      else putB(OP_GET_OBJ);
      const int given = length(n->C);
      if (given != f->params.length()) {
        n->notify("'%s' does not take %i parameters.", name->name, given);
        return result;
      }
      int i = 0;
      for (Node* a = n->C; a; a = a->next) convertOrReport(a, f->params[i++], a, "invoke");
      putB(OP_FN_INVOKE);
      putX(index, n);
      putX(static_cast<u32>(f->computeNumArgsCells()), n);
      putB(static_cast<u8>(f->resultBasicType()));
      return result;
    }
    case DS_GADGET: {
      const NativeFnctDesc& row = _NativeFncts[index];
      if (row.param == T_LIST) {
        static const struct {
          Type type;
          Opcode op;
        } kPrints[] = {{T_ERROR, OP_PRINT_I}, {T_BYTE, OP_PRINT_I},   {T_SHORT, OP_PRINT_I}, {T_INT, OP_PRINT_I},
                       {T_STR, OP_PRINT_T},   {T_FLOAT, OP_PRINT_F},  {T_BOOL, OP_PRINT_Z},  {T_VEC2F, OP_PRINT_V2},
                       {T_VEC3F, OP_PRINT_V3}, {T_VEC4F, OP_PRINT_V4}, {T_PT2F, OP_PRINT_P2}, {T_PT3F, OP_PRINT_P3},
                       {T_PLANEF, OP_PRINT_PL}, {T_LINEF, OP_PRINT_LN}, {T_QUATF, OP_PRINT_Q}, {T_REF, OP_PRINT_R}};
        for (Node* a = n->C; a; a = a->next) {
          const Type t = typeOf(processTree(a));
          bool found = false;
          for (const auto& p : kPrints)
            if (p.type == t) {
              putB(p.op);
              found = true;
            }
          if (!found) a->notify("'%s' is not supported for -print-.", _TypeDescription[t]);
        }
        if (std::strcmp(row.name, "println") == 0) putB(OP_PRINT_NL);
      } else {
        if (n->C) convertOrReport(n->C, stdType(static_cast<Type>(row.param)), n->C, "invoke");
        putB(OP_INVOKE);
        putX(index, n);
      }
      return stdType(static_cast<Type>(row.result));
    }
    case DS_NODE: {
      const NativeMemberFnct& m = _NativeMemberFncts[static_cast<int>(index)];
      ExtType* result = stdType(static_cast<Type>(m.resultType()));
      const int given = length(n->C);
      if (given != m.findNumArgs()) {
        n->notify("Function '%s' requires %i parameter(s), %i provided.", m.name, m.findNumArgs(), given);
        return result;
      }
      u32 digits = (m.signature & ~kStackMember) / 25;
      for (Node* a = n->C; a && digits; a = a->next, digits /= 25)
        convertOrReport(a, stdType(static_cast<Type>(digits % 25)), a, "invokeMemberFnct");
      processTree(n->A);
      putB(m.isStack() ? OP_INVOKE_STACK_MEMBER : OP_INVOKE_SIMPLE_MEMBER);
      putX(index, n);
      return result;
    }
    case DS_SPECIAL: return makeCast(n, n->C);
    case DS_GLOBAL_GADGET: {
      const u8 base = static_cast<u8>(ds >> 16);
      if (base == OP_MDL_SHOW || base == OP_MDL_HIDE) {
        putB(base);
        putB(static_cast<u8>(ds & 0xFF));
        return n->type;
      }
      processTree(n->A);
      const Feature* f = static_cast<const Feature*>(n->callee);
      putPST(base, f ? f->typeInfo : nullptr, n->B, n->C, n);
      return n->type;
    }
    default: return nullptr;
  }
}

void ConvertToCode::putPST(u8 base, const eTypeInfo* argClass, Node* name, Node* args, Node* at) {
  struct Variant {
    int number;
    int count;
    Type type;
  };
  Variant v{0, 0, T_VOID};
  if (!argClass) v = {PK_NONE, 0, T_VOID};
  else if (argClass->isSpecializationOf(&Gadget::_TypeInfo)) v = {PK_REF, 1, T_GADGET};
  else if (argClass->isSpecializationOf(&eNode::_TypeInfo)) v = {PK_REF, 1, T_NODE};
  else if (argClass == &eString2::_TypeInfo) v = {PK_STR, 1, T_STR};
  else if (argClass == &eFloat::_TypeInfo) v = {PK_FLOAT, 1, T_FLOAT};
  else if (argClass == &eFloatPair::_TypeInfo) v = {PK_FLOAT2, 2, T_FLOAT};
  else if (argClass == &eFloatTriple::_TypeInfo) v = {PK_FLOAT3, 3, T_FLOAT};
  else {
    at->notify("'%s': no instruction passes an argument of class '%s'.", name->name, argClass->getName());
    return;
  }
  Node* a = args;
  for (int i = 0; i < v.count && a; ++i, a = a->next) convertOrReport(a, stdType(v.type), a, "putPST");
  putB(static_cast<u8>(base + v.number));
  putX(static_cast<u32>(script->addString(eString(name->name))), name);
}
