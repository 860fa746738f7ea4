#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "foundation/tests/deathTest.h"
#include "engine/anim/tests/animKit.h"
#include "foundation/tests/math_expect.h"
#include "game/hero/eLookAtCtrl.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/ePadLookAtCtrl.h"
#include "game/hero/ePadRot.h"
#include "game/hero/tests/heroKit.h"
#include "script/model/tests/modelKit.h"

namespace {

eQuat turnY(int units) { return axisTurn(1, units); }
eQuat turnZ(int units) { return axisTurn(2, units); }

using animKit::FixedSRPCtrl;

const eSRP kPose(axisTurn(0, 2048), ePoint3(0, 0, 100), 1.0f);

// An actor "looker" with an animated bone "Head" (kPose), whose root state
// declares the gadgets a test asks for.
struct Look : testing::Test {
  scriptKit::World world;
  scriptKit::ScriptBuilder b{"Looker"};
  heroKit::Gadgets g{b};
  eRef<FixedSRPCtrl> anim = new FixedSRPCtrl(kPose);
  Actor* actor = nullptr;
  eTransform* head = nullptr;

  Look() { world.scene->setAsCurrent(); }
  void start(const ePoint3& at = {0, 0, 0}) {
    actor = world.actor(b.script, "looker");
    actor->setPos(at);
    head = new eTransform("Head", actor);
    head->setSRPCtrl(anim);
    actor->begin();
    actor->launch();
  }
  template <class G = eLookAtCtrl>
  G* gadget(int i = 0) {
    return static_cast<G*>(actor->gadgets[i].get());
  }
  // One update of the gadget alone, of dt frames.
  static void step(Gadget* gadget, float dt = 1.0f) {
    eAnimate player;
    player.setDelta(dt);
    gadget->update(&player);
  }
};

TEST_F(Look, SetAngleTurnsAboutThePitchAxisOnlyWhileEnabled) {
  g.declare("look", &eLookAtCtrl::_TypeInfo).set("boneName", "Head");
  start();
  eLookAtCtrl* look = gadget();
  EXPECT_TRUE(look->inControllerMode());
  look->setAngle(16384);
  EXPECT_TRUE(quatNear(look->target(), eQuat::identityQuat));  // disabled: nothing
  look->enabled = true;
  const float s = std::sin(0.7853982f), c = std::cos(0.7853982f);
  const struct {
    short angle;
    eQuat expected;
  } cases[] = {
      {16384, {0, s, 0, c}},  // a quarter turn about Y
      {-16384, {0, std::sin(3 * 0.7853982f), 0, std::cos(3 * 0.7853982f)}},  // three quarters
      {1, eQuat::identityQuat},  // the lowest bit is not used
  };
  for (const auto& k : cases) {
    look->setAngle(k.angle);
    EXPECT_TRUE(quatNear(look->_rotCtrl->_rot, k.expected)) << k.angle;
  }
  EXPECT_TRUE(sameRotation(turnY(-16384), turnY(16384 * 3)));
}

TEST_F(Look, DisabledGadgetEasesBackAtTheInterpolationRate) {
  g.declare("look", &eLookAtCtrl::_TypeInfo).set("boneName", "Head").set("interpolationFactor", 0.5f);
  start();
  eLookAtCtrl* look = gadget();
  EXPECT_FLOAT_EQ(look->_rotCtrl->_interpolationFactor, 0.5f);  // given when the state is entered
  look->enabled = true;
  look->setRotation(turnZ(16384));
  look->_rotCtrl->_curRot = turnZ(16384);
  look->enabled = false;
  world.frame();
  EXPECT_TRUE(quatNear(look->_rotCtrl->_rot, eQuat::identityQuat));
  const eQuat half = extraRotStep(turnZ(16384), eQuat::identityQuat, 0.5f);
  EXPECT_FALSE(quatNear(half, eQuat::identityQuat));
  EXPECT_TRUE(quatNear(look->_rotCtrl->_curRot, half));
  EXPECT_TRUE(quatNear(head->getLocalSRP().rotation, half * kPose.rotation));
  EXPECT_EQ(head->getLocalSRP().position, kPose.position);
}

TEST_F(Look, TwoLookAtsOnOneBoneUnhookInEitherOrder) {
  g.declare("first", &eLookAtCtrl::_TypeInfo).set("boneName", "Head");
  g.declare("second", &eLookAtCtrl::_TypeInfo).set("boneName", "Head");
  start();
  for (const bool firstEndsFirst : {true, false}) {
    if (!firstEndsFirst) {
      for (int i = 0; i < 2; ++i) gadget(i)->begin(actor, b.root());
    }
    eLookAtCtrl* first = gadget(0);
    eLookAtCtrl* second = gadget(1);
    // The second wraps the animation, not the first's wrapper: only its rotation applies.
    EXPECT_EQ(head->getSRPCtrl(), second->_rotCtrl.get());
    EXPECT_EQ(second->_rotCtrl->_ctrl.get(), anim.get());
    EXPECT_EQ(first->_rotCtrl->_ctrl.get(), anim.get());
    eLookAtCtrl* order[] = {firstEndsFirst ? first : second, firstEndsFirst ? second : first};
    for (eLookAtCtrl* l : order) l->end(actor, b.root());
    EXPECT_EQ(head->getSRPCtrl(), anim.get()) << firstEndsFirst;
  }
}

TEST_F(Look, WorldModeKeepsTheBoneWorldRotation) {
  g.declare("look", &eLookAtCtrl::_TypeInfo)
      .set("boneName", "Head")
      .set("applyInWorld", true)
      .set("enabled", true)
      .set("interpolationFactor", 1.0f);
  start();
  actor->setRot(turnZ(5000));
  eLookAtCtrl* look = gadget();
  EXPECT_EQ(look->_rotCtrl->_parent, actor);
  look->setRotation(turnY(3000));
  world.frame();
  world.frame();  // the parent's world rotation of this update
  EXPECT_TRUE(sameRotation(head->getWorldSRP().rotation, turnY(3000), 1e-5f));
}

TEST_F(Look, PositionWrapperAroundTheControllerIsUnhookedToo) {
  g.declare("look", &eLookAtCtrl::_TypeInfo).set("boneName", "Head");
  start();
  eLookAtCtrl* look = gadget();
  eRef<eExtraPosMultiCtrl> outer = new eExtraPosMultiCtrl(look->_rotCtrl.get());
  head->setSRPCtrl(outer);
  look->end(actor, b.root());
  EXPECT_EQ(head->getSRPCtrl(), outer.get());
  EXPECT_EQ(outer->inner.get(), anim.get());
}

using LookDeathTest = Look;

TEST_F(LookDeathTest, BindingFaultsNameTheBoneAndTheActor) {
  const struct {
    const char* name;
    const char* bone;
    bool wrapOther;
    const char* message;
  } cases[] = {
      {"missing bone", "Neck", false, "no bone named: 'Neck'.*actor: .*looker"},
      {"the actor itself", "looker", false, "_neckBone==getActor\\(\\): cylcle eRef."},
      {"foreign wrapper", "Head", true, "problems.*actor: .*looker"},
  };
  for (const auto& k : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          g.declare("look", &eLookAtCtrl::_TypeInfo).set("boneName", k.bone);
          start();
          if (k.wrapOther) {
            head->setSRPCtrl(new eExtraPosMultiCtrl(anim.get()));
            gadget()->end(actor, b.root());
          }
        },
        testing::ExitedWithCode(1), k.message)
        << k.name;
}

