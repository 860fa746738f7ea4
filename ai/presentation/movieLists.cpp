#include "ai/presentation/movieLists.h"

namespace movieLists {

std::vector<Film> discFilms() {
  return {
      {"movies\\gameIntro", {{0, 15, "movie_intro_1"}, {1, 20, "movie_intro_2"}, {3, 10, "-1"}}},
      {"misc\\credits\\credits", {}},
      // The world map's films: the hub plays the introduction on its first
      // visit, the ending before the credits.
      {"movies\\new\\intro", {{0, 2, "movie_intro_1"}, {0, 6, "-1"}}},
      {"movies\\new\\outro", {}},
  };
}

std::string listText(const std::vector<Film>& films) {
  std::string out = "; the films that scripts play by number (eMovie.playIth)\r\n";
  for (const Film& f : films) out += f.name + "\r\n";
  return out;
}

std::string subtitleText(const Film& film) {
  std::string out;
  for (const Subtitle& s : film.subtitles)
    out += std::to_string(s.seconds) + ":" + std::to_string(s.frames) + " " + s.tag + "\r\n";
  return out;
}

std::string subtitlePath(const Film& film) {
  std::string path = film.name + ".txt";
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace movieLists
