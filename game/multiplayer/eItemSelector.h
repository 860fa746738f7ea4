// eItemSelector: the on-screen selector of one hero's multiplayer items and
// weapons. In the HUD's 2D frame it draws cross menus whose slots answer the
// four face buttons, and the current item with its fill level and what is
// left of it ("40", "∞" for an unlimited count). It chooses and switches the
// current item of the hero's ePowerUpManagerMP, which calls back whenever
// counts change (updatePanel, autoSwitch, selectFirstAvailableWeapon).
//
// The menu map fixes the order of cycling: map index i holds an item kind
// (-1 empty). Layouts (kind at map index, slot position 0 .. 4; slot 2 of a
// menu shows its pad button):
//   chariot  9@0/0 10@1/1 8@2/3 7@3/4            (only kinds 7 .. 10)
//   normal   menu 1 (cross)    16@5/0 11@1/1 9@0/3 14@2/4
//            menu 2 (circle)   17@7/4 10@8/3 12@9/0 13@6/1
//            menu 3 (square)   4@10/0 3@11/3 6@4/1 15@12/4
//            menu 4 (triangle) 5/1 (the camera: used at once, never current)
//
// Input: the platform installs no input filter, so filterInput only runs
// when something hands it pad data (the tests do). While closed, holding the
// open button (kOpenButton; the circle in the chariot layout) over 10 frames
// opens the cross at its centre; a shorter tap cycles to the next available
// weapon. Open, a face button picks a menu (step 1), then a slot (step 2);
// triangle at step 1 raises "forceCameraBehind" and closes.
//
//   state root { gadget ePowerUpManagerMP powerUps { ... }
//                gadget eItemSelector selector { powerUpMP = powerUps; } }
#pragma once
#include <string>

#include "engine/scene/geometry/eModifier.h"
#include "foundation/eLinkTable.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"
#include "foundation/platform/eInputManager.h"

class eGroup;
class eItemSelector;
class eNode;
class ePowerUpManagerMP;
class eTransform;
class eTriMesh;

// What the selector asks of the menus' text layer (owner: ui). Unset: the
// count is kept but shown nowhere.
struct eItemSelectorTextLink {
  // A field of that capacity whose text is laid out at (x, y) with that scale.
  eNode* (*makeTextField)(int capacity, float x, float y, float scale) = [](int, float, float, float) -> eNode* {
    return nullptr;
  };
  void (*setText)(eNode* field, const char16_t* text) = [](eNode*, const char16_t*) {};
};
const eItemSelectorTextLink& itemSelectorTextLink();
void setItemSelectorTextLink(const eItemSelectorTextLink& link);
E_LINK_TABLE(eItemSelectorTextLink, itemSelectorTextLink, setItemSelectorTextLink,
             E_SLOT(makeTextField),
             E_SLOT(setText));

// An icon quad filled from the bottom: its top edge at (1 - fill) x height,
// the texture cropped alike.
class eWeaponIconModifier : public eModifier {
 public:
  E_CLASS(eWeaponIconModifier)
  eWeaponIconModifier(float w, float h) : width(w), height(h) {}
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}
  void setFill(float f) { fill = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

  float fill = 1.0f;
  float width, height;
};

struct eCrossMenuItem {
  eTriMesh* mesh = nullptr;  // owned by the menu's transform
  eRef<eWeaponIconModifier> modifier;
  int kind = 20;  // 0 .. 19 an item, 20 and above a pad button icon
};

// A menu: five slots by position (2 the centre) under a transform; each slot
// is a menu of its own showing one item. Moves animate over 2 pi frames.
class eCrossMenu {
 public:
  static constexpr int kSlots = 5;
  eCrossMenu(eItemSelector* owner, eGroup* parent, int position);
  ~eCrossMenu();
  eCrossMenu(const eCrossMenu&) = delete;
  eCrossMenu& operator=(const eCrossMenu&) = delete;

  eCrossMenu* addItem(int kind, const char* icon, float size, int position);
  void moveTo(const ePoint3& target, float alpha);
  void update(float dt);

  eItemSelector* owner;
  eCrossMenu* slots[kSlots] = {};
  eTransform* xform = nullptr;  // not owned: its parent holds it
  eCrossMenuItem item;
  int position;
  ePoint3 start{0, 0, 0}, target{0, 0, 0};
  float clock = 7.0f;  // past a move: at rest
  float targetAlpha = 1.0f;
};

class eItemSelector : public Gadget {
 public:
  E_CLASS(eItemSelector)
  E_HANDLER()
  static constexpr int kKinds = 20;
  static constexpr int kMenus = 4;
  static constexpr u32 kOpenButton = PAD_TWO;
  // Selector button bits.
  enum : u32 { kOpen = 1, kCross = 2, kSquare = 4, kTriangle = 8, kCircle = 0x10 };
  static constexpr int kCentre = 2;
  static constexpr float kHoldToOpen = 10.0f;

  ~eItemSelector() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  bool isSimulated() override { return true; }

  // ---- What the manager calls ----
  void updatePanel();
  void showPanels(bool on);
  void autoSwitch(int kind);
  void selectFirstAvailableWeapon();
  void selectNextAvailableWeapon();

  // ---- Input ----
  // The pad data of this hero's player before the game reads it.
  void filterInput(ePadData& pad);
  void handlePadDown(u32 bits);
  void menuHandler(eCrossMenu* slot);
  void selectCenterOrAny();

  // ---- Tables ----
  void registerItem(int kind, int mapIndex, eCrossMenu* slot);
  // "misc//powerPanel//" + the item's name + ".tga".
  eString iconOf(int kind) const;
  int getItemIndex() const { return mapIndex >= 0 && mapIndex < kKinds ? menuMap[mapIndex] : -1; }
  static bool isImmediateUse(int kind) { return kind == 5; }
  void updateMenuMapIndex(int kind);
  // The kind may become current: a slot shows it, it has units, it is not
  // the camera.
  bool choosable(int kind) const;
  void refreshCurrentItem();
  void updatePositions();
  void close();

  // Properties.
  float iconSize = 48, rootPosX = 300, rootPosY = 380;
  float currentItemPosX = 290, currentItemPosY = 365, currentItemSize = 60;
  float currentItemTFPosX = 17, currentItemTFPosY = 64;
  ePowerUpManagerMP* powerUpMP = nullptr;  // not owned
  bool useChariotSettings = false;

  eRef<eTransform> root;
  eTransform* indicator = nullptr;  // holds the indicator mesh; not owned
  eRef<eTransform> currentPanel;
  eCrossMenuItem currentIcon;
  eNode* numItems = nullptr;  // the text field; not owned
  std::u16string numItemsText;
  eCrossMenu* menus[kMenus] = {};
  int menuCount = 0;
  eCrossMenu* currentMenu = nullptr;
  int menuMap[kKinds] = {};
  int mapIndex = -1;
  eCrossMenu* slotOfKind[kKinds] = {};
  int step = -1;
  int direction = kCentre;
  u32 held = 0, used = 0;
  float holdTimer = 0;
  bool opened = false;  // the cross opened during this hold of the open button
  bool isLocal = false;
};

extern u32 eItemSelector_ClassID;
extern u32 eWeaponIconModifier_ClassID;