// ---- Transform-operation mode ----

struct CacheLook : Look {
  eRef<eModel> model;
  eRef<eModelCache> cache = new eModelCache;

  void SetUp() override {
    b.misc("models")->setStringValue(b.text("looker_model"));
    eRef<ePivot> r = modelKit::root();
    modelKit::mesh("face", modelKit::xform("Head", r));
    model = modelKit::model("looker_model", r);
    modelKit::set("looker_model", {model});
    theModelMgr.compile();
  }
  void TearDown() override {
    if (actor) actor->setModelCache(nullptr);
    theModelMgr.purge();
  }
  void startCached() {
    actor = world.actor(b.script, "looker");
    cache->link(model, actor, model->xforms.length());
    actor->setModelCache(cache);
    actor->begin();
    actor->launch();
  }
};

TEST_F(CacheLook, OperationTurnsTheBoneMatrixAndLeavesTheCacheAtEnd) {
  g.declare("look", &eLookAtCtrl::_TypeInfo).set("boneName", "Head").set("enabled", true);
  g.declare("neck", &eGiraffeNeck::_TypeInfo).set("neckName", "Head");
  startCached();
  eLookAtCtrl* look = gadget();
  auto* neck = gadget<eGiraffeNeck>(1);
  EXPECT_FALSE(look->inControllerMode());
  const int slot = model->xforms[model->findXform("Head")].xformOpSlot;
  ASSERT_NE(slot, 0xFF);
  EXPECT_EQ(cache->xformOps[slot], neck);
  EXPECT_EQ(neck->next, look);

  // Factor 1 (after restart): the target at once, acting first in the bone's frame.
  look->restart();
  look->setRotation(turnZ(16384));
  eMatrix4 m = eSRP(eQuat::identityQuat, ePoint3(1, 2, 3), 1.0f).toMatrix4();
  look->apply(m);
  EXPECT_TRUE(pointNear(m.xform43(ePoint3(1, 0, 0)), ePoint3(1, 2, 3) + turnZ(16384) * ePoint3(1, 0, 0)));

  // The neck stores the water top; a disabled gadget's target returns to identity.
  neck->setWaterTop(40, true);
  EXPECT_TRUE(neck->_waterTopOn);
  EXPECT_FLOAT_EQ(neck->_waterTop, 40);
  look->enabled = false;
  step(look);
  EXPECT_TRUE(quatNear(look->_rot, eQuat::identityQuat));

  look->end(actor, b.root());
  EXPECT_EQ(cache->xformOps[slot], neck);
  EXPECT_EQ(neck->next, nullptr);
  neck->end(actor, b.root());
  EXPECT_EQ(cache->xformOps[slot], nullptr);
}

