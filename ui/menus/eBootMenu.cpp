#include "ui/menus/eBootMenu.h"

#include <iostream>

#include "foundation/console.h"
#include "game/progress/eMemoryCard.h"
#include "ui/menu/eQuestion.h"

void eBootMenu::checkCardStateChange(bool react) {
  const int was = cardState;
  retrieveState(false);
  if (react && cardState != was) enterCheckMode();
}

void eBootMenu::beginSearch() { theMC.beginSearch(); }

bool eBootMenu::hasFreeSpace() { return theMC.checkFreeSpace(); }

bool eBootMenu::retrieveState(bool) {
  if (!cardCheck) {
    cardState = CARD_READY;
    return true;
  }
  if (theMC._status == eMemoryCard::kUnreadable) {
    cardState = CARD_DAMAGED;
  } else if (theMC._status == eMemoryCard::kCorrupted) {
    cardState = CARD_CORRUPT;
  } else if (spaceCheck && !hasFreeSpace()) {
    beginSearch();
    cardState = hasFreeSpace() || theMC._saveFileExists ? CARD_READY : CARD_NO_ROOM;
  } else {
    cardState = CARD_READY;
  }
  return cardState == CARD_READY;
}

eStringW eBootMenu::getNoCardMessage() { return texts.boot_no_card; }

eStringW eBootMenu::getNoRoomMessage() { return texts.boot_no_room; }

void eBootMenu::setupQuestions(bool loading, bool) {
  const unsigned skip = loading ? ANSWER_SKIP_LOADING : ANSWER_SKIP_SAVING;
  configureQuestion(damagedQuestion, this, texts.gcn_sysmem_corrupted, 0, 0x2007, 0x407, 0xFFFFF);
  configureQuestion(damagedSkipOnlyQuestion, this, texts.gcn_sysmem_corrupted, 0, 0x2007, 0xFFFFF, 0xFFFFF);
  configureQuestion(tooManyFilesQuestion, this, texts.wii_save_no_inodes, 0, 0x800A, skip | 7, 0xFFFFF);
  configureQuestion(noRoomQuestion, this, texts.save_no_room, 0, 0x2007, 0x8008, 0xFFFFF);
}

eMenuItemGroup* eBootMenu::getQuestion() {
  if (cardState == CARD_DAMAGED || cardState == CARD_CORRUPT) return &damagedQuestion;
  if (spaceCheck && cardState == CARD_NO_ROOM)
    return theMC._limit == eMemoryCard::kLimitFiles ? &tooManyFilesQuestion : &noRoomQuestion;
  return nullptr;
}

int eBootMenu::enterItem(eMenuItemGroup** current, eMenuListener* l) {
  if (spaceCheck && cardState == CARD_NO_ROOM) return MENU_IN_PROGRESS;
  return eMenuItemGroup::enterItem(current, l);
}

eMenuResult eBootMenu::update(float) {
  checkCardStateChange(true);
  return {};
}

int eBootMenu::preupdate(float) {
  switch (pendingAnswer) {
    case ANSWER_SKIP_SAVING:
      pendingAnswer = kNoAnswer;
      return 1;
    case ANSWER_SKIP_LOADING:
      pendingAnswer = kNoAnswer;
      return 2;
    case ANSWER_RETURN_TO_SYSTEM_MENU:
      theMC.spawnBrowser();
    case ANSWER_DELETE:
      pendingAnswer = kNoAnswer;
      return theMC.deleteFiles() ? 1 : 0;
    default:
      return 0;
  }
}

eMenuResult eBootMenu::processAnswer(eQuestionAnswer a) {
  pendingAnswer = u32(a);
  return {};
}

void eBootMenu::draw(eDrawContext* dc, eFont* font, float alpha) {
  if (!isCardOK()) return;
  eMenuItemGroup::draw(dc, font, alpha);
}

// ---- eMainMenu ----

void eMainMenu::setupQuestions(bool loading, bool b) {
  eBootMenu::setupQuestions(loading, b);
  configureQuestion(mainNoRoomQuestion, this, texts.boot_no_room, 0, 0x2007, 0x800A, 0x4009);
}

int eMainMenu::enterItem(eMenuItemGroup** current, eMenuListener* l) {
  if (selected >= itemCount()) {
    *current = this;
    return MENU_CHANGED;
  }
  return eMenuItemGroup::enterItem(current, l);
}

eMenuResult eMainMenu::update(float) {
  if (titleLoop) checkCardStateChange(false);
  return {};
}
