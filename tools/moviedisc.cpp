// moviedisc: adds the boot's movies to a test disc.
//
//   moviedisc <disc folder>
//
// Writes, under the disc's media path, the three logo movies
// ("misc/legal/logo_*.thp", 2 s, one audio track), the intro movies
// ("movies/gameIntro.thp" and "movies/gameIntroFR.thp", 4 s, six tracks: one
// per language) and the credits ("misc/credits/credits*.thp", 3 s, one
// track), all 640 x 448 at 60 frames a second: colour bars with the frame
// number as blocks, track k a tone of 220 (k + 1) Hz. Then the world map's
// films for its board: "movies/new/intro.thp", "movies/new/outro.thp" and
// "movies/new/NN.thp" for each of the 23 levels with a film of their own,
// 160 x 128, eight frames at 30 a second, one track.
#include <cstdio>
#include <filesystem>
#include <string>

#include "minigames/worldmap/eWorldMap.h"

#include "sdk/thp/thpwriter.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("moviedisc", argc, argv, media)) return code;
  struct Movie {
    const char* name;
    u32 seconds;
    u16 tracks;
  };
  const Movie movies[] = {
      {"misc/legal/logo_zelvo.thp", 2, 1}, {"misc/legal/logo_vorp.thp", 2, 1},
      {"misc/legal/logo_pratu.thp", 2, 1}, {"movies/gameIntro.thp", 4, 6},
      {"movies/gameIntroFR.thp", 4, 6},    {"misc/credits/credits.thp", 3, 1},
      {"misc/credits/creditsfr.thp", 3, 1},
  };
  for (const Movie& m : movies)
    if (!discTool::write("moviedisc", media / m.name, thpWriteTestMovie(640, 448, m.seconds * 60, m.tracks)))
      return 1;
  std::vector<std::string> films = {"intro", "outro"};
  for (int level = 1; level <= eWorldMap::kLevels; ++level)
    if (eWorldMap::levelHasFilm(level)) {
      char n[8];
      std::snprintf(n, sizeof n, "%02d", level);
      films.push_back(n);
    }
  for (const std::string& f : films)
    if (!discTool::write("moviedisc", media / ("movies/new/" + f + ".thp"), thpWriteTestMovie(160, 128, 8, 1, 30000)))
      return 1;
  return 0;
}
