// The movie list and the subtitle lists read at start-up (eMovie): the input
// is the list, then after each line "%%" the next film's subtitle list; a
// film without its part gets an empty list. Two language tags are known.
#include <string>
#include <string_view>
#include <vector>

#include "ai/presentation/eMovie.h"
#include "ai/presentation/movieLists.h"
#include "foundation/eLang.h"
#include "fuzz/harness.h"

namespace {

constexpr std::string_view kSplit = "\n%%\n";

void one(fuzz::Input in) {
  // A refused input before this one may have left its names behind.
  eMovie::freeMovieNames();
  eMovie::_movieTexts.empty();
  const std::u16string texts = u"\xFEFFmovie_intro_1,0,\"Once\"\r\nmovie_intro_2,0,\"Twice\"\r\n";
  theLang.parseBuffer("texts", reinterpret_cast<const u8*>(texts.data()), static_cast<u32>(texts.size() * 2));
  theLang.sortAndCheck();
  std::string_view rest = fuzz::text(in);
  std::vector<std::string_view> parts;
  for (size_t at; (at = rest.find(kSplit)) != std::string_view::npos; rest.remove_prefix(at + kSplit.size()))
    parts.push_back(rest.substr(0, at));
  parts.push_back(rest);
  fuzz::disc().write(eMovie::kMovieList, parts[0]);
  // Each film of the list gets the part of its place: written under the names
  // the list gives, one level below "movies/".
  for (size_t i = 1; i < parts.size() && i <= 8; ++i)
    fuzz::disc().write("movies/film" + std::to_string(i - 1) + ".txt", parts[i]);
  eMovie::loadMovieNames();
  eMovie::freeMovieNames();
  eMovie::_movieTexts.empty();
  theLang.free();
}

// The list and the films of the disc, numbered as the target names them.
std::string discInput() {
  std::string list, films;
  const std::vector<movieLists::Film> all = movieLists::discFilms();
  for (size_t i = 0; i < all.size(); ++i) {
    list += "movies/film" + std::to_string(i) + "\r\n";
    films += std::string(kSplit) + movieLists::subtitleText(all[i]);
  }
  return list + films;
}

void seeds(fuzz::Seeds& out) {
  out.seed("disc", discInput());
  out.seed("comments", "; films\nmovies/film0 // the first\n$\n%%\n0:1 -1 ; gone\n1:0 movie_intro_2\n");
  // The refusals: each stops the reader with the file and line.
  out.regression("times-equal", "movies/film0\n%%\n0:30 movie_intro_1\n1:0 movie_intro_2\n");
  out.regression("tag-missing", "movies/film0\n%%\n0:5 nope\n");
  out.regression("parse-error", "movies/film0\n%%\n0:5\n");
  out.regression("long-text", "movies/film0\n%%\n0:1 " + std::string(1200, 'x') + "\n");
  out.regression("long-tag", "movies/film0\n%%\n0:1 " + std::string(1020, 'x') + "\n");
  out.regression("film-missing", "movies/film0\nmovies/film1\n%%\n0:1 -1\n");
  out.regression("empty", "");
}

}  // namespace

FUZZ_TARGET("movie_list", seeds, one)
