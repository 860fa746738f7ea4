#include <gtest/gtest.h>

#include <string>

#include "engine/anim/eAnimate.h"
#include "engine/render/eOrtho2D.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/tests/deathTest.h"
#include "foundation/tests/math_expect.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/ePadRot.h"
#include "game/hero/tests/heroKit.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

// An actor "turret" with a bone "Head" whose root state declares a pad
// gadget first and then the gadgets a test asks for.
struct Turret : testing::Test {
  scriptKit::World world;
  scriptKit::ScriptBuilder b{"Turret"};
  heroKit::Gadgets g{b};
  Actor* actor = nullptr;
  eTransform* head = nullptr;

  Turret() {
    world.scene->setAsCurrent();
    g.declare("pad", &ePadGadget::_TypeInfo);
  }
  Actor* start(const char* name = "turret") {
    actor = world.actor(b.script, name);
    head = new eTransform("Head", actor);
    actor->begin();
    actor->launch();
    return actor;
  }
  template <class G>
  G* gadget(int i = 1) {
    return static_cast<G*>(actor->gadgets[i].get());
  }
  ePadGadget* pad() { return gadget<ePadGadget>(0); }
  static int say(ePadRot* rot, const char* message) {
    eMsg m{eString(message)};
    return ePadRot::handler(rot, &m);
  }
  static void step(Gadget* gadget, int frames = 1) {
    eAnimate player;
    player.setDelta(1.0f);
    for (int i = 0; i < frames; ++i) gadget->update(&player);
  }
  static eQuat target(float pitch, int pitchAxisIndex, float yaw, int yawAxisIndex) {
    return axisTurn(pitchAxisIndex, unitsOfDegrees(pitch)) * axisTurn(yawAxisIndex, unitsOfDegrees(yaw));
  }
};

TEST_F(Turret, StickTurnsWithinTheLimits) {
  g.declare("rot", &ePadRot::_TypeInfo).set("boneName", "Head").set("enabled", true).set("allowPadManipulation", true);
  start();
  auto* rot = gadget<ePadRot>();
  pad()->leftStick = ePoint3(1, 0, 0);
  step(rot);
  EXPECT_FLOAT_EQ(rot->_yaw, 10);
  EXPECT_EQ(say(rot, "enableSpeed"), 1);
  step(rot);
  EXPECT_FLOAT_EQ(rot->_yaw, 30);
  step(rot, 3);
  EXPECT_FLOAT_EQ(rot->_yaw, 45);  // held: stops at maxYaw
  say(rot, "disableSpeed");
  pad()->leftStick = ePoint3(0, 0.5f, 0);
  step(rot);
  EXPECT_FLOAT_EQ(rot->_pitch, -5);  // a positive stick y lowers the pitch
  EXPECT_TRUE(quatNear(rot->_rotCtrl->_rot, target(-5, 0, 45, 1)));

  // minYaw above maxYaw: below minYaw gives minYaw, anything else above maxYaw gives maxYaw.
  rot->minYaw = 10;
  rot->maxYaw = -10;
  pad()->leftStick = ePoint3(0, 0, 0);
  const struct {
    float before, after;
  } cases[] = {{0, 10}, {5, 10}, {20, -10}, {10, -10}};
  for (const auto& k : cases) {
    rot->_yaw = k.before;
    step(rot);
    EXPECT_FLOAT_EQ(rot->_yaw, k.after) << k.before;
  }

  // Disabled: the target stays where it was (no easing back).
  const eQuat held = rot->_rotCtrl->_rot;
  rot->enabled = false;
  pad()->leftStick = ePoint3(1, 1, 0);
  step(rot, 3);
  EXPECT_TRUE(quatNear(rot->_rotCtrl->_rot, held));
  say(rot, "setAnglesToZero");
  EXPECT_EQ(rot->_yaw, 0);
  EXPECT_EQ(rot->_pitch, 0);
}

