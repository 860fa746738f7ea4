// eBootMenu: the storage-check panel. It watches the save storage (theMC)
// and, while something is wrong with it, hands the menu node a question in
// place of itself: the save is damaged or corrupt (skip, or delete and start
// the save afresh), or the storage lacks room or file entries (skip, or
// leave for the console's menu). The game shell runs one at start-up; the
// main menu and the save panels inherit it.
//
// Card states: CARD_UNCHECKED until the first check, then CARD_READY,
// CARD_NO_ROOM (only while the space check is on), CARD_DAMAGED or
// CARD_CORRUPT, re-read at every update. A change runs enterCheckMode().
// With the card check off the state is always CARD_READY.
//
// Answers come through processAnswer (kept pending) and are acted on by the
// next preupdate: skip saving closes the panel (1), skip loading runs its
// back-to command (2), delete re-creates save and banner and closes the
// panel when that worked, return-to-system-menu blanks the picture and ends
// the program there.
//
//   eBootMenu boot;
//   boot.setupQuestions(false, true);
//   if (boot.initialize()) { menu->setItemGroup(1, &boot, ...); menu->setActive(true, true); }
#pragma once
#include "foundation/eStringW.h"
#include "ui/menus/eTextMenu.h"

class eBootMenu : public eTextMenu {
 public:
  enum CardState : int { CARD_READY = 0, CARD_NO_ROOM = 3, CARD_DAMAGED = 5, CARD_CORRUPT = 6, CARD_UNCHECKED = 7 };
  static constexpr u32 kNoAnswer = 0xFFF00;

  eBootMenu() = default;

  // True when the storage is not ready.
  bool initialize() { return !retrieveState(true); }
  bool isCardOK() const { return !isProblem(cardState); }
  static bool isProblem(int state) { return state == CARD_NO_ROOM || state == CARD_DAMAGED || state == CARD_CORRUPT; }
  void checkCardStateChange(bool react);
  void disableSpaceCheck() { spaceCheck = false; }
  void disableCardCheck() { cardCheck = false; }
  void beginSearch();
  bool hasFreeSpace();
  void enablePS2BootMode(bool) {}

  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  void setDefaultItem() override {}
  eMenuResult update(float dt) override;
  int preupdate(float dt) override;
  void enter() override {}
  void draw(eDrawContext* dc, eFont* font, float alpha) override;
  void selectionChanged(int, int) override {}
  bool exitEnabled() override { return false; }
  eMenuResult processAnswer(eQuestionAnswer a) override;
  eMenuItemGroup* getQuestion() override;

  virtual eStringW getNoCardMessage();
  virtual void setupQuestions(bool loading, bool);
  virtual eStringW getNoRoomMessage();
  virtual void enterCheckMode() {}
  virtual bool isAllowedEmptyDrawPass() { return false; }
  virtual bool retrieveState(bool);

  int cardState = CARD_UNCHECKED;
  eMenuListener* listener = nullptr;
  bool spaceCheck = true;
  u32 pendingAnswer = kNoAnswer;
  eMenuItemGroup noRoomQuestion;
  eMenuItemGroup tooManyFilesQuestion;
  eMenuItemGroup damagedQuestion;
  bool cardCheck = true;
  eMenuItemGroup damagedSkipOnlyQuestion;
};

// eMainMenu: the panel of top-level entries the shell fills. It carries a
// card state but never asks a storage question and always shows its items;
// in the hub level (title loop) its update keeps the card state fresh.
class eMainMenu : public eBootMenu {
 public:
  void setIsTitleLoop(bool on) { titleLoop = on; }
  void setNewGameCommand(int command) { newGameCommand = command; }

  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  void setDefaultItem() override { eMenuItemGroup::setDefaultItem(); }
  eMenuResult update(float dt) override;
  void draw(eDrawContext* dc, eFont* font, float alpha) override { eMenuItemGroup::draw(dc, font, alpha); }
  void selectionChanged(int from, int to) override { eMenuItemGroup::selectionChanged(from, to); }
  bool getAccept() override { return eMenuItemGroup::getAccept(); }
  void enableMenuExit(bool on) override { exitAllowed = on; }
  bool exitEnabled() override { return exitAllowed; }
  bool isMovementEnabled() override { return true; }
  eMenuItemGroup* getQuestion() override { return nullptr; }
  void setupQuestions(bool loading, bool b) override;

  bool titleLoop = false;
  int newGameCommand = 0;
  eMenuItemGroup mainNoRoomQuestion;
  bool exitAllowed = false;
};
