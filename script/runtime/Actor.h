// Actor: a scene node (a pivot) that runs one compiled actor script.
//
// The script is shared and read-only; everything that differs between two
// actors of one script lives here: the active path through the script's
// states, the data stack and call frames of the script machine, the gadget
// instances, the resolved node references, the field cells, the listeners
// and the signal tables.
//
// Life: constructed (or cloned, or read from an archive) -> script installed
// (setScript; at the latest by begin) -> begin (begun bit, theActors, gadgets
// begun, node references linked) -> launch (states entered) -> updatePivot
// every frame -> any number of restart / launch / postRestart rounds -> end
// -> destroyed. begin and end take effect once per pairing, guarded by the
// begun bit. A terminal actor (launched with a persistent script or a
// terminal active path) keeps its state through restarts.
//
// Messages go to the listeners first, then to the handlers of the active
// states (innermost first), then to the actor's own messages and the pivot's.
// An actor without a script accepts every operation and does nothing.
//
//   eRef<Actor> a = new Actor;
//   a->setScript(script);   // gadgets made
//   scene->attachChild(a, -1);
//   a->begin();             // fields, gadgets begun, node references linked
//   a->launch();            // root and default states entered
//   scene->update(1, t);    // updatePivot: gadgets, one update block, state code
#pragma once
#include "engine/scene/ePivot.h"
#include "foundation/eLinkTable.h"
#include "foundation/natives/Cell.h"
#include "script/runtime/Script.h"
#include "foundation/natives/eEnumMsg.h"

namespace host {
struct OptionTable;
}
class Fnct;
class eCollision;
class eModelCache;

// A listener of the actor's messages (a gadget's callback).
struct ListenerEntry {
  const char* name;  // null: every message
  eObject* object;   // not counted
  ListenerFn callback;
  const eTypeInfo* paramClass;  // for an eRefMsg: the class its object must have

  bool canConsume(const eMsg* msg) const;
};

struct VmSlot;

// One suspended context of the script machine.
struct CallFrame {
  Fnct* fnct;
  State* state;
  Cell* frameBase;
  const u8* ip;
  const VmSlot* next;  // a script call's: the machine's slot at ip (null: found from ip)
  Actor* actor;
  Script* script;
  Cell* stackTop;
};

class Actor : public ePivot {
 public:
  E_CLASS(Actor)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  // Node flags of an actor.
  static constexpr u32 kBegun = 0x200;
  static constexpr u32 kAwake = eNode::kUpdated;
  static constexpr u32 kAttackMsg = 0x01000000;
  static constexpr u32 kActivateOff = 0x08000000;
  // The actor's own flag word.
  static constexpr u32 kStateCodePending = 0x80000000u;
  static constexpr u32 kDumpMessages = 0x10000;
  static constexpr u32 kDumpStates = 0x20000;
  static constexpr u32 kDumpAnims = 0x40000;

  static constexpr int kStackCells = 64;  // the 64th is where overflow is reported
  static constexpr int kUsableCells = kStackCells - 1;
  static constexpr int kMaxInstructionGrowth = 4;  // cells one instruction may push past the check
  static constexpr int kFrames = 32;
  static constexpr int kMaxPath = 12;
  static constexpr int E_MAX_PERSISTENT_CELLS = 128;

  static int _InstanceCount;
  static bool _IsDumpSubtreeEnabled;
  static bool _IsDumpScriptEnabled;

  Actor();
  Actor(Actor& source, eCloner& cloner);
  ~Actor() override;
  // A copy that begins on its own: it shares the script, copies the gadgets
  // (gadgets that clone to themselves are shared) and has null node references.
  eObject* clone(eCloner& cloner) override;
  void serialize(eArchive& ar) override;
  bool isReplicable() const override;

  // ---- Node lifecycle ----
  void begin() override;
  void restart(eAnimate* anim) override;
  void end() override;
  void updatePivot(float dt) override;
  void commitPivot() override;
  int isect(eIsectAction& action) override;
  void launch() override;
  void postRestart() override;

