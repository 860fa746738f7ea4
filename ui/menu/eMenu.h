// eMenu (the global theMenu): the scene node that runs the game's menus.
//
// Four menu contexts, each a root panel, the panel on screen (current), a slot
// for an attached question and a stack of four called panels. Every update
// the node updates the popup manager, picks the first context whose root is
// active, runs its rolls, updates the current panel, attaches and removes the
// panel's question, reads the pad (menu, accept, back, extra, stick), moves
// the selection and follows the selected item. It tells its listener, with
// freeze bit 2, when the menu opens (menuActivated), when it has closed
// (menuPassivated) and which command was chosen (menuCallback).
//
// Invariants:
//  - A panel change is a full swap: the old panel rolls up (mode 3), leaves,
//    the pending command is delivered, the new panel is reset and entered as
//    asked, then rolls down (mode 4). A closing command is delivered when the
//    closing roll (mode 2) ends, once, just before menuPassivated(2).
//  - The stack never holds more than kStackDepth panels: a fifth nested call
//    is fatal, naming the panel; a return with nothing saved keeps the panel.
//  - A roll never leaves a context without a current panel.
//
// Resources (built with withResources): six samples on its own ambient sound
// emitter, materials 1 to 22 (eMenuMaterials, from "menu/ui/..."). Without
// them the menu navigates the same and draws nothing but its texts and its
// cursor: the cursor "comics.tga" is loaded either way.
//
//   eMenu* menu = new eMenu(&shell, true);     // theMenu == menu
//   overlay->attachChild1(menu);
//   menu->setItemGroup(1, &mainPanel, false, false);
//   menu->setActive(true, true);               // or the menu button
#pragma once
#include "engine/scene/eGroup.h"
#include "game/progress/eCheatCode.h"
#include "engine/render/eMaterial.h"
#include "ui/menu/eAnimator.h"
#include "ui/menu/eMenuItemGroup.h"

class eCursor;
class eFont;
class eSample;
class eSndEmiterAmb;

struct eMenuContext {
  static constexpr int kStackDepth = 4;
  eMenuItemGroup* root = nullptr;
  eMenuItemGroup* previous = nullptr;
  eMenuItemGroup* current = nullptr;
  bool autoOpen = false;
  bool wasOpen = false;
  eMenuItemGroup* questionOwner = nullptr;  // set while a question is attached (then current)
  int depth = 0;
  eMenuItemGroup* stack[kStackDepth] = {};
  int pendingCommand = 0;
  eMenuItemGroup* pendingPanel = nullptr;
  bool resetPending = false;
  bool enterPending = false;
};

class eMenu : public eGroup, public eCheatListener {
 public:
  E_CLASS(eMenu)

  enum eMenuMaterials : int {
    MM_FONT,
    MM_SELECT_BAR,
    MM_SEPARATION_BAR,
    MM_SEPARATION_BAR_V,
    MM_GRADIENT,
    MM_SELECTION,  // "pasekpoziom": the selection bar
    MM_BORDER_W,
    MM_BORDER_H,
    MM_CORNER,  // rounded box corners
    MM_BAR_ORANGE,
    MM_OPTION_FRAME,
    MM_BAR_BLACK,
    MM_OPTION_GLASS,
    MM_SCROLL_BORDER,
    MM_SCROLL_CHAPTERS,
    MM_LINE,
    MM_BAR_V,  // vertical bars and box edges
    MM_BACKGROUND_BORDER,
    MM_BACKGROUND_CORNER,  // the same file as MM_CORNER, its own material
    MM_LEGEND,
    MM_BACKGROUND,
    MM_DOOR_CLOSED,
    MM_DOOR_OPEN,
    MM_COUNT
  };
  // The files of materials 1 to 22 below "menu/", in index order, and their wraps.
  static const char* const kMaterialFiles[MM_COUNT];
  static bool repeats(int index) { return index == MM_BORDER_W || index == MM_BORDER_H; }

  enum RollMode : int {
    NONE,
    BG_DOWN_IN_PROGRESS,    // opening
    BG_UP_IN_PROGRESS,      // closing
    MENU_SWAP_OLD_GO_UP,    // the old panel rolls up
    MENU_SWAP_NEW_GO_DOWN,  // the new panel rolls down
  };

  enum Sample : int { kSelect, kMove, kEnter, kOpen, kCheat, kFail, kSamples };
  static const char* const kSampleFiles[kSamples];

