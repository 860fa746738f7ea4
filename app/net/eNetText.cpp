// Text commands and the match flow: what players say, and the requests that
// change the match (model, nickname, avatar, level, restart, match start).
// Level changes and restarts become pending and count down once every peer
// has the command, so all machines load or restart together.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <strings.h>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "foundation/console.h"

namespace {

bool is(const char* text, const char* command) { return strcasecmp(text, command) == 0; }
bool begins(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }
const char* skipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}
bool isNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || c == '_');
}

}  // namespace

void eNetMgr::clientSay(const char* text) {
  if (_isServer) {
    // The server's own player is slot 0; a dedicated server has none, and
    // slot 0 is a client's there.
    dispachTextCommand(text, _firstClient == 1 ? 0 : -1);
  } else if (_sv.say(text)) {
    _sv._dirty |= eBaseNetInfo::kClientText;
  }
}

void eNetMgr::serverSay(const char* text) {
  if (_isServer) dispachTextCommand(text, -1);
  else clientSay(text);
}

void eNetMgr::sayToPlayer(int slot, const char* text) {
  char line[eBaseNetInfo::kTextSize];
  std::snprintf(line, sizeof line, "/cmd:%i:%s", slot, text);
  if (slot == 0 && _firstClient == 1) {
    logs(line);
  } else if (slot >= _firstClient && slot < kMaxPlayers && _cl[slot]._netID != 0 && _cl[slot].say(line)) {
    _cl[slot]._dirty |= eBaseNetInfo::kText;
  }
}

void eNetMgr::sayToClients(const char* text) {
  for (int slot = _firstClient; slot < playerSlots(); ++slot)
    if (_cl[slot]._netID != 0 && _cl[slot].say(text)) _cl[slot]._dirty |= eBaseNetInfo::kText;
}

void eNetMgr::logs(const char* text) {
  if (_netLog) _netLog->log(text);
}

void eNetMgr::unpackAndDispachTextCommands(const u8* block, int slot) {
  char text[eBaseNetInfo::kTextSize + 1];
  const int n = block[0];
  std::memcpy(text, block + 1, n);
  text[n] = 0;
  char* p = text;
  for (;;) {
    char* sep = std::strchr(p, eBaseNetInfo::kTextSeparator);
    if (sep) *sep = 0;
    dispachTextCommand(p, slot);
    if (!sep || !_enabled) break;
    p = sep + 1;
  }
}

void eNetMgr::dispachTextCommand(const char* text, int slot) {
  std::cout << (_isServer ? "[server]" : "[client]") << "/cl=" << slot << ": '" << text << "'" << eendl;
  char line[eBaseNetInfo::kTextSize + 16];
  if (!_isServer) {
    if (is(text, "/r")) {
      setupPendingRestart();
    } else if (begins(text, "/l")) {
      if (pendingGame()) return;
      const char* rest = skipBlanks(text + 2);
      if (*rest) {
        std::cout << "parsing /l command (cl)" << eendl;
        parsePendingGame(rest);
      } else {
        logs(text);
      }
    } else if (is(text, "/startMatch")) {
      _startMatchRequested = true;
      logs(text);
    } else {
      logs(text);
    }
    return;
  }
  // A player's own slot; the server itself (-1) owns none.
  const bool own = slot >= 0 && slot < kMaxPlayers;
  // Announcements go out as they are: a nickname inside one is never read
  // as a command.
  auto announce = [&](const char* t) {
    sayToClients(t);
    logs(t);
  };
  if (is(text, "/r")) {
    requestRestart();
    return;
  }
  if (own && begins(text, "/n") && *skipBlanks(text + 2)) {
    char old[E_NET_NICK_CHARS];
    _hostInfo.players[slot].nick8(old);
    const char* now = skipBlanks(text + 2);
    _hostInfo.players[slot].setNick(now);
    std::snprintf(line, sizeof line, "%s renamed to %s", old, now);
    updateServerInfo();
    dirtyToNotifyOtherClients(1 << slot, -1);
    announce(line);
    return;
  }
  if (own && begins(text, "/m") && *skipBlanks(text + 2)) {
    const int model = std::atoi(skipBlanks(text + 2));
    char nick[E_NET_NICK_CHARS];
    _hostInfo.players[slot].nick8(nick);
    std::snprintf(line, sizeof line, "%s uses model %i", nick, model);
    _hostInfo.players[slot].model = static_cast<u8>(model);
    updatePlayerModel(slot);
    updateServerInfo();
    dirtyToNotifyOtherClients(1 << slot, -1);
    announce(line);
    return;
  }
  if (begins(text, "/l")) {
    if (pendingGame()) return;
    if (*skipBlanks(text + 2)) {
      parsePendingGame(skipBlanks(text + 2));
      sayToClients(text);
      return;
    }
  }
  if (is(text, "/startMatch")) {
    setupPendingRestart();
    sayToClients(text);
    _startMatchRequested = true;
    return;
  }
  if (own && begins(text, "/setAvatar") && *skipBlanks(text + 10)) {
    const char* rest = skipBlanks(text + 10);
    char* end = nullptr;
    const long avatar = std::strtol(rest, &end, 10);
    bool free = avatar >= 0 && avatar < kMaxPlayers && *skipBlanks(end) == 0;
    for (int o = 0; free && o < playerSlots(); ++o)
      free = o == slot || !_hostInfo.players[o].hasModelAndAvatar() || _hostInfo.players[o].avatar != avatar;
    if (free) {
      _hostInfo.players[slot].avatar = static_cast<u8>(avatar);
      updateServerInfo();
      dirtyToNotifyOtherClients(1 << slot, -1);
      updatePlayerEnable(slot, _hostInfo.players[slot].hasModelAndAvatar());
      sayToPlayer(slot, "/setAvatarPassed");
    } else {
      sayToPlayer(slot, "/setAvatarFailed");
    }
    return;
  }
  if (slot >= 0) {
    std::snprintf(line, sizeof line, "/cmd:%i:%s", slot, text);
    announce(line);
  } else {
    announce(text);
  }
}