  // ---- What the scene asks ----
  bool isActor() const override { return true; }
  bool isKindOf(const char* className) const override;
  bool isKindOf(const Script* s) const;
  // The collision gadgets that are active and solid (or every active one
  // when the query tests all): the first contact's result, else 0.
  int isectCollisions(eIsectAction& action) override;
  // With collision gadgets the actor's own flags (0 for the untouched 0xFF),
  // else its children's.
  u32 getChildrenCollisionFlags() override;
  // Drawn in both passes while a distance fade or two-sided alpha is set.
  void notifyChildDrawPassChanged() override;
  // The distance fade: opaque up to degradationDist, fading out over the
  // next 512 units (in the blended pass), not drawn beyond.
  void outerDraw(eDrawContext* dc) override;
  // Widened to both passes, the children are drawn back faces first.
  void innerDraw(eDrawContext* dc) override;
  // "& Actor[class]: name, script: ...", the pivot, the active path and the
  // script listings, as the dump switches allow.
  void dump(std::ostream& os, int indent) override;
  void sendToGadgets(eMsg* msg) override;
  bool hasScript() const override { return script.get() != nullptr; }
  void setScriptName(const eString& n) override { scriptName = n; }

  // ---- Script installation ----
  // Sizes the gadget and node-reference arrays to the script and creates the
  // gadgets; the listeners and collision gadgets go and after blocks still
  // queued for the old script are dropped. The begun bit is left alone.
  void setScript(Script* s);
  // Compiles (or fetches) the script scriptName names, installs it and
  // clears the begun bit so that the next begin runs in full; nothing for an
  // empty name. The compiler does the compiling (ScriptCompilerLink).
  void reloadScript() override;
  // Builds the node a name stands for: a script (".def" in it, or inline
  // source after "?") gives an actor with that script, its mesh or model set
  // (the script's misc properties) and its gadgets, not begun; any other
  // name is an actor archive below "actors/". The resource cache's loader
  // of factoryActor; the compiler builds it (ScriptCompilerLink).
  static eRef<eNode> load(const char* name);
  // Writes the editables suffix of scriptName into the script's editable
  // fields; all false leaves session fields alone.
  void parseEditables(bool all);
  eString getSimplifiedScriptName(bool stripEditables) const;
  // The script name for messages, cut to a bounded length.
  eString getScriptNameForMessages() const;

  // ---- Queries and settings ----
  // "Walk" while in Walk or inside it, "Walk::Slow" only inside Walk's Slow.
  bool isInState(const char* path) const;
  Gadget* findGadget(const eTypeInfo* type);
  bool isNotSimulated() const;
  // The actor runs its full update (state code, update blocks) here: the
  // local player's, a simulated script, or not a network client.
  bool runsFullUpdate() const;
  Actor* getOwner() const { return owner; }
  void setModelCache(eModelCache* c) { modelCache = c; }
  void setNeedAttackMsg(bool on) { setFlags(kAttackMsg, on); }
  void setAttackMultiplier(float m) { attackMultiplier = m; }
  float getAttackMultiplier() const { return attackMultiplier; }
  void enableActivateMode() { flags &= ~kActivateOff; }
  void disableActivateMode() { flags |= kActivateOff; }
  bool isActivateModeOff() const { return hasFlags(kActivateOff); }
  void setDegradationDist(float d);
  void setNoDegradation() { setDegradationDist(0.0f); }
  void enableTwoSidedAlphaDrawing() { setDegradationDist(-1.0f); }
  float getDegradationDist() const { return degradationDist; }
  void addListener(eObject* object, ListenerFn callback, const char* messageName, const eTypeInfo* paramClass);
  // A collision gadget registers itself at its begin; the list goes at end.
  void addCollision(eCollision* c) { collisions.add(c); }

  // ---- Signals ----
  void raiseSignal(int source);
  void handleSignal(int handler);

  // ---- Save game ----
  unsigned int computeSaveGameCrc(unsigned int crc) const;
  // Fatal when a field would pass limit. str and reference fields keep their
  // place but are saved as 0 and not restored: an address means nothing in
  // another run.
  int copyFieldsToSaveGame(unsigned int* buffer, int position, int limit) const;
  int copySaveGameToFields(const unsigned int* buffer, int position, int limit);

