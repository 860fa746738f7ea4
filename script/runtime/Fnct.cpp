#include "script/runtime/Fnct.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>
#include <iostream>
#include <string>

#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eEventSys.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/FnctVm.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/eReplicator.h"

// The interpreter's fatal reports name it as their source.
#define execError(...) (errorf_FileLine("Fnct_exec", __LINE__), errorfInnerf(__VA_ARGS__))

// ---- The function record ----


Fnct::Fnct(const eString& name, ExtType* resultType) : resultType(resultType), name(name) {}

Fnct::~Fnct() {
  delete[] code;
  delete[] slots;
  delete[] slotIndex;
}

void Fnct::setData(const u8* bytes, int length) {
  delete[] code;
  code = new u8[static_cast<size_t>(length > 0 ? length : 1)];
  if (length > 0) std::memcpy(code, bytes, static_cast<size_t>(length));
  codeLength = length;
  plan(true);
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

// GCC and clang jump from each handler straight to the next one's through a
// table; BRISKO_VM_SWITCH=1 builds the portable switch instead.
#if (defined(__GNUC__) || defined(__clang__)) && !BRISKO_VM_SWITCH
#define VM_THREADED 1
#else
#define VM_THREADED 0
#endif

#if VM_THREADED
// Where each handler number's code lies (the threaded dispatch).
struct DispatchTable {
  void* labels[256];
};
DispatchTable makeDispatchTable(std::initializer_list<std::pair<int, void*>> handlers, void* talk, void* bad) {
  DispatchTable t;
  for (void*& l : t.labels) l = bad;
  for (const auto& [number, label] : handlers) t.labels[number] = label;
  for (int k = 0; k < 8; ++k) {
    if (isStatusOp(E_OP_STATUS + k)) t.labels[E_OP_STATUS + k] = talk;
    if (isSendOp(E_OP_SEND + k)) t.labels[E_OP_SEND + k] = talk;
  }
  return t;
}
#endif

// One execution: the running context in registers, the starting actor's
// stacks throughout.
class Machine {
 public:
  Machine(Actor* home, ShiftInfo2& shift) : home(home), shift(shift), limit(home->stack + Actor::kUsableCells) {}

  int start(Fnct* function, State* state, bool resume, int offset);

 private:
  int run();
  [[noreturn]] void overflow();
  [[noreturn]] void jumpOut();
  void pushFrame() {
    if (home->frameTop == home->frames + Actor::kFrames) overflow();
    *home->frameTop++ = {fn, st, base, ip, nullptr, act, scr, top};
  }
  void load(const CallFrame& f) {
    fn = f.fnct;
    st = f.state;
    base = f.frameBase;
    ip = f.ip;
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
    base = top;
    prepare(f);
    if (top + f->localCells > limit) overflow();
    for (int i = 0; i < f->localCells; ++i) *top++ = Cell{};
  }
  // Back in the caller after f ended: object and arguments replaced by the
  // result cells that lie at from (the default result when from is null).
  void returnTo(const Cell* from) {
    Fnct* callee = fn;
    Cell* const object = base - callee->argCells - 1;
    load(*--home->frameTop);
    top = placeResult(callee, object, from);
  }
  // The argument cells and the result's width, filled at f's first call.
  static void prepare(Fnct* f) {
    if (f->argCells < 0) [[unlikely]] {
      f->argCells = f->computeNumArgsCells();
      f->resultWidth = paramWidth(f->resultBasicType());
    }
  }
  // The code offset past f's last instruction.
  static u32 endOf(const Fnct* f) { return static_cast<u32>(f->codeLength); }
  // f's result cells (at from, or the default result when from is null) in
  // place of the object at object and the arguments; the new stack top.
  static Cell* placeResult(const Fnct* f, Cell* object, const Cell* from) {
    if (!from) return pushDefault(object, f->resultBasicType());
    const int width = f->resultWidth;
    if (width == 1) {
      *object = *from;
      return object + 1;
    }
    for (int i = 0; i < width; ++i) object[i] = from[i];  // from lies above object
    return object + width;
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
    return kExecFinished;
  }
  Fnct* findSuper(State*& in) const;

  Actor* const home;  // whose stacks the execution uses
  ShiftInfo2& shift;
  Cell* const limit;
  int entryDepth = 0;
  const CallFrame* entryFrame = nullptr;  // the frame top at entryDepth
  bool atOffset = false;  // an after block: no state checks

  Fnct* fn = nullptr;
  State* st = nullptr;
  Actor* act = nullptr;  // the running actor
  Script* scr = nullptr;
  const u8* ip = nullptr;
  Cell* base = nullptr;
  Cell* top = nullptr;
};

void Machine::overflow() {
  dumpExecCtx(home, act, top, base);
  execError("stack overflow in '%s'/%i at %i.\nin actor %s\nin state %s\nin script %s\n", *getFnctName(fn),
            fn->functionIndex, static_cast<int>(ip - fn->code), *act->getName(), *getStateName(act, st),
            *act->getScriptNameForMessages());
}

void Machine::jumpOut() {
  execError("a jump before the start of '%s' at %i.\nin actor %s\nin script %s\n", *getFnctName(fn),
            static_cast<int>(ip - fn->code), *act->getName(), *act->getScriptNameForMessages());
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
    if (home->frameTop == home->frames) return kExecFinished;
    load(*--home->frameTop);
    entryDepth = 0;
  } else {
    if (!function) return kExecFinished;
    top = home->stackTop;
    entryDepth = home->callDepth();
    atOffset = offset > 0;
    enter(function, state, home, offset);
  }
  entryFrame = home->frames + entryDepth;
  return run();
}

