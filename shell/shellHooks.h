// The game's own steps that the shell takes at fixed points: the meta-game
// (who plays), the cinema mode and the player selection. The game's package
// above the shell fills them (its install<Folder>Links); until then every
// slot is a working no-op and the shell runs without them.
//
//   eShellHooks hooks = shellHooks();
//   hooks.startSingleplayer = [](const char16_t* nick) { theMetaGame.startSingleplayer(); ... };
//   setShellHooks(hooks);
//
// The shell's virtual hooks (startDummyMetaGame, onNewGame, onLoadGame,
// onQuitGame, the multiplayer entry's setupMultiplayerMenu and
// setupMultiplayerItemVisible) call these in their shell versions; a final
// class that overrides one and does the step itself leaves its slot alone.
#pragma once

struct eShellHooks {
  // ---- Meta-game ----
  // seam: the meta-game (theMetaGame) fills these four.
  // A level started without the menus: dummy players, a duel when mp.
  void (*startDummyMetaGame)(bool mp) = [](bool) {};
  // A new or loaded profile's game: one player with the profile's nick.
  void (*startSingleplayer)(const char16_t* nick) = [](const char16_t*) {};
  void (*quitGame)() = [] {};
  // The restart command: the mini-game in progress is cancelled.
  void (*cancelMinigame)() = [] {};

  // ---- Cinema mode ----
  // seam: the cinema-mode gadget fills it: the number of running sequences.
  int (*cinemaActiveCount)() = [] { return 0; };

  // ---- Player selection ----
  // seam: the game's multiplayer menu (its player-selection panel) fills it:
  // it sees every menu command before the shell does.
  void (*menuCommand)(int command) = [](int) {};
};

const eShellHooks& shellHooks();
void setShellHooks(const eShellHooks& hooks);
