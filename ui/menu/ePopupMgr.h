// ePopupMgr (the global thePopupMgr): up to five menu panels shown over the
// game. A popup fades in while its group reports itself active and out when
// it stops; the frame behind is dimmed; the listener hears of each popup
// appearing and, at the end of its fade, disappearing, with the slot's freeze
// bit 8 << slot.
#pragma once
#include <memory>

#include "ui/menu/eAnimator.h"

class eDrawContext;
class eMaterial;
class eMenuItemGroup;
class eMenuListener;

struct ePopup {
  eMenuItemGroup* group = nullptr;
  eAnimator animator;
  int state = 0;  // 0 hidden, 1 appearing, 2 shown, 3 disappearing
};

class ePopupMgr {
 public:
  static constexpr int kSlots = 5;
  static constexpr float kOverlayAlpha = 0.9f;

  ePopupMgr();
  ~ePopupMgr();

  void setListener(eMenuListener* l) { listener = l; }
  void setPopup(int slot, eMenuItemGroup* group);
  void reset();
  // True while any popup is not hidden.
  bool update(float dt);
  // Returns the group's isActive().
  bool updatePopup(ePopup& popup, unsigned int freezeBit, float dt);
  void draw(eDrawContext* dc);
  bool hasAnyActivePopup() const;

  eMenuListener* listener = nullptr;
  ePopup popups[kSlots];
  eAnimator overlay;

 private:
  // Made at the first draw: nothing touches graphics before drawInit.
  std::unique_ptr<eMaterial> overlayMaterial;
};

extern ePopupMgr thePopupMgr;
