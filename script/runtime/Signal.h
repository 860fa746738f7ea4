// Signals: an actor raises a named signal (the "signal" instruction); the
// actors whose signal handlers name it in their masks count it, and a
// handler's block runs once every source it waits for has raised it, while
// the handler's state is active.
//
// The records here belong to the script (SignalHandler) and to each actor
// (one SignalReceiver per handler, one SignalMcaster per signal source, made
// when another actor first links to it). Script::begin links every handler
// of a beginning actor: each item of its mask (node paths separated by
// commas) names source actors, and each source that declares the signal gets
// the listener in its multicaster and adds one to the receiver's needed
// count. An actor matched by two items is linked, and counted, twice.
//
//   mask "../door*, */lever"   signal "opened"
//   -> needed = the doors and levers found; the block runs once every one
//      of them has raised "opened" since it last ran.
//
// A listener that ends leaves every multicaster (unlinkSignalListener), so a
// raise never reaches an actor that has ended, and a second begin links it
// afresh.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class Actor;
class Fnct;

struct SignalHandler {
  eString mask;    // node paths of the source actors, comma-separated
  eString signal;  // looked up in each source's signal sources
  int stateIndex = 0;
  eRef<Fnct> block;

  // Runs the block for the actor when the handler's state is active for it.
  void spawn(Actor* actor) const;
};

struct SignalReceiver {
  // Zeroes the counts and links the handler for the listener (see above).
  // A mask item that finds no source of the signal is fatal while the node
  // linker's mode is fatal; otherwise it is skipped and needs nothing.
  void link(const SignalHandler& handler, int handlerIndex, Actor* listener);

  u16 received = 0;
  u16 needed = 0;
};

// The listeners of one signal source of an actor.
struct SignalMcaster {
  struct Entry {
    Actor* actor;  // not counted: it leaves the list when it ends
    int handlerIndex;
    bool operator==(const Entry&) const = default;
  };
  void addEntry(Actor* actor, int handlerIndex) { entries.add({actor, handlerIndex}); }

  eArray<Entry> entries;
};

// Removes the listener's entries from the multicasters of every begun actor.
void unlinkSignalListener(Actor* listener);
