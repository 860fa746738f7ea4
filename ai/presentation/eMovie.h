// eMovie: full-screen movies in the middle of a level, by file name ("play")
// or by number in the game's movie list ("playIth"), and the movie list with
// one subtitle list per movie.
//
// The lists are read once at start-up (loadMovieNames, the shell's init) into
// two class statics: the names until freeMovieNames (the shell's end), the
// subtitle lists until the next load or the program's end. Formats:
//
//   movies/movieList.txt   one movie name per line (a path without
//                          extension, relative to the media path); list
//                          index = position among the non-empty lines
//   <name>.txt             one subtitle per line, "seconds:frames text":
//                            0:15 intro_line1
//                            2:0  -1          ("-1": the subtitle goes away)
//                          the time is seconds x 30 + frames; times rise
//                          strictly; text is a language tag or "-1" (any
//                          case); the list may be empty
//
// Both are read with eTextFileReader (';' and "//" comments, lines of up to
// 1023 characters, "$" ends the file). Every refusal is fatal and names the
// file and line: "parse error <line>.", "tag not found <tag>.", and
// " Times of tags in movie <file> are not sorted correctly !".
//
// Playing silences the music and sounds, runs the shell's blocking player
// (through eMovieLink, which the shell installs; the default plays nothing)
// and restores the music with the song before. The menu button's latch is
// let go before the film and set after it, so a menu button still held when
// the film ends does not open the menu until it is released. A movie played
// by number is marked as seen: persistent flag 40 + i of theGame. The player
// is handed the subtitle list and margin; it draws no subtitles.
//
//   gadget eMovie intro { margin = 45; }
//   intro.playIth(0);                    // movie 0 of the list, flag 40 set
//   gadget eMovie film { movieName = "movies\\new\\ending"; }
//   send(film, "play");                  // no subtitles, no flag
#pragma once
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Gadget.h"

class eTextFileReader;

// One subtitle: a language tag (or "-1") shown from `time` frames on.
class eMovieTag : public eRefCounter {
 public:
  eMovieTag(const eString& tag, int time) : tag(tag), time(time) {}
  eString tag;
  int time;
};

// A movie's subtitle list, as the player gets it.
class eMovieText : public eRefCounter {
 public:
  static constexpr float kDefaultMargin = 45.0f;
  // The player's state: no subtitle yet, no lines.
  void reset();

  eArray<eRef<eMovieTag>> tags;  // in strictly rising time
  int currentTag = -1;
  eStringW line1, line2, line3;
  float margin = kDefaultMargin;
};

// What the movie gadget needs of the shell's player. The shell fills it
// (installShellLinks); the defaults play nothing.
struct eMovieLink {
  // Plays name + ".thp" full screen; returns when it has ended or was skipped.
  void (*playback)(const char* name, bool, bool, eMovieText* subtitles) = [](const char*, bool, bool, eMovieText*) {};
  // Tells the file system's listeners that the movie will be opened.
  void (*notifyFileOpen)(const eString& name) = [](const eString&) {};
};
const eMovieLink& movieLink();
void setMovieLink(const eMovieLink& link);
E_LINK_TABLE(eMovieLink, movieLink, setMovieLink, E_SLOT(playback), E_SLOT(notifyFileOpen));

class eMovie : public Gadget {
 public:
  E_CLASS(eMovie)
  E_HANDLER()

  static constexpr const char* kMovieList = "movies/movieList.txt";
  static constexpr int kSeenFlags = 40;     // persistent flag of movie 0
  static constexpr unsigned kLineSize = 1024;

  static eArray<eString> _movieList;
  static eArray<eRef<eMovieText>> _movieTexts;

  // The movie list and every movie's subtitle list (fatal on a bad line).
  static void loadMovieNames();
  // Forgets the names; the subtitle lists stay.
  static void freeMovieNames();
  // One subtitle list from its reader; `file` names it in the order message.
  static eRef<eMovieText> readSubtitles(eTextFileReader& reader, const eString& file);

  // Movie i of the list, marked as seen; fatal for a number outside the list.
  void playIth(int i);
  static void playMovie(int i);
  static void playMovie(const eString& name);

  void begin(Actor* actor, State* state) override;

  eString movieName;
  float margin = eMovieText::kDefaultMargin;
};

extern u32 eMovie_ClassID;
