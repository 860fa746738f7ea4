#include "foundation/eLinkTable.h"

namespace {

// Filled from static initialisers, so made on first use.
std::vector<const eLinkTable*>& registry() {
  static std::vector<const eLinkTable*> tables;
  return tables;
}

}  // namespace

eLinkTable::eLinkTable(const char* name, void (*reset)(), std::span<const eLinkSlot> slots)
    : name(name), reset(reset), slots(slots.begin(), slots.end()) {
  registry().push_back(this);
}

const std::vector<const eLinkTable*>& eLinkTable::all() { return registry(); }
