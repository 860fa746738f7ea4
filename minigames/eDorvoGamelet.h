// eDorvoGamelet: the game's application, the shell (eZub2Gamelet) with the
// game's own steps at the shell's hooks: the meta-game (who plays) on a new,
// loaded, quit or restarted game and on a start without the menus, the
// game's loading screen, and the game's multiplayer entry with its players
// panel in place of the shell's network one. The panel sees every menu
// command before the shell.
//
// create() is the program's application (the startup link's create): the
// packages' registrations, then the one eDorvoGamelet.
//
//   installLinks();                             // main/links.h
//   eApplication* app = createApplication();    // create(), through the startup link
//   app->parseOptions(argc, argv);              // "-mpseq=3": a sequence of PL1..PL3
//   app->init();
//
// Options: "-mpseq=<players>" (1 to 4) makes a start without the menus a
// multiplayer sequence of placeholder players; every other option is the
// shell's.
#pragma once
#include "minigames/flow/eDorvoMultiplayerMenu.h"
#include "shell/eZub2Gamelet.h"

class eDorvoGamelet : public eZub2Gamelet {
 public:
  E_CLASS(eDorvoGamelet)

  bool parseOption(const eString& option) override;
  void restartMinigame() override;
  // multiplayer: a duel of "PL1" and "PL2"; else with "-mpseq=" a sequence
  // of that many players; else one player "PL".
  void startDummyMetaGame(bool multiplayer) override;
  eLoadingScreen* createLoadingScreen() override;
  // One player, the profile's nick.
  void onLoadGame() override;
  void onNewGame() override;
  void onQuitGame() override;
  void loadMedia() override;
  void freeMedia() override;
  // The players panel first, then the shell, with every command.
  void processMenu(int command) override;
  // The game's multiplayer entry; the shell's own is not added.
  void setupMultiplayerMenu(eMenuItemGroup* group) override;
  void setupMultiplayerItemVisible(bool visible) override;

  eDorvoMultiplayerMenu multiplayerMenu;
  // The players of "-mpseq="; 0 for none.
  int mpSeqNumPlayers = 0;
};

extern u32 eDorvoGamelet_ClassID;

// The program's application: the packages' registrations (ai, game, the
// game's own, menu, particle; the engine's ran before), then one
// eDorvoGamelet.
eApplication* create();
