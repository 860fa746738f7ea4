#include "main/links.h"

#include <algorithm>
#include <cstdio>

#include "ai/aiLinks.h"
#include "app/appLinks.h"
#include "app/net/netLinks.h"
#include "engine/render/renderLinks.h"
#include "engine/scene/collision/sceneCollisionLinks.h"
#include "engine/scene/geometry/sceneGeometryLinks.h"
#include "foundation/eLinkTable.h"
#include "foundation/platform/platformLinks.h"
#include "fx/fxLinks.h"
#include "game/gameLinks.h"
#include "game/hero/gameHeroLinks.h"
#include "game/powerups/gamePowerupsLinks.h"
#include "minigames/minigamesLinks.h"
#include "script/compiler/scriptCompilerLinks.h"
#include "script/model/scriptModelLinks.h"
#include "script/runtime/gadgets/scriptGadgetLinks.h"
#include "script/runtime/listing/scriptListingLinks.h"
#include "script/runtime/scriptRuntimeLinks.h"
#include "shell/shellLinks.h"
#include "sound/soundLinks.h"
#include "ui/uiLinks.h"

const std::vector<eLinkInstaller>& linkInstallers() {
  static const std::vector<eLinkInstaller> installers = {
      {"foundation/platform", installPlatformLinks},
      {"engine/render", installRenderLinks},
      {"engine/scene/geometry", installSceneGeometryLinks},
      {"engine/scene/collision", installSceneCollisionLinks},
      {"sound", installSoundLinks},
      {"script/runtime", installScriptRuntimeLinks},
      {"script/runtime/gadgets", installScriptGadgetLinks},
      {"script/runtime/listing", installScriptListingLinks},
      {"script/compiler", installScriptCompilerLinks},
      {"script/model", installScriptModelLinks},
      {"app", installAppLinks},
      {"app/net", installNetLinks},
      {"game/powerups", installGamePowerupsLinks},
      {"game/hero", installGameHeroLinks},
      {"game", installGameLinks},
      {"fx", installFxLinks},
      {"ui", installUiLinks},
      {"ai", installAiLinks},
      {"shell", installShellLinks},
      {"minigames", installMinigamesLinks},
  };
  return installers;
}

void installLinks() {
  for (const eLinkInstaller& i : linkInstallers()) i.install();
}

std::vector<std::string> missingLinks() {
  std::vector<std::string> missing;
  for (const eLinkTable* table : eLinkTable::all())
    for (const eLinkSlot& slot : table->slots)
      if (!slot.seam && slot.unset()) missing.push_back(std::string(table->name) + "." + slot.name);
  std::sort(missing.begin(), missing.end());
  return missing;
}

bool checkLinks() {
  const std::vector<std::string> missing = missingLinks();
  for (const std::string& name : missing) std::fprintf(stderr, "link not installed: %s\n", name.c_str());
  return missing.empty();
}
