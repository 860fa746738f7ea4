// Shared set-up of the game-flow tests: the front-end test's disc, language
// and storage (menusKit), a fresh theMetaGame, a level list written from
// "levelParam" values, and heroes attached to theMPGame.
//
//   struct MyTest : flowKit::FlowTest {};
//   TEST_F(MyTest, X) {
//     levels({1, 2, 3}, 6);             // three single-player levels, six multiplayer ones
//     Actor* first = hero();            // player 0's hero
//   }
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/eMPGame.h"
#include "foundation/tests/deathTest.h"
#include "minigames/flow/eMetaGame.h"
#include "script/runtime/Actor.h"
#include "ui/menus/tests/menusKit.h"

namespace flowKit {

// A misuse that must end the program with a message (a regular expression).
struct FatalCase {
  const char* what;
  std::function<void()> misuse;
  std::string message;
};
inline void expectFatal(const std::vector<FatalCase>& cases) {
  for (const FatalCase& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.misuse();
        },
        testing::ExitedWithCode(1), c.message)
        << c.what;
}

struct FlowTest : menusKit::MenusTest {
  std::vector<eRef<Actor>> heroes;

  void SetUp() override {
    MenusTest::SetUp();
    menusKit::rebuild(theMetaGame);
    eMetaGame::_CanUnlockAll = false;
  }
  void TearDown() override {
    theMPGame.detachAllPlayers();
    heroes.clear();
    menusKit::rebuild(theMetaGame);
    eMetaGame::_CanUnlockAll = false;
    MenusTest::TearDown();
  }
  // A new game on single-player levels "s0".. with these "levelParam"
  // values (none given: no setting) and mpLevels multiplayer levels.
  void levels(const std::vector<int>& params, int mpLevels, int spLevels = 0) {
    std::string ini;
    const int n = std::max(int(params.size()), spLevels);
    for (int i = 0; i < n; ++i) {
      ini += "s" + std::to_string(i);
      if (i < int(params.size())) ini += " [levelParam=" + std::to_string(params[i]) + "]";
      ini += "\n";
    }
    for (int i = 0; i < mpLevels; ++i) ini += "mp:m" + std::to_string(i) + "\n";
    menusKit::Quiet quiet;
    menusKit::rebuild(theGame);
    writeDiscFile("levels.ini", ini.data(), ini.size());
    theGame.initialize();
    theGame.newGame();
  }
  // Which levels of a list are open, as "0110".
  static std::string open(bool mp) {
    const int mode = theGame._mpMode;
    theGame.setMPMode(mp);
    std::string s;
    for (eLevelDesc* d : theGame.getActiveList()) s += d->_accessible ? '1' : '0';
    theGame._mpMode = mode;
    return s;
  }
  // The hall of fame's unlock marks of the first n blocks, as "0110".
  static std::string marks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += theHOF._table[i].unlocked ? '1' : '0';
    return s;
  }
  // The next player's hero, named so.
  Actor* hero(const char* name = "hero") {
    eRef<Actor> a = new Actor;
    a->setName(eString(name));
    theMPGame.attachPlayer(a, nullptr);
    heroes.push_back(a);
    return a;
  }
  // An actor that is no player's hero.
  Actor* stranger() {
    eRef<Actor> a = new Actor;
    a->setName(eString("stranger"));
    heroes.push_back(a);
    return a;
  }
};

}  // namespace flowKit
