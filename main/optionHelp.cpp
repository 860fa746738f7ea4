#include "main/optionHelp.h"

#include <string_view>

#include "ai/navigation/eNaviWorld.h"
#include "app/eApplication.h"
#include "app/net/eLobby.h"
#include "engine/scene/eMultiTransform.h"
#include "foundation/eEventSys.h"
#include "foundation/eLang.h"
#include "fx/ambient/eSnow.h"
#include "fx/effects/eFSSprite.h"
#include "fx/look/eLightControl.h"
#include "fx/shadows/eShadowManager.h"
#include "game/base/eVibrate.h"
#include "game/camera/eGameCamera.h"
#include "game/eGameApplication.h"
#include "game/progress/eLevelList.h"
#include "game/progress/ePersistentFloatRef.h"
#include "minigames/flow/dummyMetaGame.h"
#include "minigames/flow/eMetaGame.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NodeRefLinker.h"
#include "script/runtime/gadgets/Anim.h"
#include "shell/dev/eAR.h"
#include "shell/eZub2Gamelet.h"
#include "sound/eMusicManager.h"
#include "ui/hud/eUIManager.h"
#include "ui/menus/eMultiplayerMenu.h"

const std::vector<const host::OptionTable*>& allOptionTables() {
  static const std::vector<const host::OptionTable*> tables = {
      &host::hostOptions(),
      // The game's application takes its own before the shell's stages.
      &mpSeqOptionTable(),
      &eApplication::optionTable(),
      &eGameApplication::optionTable(),
      // The shell's stages after the game application's, in its offer order.
      &eLevelList::optionTable(),
      &eZub2Gamelet::optionTable(),
      &eAR::optionTable(),
      // Offered to every registered class through a "parseOption" message.
      &Actor::optionTable(),
      &Anim::optionTable(),
      &NodeRefLinker::optionTable(),
      &eChat::optionTable(),
      &eEventSys::optionTable(),
      &eFSSprite::optionTable(),
      &eGameCamera::optionTable(),
      &eLang::optionTable(),
      &eLightControl::optionTable(),
      &eMultiTransform::optionTable(),
      &eMusicManager::optionTable(),
      &ePersistentFloatRef::optionTable(),
      &eShadowManager::optionTable(),
      &eSnow::optionTable(),
      &eUIManager::optionTable(),
      &eVibrate::optionTable(),
      &eMultiplayerMenu::optionTable(),
      &eMetaGame::optionTable(),
      &eNaviWorld::optionTable(),
  };
  return tables;
}

void printOptionHelp(std::ostream& out) {
  out << "usage: brisko [host options] [game options] [level word]\n"
         "  level word: a level of levels.ini by its name (\"testlevel\"), or any other level archive's name\n"
         "  (the user level); without one the game starts at the front end, level 1, after the boot screens\n";
  for (const host::OptionTable* table : allOptionTables()) host::printOptionTable(out, *table);
}

bool wantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help") return true;
  return false;
}
