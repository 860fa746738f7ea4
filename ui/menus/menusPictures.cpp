#include "ui/menus/menusPictures.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace menusPictures {

std::vector<menuPictures::Picture> all() {
  // A light-blue key cap with a bright rim, fading out at its corners.
  constexpr int kSize = 32;
  eRef<eBitmap> b = new eBitmap(kSize, kSize, eBitmap::RGBA8);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int edge = std::min(std::min(x, kSize - 1 - x), std::min(y, kSize - 1 - y));
      u8* p = b->pixels + 4 * (y * kSize + x);
      const bool rim = edge < 2;
      p[0] = rim ? 255 : 102, p[1] = rim ? 255 : 170, p[2] = 255, p[3] = rim ? 255 : 187;
    }
  std::vector<menuPictures::Picture> pictures = {{"UserInterface/virtualKeyboard/selection.tga", b}};
  // The objectives panel's team pictures: a shield in the team's colour on a
  // dark ground, a white rim.
  struct Team {
    const char* name;
    u8 r, g, b;
  };
  constexpr Team kTeams[] = {{"velks", 60, 140, 255}, {"mirto", 255, 90, 60}, {"morrensi", 90, 220, 90}};
  constexpr int kTeamSize = 64;
  for (const Team& team : kTeams) {
    eRef<eBitmap> t = new eBitmap(kTeamSize, kTeamSize, eBitmap::RGBA8);
    for (int y = 0; y < kTeamSize; ++y)
      for (int x = 0; x < kTeamSize; ++x) {
        const int dx = std::abs(2 * x - kTeamSize + 1), top = 8, bottom = kTeamSize - 4 - dx / 2;
        const bool inside = dx < kTeamSize - 16 && y >= top && y < bottom;
        const bool rim = inside && (dx >= kTeamSize - 22 || y < top + 3 || y >= bottom - 3);
        u8* p = t->pixels + 4 * (y * kTeamSize + x);
        p[0] = rim ? 255 : inside ? team.r : 24;
        p[1] = rim ? 255 : inside ? team.g : 24;
        p[2] = rim ? 255 : inside ? team.b : 40;
        p[3] = 255;
      }
    pictures.push_back({std::string("uiMP/CharacterSel/team_") + team.name + ".tga", t});
  }
  // A level's picture for the host panel: a sky over a ground, a sun.
  constexpr int kLevelW = 64, kLevelH = 36;
  eRef<eBitmap> level = new eBitmap(kLevelW, kLevelH, eBitmap::RGBA8);
  for (int y = 0; y < kLevelH; ++y)
    for (int x = 0; x < kLevelW; ++x) {
      const bool sun = (x - 48) * (x - 48) + (y - 9) * (y - 9) < 36;
      const bool ground = y > 24 + (x % 16 < 8 ? 0 : 2);
      u8* p = level->pixels + 4 * (y * kLevelW + x);
      p[0] = sun ? 255 : ground ? 70 : 110;
      p[1] = sun ? 230 : ground ? 150 : static_cast<u8>(160 + y * 2);
      p[2] = sun ? 80 : ground ? 60 : 235;
      p[3] = 255;
    }
  pictures.push_back({kLevelPicture, level});
  return pictures;
}

}  // namespace menusPictures
