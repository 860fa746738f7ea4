// Developer key toggles: debug switches read all over the engine ('v' draws
// disabled nodes, '^' dumps one frame, ...). Each key, by the low 8 bits of its
// code, has a toggle counter; the key is on while its count is odd.
//
// The counters are one table of 256 bytes. Whoever reads the keyboard (the
// application) installs its own table and counts presses into it; until then
// the engine's own table, all zero, answers, so no key is on.
//
//   static eKeyToggles::Table counts;   // the application's
//   eKeyToggles::install(&counts);
//   ++counts['w'];                      // 'w' is now on
//   eisKeyToggled('w');                 // true
//   eKeyToggles::install(nullptr);      // back to the engine's table
#pragma once

struct eKeyToggles {
  using Table = unsigned char[256];
  // Null: the engine's own table again.
  static void install(Table* table);
  static Table& table();
};

// How often the key has been toggled.
int egetKeyToggleCount(int key);
void esetKeyToggleCount(int key, unsigned char n);
// True while the key's toggle count is odd.
bool eisKeyToggled(int key);
