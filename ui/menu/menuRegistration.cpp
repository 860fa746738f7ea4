#include "ui/menu/menuRegistration.h"

#include "foundation/eTypeInfo.h"
#include "game/progress/eHOF.h"
#include "script/runtime/StaticPool.h"
#include "ui/menu/eCursor.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eMenu.h"

namespace {

// The package's classes, one line each.
// seam: the HUD and menu items (eMusicBoxBar, eUITextItem, eUIBarItem ...
// eUIReloadText, eNodeContainer) add their lines when they are built.
const eTypeInfo* const kClasses[] = {
    &eMenu::_TypeInfo,
    &eCursor::_TypeInfo,
};

bool firstCall = true;

}  // namespace

int menuRegistration() {
  if (!firstCall) return 0;
  firstCall = false;
  int sum = 0;
  for (const eTypeInfo* t : kClasses) sum += int(t->uid);
  hudRegistration();  // theUIManager
  theStaticPool.registerGadget(&theHOF);
  return sum;
}
