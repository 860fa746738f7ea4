#include "game/progress/eAutosaver.h"

#include <cstdio>
#include <iostream>

#include "foundation/console.h"
#include "foundation/errors.h"
#include "game/base/eVibrate.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "foundation/natives/eEnumMsg.h"
#include "sound/eMusicManager.h"

E_REGISTER(eAutosaver, Gadget, 0x07071616);

namespace {
constinit eScreenOffsetLink installedOffsetLink{};
}  // namespace

const eScreenOffsetLink& screenOffsetLink() { return installedOffsetLink; }
void setScreenOffsetLink(const eScreenOffsetLink& link) { installedOffsetLink = link; }

eAutosaver theAutosaver;

E_FEATURES(kAutosaverFeatures)
  E_SIMPLE_PROC("beginAutosave", eAutosaver, beginAutosave),
  E_SIMPLE_PROC("endAutosave", eAutosaver, endAutosave),
  E_SIMPLE_PROC("isAutosave", eAutosaver, isAutosave),
E_FEATURES_END

E_TABLE_HANDLER(eAutosaver, eObject, kAutosaverFeatures)

eAutosaver::eAutosaver() {
  setName(eString("theAutosaver"));
  if (this == &theAutosaver) mkRef();  // the static object is never freed
}

int computeGameProgress() {
  const int n = theGame.getActiveList().length();
  if (n <= 1) return 0;  // only the front end: nothing to finish
  const int p = theGame.getNumFinishedLevels() * 100 / (n - 1);
  return p < 0 ? 0 : p > 100 ? 100 : p;
}

int eAutosaver::saveGame(unsigned int slot, bool canSaveProfile) {
  if (canSaveProfile) {
    char name[16];
    std::snprintf(name, sizeof name, "%u.sav", slot);
    std::cout << "BGN: saveGame( " << slot << " / " << name << " )" << eendl;
    const int xofs = installedOffsetLink.xofs(), yofs = installedOffsetLink.yofs();
    const float settings[] = {eVibrate::_isVibrationEnabled ? 1.0f : 0.0f, float(unsigned(theMusicManager.getStereoMode())),
                              theMusicManager.getMasterSFXVolume(), theMusicManager.getMasterMusicVolume(),
                              float(xofs), float(yofs)};
    for (int i = 0; i < 6; ++i) theGame.setPersistentFloat(PF_VIBRATION + i, settings[i]);
    theGame.syncSession();
    const int progress = computeGameProgress();
    eSaveGame& sg = theMC.getSaveGame();
    sg.beginSave();
    sg.setProgress(unsigned(progress));
    theGame.serialize(sg);
    sg.endSave();
    // A record that found no slot in a save file must not be reported as
    // saved; without a save file (play without saving) the commit answers.
    if (!theMC.saveFile(name, sg, false) && theMC._saveFileExists) return theMC._status = eMemoryCard::kNotCommitted;
    theGame.dumpItems("save");
    std::cout << "END: saveGame( " << slot << " )" << eendl;
  }
  const int r = theMC.commitSave();
  if (r == eMemoryCard::kReady) {
    theHOF.clearDirtyFlag();
    if (canSaveProfile) theGame.clearDirtyFlag();
  }
  return r;
}

void eAutosaver::beginAutosave(bool canSaveProfile) {
  _canSaveProfile = canSaveProfile;
  std::cout << "beginAutosave" << ": canSaveProfile=" << canSaveProfile << eendl;
  _lastResult = saveGame(unsigned(theMC._selectedSlot), canSaveProfile);
  const char* question = nullptr;
  if (_lastResult == eMemoryCard::kUnreadable || _lastResult == eMemoryCard::kNotCommitted) question = "gcn_load_failed";
  if (_lastResult == eMemoryCard::kCorrupted) question = "wii_sysmem_corrupted";
  if (!question) return;
  if (!_askCallback) {
    std::cout << "WARNING: theAutosaver: the save failed and nobody can be asked; saving skipped" << eendl;
    return;
  }
  _askCallback->ask(eString(question), eString("retry"), eString("skip_saving"), eString(""), kAskFirst);
}

bool eAutosaver::isAutosave() {
  if (_lastResult == eMemoryCard::kReady || !_askCallback) return false;
  const int answer = _askCallback->getAnswer();
  switch (answer) {
    case kAskUnanswered:
      return true;
    case kAskFirst:
      std::cout << "User answer is RETRY !!!" << eendl;
      beginAutosave(_canSaveProfile);
      return true;
    case kAskSecond:
      std::cout << "User answer is SKIP !!!!" << eendl;
      return false;
    default:
      errorf("_askCallback->getAnswer returned unsupported answer. eAnswer = %d", answer);
  }
}

void eAutosaver::endAutosave() {
  std::cout << "endAutosave" << eendl;
  theHOF.clearDirtyFlag();
}
