#include "minigames/rhythm/eMusicBox.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/anim/eAnimate.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/errors.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/rhythm/eMusicBoxBar.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/eUIManager.h"

E_REGISTER(eMusicBox, Gadget, 0x1010101);
E_REGISTER(eMusicBoxPiano, eMusicBox, 0x1020202);
E_REGISTER(eMusicBoxBanjo, eMusicBoxPiano, 0x1020312);

namespace {

constexpr int kScorePersistent = 31;
constexpr float kFrameMicros = 33333.332f;  // one frame of 1/30 s
constexpr float kNoEnd = 9999999.0f;

bool duel() { return theMetaGame.isMultiplayerDuel(); }

}  // namespace

// ---- eSwingDetector ----

void eSwingDetector::reset(float value) {
  for (float& s : samples) s = value;
  mean = value;
  next = 0;
  smoothedPeak = -2.0f;
  peak = 5.0f;
  latched = 0.0f;
  cooldown = 0.0f;
}

bool eSwingDetector::step(float sample, float offset, float dt) {
  samples[next] = sample;
  next = (next + 1) % kSamples;
  float sum = 0.0f;
  for (float s : samples) sum += s;
  mean = sum / kSamples;
  peak = std::min(peak, sample);
  const float threshold = mean - offset + 0.25f * smoothedPeak;
  cooldown = std::max(cooldown - dt, 0.0f);
  if (sample < threshold && latched == 0.0f) {
    latched = 1.0f;
    smoothedPeak = 0.75f * smoothedPeak + 0.25f * peak;
    peak = 5.0f;
    if (cooldown != 0.0f) return false;
    cooldown = 2.0f;
    return true;
  }
  if (sample >= mean) latched = 0.0f;
  return false;
}

// ---- eMusicBox ----

eMusicBox::eMusicBox() = default;
eMusicBox::~eMusicBox() = default;

eString eMusicBox::scoreName(int i, bool mp) const {
  return eString::printf(mp ? "music\\MusicGamesScore\\%s%dmp.mid" : "music\\MusicGamesScore\\%s%d.mid", *midiPrefix,
                         i + 1);
}

void eMusicBox::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  midi = std::make_unique<eMidi>();
  int chosen = static_cast<int>(theGame.getPersistentFloat(kScorePersistent));
  if (chosen < 0) chosen = 0;
  const bool mp = duel();
  int code = -1;
  for (int i = 0; i < numMidiFiles; ++i) {
    const eString name = scoreName(i, mp);
    if (i != chosen) {
      eFS::notifyFileOpen(*name);
      continue;
    }
    code = midi->load(*name);
    std::cout << " Loaded mid = " << *scoreName(i, false) << " midiToLoadIndex = " << i << eendl;
  }
  if (code != 0) error(" Cant load midi file ! ");
}

void eMusicBox::end(Actor* a, State* s) { Gadget::end(a, s); }

void eMusicBox::restart() {
  numPlayers = duel() ? 2 : 1;
  resetGame();
}

