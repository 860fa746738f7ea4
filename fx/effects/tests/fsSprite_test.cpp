// The full-screen sprite and motion blur: where they draw, what stops them,
// and their place in the static pool.
#include <gtest/gtest.h>

#include "app/tests/appKit.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eTraverseAction.h"
#include "fx/effects/eFSSprite.h"
#include "fx/particleRegistration.h"
#include "script/runtime/Actor.h"
#include "script/runtime/StaticPool.h"
#include "testsupport/referencePicture.h"

namespace {

using appKit::efb;

int send(eObject* to, const char* name, eRefCounter* param = nullptr) {
  eRef<eMsg> msg(param ? new eRefMsg(name, param) : new eMsg(name));
  return to->vhandler(msg);
}

struct FSSprite : appKit::AppTest {
  void SetUp() override {
    AppTest::SetUp();
    clear({255, 255, 255, 255});
  }
  void TearDown() override {
    eFSSprite::_NoFSS = false;
    theFSSprite.alpha.set(0.0f);
    gleSetPostAACallback(nullptr);
    AppTest::TearDown();
  }
  // A sprite of that colour at that alpha; begun by the caller.
  static eRef<eFSSprite> sprite(float r, float g, float b, float a) {
    eRef<eFSSprite> s(static_cast<eFSSprite*>(eFSSprite::_TypeInfo.newObject()));
    s->color[0] = r, s->color[1] = g, s->color[2] = b;
    s->alpha.set(a);
    return s;
  }
  static bool drewAtCentre() {
    const gxtest::Rgba c = efb(320, 240);
    clear({255, 255, 255, 255});
    return !(c.r == 255 && c.g == 255 && c.b == 255);
  }
};

TEST_F(FSSprite, TheGlobalsStayOutOfThePostDrawListAndJoinThePool) {
  eApplication app;
  for (eFSOp* op : {static_cast<eFSOp*>(&theFSSprite), static_cast<eFSOp*>(&theFSMB)}) {
    op->alpha.set(0.5f);
    op->begin(nullptr, nullptr);
  }
  EXPECT_EQ(app.postDrawCallbacks.length(), 0);
  EXPECT_EQ(theFSMB.alpha.computeValue(), 0.0f) << "handed to the motion blur at 0";
  EXPECT_EQ(theFSSprite.getName(), "fsSprite");
  EXPECT_EQ(theFSMB.getName(), "fsmb");
  theFSMB.end(nullptr, nullptr);
  theFSSprite.end(nullptr, nullptr);
  particleRegistration();
  const int sprite = theStaticPool.findGadget(&theFSSprite), blur = theStaticPool.findGadget(&theFSMB);
  EXPECT_GE(sprite, 0);
  EXPECT_EQ(blur, sprite + 1) << "the sprite, then the blur";
}

TEST_F(FSSprite, DrawsOnlyAboveZeroAndWhileAllowed) {
  eRef<eFSSprite> s = sprite(0, 0, 0, 0.5f);
  s->begin(nullptr, nullptr);
  const eRef<eMsg> option(new eRefMsg("parseOption", new eString2(eString("-nofss"))));
  struct Case {
    const char* name;
    std::function<void()> set;
    bool drawn;
  } cases[] = {
      {"alpha 0.5", [] {}, true},
      {"alpha 0", [&] { s->alpha.set(0.0f); }, false},
      {"alpha below 0", [&] { s->alpha.set(-1.0f); }, false},
      {"disableFx", [&] { EXPECT_EQ(send(s, "disableFx"), 1); }, false},
      {"enableFx", [&] {
         send(s, "disableFx");
         EXPECT_EQ(send(s, "enableFx"), 1);
       }, true},
      {"restart", [&] {
         send(s, "disableFx");
         s->restart();
         s->alpha.set(0.5f);
       }, true},
      {"suppressed by the shell", [&] { s->suppressed = true; }, false},
      {"-nofss", [&] { EXPECT_EQ(eFSSprite::handler(nullptr, option), 1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->alpha.set(0.5f);
    s->suppressed = false;
    c.set();
    s->postDraw(&dc);
    EXPECT_EQ(drewAtCentre(), c.drawn);
  }
  EXPECT_TRUE(eFSSprite::_NoFSS);
  s->end(nullptr, nullptr);
}

TEST_F(FSSprite, OtherActorsSpritesDrawThroughTheCallbackUntilTheyEnd) {
  eRef<Actor> lamp(new Actor);
  eRef<eFSSprite> s = sprite(1, 0, 0, 1.0f);
  s->begin(lamp, nullptr);
  EXPECT_EQ(s->player, -1);
  processFSSprite();
  EXPECT_EQ(efb(320, 240).r, 255);
  EXPECT_EQ(efb(320, 240).g, 0) << "the script sprite's own rectangle";
  clear({255, 255, 255, 255});
  s->end(lamp, nullptr);
  s = nullptr;  // freed
  processFSSprite();
  EXPECT_FALSE(drewAtCentre()) << "nothing draws an ended sprite";
  theFSSprite.color[0] = theFSSprite.color[1] = theFSSprite.color[2] = 0;
  theFSSprite.alpha.set(1.0f);
  processFSSprite();
  EXPECT_TRUE(drewAtCentre()) << "the callback stays after an actor's sprite ends";
  theFSSprite.begin(nullptr, nullptr);
  processFSSprite();
  EXPECT_TRUE(drewAtCentre());
  theFSSprite.end(nullptr, nullptr);
  processFSSprite();
  EXPECT_FALSE(drewAtCentre()) << "a null actor's end removes the callback";
  theFSSprite.color[0] = theFSSprite.color[1] = theFSSprite.color[2] = 1;
}

TEST_F(FSSprite, APlayersSpriteFadesItsViewportOnly) {
  eRef<eScene> scene = new eScene;
  roomKit::mesh("floor", scene, roomKit::material(false), roomKit::grid({{-400, 50, 0}, {800, 0, 0}, {0, 700, 0}}, 4),
                {200, 180, 160, 255});
  roomKit::compileMeshes(scene);
  eRef<Actor> heroes[2] = {new Actor, new Actor};
  heroes[0]->setName("$hero");
  heroes[1]->setName("$hero-2");
  eRef<eObserver> cameras[2] = {new eObserver, new eObserver};
  for (int i = 0; i < 2; ++i) {
    cameras[i]->setPos({0, 0, 150});
    cameras[i]->setPitchYaw(25, 0);
    theMPGame.attachPlayer(heroes[i], cameras[i]);
  }
  eRef<eFSSprite> fade = sprite(0, 0, 0, 0.0f);
  EXPECT_EQ(send(fade, "setColor", new eFloatTriple(0, 0, 0)), 1);
  fade->begin(heroes[1], nullptr);
  EXPECT_EQ(fade->player, 1);
  fade->update(nullptr);
  EXPECT_EQ(theMPGame.viewports[1].postDrawOp, fade.get());
  fade->alpha.set(1.0f);
  clear({20, 30, 40, 127});
  theMPGame.draw(&dc, scene);
  EXPECT_EQ(efb(320, 400).r, 0) << "the lower viewport, the second player's, is black";
  EXPECT_NE(efb(320, 200).r, 0);
  std::vector<u8> rgb;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) rgb.insert(rgb.end(), {efb(x, y).r, efb(x, y).g, efb(x, y).b});
  EXPECT_TRUE(testsupport::matchesReference(rgb, 640, 480, "fx/effects/tests/pictures/viewport_fade.png"));
  fade->end(heroes[1], nullptr);
  EXPECT_EQ(theMPGame.viewports[1].postDrawOp, nullptr) << "no viewport keeps an ended sprite";
  dc.material = nullptr;
  dc.materialState = nullptr;
}

}  // namespace
