// Latent actions: reactions that trigger nodes (zones, touch sensors) and
// scripts start now or after a delay, such as sending a message to an object
// two seconds later. An eAction sends one named message; an eActionTable is a
// list of them that fires together, scheduling each on the current scene's
// event system (eEventSys).
//
// An action's receiver is its explicit target, or a symbolic one: "$hero" or
// "$observer" is resolved, when the action runs, among the local players.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eRef.h"

class eCloner;

// Everything the event system can run.
class eExecable {
 public:
  virtual ~eExecable() = default;
  virtual void immediateExec(eObject* sender, eObject* receiver) = 0;
};

class eAction : public eExecable {
 public:
  enum TargetType : u8 { kExplicit = 0, kObserver = 1, kHero = 2 };

  eAction() = default;
  eAction(eRefCounter* target, const eString& message, eRefCounter* parameter, float delay, bool once)
      : target(target), message(message), parameter(parameter), delay(delay), once(once) {}

  // Explicit target t; the target name stays.
  void setTarget(eRefCounter* t) {
    target = t;
    targetType = kExplicit;
  }
  // Drops the explicit target and resolves the name's type.
  void setTargetName(const eString& name);
  // 1 for exactly "$observer", 2 for exactly "$hero", else 0.
  void updateTargetType();
  // Sends the message now (sender to the target).
  void immediateExec(eObject* sender, eObject* receiver) override;

  eRef<eRefCounter> target;
  eString message;
  eRef<eRefCounter> parameter;
  float delay = 0.0f;  // event-clock units (frames); 0 or less: at once
  bool once = false;   // disabled once scheduled
  bool enabled = true;
  u8 targetType = kExplicit;
  eString targetName;
};

// The action's record; archives up to version 103 give a null target the
// name "$observer". A target or parameter whose record is still being read
// is refused (a loop of counts).
eArchive& operator<<(eArchive& ar, eAction& a);

// What actions need of the actors and the players, set whole by the
// application.
struct eActionLink {
  // Whether a receiver is an actor whose activate mode is off.
  bool (*isDeactivatedActor)(eObject* receiver) = [](eObject*) { return false; };
  // The symbolic target for a receiver (null: nobody).
  eObject* (*resolveSymbolicTarget)(eObject* receiver, eAction::TargetType type) =
      [](eObject*, eAction::TargetType) -> eObject* { return nullptr; };
};
const eActionLink& actionLink();
void setActionLink(const eActionLink& link);
E_LINK_TABLE(eActionLink, actionLink, setActionLink, E_SLOT(isDeactivatedActor), E_SLOT(resolveSymbolicTarget));

class eActionTable : public eRefCounter {
 public:
  E_CLASS(eActionTable)
  eActionTable() = default;
  // A copy through the cloner (targets and parameters mapped), without
  // registering the table itself.
  eActionTable(eActionTable& source, eCloner& cloner) { cloneFrom(source, cloner); }
  eActionTable(const eActionTable&) = delete;
  eActionTable& operator=(const eActionTable&) = delete;

  void add(const eAction& a) { actions.add(a); }
  // Schedules every enabled action on the current scene's event system; a
  // once-only action is disabled.
  void exec(eObject* sender, eObject* receiver);
  // Enables every action again.
  virtual void restart();
  void cloneFrom(eActionTable& source, eCloner& cloner);
  // The count, then each action.
  void serialize(eArchive& ar) override;

  eArray<eAction> actions;
};

extern u32 eActionTable_ClassID;