TEST_F(CacheLook, RotationGadgetsWriteTheirOwnTarget) {
  g.declare("pad", &ePadGadget::_TypeInfo);
  g.declare("rot", &ePadRot::_TypeInfo).set("boneName", "Head").set("enabled", true);
  g.declare("set", &eSetRotation::_TypeInfo).set("boneName", "Head").set("enabled", true);
  startCached();
  auto* rot = gadget<ePadRot>(1);
  auto* set = gadget<eSetRotation>(2);
  rot->_yaw = 30;
  step(rot);
  EXPECT_TRUE(quatNear(rot->_rot, axisTurn(0, 0) * axisTurn(1, unitsOfDegrees(30))));
  eRefMsg m("setRotation", new eFloat(90));
  eSetRotation::handler(set, &m);
  step(set, 10);
  EXPECT_TRUE(quatNear(set->_rot, axisTurn(1, unitsOfDegrees(90))));
  for (Gadget* l : {static_cast<Gadget*>(set), static_cast<Gadget*>(rot)}) l->end(actor, b.root());
  for (eXformOp* op : cache->xformOps) EXPECT_EQ(op, nullptr);  // no ended gadget stays hooked
}

// ---- The giraffe neck ----

TEST_F(Look, GiraffeNeckRisesAboveTheWaterTop) {
  g.declare("neck", &eGiraffeNeck::_TypeInfo).set("neckName", "Head");
  start({0, 0, 10});
  world.frame();
  auto* neck = gadget<eGiraffeNeck>();
  const float rest = head->getWorldSRP().position.z;
  EXPECT_FLOAT_EQ(rest, 110);
  const struct {
    float top;
    bool on;
    float lift;
  } cases[] = {{50, true, 40}, {5, true, 0}, {50, false, 0}};
  for (const auto& k : cases) {
    neck->setWaterTop(k.top, k.on);
    world.frame();
    EXPECT_NEAR(head->getWorldSRP().position.z, rest + k.lift, 1e-3f) << k.top << " " << k.on;
  }
  neck->end(actor, b.root());
  EXPECT_EQ(head->getSRPCtrl(), anim.get());
}

