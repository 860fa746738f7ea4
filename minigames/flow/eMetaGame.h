// eMetaGame: who plays and how, the one global gadget theMetaGame
// ("theMetaGame", in the static pool once dorvoRegistration has run).
//
// Modes, from two flags:
//   single player          multiplayer false        a hero maps to its player index
//   multiplayer sequence   multiplayer, not duel    every hero maps to currentPlayer
//   multiplayer duel       multiplayer and duel     a hero maps to its player index
// Four player slots, each with a profile (the nick) and a score sheet; both
// are made once and never replaced, only their contents change.
//
// Calling order: a start, one addPlayer per player, then in multiplayer the
// kind of game:
//   theMetaGame.startMultiplayer();
//   theMetaGame.addPlayer(u"ANN");  theMetaGame.addPlayer(u"BOB");
//   theMetaGame.playMultiplayerSequence();
//
// Level unlocking treats an index as naming the same level in the level
// list's single-player and multiplayer lists and in the hall of fame: a
// level opens in each list that holds it, and is marked in the hall of fame
// when it lies below its 50 blocks. Groups of levels are runs of strictly
// rising "levelParam" values in levels.ini.
//
// Refusals: a fifth addPlayer is a warning and changes nothing; a slot
// outside 0..3 for getPlayerNick or getPlayerStatistic is fatal, naming it;
// switchToNextPlayerInSequence stops at the last slot.
#pragma once
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Gadget.h"
#include "game/progress/ePlayerProfile.h"
#include "minigames/flow/ePlayerStatistic.h"

namespace host {
struct OptionTable;
}

class eMetaGame : public Gadget {
 public:
  E_CLASS(eMetaGame)
  E_HANDLER()
  static constexpr int kSlots = 4;
  // "-unlockall": every start opens every level of the current list.
  static bool _CanUnlockAll;
  static const host::OptionTable& optionTable();

  eMetaGame();
  ~eMetaGame() override;

  // ---- Starts and players ----
  void startMetaGame();
  void startSingleplayer();
  void startMultiplayer();
  void addPlayer(const eStringW& nick);
  void playMultiplayerSequence();
  void playMultiplayerDuel();
  void quitGame();
  // A restart of the mini-game: the first player's turn, every value zeroed.
  void cancelMinigame();

  // ---- Questions ----
  void switchToNextPlayerInSequence();
  bool hasSequenceFinished() { return currentPlayer >= numPlayers - 1; }
  bool isSingleplayer() { return !multiplayer; }
  bool isMultiplayer() { return multiplayer; }
  bool isMultiplayerSequence() { return multiplayer && !duel; }
  bool isMultiplayerDuel() { return multiplayer && duel; }
  int getNumPlayers() const { return numPlayers; }
  int getCurrentPlayer() const { return currentPlayer; }
  eStringW getPlayerNick(int slot);
  ePlayerStatistic* getPlayerStatistic(int slot);
  // The slot of a player's hero (see the modes); null for a null hero. An
  // actor that is no player's hero is a warning (profile) or fatal (sheet).
  ePlayerProfile* getPlayerProfile(Actor* hero);
  ePlayerStatistic* getPlayerStatistic(Actor* hero);

  // ---- Levels ----
  // Opens the level in both lists and marks it in the hall of fame (saved
  // at once with `save` when the mark is new). False for an index outside
  // the current list, or when the level was open in both lists already.
  bool unlockLevelInSPandMP(int level, bool save);
  // Opens the group after the one of the level being played, level by
  // level, the hall of fame saved with each level it newly marks; the level
  // list is marked for saving when anything new opened. False when there is
  // no next group or nothing new opened.
  bool unlockNextGroupOfLevels();
  // Opens every level of the current list that the hall of fame marks.
  void copyMPLevelsAcceibilityFromTheHOF();

  eRef<ePlayerProfile> profiles[kSlots];
  eRef<ePlayerStatistic> statistics[kSlots];
  int numPlayers = 0;
  int currentPlayer = 0;
  bool duel = false;
  bool multiplayer = false;

 private:
  // The slot of a hero, or -1 for an actor that is no player's hero.
  int heroSlot(Actor* hero);
  void checkSlot(const char* what, int slot);
};

extern u32 eMetaGame_ClassID;
extern eMetaGame theMetaGame;
