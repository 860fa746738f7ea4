// The placeholder players of a level started without the game's menus (a
// start level on the command line, a switch between single player and
// multiplayer), and the option that asks for a multiplayer sequence:
// "-mpseq=<players>" with 1 to 4 players. The game's application parses the
// option and calls startDummyMetaGame from its hooks.
//
//   int sequencePlayers = 0;
//   parseMpSeqOption(option, sequencePlayers);     // for each option
//   startDummyMetaGame(isMP, sequencePlayers);      // at start-up, on a mode switch
#pragma once
#include "foundation/eString.h"

namespace host {
struct OptionTable;
}

const host::OptionTable& mpSeqOptionTable();
// True when the option is "-mpseq=" with anything after it: numPlayers takes
// the leading decimal number (0 when there is none). A count outside 1..4 is
// fatal. Any other option (also "-mpseq" without "=") is not taken.
bool parseMpSeqOption(const eString& option, int& numPlayers);
// multiplayer: a duel of "PL1" and "PL2"; else with sequencePlayers a
// sequence of "PL1" ... "PLn"; else a single player "PL".
void startDummyMetaGame(bool multiplayer, int sequencePlayers);
