#include "game/progress/eCheatCode.h"

#include <iostream>
#include <string_view>

#include "foundation/console.h"
#include "foundation/platform/eInputManager.h"

bool eCheatCode::_isActive = false;

const char* const eCheatCode::_Codes[kCheats] = {
    nullptr,       "xoootqox", nullptr,       "xooqttxoxtt", "xoxotxqtxoq", nullptr,  nullptr,
    nullptr,       nullptr,    nullptr,       "xttqtttqoto", "xqqtqxqqxqt", "xtotox", "xoqooqtoo",
};

const char* const eCheatCode::_Names[kCheats] = {
    "OPEN_NEXT_LEVEL", "OPEN_ALL_LEVELS", "OPEN_BONUS_LEVELS", "UNLIMITED_ENERGY", "UNLIMITED_BOOMERANGS",
    "STARS_50",        "STARS_100",       "STARS_150",         "STARS_200",        "STARS_250",
    "SHOW_HERO_POS",   "EASY_KILLING",    "MP_STRAFE_MODE",    "LOADTEST",
};

eCheatCode::eCheatCode() { disableAll(); }

void eCheatCode::enter() {
  _isActive = true;
  _typed = eString();
  for (bool& h : _held) h = false;
}

void eCheatCode::leave() { _isActive = false; }

bool eCheatCode::canEnterCheat() { return eInputManager::isDown(kCheatButton); }

void eCheatCode::update() {
  if (!_isActive) return;
  if (!canEnterCheat()) {
    _typed = eString();
    return;
  }
  for (int i = 0; i < kLetters; ++i)
    if (checkButton(i)) _typed += _Buttons[i];
  checkCodes();
}

bool eCheatCode::checkButton(int i) {
  if (eInputManager::isDown(kfTable[i])) {
    _held[i] = true;
    return false;
  }
  if (!_held[i]) return false;
  _held[i] = false;
  return true;
}

void eCheatCode::checkCodes() {
  if (_typed.length() > kWindow) _typed = eString(*_typed + _typed.length() - kWindow);
  for (int id = 0; id < kCheats; ++id)
    if (_Codes[id] && std::string_view(*_typed).find(_Codes[id]) != std::string_view::npos) {
      enableCheat(id);
      _typed = eString();
    }
}

void eCheatCode::enableCheat(int id) {
  if (id < 0 || id >= kCheats) return;
  const bool toggles = id == SHOW_HERO_POS || id == EASY_KILLING || id == MP_STRAFE_MODE;
  if (!_enabled[id] || toggles) {
    _enabled[id] = !_enabled[id];
    if (_listener) _listener->playCheatSound();
  }
  std::cout << _Names[id] << eendl;
}

void eCheatCode::disableAll() {
  for (int id = 0; id < kCheats; ++id)
    if (id != MP_STRAFE_MODE) _enabled[id] = false;
}
