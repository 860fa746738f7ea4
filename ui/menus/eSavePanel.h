// eSavePanel: the panel that lists the six save slots ("%d.sav" in theMC)
// and loads a game from one, picks the slot of a new profile, or saves the
// new profile into it; a storage-check panel underneath (eBootMenu), so a
// broken storage shows its question first. The save-game menu owns three:
// the load panel (MODE_LOAD, no space check), the slot chooser (MODE_SAVE,
// no card check) and the profile panel (MODE_SAVE, profile mode: no list,
// it only saves).
//
// States: IDLE -> (slots read) CHOOSE -> ASK (an occupied slot: confirm)
// -> EXEC1..EXEC3 (three frames, so the panel is drawn once more) -> EXEC4
// (load or save) -> PREINFORMATION -> INFORMATION (the info text for 45
// frames) -> CHOOSE, closing the menu with MC_PROFILE_SAVED. A failed load
// goes to SP_LOAD_FAILED (skip, or delete the slot's save), a failed save to
// SP_SAVE_FAILED (skip). Any change of the storage state goes back to IDLE
// and reads the slots again.
//
// Guarantees: a load changes the game's progress only when the whole record
// was sound (the level list stages it); every save, failed or not, sets the
// slot's name and length in _SlotsNames/_SlotsLengths (its line then shows
// what the storage holds); a slot name that does not read exactly "%d.sav"
// shows as empty.
//
// The keyboard asks the chooser through eNickValidator whether a nick is
// free: not when another slot's profile has exactly that name.
#pragma once
#include "foundation/eStringW.h"
#include "ui/menus/eBootMenu.h"

class eNickMenuGroup;

class eNickValidator {
 public:
  virtual ~eNickValidator() = default;
  // An error text, empty when the nick is accepted.
  virtual eStringW validateNick(eNickMenuGroup* keyboard, const eStringW& nick) = 0;
};

class eSavePanel : public eBootMenu, public eNickValidator {
 public:
  enum ModeEnum : int { MODE_LOAD = 0, MODE_SAVE = 1 };
  enum State : int {
    IDLE,
    CHOOSE,
    ASK,
    EXEC1,
    EXEC2,
    EXEC3,
    EXEC4,
    PREINFORMATION,
    INFORMATION,
    SP_LOAD_FAILED,
    SP_SAVE_FAILED,
  };
  static constexpr int kSlots = 6;
  static constexpr int kNameSize = 34;
  static constexpr int kMaxSaveSize = 0x8000;
  static constexpr float kInfoFrames = 45.0f;
  static constexpr float kSlotScale = 0.69f;

  eSavePanel(eMenuItem* slotItems, ModeEnum mode);

  void setAnswer(int command);
  void startCreatingProfile();
  void showInfo(const eStringW& text, bool wait);
  bool loadGame(int slot);
  bool saveGame(int slot);
  // Persistent floats 20, 22 to 25 of a loaded game: rumble, volumes,
  // screen offsets. Float 21 (the sound mode) stays the console's.
  static void applySettings();
  void searchForSaves();

  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  void setDefaultItem() override { eMenuItemGroup::setDefaultItem(); }
  eMenuResult update(float dt) override;
  void enter() override;
  void leave() override {}
  void backToChosen() override { state = IDLE; }
  void draw(eDrawContext* dc, eFont* font, float alpha) override;
  bool canLeaveMenu() override { return state == IDLE || state == CHOOSE; }
  bool getAccept() override { return eMenuItemGroup::getAccept(); }
  bool exitEnabled() override { return !profileMode; }
  bool isMovementEnabled() override;
  bool askNextForMovementEnabled() override { return false; }
  eMenuResult processAnswer(eQuestionAnswer a) override;
  eMenuItemGroup* getQuestion() override;

  eStringW getNoCardMessage() override { return mode == MODE_LOAD ? texts.load_no_card : texts.boot_no_card; }
  void setupQuestions(bool loading, bool b) override;
  eStringW getNoRoomMessage() override { return texts.save_no_room; }
  void enterCheckMode() override;

  virtual void dumpSlots();
  virtual void refreshSlots();
  virtual void updateSlot(int slot, bool present);
  eStringW validateNick(eNickMenuGroup* keyboard, const eStringW& nick) override;

  int state = IDLE;
  eMenuItem* slotItems;
  ModeEnum mode;
  int selectedSlot = 0;
  float infoTimer = 0.0f;
  eStringW infoText;
  bool needsRefresh = true;
  bool asking = false;
  bool saved = false;
  bool profileMode = false;
  eMenuItemGroup overwriteQuestion;
  eMenuItemGroup loadQuestion;
  eMenuItemGroup loadFailedQuestion;
  eMenuItemGroup* backGroup = nullptr;

  static int _SlotsLengths[kSlots];
  static char _SlotsNames[kSlots][kNameSize];

 private:
  // Whether a slot name reads exactly "%d.sav".
  static bool readsAsSaveName(const char* name);
};
