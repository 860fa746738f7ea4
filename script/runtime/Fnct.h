// Fnct: one compiled script function (its name, result and parameter types,
// local cell count and bytecode), and the script machine that runs it.
//
// Fnct::exec runs bytecode (Opcodes.h) on an actor's own data stack and call
// frames and tells its caller how the code ended (ExecResult):
//    0..3  a shift was requested; the ShiftInfo2 is filled (its argument count)
//      -1  finished
//      -2  yielded: the context waits in a call frame for the next resumption
//      -3  abandoned: the running state stopped being active, or the call
//          frames changed, during a call into native code
// Three callers start executions: State::executeCode (special blocks and
// handlers), Actor::updatePivot (state code, resumed frame after frame) and
// Fnct::immediateExec (after blocks, from the scene's event queue).
//
// Executions on one actor nest: one started while state code is suspended
// works above its cells and frames and leaves them alone. An execution uses
// the stacks of the actor it was started on throughout, also while functions
// of other actors run.
//
// Host rules: cells are pointer-sized with 32-bit integer meaning; integer
// division by 0 gives 0 (remainder: the dividend) and INT_MIN / -1 wraps;
// shift counts are taken modulo 64 and 32..63 shift every bit out; "f2i"
// truncates, saturates and takes NaN to INT_MIN. Growth past the 63 usable
// cells (a push, many locals) or a 33rd frame stops with the stack-overflow
// error, never an overrun.
#pragma once
#include <iosfwd>

#include "foundation/eAction.h"
#include "foundation/natives/Cell.h"
#include "script/runtime/State.h"

class CodeAction2;
class ExtType;
struct VmSlot;

// Fnct::exec's results besides a requested shift's argument count (0..3).
enum ExecResult : int { kExecFinished = -1, kExecYielded = -2, kExecAbandoned = -3 };

class Fnct : public eRefCounter, public eExecable {
 public:
  static constexpr u16 kOutsideSlots = 0xFFFE;  // function index of code outside the slots
  static constexpr int kFirstSlot = kStdFnCount;  // function index of slot 0

  Fnct(const eString& name, ExtType* resultType);
  ~Fnct() override;
  Fnct(const Fnct&) = delete;
  Fnct& operator=(const Fnct&) = delete;

  // Keeps a copy of the bytecode and plans the machine's form of it.
  void setData(const u8* code, int length);
  // The machine's form: a row of decoded slots, one per instruction (its
  // handler, its operands decoded, jump targets resolved), common runs of
  // instructions fused at their first. fuse false runs every instruction
  // alone (tests compare both ways).
  void plan(bool fuse);
  // The handler number of the slot at a code offset (the instruction's own
  // number, or above 135 a fused run's); -1 where the machine never starts
  // an instruction.
  int handlerAt(int offset) const;
  int computeNumArgsCells() const;
  // The basic type of the result; void without one.
  int resultBasicType() const;

  // Runs function on actor in state from byte offset, or (resume) continues
  // the execution saved in the actor's top call frame.
  static int exec(ShiftInfo2& shift, Fnct* function, Actor* actor, State* state, bool resume, int offset = 0);

  // ---- Listing ----
  // "<indent>float speed( int, vec3f )": result type, name, parameter types.
  void dumpHeader(std::ostream& os, int indent) const;
  // "numLocals = n", then one line per instruction: "| 0x01C: push_i 3"
  // (with addresses, the instruction's address in front). Without a script
  // or a state, texts, fields and states are given by their numbers. A byte
  // that is no instruction is fatal.
  void dump(const Script* script, const State* state, std::ostream& os, int indent, bool addresses) const;
  // The jump read at position (which moves past it): " +12 [0x040]" forward,
  // " -12 [0x01C]" backward, with the target's offset.
  void dumpFJmpOfs(int& position, std::ostream& os) const;
  void dumpBJmpOfs(int& position, std::ostream& os) const;
  // The event queue's entry point for after blocks: target is the actor, tag
  // the block's offset << 12 | the running state's index. A block of an actor
  // that no longer has that state is dropped.
  void immediateExec(eObject* target, eObject* tag) override;
  // Walks the code with the visitor (CodeAction2.h); the state gives the
  // shift targets. 2 when an operation stopped the walk, else 0.
  int traverse(CodeAction2& action, State* state);

  u16 localCells = 0;
  ExtType* resultType;
  eString name;
  u16 functionIndex = kOutsideSlots;  // 0..6 special, 7 + n slot n
  u16 modifiers = kModMetaNew;
  eArray<ExtType*> params;
  int codeLength = 0;
  u8* code = nullptr;
  VmSlot* slots = nullptr;  // the machine's form (plan): the fused row, then the plain one
  int* slotIndex = nullptr;  // from a code offset (0..codeLength) to its slot; -1 for none
  int slotRow = 0;           // slots in a row
  // The argument cells and the result's width, filled at the first call
  // (the parameters and result type are set by then).
  int argCells = -1;
  int resultWidth = 0;
};

// "<enter>" ... for the special functions, else the function's name.
eString getFnctName(const Fnct* f);
eString getStateName(Actor* actor, State* state);
// A state's function for a function index (0..6 special, 7 + n slot n); null
// when none.
Fnct* getStdFnOrFnct(const Script* script, const State* state, int index);
// Following state and its inherited chain, the last whose function for the
// index is f (null when none has it).
State* findLastCodeUser(const Script* script, State* state, const Fnct* f, int index);
// Some state of the actor's active path maps f's slot to f.
bool checkIfFnctIsAccessible(Actor* actor, State* state, const Fnct* f);
// The state whose shift table a shift in f, run in state, uses.
State* findStateForFnct(Actor* actor, State* state, const Fnct* f);

// One status query or message send (or the fatal report of a number that is
// not an instruction) on the stack below top; the new stack top.
Cell* execPstT(Actor* actor, Script* script, Cell* top, u8 opcode, u16 textIndex, State* state, Fnct* function);

// The tag an after block travels with, and its parts.
inline eObject* afterTag(int offset, int stateIndex) {
  return reinterpret_cast<eObject*>(static_cast<std::uintptr_t>(static_cast<u32>(offset) << 12 | (stateIndex & 0xFFF)));
}
