// What the shell asks of the game's gadgets above it: the cinema mode. Its
// owner fills the slot (its install<Folder>Links); until then the slot is a
// working default and the shell runs without it.
//
//   eShellHooks hooks = shellHooks();
//   hooks.cinemaActiveCount = [] { return theCinemaMode.activeCount(); };
//   setShellHooks(hooks);
//
// The game's own steps at the shell's hooks (the meta-game, the loading
// screen, the multiplayer entry and the menu commands) are the game
// application's overrides of the shell's virtuals (eZub2Gamelet.h).
#pragma once

struct eShellHooks {
  // ---- Cinema mode ----
  // seam: the cinema-mode gadget fills it: the number of running sequences.
  int (*cinemaActiveCount)() = [] { return 0; };
};

const eShellHooks& shellHooks();
void setShellHooks(const eShellHooks& hooks);
