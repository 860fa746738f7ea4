// Sessions: how a level's record follows the actors of its scene. At the
// session's start the record says which persistent actors had ended and the
// items are counted; each sync records the ended actors, the collected items
// and the persistent script fields; each restart brings the fields back.
//
// A persistent actor is one whose script carries the persistent modifier;
// they are numbered in depth-first scene order, and actor i owns dead flag i.
// The persistent fields of every actor (persistent or not) fill the level's
// 128 cells in the same order, under a checksum of their layout: the types
// and names of the fields, the actors' names and their scripts' names.
#include <cstring>
#include <iostream>

#include "app/eApplication.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/eCRC.h"
#include "foundation/errors.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

namespace {

Actor* actorOf(eNode* node) { return static_cast<Actor*>(asActor(node)); }

// The scripted actors of a scene: persistent ones and the others.
struct CollectActors : eTraverseAction {
  CollectActors(eArray<Actor*>& persistent, eArray<Actor*>& others) : persistent(persistent), others(others) {}
  int action(eNode* node) override {
    Actor* a = actorOf(node);
    if (a && a->script) ((a->script->modifiers & kModPersistent) ? persistent : others).add(a);
    return kContinue;
  }
  eArray<Actor*>& persistent;
  eArray<Actor*>& others;
};

struct eCalculateSaveGameCrc : eTraverseAction {
  int action(eNode* node) override {
    if (Actor* a = actorOf(node)) crc = a->computeSaveGameCrc(crc);
    return kContinue;
  }
  u32 crc = 0;
};

struct eInvokeCopyFieldsToSaveGame : eTraverseAction {
  explicit eInvokeCopyFieldsToSaveGame(u32* cells) : cells(cells) {}
  int action(eNode* node) override {
    if (Actor* a = actorOf(node)) {
      crc = a->computeSaveGameCrc(crc);
      position = a->copyFieldsToSaveGame(cells, position, E_MAX_PERSISTENT_CELLS);
    }
    return kContinue;
  }
  int position = 0;
  u32 crc = 0;
  u32* cells;
};

struct eInvokeCopySaveGameToFields : eTraverseAction {
  explicit eInvokeCopySaveGameToFields(const u32* cells) : cells(cells) {}
  int action(eNode* node) override {
    if (Actor* a = actorOf(node)) position = a->copySaveGameToFields(cells, position, E_MAX_PERSISTENT_CELLS);
    return kContinue;
  }
  int position = 0;
  const u32* cells;
};

u32 layoutCrc(eScene* scene) {
  eCalculateSaveGameCrc calc;
  scene->traverse(calc);
  crcFinish(&calc.crc);
  return calc.crc;
}

}  // namespace

// ---- Items ----

bool eLevelDesc::getItemToCollectType(int* kind, int* persistentFloat, int* amount, Actor* actor) {
  eIntMsg ask(eString("getItemToCollectTypeTo"), -1);
  if (send(actor, &ask) == -1) return false;
  const int code = ask.value;
  if (code < 0) errorf("%s: %i is invalid type of item to collect.", *actor->getFullName(), code);
  *kind = code & 0xFF;
  *persistentFloat = code >> 8 & 0xFF;
  *amount = code >> 16 ? code >> 16 : 1;
  return true;
}

bool eLevelDesc::incrementItems(Actor* actor, bool collected, bool countMaximum) {
  int kind, pf, amount;
  if (!getItemToCollectType(&kind, &pf, &amount, actor)) return false;
  if (kind >= E_MAX_ITEMS_TO_COLLECT)
    errorf("%s: %i out of range of E_MAX_ITEMS_TO_COLLECT. \nIncrease E_MAX_ITEMS_TO_COLLECT (%i) in game/LevelList.",
           *actor->getFullName(), kind, E_MAX_ITEMS_TO_COLLECT);
  if (countMaximum) _maxItems[kind] += amount;
  if (pf >= eGameProgress::kPersistentFloats) errorf("%s: pfID(%i) out of range.", *actor->getFullName(), pf);
  if (!collected && pf != 0) collected = theGame.getPersistentFloat(pf) > 0.0f;
  if (collected) _numItems[kind] += amount;
  return true;
}

// ---- The level's side of a session ----

void eLevelDesc::begin(eArray<Actor*>& persistent, eArray<Actor*>& items, eArray<Actor*>& others) {
  _accessible = true;
  const bool sameLayout = _numActors == persistent.length();
  emptyMaxItems();
  emptyNumItems();
  for (int i = persistent.length() - 1; i >= 0; --i) {
    Actor* a = persistent[i];
    const bool dead = sameLayout && isDead(i);
    if (dead) {
      a->terminalize();
      eMsg finalize(eString("finalize"));
      send(a, &finalize);
    }
    incrementItems(a, dead, true);
  }
  items.empty();
  for (int i = others.length() - 1; i >= 0; --i)
    if (incrementItems(others[i], false, true)) items.add(others[i]);

  std::cout << " *** [\"" << _displayName.toString() << "\"]: ";
  for (int k = 0; k < E_MAX_ITEMS_TO_COLLECT; ++k)
    std::cout << (k ? ", " : "") << itemKindName(k) << ": " << _numItems[k] << " of " << _maxItems[k];
  std::cout << " (" << others.length() << "+" << persistent.length() << "+" << items.length() << " actors)"
            << " *** " << eendl;
}

