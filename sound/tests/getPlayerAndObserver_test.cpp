#include "sound/getPlayerAndObserver.h"

#include <gtest/gtest.h>

#include "engine/render/eObserver.h"

namespace {

// The application's side of the link, as each case sets it.
struct Players {
  eRef<eObserver> camera = new eObserver;
  eRef<eTransform> heroes[3] = {new eTransform, new eTransform, new eTransform};
  bool onePlayer = true;
  int avatar = 0;
};
Players* players = nullptr;

TEST(Listener, OnePlayerHearsTheHeroOthersTheLocalAvatarElseTheCamera) {
  Players p;
  players = &p;
  const eSoundListenerLink saved = soundListenerLink();
  setSoundListenerLink({
      .observer = []() -> eObserver* { return players->camera; },
      .hero = []() -> eTransform* { return players->heroes[0]; },
      .onePlayer = [] { return players->onePlayer; },
      .localAvatar = [] { return players->avatar; },
      .viewportHero = [](int i) -> eTransform* { return i < 3 ? players->heroes[i].get() : nullptr; },
  });
  const struct Case {
    const char* name;
    bool onePlayer;
    int avatar;
    eTransform* heard;
  } cases[] = {
      {"one player: the hero, whatever the avatar", true, 2, p.heroes[0]},
      {"network: the local avatar's hero", false, 2, p.heroes[2]},
      {"split screen: avatar 0, the first viewport's", false, 0, p.heroes[0]},
      {"no avatar: the camera", false, eSoundListenerLink::kNoAvatar, p.camera},
      {"an avatar without a viewport: the camera", false, 3, p.camera},
  };
  for (const Case& c : cases) {
    p.onePlayer = c.onePlayer;
    p.avatar = c.avatar;
    eObserver* observer = nullptr;
    eTransform* player = nullptr;
    getPlayerAndObserver(observer, player);
    EXPECT_EQ(observer, p.camera.get()) << c.name;
    EXPECT_EQ(player, c.heard) << c.name;
  }
  // Only the camera and the hero told: every game is a one-player game.
  setSoundListenerLink({.observer = []() -> eObserver* { return players->camera; }});
  eObserver* observer = nullptr;
  eTransform* player = nullptr;
  getPlayerAndObserver(observer, player);
  EXPECT_EQ(player, p.camera.get()) << "no hero: the camera";
  setSoundListenerLink(saved);
  players = nullptr;
}

}  // namespace