  static constexpr int kContexts = 4;
  static constexpr unsigned int kFreezeBit = 2;
  static constexpr float _GlobalTextScale = eMenuItemGroup::_GlobalTextScale;
  static constexpr float kFailInterval = 14.0f;  // frames between two fail sounds
  // Logical buttons.
  static constexpr int kMenuButton = 17, kBackButton = 9, kAcceptMask = 7;

  eMenu();  // the type's factory: no listener, with resources
  eMenu(eMenuListener* listener, bool withResources);
  ~eMenu() override;

  // ---- Node ----
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext* dc) override;
  u32 vfCull(eDrawContext*) override { return 0x40; }
  void restart(eAnimate* anim) override;
  void notifyChildDrawPassChanged() override { setDrawPassMask(kDrawPass2); }

  // ---- Contexts and navigation ----
  void setItemGroup(int context, eMenuItemGroup* root, bool autoOpen, bool wasOpen);
  void setActive(bool on, bool fadeBackground);
  bool isActive() const { return active; }
  eMenuContext* getMenuContext();
  eMenuContext& context(int i) { return contexts[i]; }
  void finishAllRolls();
  bool sendMenuActivate(eMenuContext* ctx);
  void sendMenuCallback(int command);
  void swapMenuPanel(eMenuContext* ctx, int command, bool reset, bool enter);
  void hideMenuPanel(eMenuContext* ctx, int command);
  void discardQuestion(eMenuContext* ctx);
  void followItem(eMenuItem* item, eMenuContext* ctx);
  void executeBackTo(bool& close, int command);
  void animUpdate(eMenuContext* ctx, float dt);
  void setAnimModeBgDown(eMenuContext* ctx);
  void setAnimModeBgUp(eMenuContext* ctx);
  void setAnimModeSwap(eMenuContext* ctx);

  // ---- Resources, sounds, drawing ----
  static eRef<eMaterial> createMenuMaterial(const eString& name, eTexture::WrapMode wrap);
  void setMenuMaterial(eDrawContext* dc, eMenuMaterials index);
  bool hasMaterials() const { return materials.length() > 1; }
  eMaterial* material(int index) const { return index < materials.length() ? materials[index].get() : nullptr; }
  void setupBackground(float left, float width, float third);
  void playSample(eSample* sample);
  void playMoveSound() { playSample(samples[kMove]); }
  void playEnterSound() { playSample(samples[kEnter]); }
  void playFailSound();
  void playCheatSound() override { playSample(samples[kCheat]); }
  void drawBackground(eDrawContext* dc, float alpha);
  // Top-left corner of a centred panel (posX or posY negative).
  static void centre(eMenuItemGroup* panel);
  // The current panel of the active context while the menu is open.
  eMenuItemGroup* currentPanel() const;

  bool acceptLatch = false;
  bool backLatch = false;
  bool extraLatch = false;
  bool active = false;
  bool menuLatch = false;
  float time = 0.0f;
  float blend = 1.0f;
  eMenuListener* listener = nullptr;
  eRef<eFont> font;
  eMenuContext contexts[kContexts];
  eMenuContext* activeContext = nullptr;
  eRef<eSndEmiterAmb> emitter;
  eSample* samples[kSamples] = {};
  bool menuBlocked = false;
  bool spare = false;
  eMaterial backgroundMaterial;
  float lastFailTime = 0.0f;
  float backgroundLeft = 50.0f, backgroundWidth = 0.0f, backgroundThird = 0.7f;
  eRef<eCursor> cursor;
  eAnimator roll;
  eAnimator backgroundRoll;
  bool fadeMenuBackground = true;
  eArray<eRef<eMaterial>> materials;
  float doorFade = 0.0f;
  int rollMode = NONE;
  bool useThirdContext = false;
  int directionLatch = 0;  // the stick's last move: 1 up, -1 down, 0 none

 private:
  // The panel update, questions and buttons, with the context found active;
  // answers whether accept counts in this update.
  bool updatePanels(eMenuContext* ctx, float dt);
  void updateSelection(eMenuContext* ctx, bool acceptNow);
  bool updateWorkingPanel(eMenuContext* ctx, float dt);
  void updateQuestion(eMenuContext* ctx, bool& maskAccept, bool& maskBack);
  bool readMenuButton(eMenuContext* ctx);
  void moveSelection(eMenuItemGroup* cur);
  void acceptSelection(eMenuContext* ctx, eMenuItemGroup* cur);
  void drawDoor(eDrawContext* dc, float alpha);
};

extern eMenu* theMenu;
