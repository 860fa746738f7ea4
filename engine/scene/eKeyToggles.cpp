#include "engine/scene/eKeyToggles.h"

namespace {

struct Toggles {
  eKeyToggles::Table own = {};
  eKeyToggles::Table* current = &own;
};

Toggles& toggles() {
  static Toggles t;
  return t;
}

}  // namespace

void eKeyToggles::install(Table* table) { toggles().current = table ? table : &toggles().own; }

eKeyToggles::Table& eKeyToggles::table() { return *toggles().current; }

int egetKeyToggleCount(int key) { return eKeyToggles::table()[key & 0xFF]; }

void esetKeyToggleCount(int key, unsigned char n) { eKeyToggles::table()[key & 0xFF] = n; }

bool eisKeyToggled(int key) { return egetKeyToggleCount(key) & 1; }
