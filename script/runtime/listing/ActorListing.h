// The actor listing: a report of the level's population for content
// builders, one line per kind of actor (mesh, animation prefix, script) with
// how many begun actors share it, sorted. The game shell prints it when a
// level has been loaded.
//
//   // ----------------------------------------------------------------------------
//   theActors.length() = 4
//     3 x          barrel|    - scripts\barrel.def
//     1 x            door|a_  - scripts\door.def
//   // ----------------------------------------------------------------------------
#pragma once
#include "foundation/eString.h"

class Actor;

// To the console and to the log stream.
void dumpTheActors();
// The script's misc text "model", else "mesh"; empty without either or without a script.
eString getMeshOrModelName(Actor* actor);
// The "prefix" of the actor's first gadget when it is an Anim; else empty.
eString getAnimPrefix(Actor* actor);
// Called by the debug menu after each statistics frame; nothing to do.
void finishDumpFrame();