// The dispatch loop walks the slots (s) and keeps the stack top and the
// frame base in locals; the members hold the instruction pointer (the
// offset after the running instruction) and the stack top only where a
// call, a native function or a fault can observe them (SAVE before, RELOAD
// after: RELOAD finds the slot of the instruction to run next through the
// slot index). Script calls and returns (enterCall, leave) switch the slot
// row, the slot, the frame base and the stack top in place and write only
// the members a frame, a report or a later RELOAD reads. Threaded or switch
// dispatch (VM_THREADED above).
//
// The stack bound: an instruction starts with the top below the 63 usable
// cells. Only an instruction that can grow the stack checks (GROW) after it,
// and faults when another instruction follows, as a check before every
// instruction would. A fused run that could reach the bound runs one by one.

int Machine::run() {
  const VmSlot* slots = fn->slots;
  const VmSlot* s = nullptr;
  if (const int at = fn->slotIndex[std::min<std::ptrdiff_t>(ip - fn->code, fn->codeLength)]; at >= 0)
    s = slots + at;
  else
    execError("no instruction starts at %i in '%s'.", static_cast<int>(ip - fn->code), *getFnctName(fn));
  Cell* top = this->top;
  Cell* base = this->base;
  Cell* const limit = this->limit;
  int depth = 0;  // call depth before a native call
  // A script call's target (enterCall) and a return's result cells (leave:
  // null for the default result).
  Fnct* callee = nullptr;
  State* into = nullptr;
  Actor* onto = nullptr;
  const Cell* result = nullptr;
  // A call's function slot and argument cells (invoke), and the slot its
  // caller goes on at.
  int callSlot = 0, callArgs = 0;
  const VmSlot* resume = nullptr;
  const VmSlot* nativeNext = nullptr;  // where the code goes on after a native call (null: at ip)

#define SAVE() (this->ip = fn->code + s->after, this->top = top)
// The end of a native call's handler: on at the slot next after it.
#define AFTER_NATIVE(next) \
  do {                     \
    nativeNext = (next);   \
    goto afterNative;      \
  } while (0)
#define RELOAD()                                                                                    \
  (slots = fn->slots,                                                                               \
   s = slots + fn->slotIndex[this->ip - fn->code], top = this->top, base = this->base)
// After an instruction that grew the stack, and before the next one (AT).
#define GROW()                                                   \
  do {                                                           \
    if (top >= limit && s->after < endOf(fn)) [[unlikely]] {     \
      SAVE();                                                    \
      overflow();                                                \
    }                                                            \
  } while (0)
// A script call's entry or return: the instruction pointer is written
// only for the report.
#define OVERFLOW_AT(at) (this->ip = (at), this->top = top, overflow())
#define GROW_AT()                                            \
  do {                                                       \
    if (top >= limit && s->h != H_OFF_END) [[unlikely]] {    \
      this->top = top;                                       \
      overflow();                                            \
    }                                                        \
  } while (0)

#define CASE(name) op_##name:
#if VM_THREADED
#define VM_ADDRESS(code, name) {code, &&op_##name},
  static const DispatchTable table = makeDispatchTable({VM_OPS(VM_ADDRESS) VM_FUSED(VM_ADDRESS)}, &&op_TALK, &&op_BAD);
#undef VM_ADDRESS
#define DISPATCH() goto* table.labels[s->h]
#else
#define DISPATCH() goto dispatch
#endif
#define NEXT()  \
  do {          \
    ++s;        \
    DISPATCH(); \
  } while (0)
// Past a fused run of n instructions.
#define SKIP(n)   \
  do {            \
    s += (n);     \
    DISPATCH();   \
  } while (0)
// The jump: to a slot of the fused row.
#define JUMP(to)         \
  do {                   \
    s = slots + (to);    \
    DISPATCH();          \
  } while (0)

  GROW_AT();  // a resumed frame
  DISPATCH();
#if !VM_THREADED
dispatch:
  switch (s->h) {
#define VM_CASE(code, name) \
  case code:                \
    goto op_##name;
    VM_OPS(VM_CASE)
    VM_FUSED(VM_CASE)
#undef VM_CASE
    default:
      if (isStatusOp(s->h) || isSendOp(s->h)) goto op_TALK;
      goto op_BAD;
  }
#endif

#include "script/runtime/FnctHandlers.inc"

#undef SAVE
#undef AFTER_NATIVE
#undef RELOAD
#undef GROW
#undef GROW_AT
#undef OVERFLOW_AT
#undef CASE
#undef DISPATCH
#undef NEXT
#undef SKIP
#undef JUMP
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
  if (r == kExecYielded) errorf("%s: 'yield' with 'after' is not supported.", *name);
}