void eMusicBox::resetGame() {
  endTime = kNoEnd;
  forceSecondPlayerToPlay = false;
  playedNotePlayer = 0;
  if (!musicBoxBarGadget) error(" _musicBoxGadget not defined !");
  if (numPlayers == 2 && !musicBoxBarGadget2) error(" musicBoxBarGadget2 not defined: a duel needs the second bar !");
  players[0].bar = musicBoxBarGadget;
  players[1].bar = musicBoxBarGadget2;
  musicBoxBarGadget->restart();
  if (players[1].bar) players[1].bar->restart();
  waitingForStart = true;
  if (midi) {
    midi->restart();
    midi->update(1.0f);
  }
  ticksPerFrame = 1.0f;
  for (int type : {puScoreIndex, puScoreIndex2}) {
    theUIManager.setCount(type, 0.0f, actor);
    theUIManager.setPoweruUPMaxCount(type, kNoEnd, actor);
  }
  for (int p = 0; p < numPlayers; ++p) {
    ePlayerInfo& info = players[p];
    info.player = p;
    info.tempoInt = info.attempts = 0;
    info.combo = 0.0f;
    info.pressedSymbol = 0;
    info.pressTime = 0.0f;
    info.expectedSymbol = -1;
    info.command = nullptr;
    const Signals at = readSignals(p);
    info.remoteX.reset(at.remoteX);
    info.remoteZ.reset(at.remoteZ);
    info.nunchukX.reset(at.nunchukX);
    info.nunchukZ.reset(at.nunchukZ);
    info.multiplier = 1.0f;
    info.bar->setMultiplier(1.0f);
    info.bar->setMultiplierCounter(0.0f);
  }
  numNotes = 0;
  int second = 0;
  for (int i = 0; midi && i < midi->commands.length(); ++i) {
    eCommand* c = midi->getIthCommand(i);
    const int symbol = convertNoteToMusicSymbol(c);
    if (symbol < 0) continue;
    const float t = static_cast<float>(c->ticks);
    if (symbol & 0x80) {
      if (players[1].bar) players[1].bar->addSymbol(t, symbol & ~0x80);
      ++second;
    } else {
      musicBoxBarGadget->addSymbol(t, symbol);
      ++numNotes;
    }
  }
  std::cout << "==================== PLAYER 1 NOTES = " << numNotes << " PLAYER 2 NOTES = " << second << eendl;
  for (int type : {puScoreIndex, puScoreIndex2}) theUIManager.setCount(type, 0.0f, actor);
}

int eMusicBox::convertNoteToMusicSymbol(eCommand* c) {
  if (c->kind != 0x90 || c->data2 == 0 || c->channel != 9) return -1;
  switch (c->data1) {
    case 36: return 2;
    case 38:
    case 40: return 1;
    case 49: return 3;
    case 47: return 4;
    case 64: return 0x82;
    case 63: return 0x81;
    case 72: return 0x83;
    case 50:
    case 56: return 0x84;
    default:
      std::cout << " Note " << int(c->data1) << eendl;
      return -1;
  }
}

bool eMusicBox::isAlternativeSymbolArived(float limit, int symbol) {
  if (!midi) return false;
  for (int i = midi->position; i + 1 < midi->commands.length(); ++i) {
    eCommand* c = midi->getIthCommand(i);
    if (static_cast<float>(c->ticks) > limit) return false;
    const int s = convertNoteToMusicSymbol(c);
    if (s >= 0 && (s & ~0x80) == symbol) return true;
  }
  return false;
}

void eMusicBox::registerGesture(ePlayerInfo& info, int symbol) {
  if (info.bar) info.bar->keyPressed(symbol);
  const float now = clock();
  if (info.tempoInt * (now - info.pressTime) / 30.0f > 60.0f || info.pressedSymbol == 0 ||
      info.pressedSymbol == symbol) {
    info.pressedSymbol = symbol;
    info.pressTime = now;
    ++info.attempts;
  }
}

eMusicBox::Signals eMusicBox::readSignals(int p) {
  eInputManager::setActivePad(p + 1);
  const ePoint3 remote = eInputManager::getAcc(), nunchuk = eInputManager::getNunchuckAcc();
  eInputManager::setActivePad(0);
  return {remote.x, remote.z, nunchuk.x, nunchuk.z};
}

void eMusicBox::updatePadState(float dt, int p) {
  ePlayerInfo& info = players[p];
  const Signals at = readSignals(p);
  const float soon = clock() + 5.0f * ticksPerFrame;
  const bool alternativeRight = isAlternativeSymbolArived(soon, 3);
  const bool alternativeLeft = isAlternativeSymbolArived(soon, 4);
  const bool remoteZ = info.remoteZ.step(at.remoteZ, alternativeRight ? 2.0f : 0.5f, dt);
  const bool remoteX = info.remoteX.step(at.remoteX, alternativeRight ? 0.8f : 2.5f, dt);
  const bool nunchukZ = info.nunchukZ.step(at.nunchukZ, alternativeLeft ? 1.0f : 0.5f, dt);
  const bool nunchukX = info.nunchukX.step(at.nunchukX, alternativeLeft ? 0.5f : 1.0f, dt);
  const int symbol = nunchukZ ? 1 : remoteZ ? 2 : remoteX ? 3 : nunchukX ? 4 : 0;
  if (alternativeLeft) std::cout << " isAlternativeLeft " << alternativeLeft << eendl;
  if (symbol) registerGesture(info, symbol);
}

