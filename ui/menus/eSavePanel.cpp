#include "ui/menus/eSavePanel.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "game/base/eVibrate.h"
#include "game/progress/eAutosaver.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "sound/eMusicManager.h"
#include "ui/menu/eQuestion.h"
#include "ui/menus/eSCMenu.h"
#include "ui/menus/menuCommands.h"

int eSavePanel::_SlotsLengths[kSlots] = {};
char eSavePanel::_SlotsNames[kSlots][kNameSize] = {};

namespace {

eString slotPrefix(int i) { return eString::printf("%d", i); }

}  // namespace

eSavePanel::eSavePanel(eMenuItem* items, ModeEnum m) : slotItems(items), mode(m) {
  // Loading never needs free space.
  if (mode == MODE_LOAD) disableSpaceCheck();
}

void eSavePanel::setupQuestions(bool, bool b) {
  eBootMenu::setupQuestions(mode == MODE_LOAD, b);
  configureQuestion(overwriteQuestion, this, theLang.convert("profile_overwrite_message"), 0, ANSWER_YES | 0xFF,
                    ANSWER_NO | 0xFF, 0xFFFFF);
  configureQuestion(loadQuestion, this, theLang.convert("are_you_sure_to_load"), 0, ANSWER_YES | 0xFF,
                    ANSWER_NO | 0xFF, 0xFFFFF);
  configureQuestion(loadFailedQuestion, this, texts.load_failed, 0, ANSWER_SKIP_LOADING | 8, ANSWER_DELETE_2 | 9,
                    0xFFFFF);
}

void eSavePanel::enterCheckMode() {
  eBootMenu::enterCheckMode();
  state = IDLE;
  needsRefresh = true;
}

void eSavePanel::setAnswer(int command) {
  if (state != ASK) return;
  state = command == SP_ANSWER_GO ? EXEC1 : CHOOSE;
}

void eSavePanel::startCreatingProfile() {
  std::cout << "startCreatingProfile" << eendl;
  // The panel may never have checked the storage: read it now, so that the
  // first update does not take that first reading for a change of the
  // storage and drop the save.
  retrieveState(false);
  state = EXEC1;
  needsRefresh = false;
  selectedSlot = theMC._selectedSlot;
}

void eSavePanel::showInfo(const eStringW& text, bool) {
  infoText = text;
  state = PREINFORMATION;
  infoTimer = kInfoFrames;
}

void eSavePanel::enter() {
  eBootMenu::enter();
  enterCheckMode();
  state = IDLE;
  needsRefresh = true;
  saved = false;
}

bool eSavePanel::isMovementEnabled() { return isCardOK() && (state == IDLE || state == CHOOSE || state == ASK); }

eMenuItemGroup* eSavePanel::getQuestion() {
  if (eMenuItemGroup* q = eBootMenu::getQuestion()) return q;
  switch (state) {
    case SP_LOAD_FAILED:
      return &loadFailedQuestion;
    case SP_SAVE_FAILED:
      return &damagedSkipOnlyQuestion;
    case ASK:
      return mode == MODE_LOAD ? &loadQuestion : &overwriteQuestion;
    default:
      return nullptr;
  }
}

// ---- Slots ----

void eSavePanel::searchForSaves() {
  beginSearch();
  refreshSlots();
  state = CHOOSE;
}

void eSavePanel::refreshSlots() {
  std::cout << "theMC.getFreeSpace() = " << theMC._spaceFigure << eendl;
  for (int i = 0; i < kSlots; ++i) {
    const int at = theMC.findSlotIndex(*slotPrefix(i));
    if (at < 0) {
      updateSlot(i, false);
      continue;
    }
    char name[eSaveSlotInfo::kNameSize + 1] = {};
    theMC.getSlotName(at, name);
    const int n = int(std::strlen(name));
    if (n >= kNameSize)
      errorf("refreshSlots: Buffer overrun. strlen(fileName) = %i, sizeof(fileName)=%i.", n, kNameSize);
    _SlotsLengths[i] = theMC.getSlotLength(at);
    for (int c = 0; c <= n; ++c) _SlotsNames[i][c] = char(std::tolower(static_cast<unsigned char>(name[c])));
    updateSlot(i, true);
  }
}

bool eSavePanel::readsAsSaveName(const char* name) {
  int number = 0, end = -1;
  return std::sscanf(name, "%d.sav%n", &number, &end) == 1 && end >= 0 && name[end] == 0;
}