void eNetMgr::requestChangeLevel(const char* level, int tl, int fl, int gt, int wt) {
  char text[128] = "/l ";
  eGameDesc::formatString(text + 3, level, tl, fl, gt, wt);
  clientSay(text);
}

void eNetMgr::requestRestart() {
  if (_isServer) setupPendingRestart();
  else clientSay("/r");
}

void eNetMgr::setupPendingRestart() {
  if (_pendingRestart) return;
  _pendingRestart = true;
  _pendingRestartTimer = -1;
  if (_isServer) sayToClients("/r");
}

void eNetMgr::parsePendingGame(const char* s) {
  int n = 0;
  char name[eGameDesc::kMaxLevelName + 1] = {};
  while (isNameChar(s[n])) {
    if (n < eGameDesc::kMaxLevelName) name[n] = s[n];
    ++n;
  }
  const char* p = s + n;
  const eGameDesc announced = _hostInfo.game;
  _pendingGame = announced;
  _pendingGame.setLevelName(name);
  auto junk = [](const char* at) { std::cout << "WARNING: junk at the end of game string: '" << at << "'\n" << eendl; };
  p = skipBlanks(p);
  if (*p && *p != '?') {
    junk(p);
  } else if (*p == '?') {
    p = skipBlanks(p + 1);
    while (*p) {
      const char* key = p;
      while (isNameChar(*p)) ++p;
      const int keyLen = static_cast<int>(p - key);
      p = skipBlanks(p);
      if (*p != '=') {
        junk(p);
        break;
      }
      const int value = std::atoi(skipBlanks(p + 1));
      while (*p && *p != '&') ++p;
      u16* field = nullptr;
      if (keyLen == 2) {
        if (strncasecmp(key, "tl", 2) == 0) field = &_pendingGame.tl;
        else if (strncasecmp(key, "fl", 2) == 0) field = &_pendingGame.fl;
        else if (strncasecmp(key, "gt", 2) == 0) field = &_pendingGame.gt;
        else if (strncasecmp(key, "wt", 2) == 0) field = &_pendingGame.wt;
      }
      if (!field) {
        junk(p);
        break;
      }
      *field = static_cast<u16>(value);
      if (*p == '&') ++p;
    }
  }
  char line[192];
  std::snprintf(line, sizeof line, "parsePendingGame: ln = '%s', tl = %i, fl = %i, gt = %i, wt = %i\n",
                _pendingGame.levelName, _pendingGame.tl, _pendingGame.fl, _pendingGame.gt, _pendingGame.wt);
  std::cout << line << eendl;
  _pendingGameTimer = -1;
  _hostInfo.game = _pendingGame;
  updateServerInfo();
}

// The count-down of a pending game or restart: waits (timer < 0) until the
// command reached everybody, then runs for half a second (15 frames).
bool eNetMgr::countDown(float& timer, float t) const {
  const eNetMgr& m = *this;
  if (timer < 0) {
    bool drained;
    if (m._isServer) {
      drained = true;
      for (const eClInfo& c : m._cl)
        if (c._netID != 0 && ((c._dirty | c._inFlight) & (eBaseNetInfo::kText | eBaseNetInfo::kNetData))) drained = false;
    } else {
      drained = m._sv._netID != 0;
    }
    if (!drained) return false;
    timer = 0;  // counts from the next frame on
    return false;
  }
  timer += t;
  return timer >= 15;
}

void eNetMgr::applyPendingGame(float t) {
  if (!pendingGame() || !countDown(_pendingGameTimer, t)) return;
  setApplicationLevelName(_pendingGame.levelName);
  setWarmupMode();
  _game = _pendingGame;
  _pendingGame = eGameDesc();
  _pendingGameTimer = -1;
  clearAvatarsAndUpdateServerInfo();
}

void eNetMgr::applyPendingRestart(float t) {
  if (!_pendingRestart || !countDown(_pendingRestartTimer, t)) return;
  _pendingRestartTimer = -1;
  if (eApplication::_Current) eApplication::_Current->restartScene();
  _pendingRestart = false;
}

void eNetMgr::setMatchMode(u8 mode, const char* name, bool clearReady) {
  _hostInfo.matchMode = mode;
  if (clearReady) _hostInfo.readyMask = 0;
  std::cout << name << eendl;
}

void eNetMgr::setInitialMode() { setMatchMode(kInitial, "setInitialMode", false); }
void eNetMgr::setWarmupMode() { setMatchMode(kWarmup, "setWarmupMode", true); }
void eNetMgr::setReadySteadyGoMode() { setMatchMode(kReadySteadyGo, "setReadySteadyGoMode", false); }
void eNetMgr::setFinishedMode() { setMatchMode(kFinished, "setFinishedMode", true); }
