// Movies: the movie list and the subtitle lists with every refusal naming
// its file (and line), playing by number and by name through a player that
// notes what it was handed, the seen flags, the music silenced for the film,
// and the menu button's latch around the film.
#include "ai/presentation/eMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/presentation/tests/presentationKit.h"
#include "foundation/eTextFileReader.h"
#include "foundation/tests/deathTest.h"
#include "game/progress/eLevelList.h"
#include "sound/eMusicManager.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/tests/menuKit.h"

namespace {

// What the player was handed, and the music's state while it played.
struct Played {
  std::string name;
  eMovieText* text;
  bool musicMuted;
  bool menuLatched;
};
std::vector<Played> thePlayed;
std::vector<std::string> theNotices;

struct Menu : eMenuListener {
  void menuActivated(unsigned int) override {}
  void menuPassivated(unsigned int) override {}
  void menuCallback(int) override {}
};

struct MovieTest : presentationKit::PresentationTest {
  void SetUp() override {
    PresentationTest::SetUp();
    texts(u"intro_a,0,\"Long ago\"\r\nintro_b,0,\"in the valley\"\r\n");
    kept = movieLink();
    setMovieLink({.playback =
                      [](const char* name, bool, bool, eMovieText* text) {
                        thePlayed.push_back({name, text, theMusicManager.musicMuted,
                                             theMenu && theMenu->menuBlocked});
                      },
                  .notifyFileOpen = [](const eString& name) { theNotices.push_back(*name); }});
    thePlayed.clear();
    theNotices.clear();
    useDisc();
  }
  void TearDown() override {
    setMovieLink(kept);
    eMovie::freeMovieNames();
    eMovie::_movieTexts.empty();
    for (int i = 0; i < 8; ++i) theGame.disablePersistentBool(eMovie::kSeenFlags + i);
    PresentationTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    writeMedia(name, std::vector<u8>(text.begin(), text.end()));
  }
  // Two films with their lists.
  void twoFilms() {
    write("movies/movieList.txt", "movies\\new\\intro\n; the end\nmovies\\new\\ending  // after the boss\n");
    write("movies/new/intro.txt", "0:15 intro_a\n2:0 -1\n3:0 intro_b\n");
    write("movies/new/ending.txt", "");
    eMovie::loadMovieNames();
  }
  eMovieLink kept;
};

// A subtitle list read from text, as "time tag" pairs.
std::string subtitles(const std::string& text) {
  eTextFileReader reader("movies/a.txt", text.data(), static_cast<u32>(text.size()), false);
  eRef<eMovieText> list = eMovie::readSubtitles(reader, eString("movies/a.txt"));
  std::string out;
  for (int i = 0; i < list->tags.length(); ++i)
    out += std::to_string(list->tags[i]->time) + " " + *list->tags[i]->tag + ";";
  return out;
}

TEST_F(MovieTest, SubtitleListsAccepted) {
  texts(u"intro_a,0,\"Long ago\"\r\nINTRO_B,0,\"in the valley\"\r\n");
  const struct {
    const char* text;
    const char* tags;
  } cases[] = {
      {"", ""},
      {"0:15 intro_a\n2:0 -1\n", "15 intro_a;60 -1;"},
      {"0:1 -1\n0:2 -1 ; cleared twice\n", "1 -1;2 -1;"},
      {"1:5\tINTRO_B\n$\n9:0 nothing after the end\n", "35 INTRO_B;"},
      {"0:29 intro_a\n0:30 intro_a\n1:1 intro_a\n", "29 intro_a;30 intro_a;31 intro_a;"},
  };
  for (const auto& c : cases) EXPECT_EQ(subtitles(c.text), c.tags) << c.text;
}

using MovieDeathTest = MovieTest;
TEST_F(MovieDeathTest, SubtitleListsRefusedByFileAndLine) {
  const std::string tooLong = "0:1 " + std::string(1100, 'x') + "\n";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"0:30 intro_a\n1:0 intro_b\n", " Times of tags in movie movies/a.txt are not sorted correctly !"},
      {"0:5 intro_a\n0:5 intro_b\n", " Times of tags in movie movies/a.txt are not sorted correctly !"},
      {"0:5 intro_a\n\n0:6 nope\n", "movies/a.txt\\(3\\): tag not found <nope>\\."},
      {"0:5 intro_a\nbroken line\n", "movies/a.txt\\(2\\): parse error <broken line>\\."},
      {"5 intro_a\n", "movies/a.txt\\(1\\): parse error <5 intro_a>\\."},
      {"0:5\n", "movies/a.txt\\(1\\): parse error <0:5>\\."},
      {tooLong, "movies/a.txt\\(1\\): buffer overflow \\(maxSize = 1024\\)"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT((consoleToStderr(), subtitles(c.text)), testing::ExitedWithCode(1), c.message) << c.text;
}

TEST_F(MovieTest, TheListsAreReadAtStartUp) {
  twoFilms();
  ASSERT_EQ(eMovie::_movieList.length(), 2);
  EXPECT_STREQ(*eMovie::_movieList[1], "movies\\new\\ending");
  EXPECT_EQ(theNotices, (std::vector<std::string>{"movies\\new\\intro", "movies\\new\\ending"}));
  ASSERT_EQ(eMovie::_movieTexts.length(), 2);
  EXPECT_EQ(eMovie::_movieTexts[0]->tags.length(), 3);
  EXPECT_EQ(eMovie::_movieTexts[0]->tags[2]->time, 90);
  EXPECT_EQ(eMovie::_movieTexts[1]->tags.length(), 0) << "an empty list";
  EXPECT_FLOAT_EQ(eMovie::_movieTexts[0]->margin, 45.0f);
  // The names go with the shell; a new shell reads both lists afresh.
  eMovie::freeMovieNames();
  EXPECT_EQ(eMovie::_movieList.length(), 0);
  EXPECT_EQ(eMovie::_movieTexts.length(), 2);
  eMovie::loadMovieNames();
  EXPECT_EQ(eMovie::_movieList.length(), 2);
  EXPECT_EQ(eMovie::_movieTexts.length(), 2);
}

TEST_F(MovieTest, ADiscWithoutFilmsHasNoList) {
  eMovie::loadMovieNames();
  EXPECT_EQ(eMovie::_movieList.length(), 0);
  EXPECT_EQ(eMovie::_movieTexts.length(), 0);
}

TEST_F(MovieTest, PlayingByNumberMarksTheFilmSeen) {
  twoFilms();
  Menu listener;
  const menuKit::MenuCursorFile cursor = menuKit::menuCursorFile();
  writeMedia(cursor.name, cursor.bytes);
  eRef<eMenu> menu = new eMenu(&listener, false);
  menu->menuBlocked = true;
  eMovie* movie = gadget<eMovie>(actor(), [](eMovie* m) { m->margin = 30.0f; });
  movie->playIth(1);
  ASSERT_EQ(thePlayed.size(), 1u);
  EXPECT_EQ(thePlayed[0].name, "movies\\new\\ending");
  EXPECT_EQ(thePlayed[0].text, eMovie::_movieTexts[1].get());
  EXPECT_FLOAT_EQ(thePlayed[0].text->margin, 30.0f);
  EXPECT_TRUE(thePlayed[0].musicMuted) << "silent during the film";
  EXPECT_FALSE(thePlayed[0].menuLatched) << "the film's own skip button counts";
  EXPECT_FALSE(theMusicManager.musicMuted) << "the music back after it";
  EXPECT_TRUE(theGame.getPersistentBool(eMovie::kSeenFlags + 1));
  EXPECT_FALSE(theGame.getPersistentBool(eMovie::kSeenFlags));
  EXPECT_TRUE(menu->menuBlocked) << "the button that skipped the film waits for its release";
}

TEST_F(MovieTest, PlayingByNameMarksNothing) {
  twoFilms();
  eMovie* movie = gadget<eMovie>(actor(), [](eMovie* m) { m->movieName = "movies\\new\\secret"; });
  EXPECT_EQ(theNotices.back(), "movies\\new\\secret") << "announced at begin";
  EXPECT_EQ(message(movie, "play"), 1);
  ASSERT_EQ(thePlayed.size(), 1u);
  EXPECT_EQ(thePlayed[0].name, "movies\\new\\secret");
  EXPECT_EQ(thePlayed[0].text, nullptr);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(theGame.getPersistentBool(eMovie::kSeenFlags + i));
}

TEST_F(MovieDeathTest, NumbersOutsideTheListStop) {
  twoFilms();
  eMovie* movie = gadget<eMovie>(actor());
  for (int i : {2, -1})
    EXPECT_EXIT((consoleToStderr(), movie->playIth(i)), testing::ExitedWithCode(1),
                "eMovie::setAvailableMovie out of range. Idx = " + std::to_string(i) + "  max = 1");
}

}  // namespace