// A magnet's position controller already on the bone stays where it is: the
// neck wraps it in a wrapper of its own and ends by putting it back.
TEST_F(Look, GiraffeNeckWrapsAnEarlierPositionController) {
  g.declare("neck", &eGiraffeNeck::_TypeInfo).set("neckName", "Head");
  start();
  auto* neck = gadget<eGiraffeNeck>();
  neck->end(actor, b.root());
  eRef<eExtraPosMultiCtrl> magnet = new eExtraPosMultiCtrl(anim.get());
  magnet->offset = ePoint3(5, 0, 0);
  head->setSRPCtrl(magnet);
  neck->begin(actor, b.root());
  ASSERT_NE(neck->_ctrl.get(), magnet.get());
  EXPECT_EQ(neck->_ctrl->inner.get(), magnet.get());
  EXPECT_FALSE(neck->_ctrl->scaleMode);
  EXPECT_TRUE(magnet->scaleMode);  // the magnet's own mode is untouched
  neck->end(actor, b.root());
  EXPECT_EQ(head->getSRPCtrl(), magnet.get());
}

// ---- The pad look-at ----

struct PadLook : Look {
  ePadLookAtCtrl* look = nullptr;
  Actor* zubby = nullptr;
  eLookAtMeZub* zub = nullptr;

  void startLooking(float lookAtTimeOut = 3) {
    g.declare("look", &ePadLookAtCtrl::_TypeInfo)
        .set("boneName", "Head")
        .set("enabled", true)
        .set("lookAtTimeOut", lookAtTimeOut)
        .set("rndNotLookTimeOut", 1000.0f);
    start();
    look = gadget<ePadLookAtCtrl>();
    scriptKit::ScriptBuilder z("Zubby");
    heroKit::Gadgets zg(z);
    zg.declare("zub", &eLookAtMeZub::_TypeInfo).set("z", 70.0f);
    zubby = world.actor(z.script, "zubby");
    zubby->begin();
    zub = static_cast<eLookAtMeZub*>(zubby->gadgets[0].get());
  }
  // The zub's actor at p (world), its look point at eye height.
  void placeZub(const ePoint3& p) {
    zubby->setPos(p);
    zubby->setWorldSRP(zubby->getLocalSRP());
  }
  void ask(const char* message) {
    eRefMsg m(message, zub);
    EXPECT_EQ(ePadLookAtCtrl::handler(look, &m), 1);
  }
};

TEST_F(PadLook, TargetAnglesFromTheEye) {
  startLooking();
  const float side = 100 * std::sin(80 * 0.0174533f), ahead = -100 * std::cos(80 * 0.0174533f);
  const struct {
    const char* name;
    ePoint3 point;
    bool forced;
    s16 yaw, pitch;
  } cases[] = {
      {"straight ahead", {0, -100, 70}, false, 0, 0},
      {"ahead and below", {0, -100, -30}, false, 0, 8192},
      {"80 degrees aside", {side, ahead, 70}, false, 0, 0},
      {"80 degrees aside, forced", {side, ahead, 70}, true, -12743, 0},
      {"80 degrees the other side, forced", {-side, ahead, 70}, true, 12743, 0},
  };
  for (const auto& k : cases) {
    look->_forced = k.forced;
    s16 yaw, pitch;
    look->targetAngles(eSRP(eCtorIDENTITY), k.point, yaw, pitch);
    EXPECT_EQ(yaw, k.yaw) << k.name;
    EXPECT_EQ(pitch, k.pitch) << k.name;
  }
}

TEST_F(PadLook, TimedForcedAndStoppedLooks) {
  startLooking(3);
  placeZub({50, -100, 0});
  ask("lookAtMePlease");
  EXPECT_TRUE(look->_lookingAtTarget);
  // The look lasts lookAtTimeOut frames, at the slow approach factor.
  for (int frame = 1; frame <= 2; ++frame) {
    look->_rotCtrl->_rot = eQuat::identityQuat;
    step(look);
    EXPECT_FALSE(quatNear(look->_rotCtrl->_rot, eQuat::identityQuat)) << frame;
  }
  EXPECT_FLOAT_EQ(look->_rotCtrl->_interpolationFactor, 0.1f);
  step(look);
  EXPECT_FALSE(look->_lookingAtTarget);
  EXPECT_EQ(look->_target.get(), zub);
  // Later looks wait notLookTimeOut (30) frames, then start by chance.
  look->frequency = 0.0f;
  for (int i = 0; i < 40; ++i) step(look);
  EXPECT_FALSE(look->_lookingAtTarget);
  look->frequency = 1.0f;
  step(look);
  EXPECT_TRUE(look->_lookingAtTarget);

  ask("lookAtMe");
  for (int i = 0; i < 10; ++i) step(look);  // forced: no end
  EXPECT_TRUE(look->_forced);
  EXPECT_TRUE(look->_lookingAtTarget);
  ask("stopLooking");
  EXPECT_EQ(look->_target.get(), nullptr);
  EXPECT_FALSE(look->_forced);
  // A request without a zub is answered and changes nothing.
  eRefMsg bare("lookAtMe", nullptr);
  EXPECT_EQ(ePadLookAtCtrl::handler(look, &bare), 1);
  EXPECT_EQ(look->_target.get(), nullptr);
  // Without a hero the zub's request is dropped.
  EXPECT_EQ(zub->sendv(zub, "lookAtMe"), 1);
}

