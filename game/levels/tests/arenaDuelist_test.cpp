// The duel's avatar as the arena's disc tool writes it: read back, it is an
// actor whose hand stands kHandHeight up and whose two aims turn its forward
// (-y) onto +x and -x, so that the two avatars throw at each other.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/eScene.h"
#include "foundation/tests/archive_bytes.h"
#include "game/levels/arenaLevel.h"
#include "script/runtime/Actor.h"

namespace {

TEST(ArenaDuelist, TheActorHoldsTheHandAndAimsFacingEachOther) {
  eCurrentSceneKeeper keep;
  eRef<eObject> back = loadFromMemory(arena::duelistArchive(), eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT);
  auto* scene = dynamic_cast<eScene*>(back.get());
  ASSERT_TRUE(scene);
  auto* actor = dynamic_cast<Actor*>(scene->getChild("duelist"));
  ASSERT_TRUE(actor) << "the game's loader takes the scene's first actor";
  const struct {
    const char* bone;
    ePoint3 forward;
  } cases[] = {{"hand", {0, -1, 0}}, {"+waterGun", {0, -1, 0}}, {"aimEast", {1, 0, 0}}, {"aimWest", {-1, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bone);
    auto* t = dynamic_cast<eTransform*>(actor->findNode(eString(c.bone)));
    ASSERT_TRUE(t);
    const eSRP& local = t->getLocalSRP();
    EXPECT_EQ(local.position.z, arena::kHandHeight);
    const ePoint3 f = local.rotation * ePoint3(0, -1, 0);
    EXPECT_NEAR(f.x, c.forward.x, 1e-5f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  }
  auto* body = actor->findNode(eString("body"));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->getNoCollisionFlags(), 0xFFu) << "drawn only: the avatar's history never stands on it";
}

// The horn the multiplayer avatars' magnet folds: its chain, "+Traba" then
// "+BoneTraba1_01" .. "_06", each the child of the one before, each a link
// further ahead of the actor (-y).
TEST(ArenaDuelist, TheMagnetHornHoldsItsChainLinkByLink) {
  eCurrentSceneKeeper keep;
  eRef<eObject> back = loadFromMemory(arena::hornArchive(), eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT);
  auto* scene = dynamic_cast<eScene*>(back.get());
  ASSERT_TRUE(scene);
  auto* actor = dynamic_cast<Actor*>(scene->getChild("magnetHorn"));
  ASSERT_TRUE(actor);
  const char* chain[] = {"+Traba",         "+BoneTraba1_01", "+BoneTraba1_02", "+BoneTraba1_03",
                         "+BoneTraba1_04", "+BoneTraba1_05", "+BoneTraba1_06"};
  eNode* parent = actor;
  for (const char* name : chain) {
    SCOPED_TRACE(name);
    auto* t = dynamic_cast<eTransform*>(actor->findNode(eString(name)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getParent(), parent);
    EXPECT_EQ(t->getLocalSRP().position.y, -arena::kHornLink);
    parent = t;
  }
}

}  // namespace
