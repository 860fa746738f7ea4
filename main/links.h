// How the program's layers are joined at start-up. A lower module that needs
// something of a layer above declares one link table (a struct of slots with
// working defaults, read through a function and set whole by its one owner)
// and lists its slots with E_LINK_TABLE (foundation/eLinkTable.h); each upper
// folder fills the tables it owns in install<Folder>Links(), in its own
// <folder>Links.cpp. installLinks() runs them all in layer order; every entry
// point calls it first: the game's main, every test program's main, the tools,
// the fuzz harness and the benchmarks.
//
//   installLinks();
//   if (!checkLinks()) return 1;   // names each required slot still unset
//
// checkLinks() walks every table linked into the program: a slot still at its
// default is missing unless its table marks it as a seam.
#pragma once
#include <string>
#include <vector>

// One folder's installer.
struct eLinkInstaller {
  const char* folder;
  void (*install)();
};
// Every installer, in the order installLinks() runs them (layer order).
const std::vector<eLinkInstaller>& linkInstallers();

void installLinks();
// The required slots still at their default, as "table.slot", sorted.
std::vector<std::string> missingLinks();
// Prints each missing slot to stderr; true when none is missing.
bool checkLinks();
