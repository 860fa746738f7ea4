#include "script/runtime/Fnct.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eEventSys.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/StaticPool.h"
#include "foundation/eMsg.h"
#include "script/runtime/eReplicator.h"

// The interpreter's fatal reports name it as their source.
#define execError(...) (errorf_FileLine("Fnct_exec", __LINE__), errorfInnerf(__VA_ARGS__))

// ---- The function record ----

Fnct::Fnct(const eString& name, ExtType* resultType) : resultType(resultType), name(name) {}

Fnct::~Fnct() { delete[] code; }

void Fnct::setData(const u8* bytes, int length) {
  delete[] code;
  code = new u8[static_cast<size_t>(length)];
  if (length > 0) std::memcpy(code, bytes, static_cast<size_t>(length));
  codeLength = length;
}

int Fnct::computeNumArgsCells() const {
  int n = 0;
  for (const ExtType* t : params) n += typeWidth(t->_type);
  return n;
}

int Fnct::resultBasicType() const { return resultType ? resultType->_type : T_VOID; }

// ---- Lookups ----

eString getFnctName(const Fnct* f) {
  return f->functionIndex < kStdFnCount ? eString(_StdFnDescription[f->functionIndex]) : f->name;
}

eString getStateName(Actor* actor, State* state) {
  return state && actor->script ? state->getFullName(actor->script) : eString("<none>");
}

Fnct* getStdFnOrFnct(const Script* script, const State* state, int index) {
  if (index < kStdFnCount) return state->specialFunctions[index];
  const int slot = index - kStdFnCount;
  if (slot >= state->functionIndexes.length()) return nullptr;
  const u16 f = state->functionIndexes[slot];
  return f == kNoFnct || f >= script->functions.length() ? nullptr : script->functions[f].get();
}

State* findLastCodeUser(const Script* script, State* state, const Fnct* f, int index) {
  State* last = nullptr;
  for (State* s = state; s; s = s->inherited, script = script ? script->parent.get() : nullptr)
    if (script && getStdFnOrFnct(script, s, index) == f) last = s;
  return last;
}

bool checkIfFnctIsAccessible(Actor* actor, State*, const Fnct* f) {
  if (f->functionIndex < kStdFnCount || f->functionIndex >= Fnct::kOutsideSlots) return false;
  for (int d = 0; d < actor->pathLength; ++d)
    if (actor->activePath[d] && getStdFnOrFnct(actor->script, actor->activePath[d], f->functionIndex) == f)
      return true;
  return false;
}

State* findStateForFnct(Actor* actor, State* state, const Fnct* f) {
  const int index = f->functionIndex;
  if (index < kStdFnCount || index >= Fnct::kOutsideSlots) return state;
  const Script* script = actor->script;
  const State* mapping = state;  // whose function index the outer states must keep
  State* found = state;
  const int slot = index - kStdFnCount;
  for (State* s = state->getOwner(script); s; s = s->getOwner(script)) {
    if (slot >= s->functionIndexes.length() || s->functionIndexes[slot] != mapping->functionIndexes[slot]) break;
    found = s;
  }
  return found;
}

// ---- Diagnostics ----

