// The multiplayer item selector's pictures on a test disc, for the arena's
// disc tool to call: the four cross menus' centres (the pad buttons
// cross, circle, square and triangle), the slot frame, the cursor's
// indicator, and one icon per item the selector shows: the fixed kinds by
// their names (the goal as "mpGoal", misc.ini's default), "empty" for a
// slot no pool fills, and the test disc's one weapon pool (arena::kDuelWeapon).
//
//   if (!weaponPictures::write("arenadisc", media)) return 1;
//
// Each is a bitmap archive ("misc/powerPanel/<name>.ebt") where the game
// reads "misc/powerPanel/<name>.tga"; they are drawn with the HUD's widget
// shapes (tools/hudPictures.h), each in a colour of its own.
#pragma once
#include <filesystem>
#include <string>

#include "game/levels/arenaLevel.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "tools/hudPictures.h"

namespace weaponPictures {

constexpr const char* kFolder = "misc/powerPanel";

struct Icon {
  std::string name;
  int shape;  // hudPictures::widget's
  u8 r, g, b;
};

// Every picture, by name.
inline std::vector<Icon> all() {
  std::vector<Icon> icons = {{"cross", 3, 70, 110, 230},    {"circle", 3, 220, 70, 60}, {"square", 0, 220, 120, 200},
                             {"triangle", 2, 60, 200, 120}, {"frame", 1, 235, 235, 235}, {"indicator", 2, 250, 220, 60},
                             {arena::kDuelWeapon, 0, 200, 60, 50}};
  for (int kind = 0; const char* fixed = ePowerUpManagerMP::fixedItemName(kind); ++kind) {
    const std::string name = kind == ePowerUpManagerMP::kGoal ? "mpGoal" : fixed;
    icons.push_back({name, kind == 0 ? 1 : 3, u8(90 + 17 * kind), u8(200 - 13 * kind), u8(60 + 21 * kind)});
  }
  return icons;
}

inline bool write(const char* tool, const std::filesystem::path& media) {
  for (const Icon& icon : all())
    if (!discTool::write(tool, media / kFolder / (icon.name + ".ebt"), hudPictures::widget(icon.shape, icon.r, icon.g, icon.b)))
      return false;
  return true;
}

}  // namespace weaponPictures
