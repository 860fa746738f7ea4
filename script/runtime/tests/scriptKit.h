// scriptKit: compiled scripts made by hand, for the runtime's tests and for
// the tests of the code generator that come after them.
//
// Asm writes bytecode. Operands are little-endian and unaligned; compact()
// takes the shortest form, compact2() always the two-byte one. Jumps go to
// labels: a forward jump's distance is patched when the label is bound
// (jump operands always take the two-byte compact form, which every reader
// accepts); a backward "bk" to a bound label is written at once.
//
//   Asm a;
//   const int loop = a.label(), done = a.label();
//   a.bind(loop).load(16).pushI(10).op(OP_ILT).jump(OP_BF, done)
//    .load(16).op(OP_PUSH_I1).op(OP_IADD).store(16).jump(OP_BK, loop)
//    .bind(done);
//
// ScriptBuilder makes a Script as the compiler would: the root is state 0,
// states are registered and added in order, gadgets, node references and
// fields take the next index, functions go into the function table and the
// slots of a state and of its sub-states that do not override them.
//
//   ScriptBuilder b("Door");
//   State* open = b.state("Open", b.root(), kModDefault);
//   const int timer = b.gadget(b.root(), "timer", &KitProbe::_TypeInfo);
//   b.special(open, kFnEnter, Asm().op(OP_GET_GADGET).compact(timer).op(E_OP_SEND).compact(b.text("start")));
//   actor->setScript(b.script);
//
// KitProbe is a gadget that logs what the runtime tells it into a shared
// journal ("<name>.begin:<state> "), answers the statuses "isOn", "isAt"
// (eFloat), "isLabel" (eString2) and "isRef", the messages "ping" and
// "shiftMe" (which shifts its actor by the shift-table entry it holds), and
// has float, int, bool and string properties kept in members. A KitProbe at
// gadget index 0 stands in for the animation gadget.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/eScene.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/Property.h"
#include "script/runtime/When.h"

namespace scriptKit {

// The ExtType record of a basic type (the compiler's registry stands in).
ExtType* type(int basic);

class Asm {
 public:
  Asm& op(int opcode) { return byte(static_cast<u8>(opcode)); }
  Asm& byte(int b) {
    bytes.push_back(static_cast<u8>(b));
    return *this;
  }
  Asm& compact(int v) { return v < 0x80 ? byte(v) : compact2(v); }
  Asm& compact2(int v) { return byte(0x80 | v >> 8).byte(v & 0xFF); }
  Asm& i32(s32 v) {
    for (int i = 0; i < 4; ++i) byte(static_cast<u32>(v) >> (8 * i) & 0xFF);
    return *this;
  }
  Asm& f32(float f) {
    s32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return i32(bits);
  }
  // A byte for -128..127 but 0x80; else 0x80 and a signed 16-bit value.
  Asm& shiftNumber(int v) {
    if (v >= -128 && v <= 127 && v != -128) return byte(v & 0xFF);
    return byte(0x80).byte(v & 0xFF).byte(v >> 8 & 0xFF);
  }

  // Instructions with their operands.
  Asm& pushI(s32 v) { return op(OP_PUSH_I).i32(v); }
  Asm& pushF(float f) { return op(OP_PUSH_F).f32(f); }
  Asm& pushT(int text) { return op(OP_PUSH_T).compact(text); }
  // Slot s of the frame: locals from 0, arguments below (-1 the last).
  Asm& load(int slot, int cells = 1) { return op(OP_LOAD + cells - 1).compact(slot + 16); }
  Asm& store(int slot, int cells = 1) { return op(OP_STORE + cells - 1).compact(slot + 16); }
  Asm& getField(int cell, int cells = 1) { return op(OP_GET_FIELD + cells - 1).compact(cell); }
  Asm& putField(int cell, int cells = 1) { return op(OP_PUT_FIELD + cells - 1).compact(cell); }
  Asm& gadget(int index) { return op(OP_GET_GADGET).compact(index); }
  Asm& me() { return op(OP_GET_OBJ); }
  // The status or send of a parameter kind (ParamKind) naming text.
  Asm& status(int kind, int text) { return op(E_OP_STATUS + kind).compact(text); }
  Asm& send(int kind, int text) { return op(E_OP_SEND + kind).compact(text); }
  Asm& fnInvoke(int slot, int argCells, int resultType) {
    return op(OP_FN_INVOKE).compact(slot).compact(argCells).byte(resultType);
  }
  Asm& shift(int entry) { return op(OP_SHIFT0).compact(entry); }
  Asm& shift(int entry, int blend, int ease1 = -1, int ease2 = -1) {
    op(ease2 >= 0 ? OP_SHIFT3 : ease1 >= 0 ? OP_SHIFT2 : OP_SHIFT1).compact(entry).shiftNumber(blend);
    if (ease1 >= 0) byte(ease1);
    if (ease2 >= 0) byte(ease2);
    return *this;
  }
  // after(delay) { block }: the block's bytes end with "end".
  Asm& after(float delay, const Asm& block) {
    pushF(delay).op(OP_AFTER).compact(static_cast<int>(block.bytes.size()) + 1);
    bytes.insert(bytes.end(), block.bytes.begin(), block.bytes.end());
    return op(OP_END);
  }