namespace {

eString shortenString(const eString& s, int width) {
  if (s.length() < width) return s + eString(' ', width - s.length());
  const int head = (width - 3) / 2;
  return s.left(head) + "..." + s.right(width - head - 3);
}

eString formatActorContext(Actor* actor, int width) {
  State* inner = actor->innermostState();
  return shortenString(actor->getFullName() + "(" + getStateName(actor, inner) + ")", width);
}

eString formatDataStack(const Cell* from, const Cell* to, const Cell* base) {
  eString text;
  for (const Cell* c = from; c < to; ++c) {
    if (c == base) text += "| ";
    // Whole floats print with a dot; those beyond an int's range print as their bits.
    if (c->f == std::trunc(c->f) && c->f != 0.0f && std::fabs(c->f) < 2147483648.0f)
      text += eString::printf("%i. ", static_cast<int>(c->f));
    else
      text += eString::printf("%i ", c->i);
  }
  return text;
}

void dumpExecCtx(Actor* home, Actor* run, const Cell* top, const Cell* base) {
  std::cout << formatActorContext(home, 30) << "|";
  std::cout << (run != home ? formatActorContext(run, 30) : eString(' ', 30)) << "|  ";
  if (std::strcmp(_OpcodeDescription[E_OP_STATUS + 0], "status-v") != 0)
    std::cout << "_OpcodeDescription[E_OP_STATUS+0] = " << _OpcodeDescription[E_OP_STATUS + 0] << "\n";
  std::cout << eyellow << shortenString(formatDataStack(home->stack, top, base), 55) << ' ' << enormal << eendl;
}

void extShiftPanic(State* state, Actor* actor, Fnct* f, const char* tag) {
  std::cout << ered
            << eString::printf("<shift> inside <%s>\n   script: %s\n    actor: %s\n   invkSt: %s\n    newSt: %s\n"
                               "     fnct: '%s'\n\n",
                               tag, *actor->getScriptNameForMessages(), *actor->getFullName(),
                               *getStateName(actor, state), *getStateName(actor, actor->innermostState()),
                               *getFnctName(f))
            << enormal << eendl;
}

// The state is active for the actor: it holds its depth's slot, or the slot's
// state inherits it (inherited code runs in the parent script's states). The
// slot alone counts: the lifecycle walks set slots without a path length.
bool isRunningStateActive(Actor* actor, const State* state) {
  for (const State* s = actor->activePath[state->depth]; s; s = s->inherited)
    if (s == state) return true;
  return false;
}

// Integer division that never traps: by 0 gives 0 (the remainder then is the
// dividend), INT_MIN / -1 wraps to INT_MIN.
s32 divide(s32 a, s32 b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<s32>(0u - static_cast<u32>(a));
  return a / b;
}
s32 remainder(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(divide(a, b)) * static_cast<u32>(b)); }

// Shift counts are taken modulo 64; 32 and more shift every bit out.
s32 shiftLeft(s32 a, s32 b) {
  const int n = b & 63;
  return n >= 32 ? 0 : static_cast<s32>(static_cast<u32>(a) << n);
}
s32 shiftRight(s32 a, s32 b) {
  const int n = b & 63;
  return n >= 32 ? (a < 0 ? -1 : 0) : a >> n;
}

// The result a call that is not made leaves: the empty string for str, else
// zero cells of the type's width.
Cell* pushDefault(Cell* top, int type) {
  if (type == T_STR) {
    *top++ = Cell::ofString(eString());
    return top;
  }
  const int width = typeWidth(type);
  for (int i = 0; i < width && width != 255; ++i) *top++ = Cell{};
  return top;
}

int paramWidth(int type) { return type > T_VOID && type < T_LIST ? typeWidth(type) : 0; }

// The default result of a native member call on a null object, after
// dropping its parameters.
Cell* skipMemberCall(Cell* top, const NativeMemberFnct& m) {
  for (u32 code = (m.signature & ~kStackMember) / 25; code; code /= 25) top -= paramWidth(static_cast<int>(code % 25));
  return pushDefault(top, m.resultType());
}

}  // namespace

// ---- Status and send ----

namespace {

// A temporary box of a status or send parameter. It holds a reference of its
// own, so a receiver that takes and drops one leaves it alive.
template <class Box>
struct Temp {
  template <class... A>
  explicit Temp(const A&... a) : box(a...) {
    box.mkRef();
  }
  Box box;
};

// Asks the target cell's gadget, or sends it the message; param is the boxed
// parameter (null for none). A null target, or a missing object parameter,
// makes no call.
Cell* deliver(Actor* actor, Script* script, Cell* at, u8 opcode, u16 textIndex, eRefCounter* param, bool missing) {
  eObject* target = at->o;
  const eString& name = script->strings[textIndex];
  if (isStatusOp(opcode)) {
    const bool yes = target && !missing && static_cast<Gadget*>(target)->getStatus(name, param);
    *at = Cell::ofInt(yes ? 1 : 0);
    return at + 1;
  }
  if (!target || missing) return at;
  if (!param) {
    eMsg msg(name);
    actor->send(target, &msg);
  } else {
    eRefMsg msg(name, param);  // one more reference to the parameter while it lives
    actor->send(target, &msg);
  }
  eRefCounter* receiver = static_cast<eRefCounter*>(target);
  if (theReplicator.isRecording() && actor->isNotSimulated() && receiver->isReplicable() &&
      !(textIndex <= 1 && target->instanceOf(&eNode::_TypeInfo)))
    theReplicator.record(actor, receiver, textIndex, param, RPL_SCRIPT_MSG);
  return at;
}

}  // namespace