void eLevelDesc::end(eArray<Actor*>& persistent, eArray<Actor*>& items) {
  if (persistent.length() > E_MAX_ACTORS_PER_LEVEL)
    errorf("%s: too many actors: %i (increase E_MAX_ACTORS_PER_LEVEL = %i)", *_displayName.toString(),
           persistent.length(), E_MAX_ACTORS_PER_LEVEL);
  _numActors = static_cast<u16>(persistent.length());
  clearAllBits();
  emptyNumItems();
  for (int i = 0; i < persistent.length(); ++i) {
    Actor* a = persistent[i];
    const bool ended = a->script && a->script->checkIfActivePathIsTerminal(a);
    if (ended) setDead(i);
    incrementItems(a, ended, false);
  }
  for (Actor* a : items) incrementItems(a, false, false);
}

void eLevelDesc::copyFieldsToSaveGame() {
  eScene* scene = eScene::current();
  if (!scene) return;
  eInvokeCopyFieldsToSaveGame copy(_persistentCells);
  scene->traverse(copy);
  crcFinish(&copy.crc);
  _crc = copy.crc;
  _numPersistentCells = static_cast<u16>(copy.position);
  if (_numPersistentCells)
    std::cout << "copyFieldsToSaveGame: _numPersistentCells=" << _numPersistentCells << eendl;
}

void eLevelDesc::copySaveGameToFields() {
  eScene* scene = eScene::current();
  if (_numPersistentCells == 0 || !scene) return;
  std::cout << "copySaveGameToFields: _numPersistentCells=" << _numPersistentCells << eendl;
  const u32 computed = layoutCrc(scene);
  if (_numPersistentCells == kAnyLayoutCells) _crc = computed;
  if (computed != _crc) {
    char line[128];
    std::snprintf(line, sizeof line, "WARNING: copySaveGameToFields: crc check failed: saveCrc=0x%08X, levelCrc=0x%08X",
                  _crc, computed);
    std::cout << line << eendl;
    return;
  }
  eInvokeCopySaveGameToFields copy(_persistentCells);
  scene->traverse(copy);
}

// ---- theGame's side ----

namespace {

// The level of the session, or null when the index is outside the active list.
eLevelDesc* sessionLevel(eLevelList& game) {
  eArray<eLevelDesc*>& list = game.getActiveList();
  const int i = game._currentLevel;
  return static_cast<unsigned>(i) < static_cast<unsigned>(list.length()) ? list[i] : nullptr;
}

}  // namespace

void eLevelList::beginSession(eScene* scene) {
  if (_sessionsDisabled || _currentLevel <= 0) return;
  std::cout << "theGame.beginSession()" << eendl;
  _lastVisitedLevel = _currentLevel;
  eLevelDesc* level = sessionLevel(*this);
  if (!level) errorf("theGame.beginSession(): level %i is not in the list of %i levels", _currentLevel,
                     getActiveList().length());
  _sessionActors.empty();
  eArray<Actor*> others;
  CollectActors collect(_sessionActors, others);
  if (scene) scene->traverse(collect);
  level->begin(_sessionActors, _sessionItems, others);
}

void eLevelList::syncSession() {
  if (_sessionsDisabled || _currentLevel <= 0) return;
  std::cout << "theGame.syncSession()/active" << eendl;
  eLevelDesc* level = sessionLevel(*this);
  if (!level) return;
  level->end(_sessionActors, _sessionItems);
  level->copyFieldsToSaveGame();
}

void eLevelList::endSession() {
  std::cout << "theGame.endSession()" << eendl;
  if (_sessionsDisabled || _currentLevel <= 0) return;
  syncSession();
  discardSession();
}

void eLevelList::discardSession() {
  std::cout << "theGame.discardSession()" << eendl;
  _sessionActors.empty();
  _sessionItems.empty();
  _currentLevel = -1;
  clearCommitablePool();
}

void eLevelList::commit(const eString& checkpointName) {
  syncSession();
  std::strncpy(_checkPointName, *checkpointName, sizeof _checkPointName);
  if (eApplication::_Current)
    if (eScene* scene = eApplication::_Current->getScene()) scene->getVisMgr().commitTo(_checkPointData);
}

void eLevelList::copySaveGameToFields() {
  if (_sessionsDisabled || _currentLevel < 0) return;
  std::cout << "copySaveGameToFields: _currentLevel=" << _currentLevel << eendl;
  if (eLevelDesc* level = sessionLevel(*this)) level->copySaveGameToFields();
}
