// Script: one compiled actor script, the class of the actors that run it.
// It is the root State of its state tree and owns what the whole script
// shares: the string table, the field layout, the state and function tables,
// the misc properties, the signal handlers and sources, the node paths and
// the script it extends. The compiler builds it once per source; the
// resource cache shares it; at run time it is read-only.
//
// Tables refer to names and texts by string-table index; entries 0 and 1 are
// always "disable" and "enable". A field occupies as many cells as its
// basic type is wide; its first cell is the cell count before it was added.
//
//   eRef<Script> s = new Script;
//   s->registerState(s);                // the script is its own state 0
//   s->name = "Door";
//   s->addField("speed", &floatType, kModEditable, 0);
//   actor->setScript(s);                // then begin, launch, update...
//
// A script that extends another starts as a clone of it (clone with a
// sharing cloner): every state of the copy links to the state it came from
// (inherited), the tables are copied and the functions shared.
#pragma once
#include <iosfwd>

#include "script/runtime/Signal.h"
#include "script/runtime/State.h"

class ExtType;

// A field record: three words.
struct FieldDesc {
  u32 w0;  // name's string index << 16 | first cell
  u32 w1;  // modifiers << 16 | declaring state index << 1 | the compiler's initialised mark
  ExtType* type;

  int nameIndex() const { return static_cast<int>(w0 >> 16); }
  int firstCell() const { return static_cast<int>(w0 & 0xFFFF); }
  u16 modifiers() const { return static_cast<u16>(w1 >> 16); }
  int stateIndex() const { return static_cast<int>((w1 & 0xFFFF) >> 1); }
  bool has(u16 modifier) const { return (modifiers() & modifier) != 0; }
  int basicType() const;
  int width() const;
};

struct ModelNodeRef {
  eString name;
  eString path;
};

class Script : public State {
 public:
  E_CLASS(Script)
  static int _InstanceCount;
  static constexpr int kMiscGadget = 4095;  // the gadget index of misc properties

  // Empty tables but the strings "disable" and "enable"; the caller
  // registers the script as its state 0.
  Script();
  Script(Script& other, eCloner& cloner);
  ~Script() override;
  eObject* clone(eCloner& cloner) override;

  // ---- Building ----
  void registerState(State* s);
  int addString(const eString& s);
  int findString(const eString& s) const;
  void addField(const char* fieldName, ExtType* type, u16 fieldModifiers, u16 stateIndex);
  int addSignalSource(const eString& s);
  int findSignalSource(const eString& s) const;
  void setSourceName(const eString& s) { sourceName = s; }

  // ---- Running one actor ----
  // Gadgets begun and session blocks run state by state; signal receivers made.
  void begin(Actor* actor);
  // Gadgets launched, restartSession blocks; the root and its defaults entered.
  void launch(Actor* actor);
  void restart(Actor* actor);
  // endSession blocks, gadgets ended; the actor's signal tables freed.
  void end(Actor* actor);
  // One frame: the full state update, or on a network client for a remote
  // actor of a script that is not simulated only the root's simulated
  // gadgets (false).
  virtual bool update(Actor* actor);

  // ---- Looking up ----
  // A script-level field whose name is exactly the first `length` characters.
  int findField(const char* fieldName, int length) const;
  bool getMiscBoolProp(const char* prop, bool def);
  int getMiscIntProp(const char* prop, int def);
  float getMiscFloatProp(const char* prop, float def);
  const char* getMiscTextProp(const char* prop, const char* def);
  eString getMiscStringProp(const char* prop, const eString& def);
  // The script gives the misc property, whatever its value.
  bool hasMiscProp(const char* prop) { return findMiscProp(prop) != nullptr; }
  // This script or one it extends has this name / is this script.
  bool isKindOf(const char* className) const;
  bool isKindOf(const Script* other) const;
  bool checkIfActivePathIsTerminal(Actor* actor) const;
  int findModelNodeRef(const eString& refName) const;
  // Folds the type and name of every persistent field into crc; true when
  // there was one.
  bool computeSaveGameCrc(unsigned int* crc) const;
  // "Hero extends Character extends Actor"; "<none>" for a null script.
  eString getFullInheritancePath() const;
  // The script listing (ScriptListing.h); the actor and the number are not
  // used.
  void dump(Actor* actor, std::ostream& os, int indent);
  // The field cell holds a str value (and so a counted string).
  bool isStrCell(int cell) const { return cell < strCells.length() && strCells[cell]; }

  eArray<State*> states;  // by index; entry 0 is the script itself
  int gadgetCount = 0;
  int nodeRefCount = 0;
  eArray<eString> strings;
  eArray<FieldDesc> fields;
  eArray<s32> initialCells;
  int cellCount = 0;
  eArray<ModelNodeRef> modelNodeRefs;
  eArray<SignalHandler> signalHandlers;
  eArray<eString> signalSources;
  eString sourceName;
  eArray<eString> nodePaths;
  eRef<Script> parent;
  eArray<eRef<Fnct>> functions;

 private:
  Property* findMiscProp(const char* prop);
  eArray<u8> strCells;  // per field cell: 1 for the cell of a str field
};

extern u32 Script_ClassID;

// The name of a script for messages: "<none>" for null.
eString getFullInheritancePath(const Script* s);