Cell* execPstT(Actor* actor, Script* script, Cell* top, u8 opcode, u16 textIndex, State*, Fnct*) {
  const int kind = opcode & 7;
  if (!isStatusOp(opcode) && !isSendOp(opcode)) {
    if (kind >= 6) execError("Unknown param type (%i).", kind);
    execError("unknown op 0x%02X", opcode);
  }
  switch (kind) {
    case PK_REF: {
      eRefCounter* object = static_cast<eRefCounter*>(top[-1].o);
      eRef<eRefCounter> held(isSendOp(opcode) ? object : nullptr);  // one more reference during a send
      return deliver(actor, script, top - 2, opcode, textIndex, object, !object);
    }
    case PK_STR: {
      Temp<eString2> box(top[-1].str());
      return deliver(actor, script, top - 2, opcode, textIndex, &box.box, false);
    }
    case PK_FLOAT: {
      Temp<eFloat> box(top[-1].f);
      return deliver(actor, script, top - 2, opcode, textIndex, &box.box, false);
    }
    case PK_FLOAT2: {
      Temp<eFloatPair> box(top[-2].f, top[-1].f);
      return deliver(actor, script, top - 3, opcode, textIndex, &box.box, false);
    }
    case PK_FLOAT3: {
      Temp<eFloatTriple> box(top[-3].f, top[-2].f, top[-1].f);
      return deliver(actor, script, top - 4, opcode, textIndex, &box.box, false);
    }
    default: return deliver(actor, script, top - 1, opcode, textIndex, nullptr, false);
  }
}

// ---- The machine ----

namespace {

// One execution: the running context in registers, the starting actor's
// stacks throughout.
class Machine {
 public:
  Machine(Actor* home, ShiftInfo2& shift) : home(home), shift(shift), limit(home->stack + Actor::kUsableCells) {}

  int start(Fnct* function, State* state, bool resume, int offset);