void eSavePanel::updateSlot(int i, bool present) {
  eMenuItem& item = slotItems[i];
  bool enabled = true;
  const bool named = present && readsAsSaveName(_SlotsNames[i]);
  // A name the directory does not hold (its save failed) keeps its entry but
  // shows as free: profile and progress are read from the directory only.
  const int at = named ? theMC.findSlotIndex(_SlotsNames[i]) : -1;
  if (at >= 0) {
    char16_t profile[eSaveGame::kProfileNameLength + 1] = {};
    theMC.getSlotProfileName(at, profile);
    item.text = eStringW::printf("%3i%%  '", int(theMC.getSlotProgress(at))) + profile + u"'";
  } else {
    if (mode == MODE_LOAD) enabled = false;
    item.text = texts.empty_slot;
    if (!named) _SlotsNames[i][0] = 0;
  }
  item.enabled = enabled;
  item.scale = kSlotScale;
}

void eSavePanel::dumpSlots() {
  std::cout << "BGN dumpSlots." << eendl;
  for (int i = 0; i < kSlots; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "slot#%i: <%30s> %i bytes\n", i, _SlotsNames[i], _SlotsLengths[i]);
    std::cout << line;
  }
  std::cout << "END dumpSlots." << eendl;
}

// ---- Choosing and answers ----

int eSavePanel::enterItem(eMenuItemGroup** current, eMenuListener* l) {
  const bool ok = retrieveState(false);
  if (cardState != CARD_READY) enterCheckMode();
  if (!ok) {
    needsRefresh = true;
    std::cout << "X to continue." << eendl;
    *current = itemCount() > 0 ? items[itemCount() - 1]->target : nullptr;
    state = IDLE;
    return MENU_CHANGED;
  }
  if (state != CHOOSE) return MENU_IN_PROGRESS;
  selectedSlot = profileMode ? theMC._selectedSlot : selected - 1;
  if (selectedSlot == itemCount() - 2) {
    state = IDLE;
    return eBootMenu::enterItem(current, l);
  }
  if (selectedSlot < 0) {
    state = IDLE;
    return 0;
  }
  if (selectedSlot >= kSlots) return MENU_IN_PROGRESS;
  if (_SlotsNames[selectedSlot][0]) {
    state = ASK;
    asking = true;
    return MENU_IN_PROGRESS;
  }
  if (mode == MODE_LOAD) {
    state = EXEC1;
    return MENU_IN_PROGRESS;
  }
  asking = false;
  *current = slotItems[selectedSlot].target;
  return MENU_CHANGED;
}

eMenuResult eSavePanel::processAnswer(eQuestionAnswer a) {
  eBootMenu::processAnswer(a);
  if (state == ASK && asking) {
    if (a == ANSWER_YES) {
      setSelectedItemIndex(selectedSlot + 1);
      if (mode == MODE_SAVE) return {MENU_GOTO_PANEL, 0, backGroup};
      setAnswer(SP_ANSWER_GO);
      return {};
    }
    if (a == ANSWER_NO) {
      setAnswer(SP_ANSWER_CANCEL);
      setSelectedItemIndex(selectedSlot + 1);
      return {};
    }
  }
  if (a == ANSWER_SKIP_SAVING) {
    pendingAnswer = kNoAnswer;
    return {MENU_CLOSE, MC_PROFILE_SAVED, nullptr};
  }
  return {};
}

eStringW eSavePanel::validateNick(eNickMenuGroup*, const eStringW& nick) {
  std::cout << "eSavePanel::validateNick: '" << *nick.toString() << "'" << eendl;
  for (int i = 0; i < kSlots; ++i) {
    if (i == selectedSlot) continue;
    const int at = theMC.findSlotIndex(*slotPrefix(i));
    if (at < 0) continue;
    char16_t profile[eSaveGame::kProfileNameLength + 1] = {};
    theMC.getSlotProfileName(at, profile);
    if (nick == eStringW(profile)) {
      std::cout << "eSavePanel::validateNick: NICK is DUPLICATED: duplicate: dupUISlot=" << i << eendl;
      return eLang::convertWithVariable("profile_exist", "%PROFILENAME%", eStringW("#RED#") + nick + u"#WHITE#");
    }
  }
  std::cout << "eSavePanel::validateNick: NICK is unique..." << eendl;
  return {};
}

// ---- Loading and saving ----