bool eMusicBox::isGameFinished() { return clock() > endTime; }

int eMusicBox::parseMidi() {
  for (;;) {
    eCommand* c = midi ? midi->getCommand() : nullptr;
    if (isGameFinished()) {
      waitingForStart = true;
      sendv(actor, "gameFinished");
      return 1;
    }
    if (!c) return 0;
    if (c->kind == 0x51 && c->tempo > 0) ticksPerFrame = kFrameMicros * midi->getUnits() / static_cast<float>(c->tempo);
    const int symbol = convertNoteToMusicSymbol(c);
    if (symbol < 0) continue;
    const bool second = symbol & 0x80;
    if (second && forceSecondPlayerToPlay) playedCorrectNote(c);
    ePlayerInfo& info = players[second ? 1 : 0];
    info.expectedSymbol = symbol & ~0x80;
    info.noteTime = static_cast<float>(c->ticks);
    if (info.pressedSymbol == 0) info.pressTime = info.noteTime;
    info.command = c;
  }
}

void eMusicBox::processPlayer(ePlayerInfo* info) {
  const float window = 300.0f * ticksPerFrame / 33.0f;
  info->tempoInt = static_cast<int>(std::floor(ticksPerFrame));
  if (info->expectedSymbol < 0) return;
  const float now = clock();
  if (now - info->noteTime > window) {
    if (!answersNextNote(*info, window)) info->pressedSymbol = 0;
    info->expectedSymbol = -1;
    info->combo = 0.0f;
    if (info->bar) info->bar->setMultiplierCounter(0.0f);
    sendv(actor, "missed");
    return;
  }
  if (info->pressedSymbol != info->expectedSymbol) return;
  const float d = std::fabs(info->pressTime - info->noteTime);
  if (d < window) {
    float points = std::clamp(107.0f - 100.0f * d / window, 0.0f, 100.0f);
    if (info->attempts != 0) points /= static_cast<float>(info->attempts);
    info->attempts = 0;
    theUIManager.modifyCount(info->player == 0 ? puScoreIndex : puScoreIndex2, std::floor(points * info->multiplier),
                             actor);
    if (info->bar) info->bar->hideSymbol(info->noteTime);
    info->combo = std::min(info->combo + 1.0f, 90.0f);
    if (info->bar) info->bar->setMultiplierCounter(info->combo);
    if (points == 100.0f) {
      if (info->bar) info->bar->setRate(3, info->expectedSymbol);
      sendv(actor, "perfect");
      rate = 3;
    } else {
      rate = static_cast<int>(points) / 40;
      if (info->bar) info->bar->setRate(rate, info->expectedSymbol);
    }
    playedNotePlayer = info->player;
    static const char* const kHands[5] = {nullptr, "leftHand", "rightHand", "rightHandAlternative",
                                          "leftHandAlternative"};
    if (info->expectedSymbol >= 1 && info->expectedSymbol <= 4) sendv(actor, kHands[info->expectedSymbol]);
    playedCorrectNote(info->command);
    sendv(actor, "hitted");
  }
  info->pressedSymbol = 0;
  info->expectedSymbol = -1;
}

bool eMusicBox::answersNextNote(const ePlayerInfo& info, float window) {
  if (!midi || info.pressedSymbol == 0) return false;
  for (int i = midi->position; i + 2 < midi->commands.length(); ++i) {
    eCommand* c = midi->getIthCommand(i);
    const float t = static_cast<float>(c->ticks);
    if (t - info.pressTime >= window) return false;
    const int symbol = convertNoteToMusicSymbol(c);
    if (symbol < 0 || ((symbol & 0x80) != 0) != (info.player == 1)) continue;
    return (symbol & ~0x80) == info.pressedSymbol && std::fabs(t - info.pressTime) < window;
  }
  return false;
}

void eMusicBox::update(eAnimate* player) {
  if (waitingForStart) return;
  frame(player ? player->delta : 1.0f);
}