  // ---- The script machine's state ----
  void setupFields(bool all);
  void resetActivePathAndStacks();
  void resetStacks() {
    stackTop = stack;
    frameTop = frames;
    actorFlags |= kStateCodePending;
  }
  State* innermostState() const { return pathLength > 0 ? activePath[pathLength - 1] : nullptr; }
  int callDepth() const { return static_cast<int>(frameTop - frames); }
  bool isStateCodePending() const { return actorFlags & kStateCodePending; }
  u32 dumpSwitches() const { return actorFlags & 0x7FFF0000u; }
  void setDumpSwitches(u32 bits) { actorFlags = (actorFlags & ~0x7FFF0000u) | (bits & 0x7FFF0000u); }
  s16 ownerTag() const { return static_cast<s16>(actorFlags & 0xFFFF); }
  void setOwnerTag(s16 tag) { actorFlags = (actorFlags & 0xFFFF0000u) | static_cast<u16>(tag); }
  // The value of a field cell holding a str: the actor keeps its own reference.
  void putStrCell(int cell, const eString& s);
  // Keeps an object that the script made with "new" until the actor ends.
  void holdNewObject(eRefCounter* o) { madeObjects.add(o); }
  // An after block of this actor was queued on the scene's event queue.
  void noteAfterBlock() { afterBlocksQueued = true; }

  eRef<Script> script;
  eString scriptName;
  Cell* stackTop = stack;
  Cell stack[kStackCells + kMaxInstructionGrowth];
  CallFrame frames[kFrames];
  CallFrame* frameTop = frames;
  int pathLength = 0;
  State* activePath[kMaxPath] = {};
  u32 actorFlags = 0;
  eArray<eRef<Gadget>> gadgets;
  eArray<ListenerEntry> listeners;
  eArray<eNode*> nodeRefs;
  eModelCache* modelCache = nullptr;  // set by the model manager; a copy takes the cache's copy; see ScriptGameLink
  eArray<eCollision*> collisions;  // registered by the collision gadgets
  Actor* owner = nullptr;
  eArray<SignalReceiver> signalReceivers;
  eArray<SignalMcaster> signalMulticasters;
  eArray<Cell> cells;
  float attackMultiplier = 1.0f;
  float degradationDist = 0.0f;

 private:
  void releaseStrCells();
  void dropAfterBlocks();
  void setupCollision();

  eArray<eRef<eRefCounter>> madeObjects;
  bool afterBlocksQueued = false;
};

extern u32 Actor_ClassID;
extern bool Actor_NoXRefs;
// Every begun actor, in begin order.
extern eArray<Actor*> theActors;

// Runs the script-level function of a slot with one int argument on the root.
void calli(Actor* actor, int slot, int argument);

// What the actor needs of the network game, set whole by the network
// manager; the defaults: not a client, no local player.
struct ActorNetLink {
  bool (*isMPClient)() = [] { return false; };
  Actor* (*localPlayerActor)() = []() -> Actor* { return nullptr; };
};
const ActorNetLink& actorNetLink();
void setActorNetLink(const ActorNetLink& link);
E_LINK_TABLE(ActorNetLink, actorNetLink, setActorNetLink, E_SLOT(isMPClient), E_SLOT(localPlayerActor));

// The debug dumpers, called while an actor's dump switches are on; set whole
// by the script listings. The defaults dump nothing; dumpScript lists a
// script of Actor::dump (Script::dump unless replaced).
struct ActorDumpLink {
  void (*notifyMessage)(Actor* actor, eMsg* msg) = [](Actor*, eMsg*) {};
  void (*notifyEnterState)(Actor* actor, State* state) = [](Actor*, State*) {};
  void (*notifyLeaveState)(Actor* actor, State* state) = [](Actor*, State*) {};
  void (*dumpScript)(Actor* actor, Script* script, std::ostream& os, int indent) =
      [](Actor* actor, Script* script, std::ostream& os, int indent) { script->dump(actor, os, indent); };
};
const ActorDumpLink& actorDumpLink();
void setActorDumpLink(const ActorDumpLink& link);
E_LINK_TABLE(ActorDumpLink, actorDumpLink, setActorDumpLink,
             E_SLOT(notifyMessage),
             E_SLOT(notifyEnterState),
             E_SLOT(notifyLeaveState),
             E_SEAM(dumpScript, "the default lists the script itself; tests replace it"));