bool eSavePanel::loadGame(int slot) {
  std::cout << "E loadGame: dse = " << theMC._status << eendl;
  const int size = _SlotsLengths[slot];
  const char* name = _SlotsNames[slot];
  std::cout << "BGN: loadGame( " << slot << " ) size = " << size << eendl;
  bool ok = size > 0 && size <= kMaxSaveSize;
  if (ok) {
    eSaveGame& sg = theMC.getSaveGame();
    int length = 0;
    // serialize applies nothing unless the whole progress block was sound;
    // the record's end check only reports.
    const bool begun = theMC.loadFile(name, sg.data(), length) && sg.beginLoad(size);
    ok = begun && theGame.serialize(sg);
    if (begun) sg.endLoad();
  }
  std::cout << "END: loadGame( " << slot << " )" << eendl;
  if (!ok) {
    state = SP_LOAD_FAILED;
    return false;
  }
  applySettings();
  return true;
}

void eSavePanel::applySettings() {
  eVibrate::_isVibrationEnabled = theGame.getPersistentFloat(PF_VIBRATION) != 0.0f;
  theMusicManager.setMasterSFXVolume(theGame.getPersistentFloat(PF_SFX_VOLUME));
  theMusicManager.setMasterMusicVolume(theGame.getPersistentFloat(PF_MUSIC_VOLUME));
  ___xofs = int(theGame.getPersistentFloat(PF_SCREEN_X));
  ___yofs = int(theGame.getPersistentFloat(PF_SCREEN_Y));
}

bool eSavePanel::saveGame(int slot) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "%d.sav", slot);
  const bool ok = theAutosaver.saveGame(unsigned(slot), true) == eMemoryCard::kReady;
  std::strcpy(_SlotsNames[slot], name);
  _SlotsLengths[slot] = theMC.getSaveGame().getPos();
  return ok;
}

// ---- Update and drawing ----

eMenuResult eSavePanel::update(float dt) {
  eMenuItemGroup::update(dt);
  const int was = cardState;
  const bool ok = retrieveState(false);
  if (cardState != was) enterCheckMode();
  if (!ok) {
    if (state == ASK) enterCheckMode();
    needsRefresh = true;
    return {};
  }
  if (needsRefresh && isCardOK()) {
    searchForSaves();
    setDefaultItem();
    needsRefresh = false;
  }
  if (state == SP_LOAD_FAILED) {
    if (pendingAnswer == u32(ANSWER_DELETE_2)) {
      pendingAnswer = kNoAnswer;
      theMC.removeFile(_SlotsNames[selectedSlot]);
      _SlotsNames[selectedSlot][0] = 0;
      updateSlot(selectedSlot, false);
      state = CHOOSE;
    }
    return {};
  }
  switch (state) {
    case EXEC1:
      state = EXEC2;
      infoTimer = 0.0f;
      break;
    case EXEC2:
      state = EXEC3;
      break;
    case EXEC3:
      state = EXEC4;
      break;
    case EXEC4:
      if (mode == MODE_LOAD) {
        if (loadGame(selectedSlot)) {
          if (theGame._lastVisitedLevel >= 0 && listener) listener->menuCallback(MC_LOAD_SLOT + theGame._lastVisitedLevel);
          state = IDLE;
        }
        return {};
      }
      if (saveGame(selectedSlot)) {
        showInfo(texts.save_success, false);
        saved = true;
      } else {
        state = SP_SAVE_FAILED;
      }
      updateSlot(selectedSlot, true);
      break;
    case PREINFORMATION:
      state = INFORMATION;
      break;
    case INFORMATION:
      if (infoTimer >= 0.0f) infoTimer -= dt;
      if (infoTimer <= 0.0f) {
        state = CHOOSE;
        if (mode == MODE_LOAD || saved) return {MENU_CLOSE, MC_PROFILE_SAVED, nullptr};
      }
      break;
    default:
      break;
  }
  return {};
}

void eSavePanel::draw(eDrawContext* dc, eFont* font, float alpha) {
  if (mode == MODE_LOAD)
    if (const eMenuItem* sel = getSelectedItem(); sel && sel->text == texts.empty_slot)
      for (int i = 0; i < kSlots; ++i)
        if (sel == &slotItems[i]) setSelectedItemIndex(itemCount() - 1);
  if (state == PREINFORMATION || state == INFORMATION) {
    drawText(dc, font, infoText, alpha);
    return;
  }
  if (!profileMode) eBootMenu::draw(dc, font, alpha);
}
