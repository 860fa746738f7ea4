#include "app/eNetMgr.h"

#include "app/eMPGame.h"

eNetMgr theNetMgr;
bool _IsReplay = false;

namespace {

// What an actor asks of the network game.
[[maybe_unused]] const bool linked = [] {
  theActorNetLink = {
      [] { return theMPGame.activeViewport >= 0 && !theMPGame.isServer; },
      []() -> Actor* { return theNetMgr.getLocalPlayerActor(); },
  };
  return true;
}();

}  // namespace

void eNetMgr::setHostName(const eString& host) {
  _enabled = true;
  _hostName = host;
  _isServer = host.length() == 0;
}

int eNetMgr::start(bool) { return 1; }

void eNetMgr::stop() {
  _enabled = false;
  _playDemo = false;
  _clientIndex = 0;
  theMPGame.setActiveViewport(eMPGame::kGrid);
  theMPGame.isServer = false;
}

void eNetMgr::restart() { _restartFrameID = _frameID; }
