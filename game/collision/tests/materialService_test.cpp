#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/render/eMaterial.h"
#include "game/physics/eContactNotifier.h"
#include "game/collision/eMaterialService.h"
#include "game/base/physicsMath.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"

namespace {

using P = ePhysicProp;

TEST(MaterialService, TouchedAndSwitchedByTheWholeWord) {
  eMaterialService ms;
  // No material is NORMAL; a DESTROYABLE surface marks NORMAL's word.
  ms.setCurrentMaterial(nullptr);
  EXPECT_EQ(ms.getCurrentMaterial()->surfaceType, 0u);
  ms.enableCurrMatFlag(eMaterialService::kTouched);
  EXPECT_TRUE(ms.ifTouchMaterial(P::NORMAL));
  EXPECT_TRUE(ms.ifTouchMaterial(P::DESTROYABLE));
  ms.clearMaterials();
  ms.setCurrentMaterial(levelKit::surface(P::DESTROYABLE));
  ms.enableCurrMatFlag(eMaterialService::kTouched);
  EXPECT_TRUE(ms.ifTouchMaterial(P::NORMAL));
  EXPECT_EQ(ms.word(0), eMaterialService::kTouched);

  // KILL_WATER by its word or by its index: word 9 gets the check switch.
  ms.setIfCheckMaterial(P::KILL_WATER, false);
  EXPECT_EQ(ms.word(9), 0x20000000u);
  ms.setIfCheckMaterial(9, false);
  EXPECT_EQ(ms.word(9), 0x20000000u);
  ms.setIfTraceMaterial(9, false);
  EXPECT_FALSE(ms.isCheckOn(P::KILL_WATER));
  EXPECT_FALSE(ms.isTraceOn(P::KILL_WATER));

  // Switches persist through clearMaterials, touched bits do not.
  ms.setCurrentMaterial(levelKit::surface(P::HURT_GROUND));
  ms.enableCurrMatFlag(eMaterialService::kTouched);
  EXPECT_TRUE(ms.ifAnyHurtObjectFound());
  ms.clearMaterials();
  EXPECT_FALSE(ms.ifAnyHurtObjectFound());
  EXPECT_FALSE(ms.isCheckOn(P::KILL_WATER));
  ms.setIfCheckMaterial(P::KILL_WATER, true);
  ms.setIfTraceMaterial(P::KILL_WATER, true);
  EXPECT_EQ(ms.word(9), 0u);

  struct {
    u32 type;
    bool hurt;
  } hurts[] = {{P::HURT_OBJECT, true}, {P::HURT_GROUND, true}, {P::HURT_LAVA, false}, {P::KILL_OBJECT, false}};
  for (const auto& c : hurts) {
    ms.clearMaterials();
    ms.setCurrentMaterial(levelKit::surface(c.type));
    ms.enableCurrMatFlag(eMaterialService::kTouched);
    EXPECT_EQ(ms.ifAnyHurtObjectFound(), c.hurt) << std::hex << c.type;
  }
}

// The mended limit: an index past the table is NORMAL, and says so once.
TEST(MaterialService, WordsOutsideTheTableCountAsNormal) {
  eMaterialService ms;
  testing::internal::CaptureStdout();
  ms.setCurrentMaterial(levelKit::surface(0x1000001A));  // index 26
  ms.enableCurrMatFlag(eMaterialService::kTouched);
  ms.setIfCheckMaterial(0x0FFFFFFF, false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ms.ifTouchMaterial(P::NORMAL));
  EXPECT_FALSE(ms.isCheckOn(P::NORMAL));
  EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 1);
  // Without any current material the default property's word is marked.
  eMaterialService fresh;
  fresh.enableCurrMatFlag(eMaterialService::kTouched);
  EXPECT_TRUE(fresh.ifTouchMaterial(P::NORMAL));
}

// ---- Contact notifier ----

// A hero with a contact notifier; the messages its actor hears are recorded.
struct Notifier : testing::Test {
  struct Recorder : eObject {
    std::string heard;
    static int hear(eObject* self, eMsg* msg) {
      std::string& e = static_cast<Recorder*>(self)->heard;
      e += (e.empty() ? "" : " ") + std::string(*msg->getName());
      return -1;
    }
  };
  levelKit::Level level;
  heroKit::Hero hero{level.scene, {0, 0, 0}, [](heroKit::Gadgets& g) {
                       g.declare("contacts", &eContactNotifier::_TypeInfo);
                     }};
  eContactNotifier* n = hero.gadget<eContactNotifier>();
  Recorder recorder;

  Notifier() { hero.actor->addListener(&recorder, Recorder::hear, nullptr, nullptr); }
  // The events of one frame whose response set `bits`.
  std::string frame(u32 bits, eQuat& q) {
    recorder.heard.clear();
    n->beginContact();
    n->contacts = bits;
    n->endContact(q);
    return recorder.heard;
  }
};

TEST_F(Notifier, EdgesOfTheContactBits) {
  ASSERT_NE(n, nullptr);
  using N = eContactNotifier;
  const struct {
    u32 bits;
    const char* events;
  } frames[] = {
      {N::kLeft, "leftContact"},
      {0, "leftContactOff"},
      {N::kLeft, "leftContact"},
      {N::kLeft, ""},
      {N::kRight | N::kFront, "rightContact frontContact leftContactOff"},
      {0, "rightContactOff frontContactOff"},
      {0, ""},
  };
  eQuat q(0, 0, 0, 1);
  for (size_t i = 0; i < std::size(frames); ++i) EXPECT_EQ(frame(frames[i].bits, q), frames[i].events) << "frame " << i;
  EXPECT_EQ(q.z, 0.0f);  // rotation modification is off by default

  n->contacts = N::kFront;
  EXPECT_TRUE(n->getStatus("frontContact", nullptr));
  EXPECT_FALSE(n->getStatus("leftContact", nullptr));
  n->restart();
  EXPECT_EQ(n->contacts | n->prevContacts, 0u);
}

TEST_F(Notifier, SideContactsTurnTheRotation) {
  using N = eContactNotifier;
  n->allowRotationModification = true;
  level.scene->getPlayer().setDelta(1.0f);
  const struct {
    const char* name;
    u32 bits;
    float step;
    float turn;  // degrees expected
  } cases[] = {
      {"left", N::kLeft, 3, 3},          {"right", N::kRight, 3, -3},  {"both: left wins", N::kLeft | N::kRight, 3, 3},
      {"front only", N::kFront, 3, 0},   {"below a unit", N::kLeft, 0.005f, 0},
  };
  for (const auto& c : cases) {
    n->rotationStep = c.step;
    n->contacts = 0;
    const eQuat start = quantizedYaw(40);
    eQuat q = start;
    frame(c.bits, q);
    const eQuat want = quantizedYaw(c.turn) * start;
    EXPECT_FLOAT_EQ(q.z, want.z) << c.name;
    EXPECT_FLOAT_EQ(q.w, want.w) << c.name;
  }
}

}  // namespace
