// The HUD widgets drawn by the scene, against a stored picture: a button with
// its caption, an extended bar past its capacity, the speedometer with its
// digits, the compass with a target and a bullet counter, each in its UI
// group under "OrthoNode".
#include <gtest/gtest.h>

#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "foundation/eRnd.h"
#include "testsupport/referencePicture.h"
#include "ui/hud/eUIBarItems.h"
#include "ui/hud/eUIBulletCounter.h"
#include "ui/hud/eUICompass.h"
#include "ui/hud/eUIGauges.h"
#include "ui/hud/tests/hudKit.h"
#include "ui/menu/eUIButton.h"

namespace {

using hudKit::HudTest;

TEST_F(HudTest, TheWidgetsOverAScene) {
  hudDisc();
  widgetDisc();
  Actor* hero = player();
  beginManager();
  eRnd::randomSeed = 18;
  auto shown = [](eUIItemBase* i, float x, float y) {
    i->screenPos = ePoint3(x, y, 0);
    i->permanentlyVisible = true;
  };
  eUIExtendedBarItem* bar = item<eUIExtendedBarItem>(hero, [&](eUIExtendedBarItem* b) {
    shown(b, 120, 400);
    b->foregroundName = "Common\\barFrame.tga";
    b->extName = "Common\\barExtension.tga";
  });
  bar->updateCount(150, 200, -1);
  eUISpeedometer* speed = item<eUISpeedometer>(hero, [&](eUISpeedometer* s) {
    shown(s, 300, 150);
    s->filenameBody = "Common\\speedometer.tga";
    s->filenamePointer = "Common\\needle.tga";
    s->filenameAxis = "Common\\hub.tga";
    s->pointerDelayFactor = 1;
  });
  speed->setCounter(1234);
  speed->updateCount(65, 130, -1);
  eUICompass* compass = item<eUICompass>(hero, [&](eUICompass* c) {
    shown(c, 20, 90);
    c->filenameScale = "Common\\compass.tga";
    c->filenamePointer = "Common\\compassNeedle.tga";
    c->filenameTarget = "Common\\compassTarget.tga";
  });
  eTransform* door = new eTransform(eString("door"), scene);
  door->setPos(ePoint3(600, 300, 0));
  compass->registerTransform(door);
  eUIBulletCounter* bullets = item<eUIBulletCounter>(hero, [&](eUIBulletCounter* b) {
    shown(b, 40, 280);
    b->textureName = "Common\\bullet.tga";
    b->bulletWidth = b->bulletHeight = 24;
  });
  bullets->setValue(9);
  for (eUIItemBase* i : {static_cast<eUIItemBase*>(bar), static_cast<eUIItemBase*>(speed),
                         static_cast<eUIItemBase*>(compass)})
    i->show();
  eRef<eUIButton> ok = new eUIButton(nullptr, ePoint2(420, 320), 96, 48, eString("menu\\UserInterface\\buttons\\"),
                                     eString("ok"), 1, 1, true, nullptr);
  ok->setText(eStringW(u"ok"));
  ok->setTextOffset(ePoint2(30, 14));
  step();
  compass->track(180, ePoint3(0, 0, 0));
  step();
  compileScene(scene);
  eRef<eObserver> obs = new eObserver;
  scene->draw(&dc, obs);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ui/hud/tests/pictures/hud_widgets.png"));
}

}  // namespace
