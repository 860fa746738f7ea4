// The movie list and subtitle lists of our test disc, and their writer
// (tools/flowdisc writes them; the movie_list fuzz target starts from them).
// The texts are in the format eMovie reads (eMovie.h).
//
//   for (const movieLists::Film& f : movieLists::discFilms())
//     write(movieLists::subtitlePath(f), movieLists::subtitleText(f));
//   write(eMovie::kMovieList, movieLists::listText(movieLists::discFilms()));
#pragma once
#include <string>
#include <vector>

namespace movieLists {

struct Subtitle {
  int seconds, frames;  // from the film's start
  std::string tag;      // a language tag, or "-1"
};

struct Film {
  std::string name;  // the film's path without extension, as the list holds it
  std::vector<Subtitle> subtitles;
};

// The films of the disc (tools/moviedisc writes them), in list order.
std::vector<Film> discFilms();
// The movie list: one name a line.
std::string listText(const std::vector<Film>& films);
// A film's subtitle list: "seconds:frames tag" a line.
std::string subtitleText(const Film& film);
// Where the film's subtitle list lies under the media path ('/' separated).
std::string subtitlePath(const Film& film);

}  // namespace movieLists
