// The game's application: what the startup link creates; the menu package's
// classes that live with the mini-games and the world gadgets.
#include "minigames/minigamesLinks.h"

#include "ai/world/eNodeContainer.h"
#include "app/startup.h"
#include "minigames/eDorvoGamelet.h"
#include "minigames/rhythm/eMusicBoxBar.h"
#include "ui/menu/menuRegistration.h"

void installMinigamesLinks() {
  setStartupLink({.create = create});
  setMenuPackageLink({
      .musicBoxBarType = &eMusicBoxBar::_TypeInfo,
      .musicBoxBarBanjoType = &eMusicBoxBarBanjo::_TypeInfo,
      .nodeContainerType = &eNodeContainer::_TypeInfo,
  });
}
