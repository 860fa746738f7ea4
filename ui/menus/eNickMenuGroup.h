// eNickMenuGroup: the on-screen keyboard on which the player types the nick
// of a new profile with the remote's pointer: forty keys (0-9, A-Z, "!",
// "-", ":" and the delete key 0xFA00) in four rows of ten, "accept" and
// "back". Hovering picks a key, the menu's accept button presses it; there
// is no stick navigation. The keys fly in from above as the panel rolls in
// (start heights from the shared random seed, eRnd) but are hit-tested at
// their final places.
//
// A nick holds at most 8 characters; delete on an empty nick does nothing;
// "accept" is neither drawn nor hit while the nick is empty. Accepting asks
// the validator; a refused nick opens the inner message panel ("continue"
// goes back to the keyboard with the nick kept), an accepted one follows
// the accept item (the owner sets its command and target).
//
//   keyboard.setBackTo(&slotChooser);
//   keyboard.setValidator(&slotChooser);
//   keyboard.acceptItem.set(eStringW(), MC_NEW_GAME, &profilePanel);
//   keyboard.loadMedia();
#pragma once
#include "engine/render/eMaterial.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

class eSavePanel;
class eNickValidator;

class eNickMenuGroup : public eMenuItemGroup {
 public:
  static constexpr int kKeys = 40;
  static constexpr int kMaxNick = 8;
  static constexpr char16_t kDeleteKey = 0xFA00;
  static const char16_t charTab[kKeys + 1];
  static constexpr const char* kSelectionPicture = "menu\\UserInterface\\virtualKeyboard\\selection.tga";
  static constexpr const char* kHoverSample = "menu\\buttons\\buttonSelect.wav";
  static constexpr const char* kPressSample = "menu\\menu_select.wav";

  struct eLetterButton {
    ePoint2 target;  // relative to the keyboard's origin
    ePoint2 start;   // where it flies in from
    ePoint2 size;
    eStringW text;
    bool absoluteX = false;
  };

  eNickMenuGroup();
  eNickMenuGroup(const eNickMenuGroup&) = delete;
  eNickMenuGroup& operator=(const eNickMenuGroup&) = delete;

  void setBackTo(eSavePanel* panel);
  void setValidator(eNickValidator* v) { validator = v; }
  void loadMedia();
  void freeMedia() { selectionMaterial = nullptr; }
  bool acceptBtnAvailable() const { return !nick.isEmpty(); }
  static float randomInitialPosY();

  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  eMenuResult update(float dt) override;
  void enter() override;
  void leave() override;
  void draw(eDrawContext* dc, eFont* font, float t) override;
  void drawSelectionBar(eDrawContext*, eMenuItem*, eFont*, float, int) override {}

  int hovered = -1;
  int previousHovered = -1;
  int acceptButton = 0;
  int backButton = 0;
  eStringW nick;
  int evenRowColumns = 10;
  int oddRowColumns = 10;
  float nickScale = 1.25f;
  float keyScale = 1.0f;
  float oddRowShift = 0.0f;
  float keyGap = 20.0f;
  float rowGap = 5.0f;
  bool cursorOn = true;
  float blinkTimer = 0.0f;
  float keyboardX = 125.0f;
  float keyboardY = 165.0f;
  float highlightX = -1.0f, highlightY = -1.0f;
  float highlightW = 0.0f, highlightH = 0.0f;
  eMenuItemGroup messagePanel;
  eMenuItem continueItem;
  eRef<eMaterial> selectionMaterial;
  eArray<eLetterButton> keys;
  eMenuItem acceptItem;
  eSavePanel* backToPanel = nullptr;
  eNickValidator* validator = nullptr;

 private:
  void playSample(const char* name);
  // Set while the message panel is up: coming back keeps the nick.
  bool keepNick = false;
};
