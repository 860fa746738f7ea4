// Signals: an actor raises a named signal (the "signal" instruction); the
// actors whose signal handlers name it in their masks count it, and a
// handler's block runs once every source it waits for has raised it, while
// the handler's state is active.
//
// The records here belong to the script (SignalHandler) and to each actor
// (one SignalReceiver per handler, one SignalMcaster per signal source, made
// when another actor first links to it). Resolving a handler's mask to its
// source actors is the signal module's: it installs theSignalLink.link, which
// Script::begin calls for every handler. Until then a receiver links to
// nobody and its handler never fires.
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
  u16 received = 0;
  u16 needed = 0;
};

// The listeners of one signal source of an actor.
struct SignalMcaster {
  struct Entry {
    Actor* actor;  // not counted
    int handlerIndex;
  };
  void addEntry(Actor* actor, int handlerIndex) { entries.add({actor, handlerIndex}); }
  // Each entry's actor handles its handler's signal, in order.
  void raise();

  eArray<Entry> entries;
};

struct SignalLink {
  // Links receiver (counts zeroed) to the actors that the handler's mask
  // names, adding the listener to their multicasters.
  void (*link)(SignalReceiver& receiver, const SignalHandler& handler, int handlerIndex, Actor* listener);
};
extern SignalLink theSignalLink;
