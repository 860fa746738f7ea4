// How the program's layers are joined at start-up. A lower module that needs
// something of a layer above declares one link table (a struct of slots with
// working defaults, read through a function and set whole by its one owner);
// each upper folder fills the tables it owns in its install<Folder>Links().
// installLinks() runs them all in layer order; every entry point calls it
// first: the game's main, every test program's main, the tools, the fuzz
// harness and the benchmarks.
//
//   installLinks();
//   if (!checkLinks()) return 1;   // names each required slot still unset
//
// checkLinks() lists the slots the running program needs filled (those whose
// owner exists) that are still at their default. Slots whose owner is not
// built yet keep their default and are not required.
#pragma once
#include <string>
#include <vector>

void installLinks();
// The required slots still at their default, as "table.slot".
std::vector<std::string> missingLinks();
// Prints each missing slot to stderr; true when none is missing.
bool checkLinks();

// Each upper folder's installer, defined in that folder, called by
// installLinks() in this order.
void installPlatformLinks();        // foundation/platform
void installRenderLinks();          // engine/render
void installSceneCollisionLinks();  // engine/scene/collision
void installSoundLinks();           // sound
void installScriptRuntimeLinks();   // script/runtime
void installScriptGadgetLinks();    // script/runtime/gadgets
void installScriptListingLinks();   // script/runtime/listing
void installScriptCompilerLinks();  // script/compiler
void installScriptModelLinks();     // script/model
void installAppLinks();             // app
void installNetLinks();             // app/net
void installGameHeroLinks();        // game/hero
void installGameLinks();            // game
void installFxLinks();              // fx
void installShellLinks();           // shell (the movie player's platform slots, the sky's texture reload)
void installAiLinks();              // ai (the parent link's navigation points)
void installMinigamesLinks();   // minigames (the game's application: the startup link's create)