 private:
  int run();
  [[noreturn]] void overflow();
  void pushFrame() {
    if (home->frameTop == home->frames + Actor::kFrames) overflow();
    *home->frameTop++ = {fn, st, base, ip, end, act, scr, top};
  }
  void load(const CallFrame& f) {
    fn = f.fnct;
    st = f.state;
    base = f.frameBase;
    ip = f.ip;
    end = f.end;
    act = f.actor;
    scr = f.script;
    top = f.stackTop;
  }
  // Switches to f on actor a in state s: frame base at the stack top, the
  // locals zeroed above it.
  void enter(Fnct* f, State* s, Actor* a, int offset) {
    fn = f;
    st = s;
    act = a;
    scr = a->script;
    ip = f->code + offset;
    end = f->code + f->codeLength;
    base = top;
    if (top + f->localCells > limit) overflow();
    for (int i = 0; i < f->localCells; ++i) *top++ = Cell{};
  }
  // A call of f: the caller's context waits in a frame. The object (and the
  // arguments) lie below the stack top.
  void call(Fnct* f, State* s, Actor* a) {
    pushFrame();
    enter(f, s, a, 0);
  }
  // Back in the caller after f ended: object and arguments replaced by the
  // result cells that lie at from (the default result when from is null).
  void returnTo(const Cell* from) {
    Fnct* callee = fn;
    const int width = paramWidth(callee->resultBasicType());
    Cell* const object = base - callee->computeNumArgsCells() - 1;
    load(*--home->frameTop);
    if (from) {
      std::memmove(static_cast<void*>(object), from, sizeof(Cell) * static_cast<size_t>(width));
      top = object + width;
    } else {
      top = pushDefault(object, callee->resultBasicType());
    }
  }
  // Pops the frames above the entry depth while they belong to actor who,
  // tracking the state of its outermost unwound function. True when a frame
  // of another actor stopped it: that call got its default result and its
  // code goes on.
  bool unwind(Actor* who, State*& outer) {
    while (home->callDepth() > entryDepth) {
      const CallFrame& f = home->frameTop[-1];
      if (f.actor == who) {
        outer = f.state;
        load(*--home->frameTop);
        continue;
      }
      returnTo(nullptr);
      return true;
    }
    return false;
  }
  // Around calls into native code: the stack top stored, the running state
  // checked before, and after it whether the code may go on.
  int beginNative() {
    home->stackTop = top;
    if (!atOffset && !isRunningStateActive(act, st)) extShiftPanic(st, act, fn, "<BEGIN_CHECK_EXT_SHIFT>");
    return act->callDepth();
  }
  bool movedDuringNative(int depthBefore) const {
    return !atOffset && (!isRunningStateActive(act, st) || act->callDepth() != depthBefore);
  }
  // Abandons the running code: true when a caller of another actor goes on.
  bool abandon() {
    State* outer = st;
    if (unwind(act, outer)) return true;
    if (home->stackTop > base) home->stackTop = base;
    return false;
  }
  int finish() {
    home->stackTop = base;
    return -1;
  }
  Fnct* findSuper(State*& in) const;

  Actor* const home;  // whose stacks the execution uses
  ShiftInfo2& shift;
  Cell* const limit;
  int entryDepth = 0;
  bool atOffset = false;  // an after block: no state checks

