#include "ui/menu/menuRegistration.h"

#include "foundation/eTypeInfo.h"
#include "game/progress/eHOF.h"
#include "script/runtime/StaticPool.h"
#include "ui/menu/eCursor.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eMenu.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIAuraEnergy.h"
#include "ui/hud/eUIBarItems.h"
#include "ui/hud/eUIBulletCounter.h"
#include "ui/hud/eUICompass.h"
#include "ui/hud/eUIGauges.h"
#include "ui/hud/eUIIconList.h"
#include "ui/hud/eUIKeysContainer.h"
#include "ui/hud/eUISpriteBars.h"
#include "ui/hud/eUISwitchCharacter.h"

namespace {

// The package's classes, one line each.
// seam: the HUD and menu items (eMusicBoxBar, eUITextItem, eUIBarItem ...
// eUIReloadText, eNodeContainer) add their lines when they are built.
const eTypeInfo* const kClasses[] = {
    &eMenu::_TypeInfo,
    &eCursor::_TypeInfo,
    &eDrawProxy::_TypeInfo,
    &eUIBarItem::_TypeInfo,
    &eUIExtendedBarItem::_TypeInfo,
    &eUIAuraIndicator::_TypeInfo,
    &eUISimpleBar::_TypeInfo,
    &eUIBarItem2::_TypeInfo,
    &eUIAuraEnergy::_TypeInfo,
    &eUISpeedometer::_TypeInfo,
    &eUIAltimeter::_TypeInfo,
    &eUIBalance::_TypeInfo,
    &eUICompass::_TypeInfo,
    &eUIKeysContainer::_TypeInfo,
    &eUISwitchCharacter::_TypeInfo,
    &eUIIconList::_TypeInfo,
    &eUIBulletCounter::_TypeInfo,
    &eUILifeCounter::_TypeInfo,
};

bool firstCall = true;

}  // namespace

std::span<const eTypeInfo* const> menuClasses() { return kClasses; }

int menuRegistration() {
  if (!firstCall) return 0;
  firstCall = false;
  u32 sum = 0;  // wraps: the identifiers use all 32 bits
  for (const eTypeInfo* t : kClasses) sum += t->uid;
  hudRegistration();  // theUIManager
  theStaticPool.registerGadget(&theHOF);
  return static_cast<int>(sum);
}
