#include "ui/menu/menuRegistration.h"

#include "foundation/packageClasses.h"
#include "game/progress/eHOF.h"
#include "script/runtime/StaticPool.h"
#include "ui/hud/eUIAuraEnergy.h"
#include "ui/hud/eUIBarItems.h"
#include "ui/hud/eUICompass.h"
#include "ui/hud/eUIGauges.h"
#include "ui/hud/eUIIconList.h"
#include "ui/hud/eUIKeysContainer.h"
#include "ui/hud/eUIManager.h"
#include "ui/hud/eUISpriteBars.h"
#include "ui/hud/eUISwitchCharacter.h"
#include "ui/hud/eUITextItems.h"

namespace {

constinit eMenuPackageLink packageLink{};
bool firstCall = true;

}  // namespace

const eMenuPackageLink& menuPackageLink() { return packageLink; }
void setMenuPackageLink(const eMenuPackageLink& link) { packageLink = link; }

std::vector<const eTypeInfo*> menuClasses() {
  const eMenuPackageLink& up = packageLink;
  return packageClasses({
      up.musicBoxBarType,
      &eUITextItem::_TypeInfo,
      &eUIBarItem::_TypeInfo,
      &eUIBarItem2::_TypeInfo,
      &eUIExtendedBarItem::_TypeInfo,
      up.musicBoxBarBanjoType,
      &eUIAltimeter::_TypeInfo,
      &eUIAuraIndicator::_TypeInfo,
      &eUIAuraEnergy::_TypeInfo,
      &eUIBalance::_TypeInfo,
      &eUIIconList::_TypeInfo,
      &eUIKeysContainer::_TypeInfo,
      &eUIEnemyCounter::_TypeInfo,
      &eUISimpleBar::_TypeInfo,
      &eUISwitchCharacter::_TypeInfo,
      &eUITimerItem::_TypeInfo,
      &eUIScoreCounter::_TypeInfo,
      &eUICompass::_TypeInfo,
      &eUISpeedometer::_TypeInfo,
      &eUIReloadText::_TypeInfo,
      up.nodeContainerType,
  });
}

int menuRegistration() {
  if (!firstCall) return 0;
  firstCall = false;
  const u32 sum = classIdSum(menuClasses());
  hudRegistration();  // theUIManager
  theStaticPool.registerGadget(&theHOF);
  return static_cast<int>(sum);
}