void eMusicBox::frame(float dt) {
  for (int p = 0; p < numPlayers; ++p) updatePadState(dt, p);
  if (parseMidi()) return;
  for (int p = 0; p < numPlayers; ++p) processPlayer(&players[p]);
  if (midi) midi->update(ticksPerFrame * dt);
  for (int p = 0; p < numPlayers; ++p) {
    ePlayerInfo& info = players[p];
    if (info.bar) info.bar->updateSymbolBar(ticksPerFrame * dt);
    info.multiplier = static_cast<float>(static_cast<int>(1.0f + std::floor(info.combo / 10.0f)));
    if (info.bar) info.bar->setMultiplier(info.multiplier);
  }
}

int eMusicBox::getScoreForPlayer(int p) {
  return static_cast<int>(theUIManager.getCount(p == 0 ? puScoreIndex : puScoreIndex2, actor));
}

int eMusicBox::getScore() {
  const int a = getScoreForPlayer(0), b = getScoreForPlayer(1);
  return b > a ? b : a;
}

// ---- eMusicBoxPiano ----

namespace {

const char* const kNoteNames[12] = {"C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "Ais", "H"};

}  // namespace

eString eMusicBoxPiano::convertMidiKeyToNoteName(int key) {
  if (key < 48) {
    std::cout << " convertMidiKeyToNoteName  key index == " << key << eendl;
    errorf("Midi number should be greater than 33 !");
  }
  if (key > 97) {
    std::cout << ered << " keyIdx == " << key << enormal << eendl;
    key -= 12;
  }
  const int index = key - 48;
  return eString::printf("%s_%d.wav", kNoteNames[index % 12], index / 12);
}

void eMusicBoxPiano::playNote(eSndEmiter* e, const char* folder, int key, float volume, float pan) {
  const eString name = eString(folder) + convertMidiKeyToNoteName(key);
  eSample* sample = createSmpl(name, false, false);
  if (e && sample) e->play(sample, volume, 1.0f, pan, nullptr);
}

void eMusicBoxPiano::begin(Actor* a, State* s) {
  eMusicBox::begin(a, s);
  for (int key = 55; key <= 97; ++key) createSmpl(eString(kPianoSamples) + convertMidiKeyToNoteName(key), false, false);
  emitter = getSceneGlobalAmbSoundEmiter(eScene::current());
}

int eMusicBoxPiano::convertNoteToMusicSymbol(eCommand* c) {
  if (c->kind != 0x90 || c->data2 == 0) return -1;
  static const int kByChannel[4] = {2, 1, 0x82, 0x81};
  return c->channel < 4 ? kByChannel[c->channel] : -1;
}

eMusicBox::Signals eMusicBoxPiano::readSignals(int p) {
  Signals at = eMusicBox::readSignals(p);
  at.nunchukZ = -at.nunchukZ;
  return at;
}

void eMusicBoxPiano::updatePadState(float dt, int p) {
  ePlayerInfo& info = players[p];
  const Signals at = readSignals(p);
  bool left = info.nunchukZ.step(at.nunchukZ, 0.5f, dt);
  if (!left) left = info.nunchukX.step(at.nunchukX, 1.0f, dt);
  bool right = info.remoteZ.step(at.remoteZ, 0.5f, dt);
  if (!right) right = info.remoteX.step(at.remoteX, 1.0f, dt);
  if (left) registerGesture(info, 1);
  else if (right) registerGesture(info, 2);
}

void eMusicBoxPiano::playedCorrectNote(eCommand* c) {
  if (!c) return;
  playNote(emitter, kPianoSamples, c->data1, duel() ? 0.7f : 0.9f, c->channel == 1 ? -0.1f : 0.1f);
}

// ---- eMusicBoxBanjo ----

void eMusicBoxBanjo::begin(Actor* a, State* s) {
  eMusicBox::begin(a, s);
  for (int key = 48; key <= 85; ++key) createSmpl(eString(kBanjoSamples) + convertMidiKeyToNoteName(key), false, false);
  std::cout << " first note loaded = " << *convertMidiKeyToNoteName(48) << " last note loaded = "
            << *convertMidiKeyToNoteName(85) << eendl;
  stringEmitter = getSceneGlobalAmbSoundEmiter(eScene::current());
  lastKey = 0;
  repeatTimer = 0.0f;
}

void eMusicBoxBanjo::update(eAnimate* player) {
  eMusicBox::update(player);
  const float dt = player ? player->delta : 1.0f;
  if (repeatTimer > 0.0f && repeatsLeft > 0) {
    repeatTimer -= dt;
    if (repeatTimer <= 0.0f) {
      const float r = eRnd::ranf();
      playNote(stringEmitter, kBanjoSamples, lastKey, 0.2f * static_cast<float>(repeatsLeft) + 0.3f, 0.2f * r - 0.1f);
      repeatTimer = 2.0f;
      --repeatsLeft;
    }
  }
}

int eMusicBoxBanjo::convertNoteToMusicSymbol(eCommand* c) {
  if (c->kind != 0x90 || c->data2 == 0) return -1;
  return c->channel + 1;
}

eMusicBox::Signals eMusicBoxBanjo::readSignals(int p) {
  Signals at = eMusicBox::readSignals(p);
  at.remoteZ = -at.remoteZ;
  return at;
}

void eMusicBoxBanjo::updatePadState(float dt, int p) {
  ePlayerInfo& info = players[p];
  const Signals at = readSignals(p);
  const bool z = info.remoteZ.step(at.remoteZ, 0.95f, dt);
  const bool x = info.remoteX.step(at.remoteX, 0.95f, dt);
  if (!z && !x) return;
  eInputManager::setActivePad(p + 1);
  const bool zButton = eInputManager::isDown(9), cButton = eInputManager::isDown(8);
  eInputManager::setActivePad(0);
  registerGesture(info, zButton && cButton ? 3 : zButton ? 2 : cButton ? 1 : 4);
}

void eMusicBoxBanjo::playedCorrectNote(eCommand* c) {
  if (!c) return;
  lastKey = c->data1;
  const float r = eRnd::ranf();
  playNote(stringEmitter, kBanjoSamples, lastKey, 0.7f + 0.1f * r, 0.0f);
  repeatsLeft = 2;
  repeatTimer = 2.0f;
}

// ---- Script interface ----

E_FEATURES(kMusicBoxFeatures)
  E_GPROP("musicBoxBarGadget", eMusicBox, musicBoxBarGadget, eMusicBoxBar),
  E_GPROP("musicBoxBarGadget2", eMusicBox, musicBoxBarGadget2, eMusicBoxBar),
  E_IPROP("numMidiFiles", eMusicBox, numMidiFiles, 3),
  E_SPROP("midiPrefix", eMusicBox, midiPrefix, "test"),
  E_IPROP("puScoreIndex", eMusicBox, puScoreIndex, 11),
  E_IPROP("puScoreIndex2", eMusicBox, puScoreIndex2, 12),
  E_SIMPLE_PROC("resetGame", eMusicBox, resetGameP),
  E_SIMPLE_PROC("startGame", eMusicBox, startGame),
  E_SIMPLE_PROC("getScore", eMusicBox, getScore),
  E_SIMPLE_PROC("getRate", eMusicBox, getRate),
  E_SIMPLE_PROC("getPlayedNotePlayer", eMusicBox, getPlayedNotePlayer),
  E_SIMPLE_PROC("setEndTime", eMusicBox, setEndTime),
  E_SIMPLE_PROC("forceSecondPlayerToPlay", eMusicBox, setForceSecondPlayerToPlay),
  E_SIMPLE_PROC("getNumNotes", eMusicBox, getNumNotes),
  E_SIMPLE_PROC("getScoreForPlayer", eMusicBox, getScoreForPlayer),
  E_EVENT("leftHand"),
  E_EVENT("rightHand"),
  E_EVENT("leftHandAlternative"),
  E_EVENT("rightHandAlternative"),
  E_EVENT("perfect"),
  E_EVENT("hitted"),
  E_EVENT("missed"),
  E_EVENT("gameFinished"),
E_FEATURES_END

E_TABLE_HANDLER(eMusicBox, Gadget, kMusicBoxFeatures)