TEST_F(Turret, SetRotationTurnsOverMaxTime) {
  g.declare("set", &eSetRotation::_TypeInfo).set("boneName", "Head").set("enabled", true);
  start();
  auto* set = gadget<eSetRotation>();
  auto send = [&](float degrees) {
    eRefMsg m("setRotation", new eFloat(degrees));
    EXPECT_EQ(eSetRotation::handler(set, &m), 1);
  };
  send(90);
  const struct {
    int frames;
    float angle;
  } turn[] = {{5, 45}, {5, 90}, {3, 90}};
  for (const auto& k : turn) {
    step(set, k.frames);
    EXPECT_FLOAT_EQ(set->_angle, k.angle);
  }
  EXPECT_TRUE(quatNear(set->_rotCtrl->_rot, axisTurn(1, unitsOfDegrees(90))));
  // The angle it already has: one full turn.
  send(90);
  step(set, 5);
  EXPECT_FLOAT_EQ(set->_angle, 270);
  step(set, 5);
  EXPECT_FLOAT_EQ(set->_angle, 450);
  // Disabled: nothing moves.
  set->enabled = false;
  send(0);
  step(set, 5);
  EXPECT_FLOAT_EQ(set->_angle, 450);
}

TEST_F(Turret, SetRotationAfterBeginWithALongMaxTime) {
  g.declare("set", &eSetRotation::_TypeInfo).set("boneName", "Head").set("enabled", true).set("maxTime", 2000.0f);
  start();
  auto* set = gadget<eSetRotation>();
  step(set);  // _time 1000 of 2000 on a "turn" from 0 to 0: half of a full turn
  EXPECT_FLOAT_EQ(set->_angle, 180);
  set->restart();
  EXPECT_FLOAT_EQ(set->_time, eSetRotation::kIdle);
  EXPECT_TRUE(quatNear(set->_rotCtrl->_rot, eQuat::identityQuat));
}

// The sight: built once per scene under its 2D overlay from the disc's picture.
struct Sight : Turret {
  TempDir tmp;
  std::string savedDisc = host::settings().discDir;
  eOrtho2D* overlay = new eOrtho2D;

  void SetUp() override {
    host::settings().discDir = (tmp.path / "disc").string();
    const std::vector<u8> picture = sightPictureArchive();
    tmp.write("disc/media/menu/interfejs3/celownik.ebt",
              std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
    DVDInit();
    host::dvd::refresh();
    eFS::setLocalCommonPath("media/");
    theFactory.purge();
    world.scene->attachChild(overlay, -1);
    g.declare("rot", &ePadRot::_TypeInfo).set("boneName", "Head");
    g.declare("gun", &ePadRot::_TypeInfo).set("boneName", "Head");
  }
  void TearDown() override {
    theFactory.purge();
    host::settings().discDir = savedDisc;
    host::dvd::refresh();
  }
};

TEST_F(Sight, OneHiddenSightSharedByThePadRotations) {
  start();
  auto* rot = gadget<ePadRot>(1);
  auto* gun = gadget<ePadRot>(2);
  ASSERT_NE(rot->_sightRoot, nullptr);
  EXPECT_EQ(gun->_sightRoot, rot->_sightRoot);
  EXPECT_EQ(rot->_sightRoot->getParent(), overlay);
  EXPECT_EQ(overlay->numChildren(), 1);
  EXPECT_FALSE(rot->_sightRoot->hasFlags(eNode::kVisible));
  eNode* plane = rot->_sightRoot->findNode(eString("celownik"));
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->getALBox(), nullptr);
  say(gun, "showSight");
  EXPECT_TRUE(rot->_sightRoot->hasFlags(eNode::kVisible));
  say(rot, "hideSight");
  EXPECT_FALSE(rot->_sightRoot->hasFlags(eNode::kVisible));
  say(rot, "showSight");
  rot->restart();
  EXPECT_FALSE(rot->_sightRoot->hasFlags(eNode::kVisible));
  // end leaves the bone's controller and detaches the sight.
  rot->end(actor, b.root());
  EXPECT_EQ(overlay->numChildren(), 0);
  EXPECT_NE(head->getSRPCtrl(), nullptr);
}

TEST(PadRotDeathTest, APadGadgetIsNeeded) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        scriptKit::World world;
        scriptKit::ScriptBuilder b("Turret");
        heroKit::Gadgets(b).declare("rot", &ePadRot::_TypeInfo).set("boneName", "Head");
        Actor* a = world.actor(b.script, "turret");
        new eTransform("Head", a);
        a->begin();
      },
      testing::ExitedWithCode(1), " ePadGadget is nedeed.*actor: .*turret");
}

}  // namespace