  Fnct* fn = nullptr;
  State* st = nullptr;
  Actor* act = nullptr;  // the running actor
  Script* scr = nullptr;
  const u8* ip = nullptr;
  const u8* end = nullptr;
  Cell* base = nullptr;
  Cell* top = nullptr;
};

void Machine::overflow() {
  dumpExecCtx(home, act, top, base);
  execError("stack overflow in '%s'/%i at %i.\nin actor %s\nin state %s\nin script %s\n", *getFnctName(fn),
            fn->functionIndex, static_cast<int>(ip - fn->code), *act->getName(), *getStateName(act, st),
            *act->getScriptNameForMessages());
}

// The inherited version of the running function: past the last state of the
// running state's inherited chain that uses it. enter and leave look along
// that chain and run in the running state; the others also look outward
// through the owners (and their chains) and run where they are found.
Fnct* Machine::findSuper(State*& in) const {
  const int index = fn->functionIndex;
  State* user = nullptr;
  const Script* userScript = nullptr;
  const Script* sc = scr;
  for (State* s = st; s && sc; s = s->inherited, sc = sc->parent)
    if (getStdFnOrFnct(sc, s, index) == fn) {
      user = s;
      userScript = sc;
    }
  if (!user || !userScript->parent) return nullptr;
  const Script* const older = userScript->parent;
  const bool ownOnly = index == kFnEnter || index == kFnLeave;
  for (State* first = user->inherited; first; first = ownOnly ? nullptr : first->getOwner(older)) {
    sc = older;
    for (State* s = first; s && sc; s = s->inherited, sc = sc->parent)
      if (Fnct* f = ownOnly ? s->specialFunctions[index].get() : getStdFnOrFnct(sc, s, index)) {
        in = ownOnly ? st : s;
        return f;
      }
  }
  return nullptr;
}

int Machine::start(Fnct* function, State* state, bool resume, int offset) {
  if (resume) {
    if (home->frameTop == home->frames) return -1;
    load(*--home->frameTop);
    entryDepth = 0;
  } else {
    if (!function) return -1;
    top = home->stackTop;
    entryDepth = home->callDepth();
    atOffset = offset > 0;
    enter(function, state, home, offset);
  }
  return run();
}

int Machine::run() {
  for (;;) {
    if (ip >= end) {
      // Ran off the end: a called function returns its zero result.
      if (home->callDepth() <= entryDepth) return finish();
      returnTo(nullptr);
      continue;
    }
    if (top >= limit) overflow();
    const u8 op = *ip++;
    switch (op) {
      case OP_NOP: break;
      case OP_END: return finish();

      case OP_SHIFT0:
      case OP_SHIFT1:
      case OP_SHIFT2:
      case OP_SHIFT3: {
        const int entry = readCompact(ip);
        const ShiftTarget& t = findStateForFnct(act, st, fn)->shiftTargets[entry];
        shift = {t.tId, t.pId, 0.0f, 0, 0, static_cast<u8>(op - OP_SHIFT0)};
        if (op >= OP_SHIFT1) shift.blendTime = readShiftNumber(ip);
        if (op >= OP_SHIFT2) shift.ease1 = *ip++;
        if (op >= OP_SHIFT3) shift.ease2 = *ip++;
        Actor* shifting = act;
        State* from = st;
        if (unwind(shifting, from)) {
          // Code of another actor called the shifting one: shift it now and
          // let the caller go on.
          home->stackTop = top;
          State::shift(from, shift, shifting);
          break;
        }
        home->stackTop = base;
        return shift.argCount;
      }

      case OP_I2F: top[-1] = Cell::ofFloat(static_cast<float>(top[-1].i)); break;
      case OP_I2S: top[-1] = Cell::ofInt(static_cast<s16>(top[-1].i)); break;
      case OP_I2B: top[-1] = Cell::ofInt(static_cast<s8>(top[-1].i)); break;
      case OP_F2I: top[-1] = Cell::ofInt(saturatedInt(top[-1].f)); break;

      case OP_INVOKE: {
        const NativeFnctDesc& d = _NativeFncts[readCompact(ip)];
        const int depth = beginNative();
        if (d.function) top = d.function(top);
        if (movedDuringNative(depth)) {
          if (abandon()) break;
          return -3;
        }
        break;
      }

      case OP_FN_INVOKE: {
        const int slot = readCompact(ip);
        const int argCells = readCompact(ip);
        const int resultType = *ip++;
        Actor* target = static_cast<Actor*>(top[-argCells - 1].o);
        Fnct* callee = nullptr;
        State* inner = target && target->script ? target->innermostState() : nullptr;
        if (inner && slot < inner->functionIndexes.length()) {
          const u16 f = inner->functionIndexes[slot];
          if (f != kNoFnct && f < target->script->functions.length()) callee = target->script->functions[f];
        }
        if (callee && target == act && !checkIfFnctIsAccessible(act, st, callee)) callee = nullptr;
        if (!callee) {
          top = pushDefault(top - argCells - 1, resultType);
          break;
        }
        call(callee, target == act ? st : inner, target);
        break;
      }

      case OP_INVOKE_SIMPLE_MEMBER:
      case OP_INVOKE_STACK_MEMBER: {
        const NativeMemberFnct& m = _NativeMemberFncts[readCompact(ip)];
        eObject* object = (--top)->o;
        if (!object) {
          top = skipMemberCall(top, m);
          break;
        }
        const int depth = beginNative();
        top = m.member(object, top);
        if (movedDuringNative(depth)) {
          if (abandon()) break;
          return -3;
        }
        break;
      }

      case OP_DUP: top[0] = top[-1]; ++top; break;
      case OP_POP: top -= 1; break;
      case OP_POP2: top -= 2; break;
      case OP_POP3: top -= 3; break;
      case OP_POP4: top -= 4; break;
      case OP_PUSH_F: *top++ = Cell::ofFloat(readF32(ip)); break;
      case OP_PUSH_I: *top++ = Cell::ofInt(readI32(ip)); break;
      case OP_PUSH_0: *top++ = Cell::ofInt(0); break;
      case OP_PUSH_I1: *top++ = Cell::ofInt(1); break;
      case OP_PUSH_T: *top++ = Cell::ofString(scr->strings[readCompact(ip)]); break;

      case OP_RETURN: {
        if (home->callDepth() <= entryDepth) return finish();
        returnTo(top - paramWidth(fn->resultBasicType()));
        break;
      }

      case OP_LOAD:
      case OP_LOAD2:
      case OP_LOAD3:
      case OP_LOAD4: {
        const Cell* from = base + readCompact(ip) - 16;
        for (int i = 0; i <= op - OP_LOAD; ++i) *top++ = from[i];
        break;
      }
      case OP_STORE:
      case OP_STORE2:
      case OP_STORE3:
      case OP_STORE4: {
        Cell* to = base + readCompact(ip) - 16;
        const int n = op - OP_STORE + 1;
        top -= n;
        for (int i = 0; i < n; ++i) to[i] = top[i];
        break;
      }
      case OP_GET_FIELD:
      case OP_GET_FIELD2:
      case OP_GET_FIELD3:
      case OP_GET_FIELD4: {
        const Cell* from = act->cells.get(readCompact(ip));
        for (int i = 0; i <= op - OP_GET_FIELD; ++i) *top++ = from[i];
        break;
      }
      case OP_PUT_FIELD: {
        const int cell = readCompact(ip);
        --top;
        if (scr->isStrCell(cell))
          act->putStrCell(cell, top->str());
        else
          act->cells[cell] = *top;
        break;
      }
      case OP_PUT_FIELD2:
      case OP_PUT_FIELD3:
      case OP_PUT_FIELD4: {
        Cell* to = act->cells.get(readCompact(ip));
        const int n = op - OP_PUT_FIELD + 1;
        top -= n;
        for (int i = 0; i < n; ++i) to[i] = top[i];
        break;
      }

      case OP_YIELD:
        pushFrame();
        home->stackTop = top;
        return -2;

      case OP_OWNER: {
        for (State* o = st->getOwner(scr); o; o = o->getOwner(scr))
          if (Fnct* u = o->specialFunctions[kFnUpdate]) {
            *top++ = Cell::ofObject(act);
            call(u, o, act);
            break;
          }
        break;
      }

      case OP_SUPER: {
        if (State* in = nullptr; Fnct* f = findSuper(in)) {
          *top++ = Cell::ofObject(act);
          call(f, in, act);
        }
        break;
      }

      case OP_AFTER: {
        const float delay = (--top)->f;
        const int length = readCompact(ip);
        eObject* tag = afterTag(static_cast<int>(ip - fn->code), st->index);
        const int depth = beginNative();
        act->noteAfterBlock();
        if (eEventSys* events = eEventSys::current())
          events->schedule(fn, act, tag, delay);
        else if (delay <= 0.0f)
          fn->immediateExec(act, tag);
        ip += length;
        if (movedDuringNative(depth)) {
          if (abandon()) break;
          return -3;
        }
        break;
      }

      case OP_GET_GADGET: *top++ = Cell::ofObject(act->gadgets[readCompact(ip)].get()); break;
      case OP_GET_GLOBAL_GADGET: *top++ = Cell::ofObject(theStaticPool.getGadget(readCompact(ip))); break;
      case OP_GET_NODE: *top++ = Cell::ofObject(act->nodeRefs[readCompact(ip)]); break;
      case OP_GET_GLOBAL_NODE: *top++ = Cell::ofObject(theStaticPool.getNode(readCompact(ip)).node()); break;
      case OP_GET_SPECIAL: {
        readCompact(ip);
        eScene* scene = eScene::current();
        *top++ = Cell::ofFloat(scene ? scene->getPlayer().delta : 1.0f);
        break;
      }
      case OP_GET_OBJ: *top++ = Cell::ofObject(act); break;

      case OP_PRINT_I:
      case OP_PRINT_T:
      case OP_PRINT_F:
      case OP_PRINT_Z:
      case OP_PRINT_R: top -= 1; break;
      case OP_PRINT_V2:
      case OP_PRINT_P2: top -= 2; break;
      case OP_PRINT_V3:
      case OP_PRINT_P3:
      case OP_PRINT_LN: top -= 3; break;
      case OP_PRINT_V4:
      case OP_PRINT_PL:
      case OP_PRINT_Q: top -= 4; break;
      case OP_PRINT_NL: break;

      case OP_SIGNAL: {
        const int source = readCompact(ip);
        const int depth = beginNative();
        act->raiseSignal(source);
        if (movedDuringNative(depth)) {
          if (abandon()) break;
          return -3;
        }
        break;
      }
      case OP_MDL_SHOW:
      case OP_MDL_HIDE: ++ip; break;

      case OP_BF: {
        const int d = readCompact(ip);
        if ((--top)->i == 0) ip += d;
        break;
      }
      case OP_BT: {
        const int d = readCompact(ip);
        if ((--top)->i != 0) ip += d;
        break;
      }
      case OP_B: {
        const int d = readCompact(ip);
        ip += d;
        break;
      }
      case OP_BK: {
        const int d = readCompact(ip);
        ip -= d;
        break;
      }

#define FLOAT_OP(OP, expr)                         \
  case OP: {                                       \
    const float a = top[-2].f, b = top[-1].f;      \
    --top;                                         \
    top[-1] = Cell::ofFloat(expr);                 \
    break;                                         \
  }
#define INT_OP(OP, expr)                           \
  case OP: {                                       \
    const s32 a = top[-2].i, b = top[-1].i;        \
    --top;                                         \
    top[-1] = Cell::ofInt(expr);                   \
    break;                                         \
  }
#define FLOAT_CMP(OP, expr)                        \
  case OP: {                                       \
    const float a = top[-2].f, b = top[-1].f;      \
    --top;                                         \
    top[-1] = Cell::ofInt((expr) ? 1 : 0);         \
    break;                                         \
  }
      FLOAT_OP(OP_FDIV, a / b)
      FLOAT_OP(OP_FMUL, a * b)
      FLOAT_OP(OP_FREM, static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b))))
      FLOAT_OP(OP_FADD, a + b)
      FLOAT_OP(OP_FSUB, a - b)
      case OP_FNEG: top[-1] = Cell::ofFloat(-top[-1].f); break;
      INT_OP(OP_IDIV, divide(a, b))
      INT_OP(OP_IMUL, static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b)))
      INT_OP(OP_IREM, remainder(a, b))
      INT_OP(OP_IADD, static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)))
      INT_OP(OP_ISUB, static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)))
      INT_OP(OP_IAND, a & b)
      INT_OP(OP_IOR, a | b)
      INT_OP(OP_IXOR, a ^ b)
      INT_OP(OP_ISHR, shiftRight(a, b))
      INT_OP(OP_ISAR, shiftRight(a, b))
      INT_OP(OP_ISAL, shiftLeft(a, b))
      case OP_INEG: top[-1] = Cell::ofInt(static_cast<s32>(0u - static_cast<u32>(top[-1].i))); break;
      case OP_INOT: top[-1] = Cell::ofInt(~top[-1].i); break;
      case OP_ZNOT: top[-1] = Cell::ofInt(top[-1].i == 0 ? 1 : 0); break;
      FLOAT_CMP(OP_FLT, a < b)
      FLOAT_CMP(OP_FLE, a <= b)
      FLOAT_CMP(OP_FGT, a > b)
      FLOAT_CMP(OP_FGE, a >= b)
      FLOAT_CMP(OP_FNE, a != b)
      FLOAT_CMP(OP_FEQ, a == b)
      INT_OP(OP_ILT, a < b ? 1 : 0)
      INT_OP(OP_ILE, a <= b ? 1 : 0)
      INT_OP(OP_IGT, a > b ? 1 : 0)
      INT_OP(OP_IGE, a >= b ? 1 : 0)
      INT_OP(OP_INE, a != b ? 1 : 0)
      INT_OP(OP_IEQ, a == b ? 1 : 0)