  // ---- Labels ----
  int label() {
    labels.push_back(-1);
    return static_cast<int>(labels.size()) - 1;
  }
  Asm& bind(int l);
  // A jump (bf, bt, b forward; bk backward) to a label.
  Asm& jump(int opcode, int l);

  std::vector<u8> bytes;

 private:
  std::vector<int> labels;  // positions, -1 unbound
  struct Fixup {
    int label;
    int at;  // of the operand
  };
  std::vector<Fixup> fixups;
};

// The bytes of a, then those of b (labels do not cross).
inline Asm operator+(Asm a, const Asm& b) {
  a.bytes.insert(a.bytes.end(), b.bytes.begin(), b.bytes.end());
  return a;
}

class ScriptBuilder {
 public:
  explicit ScriptBuilder(const char* name);
  // A script that extends base: a clone of it, as the compiler starts one.
  ScriptBuilder(Script* base, const char* name);

  State* root() const { return script.get(); }
  // The state of this script at the index (clones keep their base's).
  State* at(const State* s) const { return script->states[s->index]; }
  // A registered sub-state of parent.
  State* state(const char* name, State* parent, u16 modifiers = 0);
  // The next gadget index, declared in s.
  int gadget(State* s, const char* name, const eTypeInfo* cls);
  // The next node-reference index, declared in s with its path.
  int node(State* s, const char* name, const eTypeInfo* cls, const char* path, Script* required = nullptr);
  // A field of the basic type declared in s; its first cell.
  int field(const char* name, int basic, u16 modifiers = 0, State* s = nullptr);
  void initial(int cell, s32 v) { script->initialCells[cell] = v; }
  void initialF(int cell, float f);
  int text(const char* t) { return script->addString(eString(t)); }

  // A function of the result type with its code; params are basic types.
  Fnct* fnct(const char* name, int result, const Asm& code, int locals = 0, std::vector<int> params = {});
  // A special block of s.
  Fnct* special(State* s, int slot, const Asm& code, int locals = 0);
  // f in the function table, in slot `slot` of s and of its sub-states that
  // kept s's entry.
  void slot(State* s, int slot, Fnct* f);
  // An entry of from's shift table; its index for the shift instructions.
  int shiftTarget(State* from, State* target, State* common);
  // A property of gadget g set by s (field offset as the gadget declares it).
  Property* prop(State* s, int g, const char* name, int fieldOffset);
  // A misc property of the script.
  Property* misc(const char* name);
  // A handler of s running code.
  When* when(State* s, When* w, const Asm& code);

  eRef<Script> script;
};

// ---- The probe gadget ----

std::string& journal();  // what the probes logged, oldest first
std::string take();      // the journal, emptied

// speed 1.5, count 7, on true, label "none" by default; "heard" arrives as
// "propChanged".
class KitProbe : public Gadget {
 public:
  E_CLASS(KitProbe)
  E_HANDLER()
  void begin(Actor* a, State* s) override;
  void end(Actor* a, State* s) override;
  bool getStatus(const eString& status, eObject* param) override;
  void enter(State* s) override;
  void leave(State* s) override;
  void shift(State* from, ShiftInfo2& info) override;
  void update(eAnimate*) override;
  void restart() override;
  void launch() override;
  bool isSimulated() override { return simulated; }
  int dispatch(int code, eObject* param) override;
  static int hear(eObject* self, eMsg* msg);  // a listener callback: logs, returns `answer`

  float speed = 0;
  float speedAtBegin = 0;
  int count = 0;
  bool on = false;
  eString label;
  bool simulated = false;
  bool logUpdates = false;
  int answer = -1;
  int shiftEntry = -1;       // "shiftMe": the actor shifts by this entry of its innermost state
  bool shiftInUpdate = false;  // ... and so once in the next update
  ShiftInfo2 lastShift;
  eRefCounter* lastParam = nullptr;
};

// A probe that clones to itself: one per declaration serves every actor.
class KitSharedProbe : public KitProbe {
 public:
  E_CLASS(KitSharedProbe)
  eObject* clone(eCloner&) override { return this; }
};

// A probe that declares two listeners: "hit" with an Actor and any message.
class KitListener : public KitProbe {
 public:
  E_CLASS(KitListener)
  E_HANDLER()
};

// The kit's global gadget ("kitGlobal", a KitSharedProbe) and global node
// slot ("kitNode", holding *kitNode()), registered once in theStaticPool;
// their pool indexes.
int kitGlobalGadget();
int kitGlobalNode();
eNode** kitNode();

// A scene with actors of scripts, stepped frame by frame.
struct World {
  eRef<eScene> scene = new eScene;
  Actor* actor(Script* s, const char* name = "a", eGroup* parent = nullptr);
  // begin and launch
  Actor* running(Script* s, const char* name = "a");
  void frame() { scene->update(1, 0); }
};

// The names of the actor's active path, "R A A1".
std::string path(const Actor* a);

}  // namespace scriptKit
