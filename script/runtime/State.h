// State: one state of a compiled actor script. The root of the tree is the
// Script itself; every other state is a named sub-state. States are shared,
// read-only data: one compiled script serves all the actors that run it, and
// everything that changes while an actor runs lives in the Actor.
//
// An actor keeps an active path, one state per depth from the root down to
// the innermost active state (at most twelve). The operations here enter,
// leave, shift and update along that path, tell the gadgets declared in the
// states, push and pop the states' properties and route messages to the
// handlers (When) of the active states, innermost first.
//
// Re-entrancy: code run from enter, leave and update blocks, from state code
// and from handlers, and gadget notifications, may shift the actor again.
// Every operation that walks the path returns true as soon as a nested step
// changed it, and its caller stops walking: the nested shift has already
// brought the path into its new shape.
//
// Launching R{A{A1,A2},B} (defaults A, A1) enters R, A, A1. A shift written
// in A1 to A2 has the common state A: A1 is left, A2 entered. One to B has
// the common state R: A1, A left, B and its defaults entered.
//
// A state of a script that extends another is a clone of the parent script's
// state: it keeps a link to it (inherited) and reaches its gadget and node
// declarations through it.
#pragma once
#include "foundation/eRef.h"
#include "script/runtime/NodeRefLinker.h"

class Actor;
class Fnct;
class Gadget;
class Property;
class Script;
class When;
class eMsg;

// Modifier bits of states, fields and functions, in bit order.
enum Modifier : u16 {
  kModDefault = 0x001,
  kModTerminal = 0x002,
  kModPersistent = 0x004,
  kModSimulated = 0x008,
  kModEditable = 0x010,
  kModMetaNew = 0x020,  // the compiler's mark of what the running compilation made
  kModOverridden = 0x040,
  kModFinal = 0x080,
  kModLatent = 0x100,
  kModSession = 0x200,
};
extern const char* const _ModifierDescriptions[10];

// The special blocks of a state, in slot order.
enum StdFn : int { kFnEnter, kFnUpdate, kFnLeave, kFnBeginSession, kFnEndSession, kFnRestartSession, kFnStateCode };
constexpr int kStdFnCount = 7;
extern const char* const _StdFnDescription[kStdFnCount];

constexpr u16 kNoFnct = 0x7FFF;  // a function slot without a function

// One entry of a state's shift table: the target and the common (pivot)
// state that stays active, as state-table indexes.
struct ShiftTarget {
  u16 tId;
  u16 pId;
};

// A shift request as a shift instruction fills it in.
struct ShiftInfo2 {
  u16 tId = 0;
  u16 pId = 0;
  float blendTime = 0.0f;
  u8 ease1 = 0;
  u8 ease2 = 0;
  u8 argCount = 0;  // 0..3: how many of the three arguments were given
};

// The visitor of State::traverse: pre, action, the children, post.
class StateAction {
 public:
  virtual ~StateAction() = default;
  virtual void pre(State*) {}
  virtual void action(State*) {}
  virtual void post(State*) {}
};

class State : public eRefCounter {
 public:
  E_CLASS(State)

  State();
  // The clone made for a script that extends this state's script: see
  // Script(Script&, eCloner&).
  State(State& other, eCloner& cloner);
  ~State() override;
  eObject* clone(eCloner& cloner) override;

  // ---- Structure (the compiler builds it) ----
  // Appends child: its owner index and depth follow this state and it starts
  // with a copy of this state's function indexes. Give it its index first.
  void addChild(State* child);
  State* getChild(const eString& childName) const;
  State* getOwner(const Script* script) const;
  // "Hero::walk::run"; the root's is its own name.
  eString getFullName(const Script* script) const;
  // This state is outer or lies inside it.
  bool isInnerStateOf(const State* outer, const Script* script) const;
  void setModifiers(u16 m) { modifiers = m; }
  // The position in children of the first child marked default, or -1.
  int findDefaultState() const;
  State* getInherited() const { return inherited; }
  Fnct* getStateFn() const { return specialFunctions[kFnStateCode]; }
  s16 getAnimTrackID() const { return animTrackId; }
  void traverse(StateAction& action);

  // ---- Properties ----
  // Replaces the entry for the same gadget and key in place, else appends.
  void addProp(Property* p);
  // The same; true when the replaced entry was written in the script.
  bool addPropAndRetDup(Property* p);
  // The value this state itself sets for the gadget's property `name`, read
  // for the gadget's actor; the default when it sets none.
  bool getBoolProp(Gadget* g, const char* name, bool def);
  int getIntProp(Gadget* g, const char* name, int def);
  float getFloatProp(Gadget* g, const char* name, float def);
  eString getStringProp(Gadget* g, const char* name, const eString& def);
  void pshProperties(Actor* actor);
  void popProperties(Actor* actor);

  // ---- Running ----
  // Enters the states strictly between from and this one, outermost first,
  // then this one and its default descendants; from null: only the latter.
  bool enter(State* from, Actor* actor);
  // Leaves the states below this one, innermost first, then this one and its
  // owners up to (not including) to; to null: only those below.
  bool leave(State* to, Actor* actor);
  bool enterState(Actor* actor);
  bool leaveState(Actor* actor);
  // Carries out a shift requested by code run for `from`; false when the
  // target was already active inside it.
  static bool shift(State* from, ShiftInfo2& info, Actor* actor);
  // The gadgets of every state of the path, outermost first, then the one
  // update block of the innermost state that has one.
  bool update(Actor* actor);
  // Runs a block for this state: 0..3 shifted, -1 finished (or a shift that
  // was not needed), -2 yielded, -3 abandoned.
  int executeCode(Fnct* fnct, Actor* actor, bool resume);
  // 1 when a handler of an active state took the message, else -1.
  int routeMsg(eMsg* msg, Actor* actor);
  // This state and its owners below the root hold their path slots.
  bool isStillCurrentInObj(Actor* actor) const;

  // The gadgets declared in `declaring` and the states it inherits from
  // (the most remote first) hear of the entered or left state, or update.
  static void enterStateOnGadgets(Actor* actor, State* entered, State* declaring);
  static void leaveStateOnGadgets(Actor* actor, State* left, State* declaring);
  static void updateStateOnGadgets(Actor* actor, State* declaring);
  static void updateStateOnSimulatedGadgets(Actor* actor, State* declaring);

  eString name;
  eArray<eRef<State>> children;
  eArray<eRef<When>> whens;
  eRef<State> inherited;
  eArray<u16> functionIndexes;  // per function slot, an index into the script's functions (kNoFnct: none)
  eRef<Fnct> specialFunctions[kStdFnCount];
  eArray<GadgetDesc> gadgetDecls;
  eArray<eRef<NodeDesc>> nodeDecls;
  eArray<eRef<Property>> properties;
  eArray<ShiftTarget> shiftTargets;
  eString animTrackName;
  eString animNamespace;
  s16 animTrackId = -1;
  s16 index = 0;
  s16 ownerIndex = -1;
  u16 modifiers = 0;
  u8 depth = 0;

 private:
  template <class Visit>
  static void forEachGadget(Actor* actor, State* declaring, Visit visit);
  Property* findOwnProp(Gadget* g, const char* name);
};

extern u32 State_ClassID;
// Calls of State::enter and of a state's own property look-up, for the
// performance graphs (which read and reset them).
extern int State_enter_Count;
extern int State_findProp_Count;
