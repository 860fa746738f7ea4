#include "minigames/flow/dummyMetaGame.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/errors.h"
#include "minigames/flow/eMetaGame.h"
#include "sdk/host/options.h"

namespace {

constexpr host::Option kDummyOptions[] = {{"-mpseq=", true, "a multiplayer sequence of 1 to 4 placeholder players"}};
constexpr host::OptionTable kDummyOptionTable{"eDorvoGamelet", kDummyOptions};

}  // namespace

const host::OptionTable& mpSeqOptionTable() { return kDummyOptionTable; }

bool parseMpSeqOption(const eString& option, int& numPlayers) {
  const host::Option& o = kDummyOptions[0];
  if (!o.matches(*option)) return false;
  const long n = std::strtol(*option + std::char_traits<char>::length(o.name), nullptr, 10);
  numPlayers = int(std::clamp<long>(n, INT_MIN, INT_MAX));
  if (numPlayers < 1 || numPlayers > eMetaGame::kSlots)
    errorf("invalid numPlayers for '-mpseq=numPlayers'. (numPlayers=%i); allowed: 1,2,3,4.", numPlayers);
  return true;
}

void startDummyMetaGame(bool multiplayer, int sequencePlayers) {
  if (multiplayer) {
    theMetaGame.startMultiplayer();
    theMetaGame.addPlayer(eStringW("PL1"));
    theMetaGame.addPlayer(eStringW("PL2"));
    theMetaGame.playMultiplayerDuel();
  } else if (sequencePlayers != 0) {
    theMetaGame.startMultiplayer();
    for (int i = 1; i <= sequencePlayers; ++i) theMetaGame.addPlayer(eStringW::printf("PL%i", i));
    theMetaGame.playMultiplayerSequence();
  } else {
    theMetaGame.startSingleplayer();
    theMetaGame.addPlayer(eStringW("PL"));
  }
}