TEST_F(PadLook, FarTargetsAreDroppedOnlyWhenDisabled) {
  startLooking();
  placeZub({0, -6000, 0});
  ask("lookAtMe");
  step(look);
  EXPECT_EQ(look->_target.get(), zub);
  look->enabled = false;
  step(look);
  EXPECT_EQ(look->_target.get(), nullptr);
  EXPECT_FALSE(look->_forced);
}

TEST_F(PadLook, RandomLookEasesOutHoldsAndEasesBack) {
  startLooking();
  look->rndNotLookTimeOut = 0;
  look->rndFrequency = 1.0f;
  step(look);
  ASSERT_TRUE(look->_rndLooking);
  look->_rndYaw = 3000;
  look->_rndPitch = -1000;
  const struct {
    int frame;
    s16 yaw;
  } timeline[] = {{5, 1500}, {9, 2940}, {15, 2940}, {25, 1500}, {29, 59}};
  int frame = 0;
  for (const auto& k : timeline) {
    while (frame < k.frame) step(look), ++frame;
    EXPECT_EQ(look->_curYaw, k.yaw) << k.frame;
    EXPECT_TRUE(look->_rndLooking) << k.frame;
  }
  EXPECT_FLOAT_EQ(look->_rotCtrl->_interpolationFactor, 1.0f);
  EXPECT_TRUE(quatNear(look->_rotCtrl->_rot, axisTurn(1, look->_curPitch) * axisTurn(1, look->_curYaw)));
  step(look);
  EXPECT_FALSE(look->_rndLooking);
}

TEST_F(PadLook, TimedLookWaitsForTheRandomLookThatNeverEnds) {
  startLooking();
  look->rndNotLookTimeOut = 0;
  look->rndFrequency = 1.0f;
  step(look);
  ASSERT_TRUE(look->_rndLooking);
  for (int i = 0; i < 5; ++i) step(look);
  placeZub({50, -100, 0});
  ask("lookAtMePlease");
  const eQuat pose = look->_rotCtrl->_rot;
  for (int i = 0; i < 60; ++i) step(look);
  // Neither branch runs: the head holds its last random pose.
  EXPECT_TRUE(look->_rndLooking);
  EXPECT_TRUE(quatNear(look->_rotCtrl->_rot, pose));
  ask("lookAtMe");
  step(look);
  s16 yaw, pitch;
  look->targetAngles(actor->getWorldSRP(), zub->lookPoint(), yaw, pitch);
  EXPECT_TRUE(quatNear(look->_rotCtrl->_rot, axisTurn(1, pitch) * axisTurn(1, yaw)));
  EXPECT_NE(yaw, 0);
}

TEST(PadLookAngles, RandomDrawsSpanTheRanges) {
  const struct {
    float r1, r2;
    s16 yaw, pitch;
  } cases[] = {{0, 0, -12743, 2184}, {1, 1, 12743, -8738}, {0.5f, 0.2f, 0, 0}};
  for (const auto& k : cases) {
    s16 yaw, pitch;
    ePadLookAtCtrl::rndAngles(k.r1, k.r2, yaw, pitch);
    EXPECT_EQ(yaw, k.yaw) << k.r1;
    EXPECT_EQ(pitch, k.pitch) << k.r2;
  }
}

}  // namespace