#undef FLOAT_OP
#undef INT_OP
#undef FLOAT_CMP

      case OP_MUL_Q3: {
        const eQuat q(top[-7].f, top[-6].f, top[-5].f, top[-4].f);
        const ePoint3 v(top[-3].f, top[-2].f, top[-1].f);
        ePoint3 out;
        q.xform(out, v);
        top -= 7;
        top = pushCell(top, out);
        break;
      }
      case OP_ADD_33:
      case OP_SUB_33: {
        const float s = op == OP_ADD_33 ? 1.0f : -1.0f;
        for (int i = 0; i < 3; ++i) top[i - 6] = Cell::ofFloat(top[i - 6].f + s * top[i - 3].f);
        top -= 3;
        break;
      }
      case OP_MUL_3F: {
        const float k = (--top)->f;
        for (int i = 1; i <= 3; ++i) top[-i] = Cell::ofFloat(top[-i].f * k);
        break;
      }
      case OP_MUL_F3: {
        const float k = top[-4].f;
        for (int i = 0; i < 3; ++i) top[i - 4] = Cell::ofFloat(k * top[i - 3].f);
        --top;
        break;
      }
      case OP_DOT_33: {
        const float d = top[-6].f * top[-3].f + top[-5].f * top[-2].f + top[-4].f * top[-1].f;
        top -= 5;
        top[-1] = Cell::ofFloat(d);
        break;
      }

      case OP_CAST: {
        const ExtType* t = _OtherExtTypes[readCompact(ip)];
        eObject* o = top[-1].o;
        if (!o) break;
        const bool fits = t->_script ? o->getType() == &Actor::_TypeInfo && static_cast<Actor*>(o)->isKindOf(t->_script)
                                     : o->instanceOf(t->_classType);
        if (!fits) top[-1] = Cell::ofObject(nullptr);
        break;
      }
      case OP_NEW: {
        const ExtType* t = _OtherExtTypes[readCompact(ip)];
        const eTypeInfo* cls = t->_script ? &Actor::_TypeInfo : t->_classType;
        eObject* o = cls ? cls->newObject() : nullptr;
        if (o) act->holdNewObject(static_cast<eRefCounter*>(o));
        if (o && t->_script) {
          Actor* a = static_cast<Actor*>(o);
          a->scriptName = t->_script->name;
          a->setScript(t->_script);
          a->begin();
          a->restart(nullptr);
          a->launch();
        }
        *top++ = Cell::ofObject(o);
        break;
      }

      default:
        if (isStatusOp(op) || isSendOp(op)) {
          const int textIndex = readCompact(ip);
          const int depth = beginNative();
          top = execPstT(act, scr, top, op, static_cast<u16>(textIndex), st, fn);
          if (movedDuringNative(depth)) {
            if (abandon()) break;
            return -3;
          }
          break;
        }
        readCompact(ip);
        execPstT(act, scr, top, op, 0, st, fn);  // a number that is not an instruction: fatal
        break;
    }
  }
}

}  // namespace

int Fnct::exec(ShiftInfo2& shift, Fnct* function, Actor* actor, State* state, bool resume, int offset) {
  Machine m(actor, shift);
  return m.start(function, state, resume, offset);
}

void Fnct::immediateExec(eObject* target, eObject* tag) {
  Actor* actor = static_cast<Actor*>(target);
  const u32 t = static_cast<u32>(reinterpret_cast<std::uintptr_t>(tag));
  const int stateIndex = static_cast<int>(t & 0xFFF);
  const int offset = static_cast<int>(t >> 12);
  if (!actor->script || stateIndex >= actor->script->states.length() || offset >= codeLength) return;
  ShiftInfo2 info;
  const int r = exec(info, this, actor, actor->script->states[stateIndex], false, offset);
  if (r >= 0) errorf("%s: 'shift' with 'after' is not supported.", *name);
  if (r == -2) errorf("%s: 'yield' with 'after' is not supported.", *name);
}
