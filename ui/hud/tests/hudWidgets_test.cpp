// The HUD widgets that scripts declare: bars and the aura indicator, the aura
// and energy rings, the gauges, the sprite bars, the compass, the keys, the
// character switch, the icon list, the bullet counter and the life counter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eMsg.h"
#include "foundation/eRnd.h"
#include "foundation/platform/gle.h"
#include "fx/particles/eParticleEmiter.h"
#include "ui/hud/eUIAuraEnergy.h"
#include "ui/hud/eUIBarItems.h"
#include "ui/hud/eUIBulletCounter.h"
#include "ui/hud/eUICompass.h"
#include "ui/hud/eUIGauges.h"
#include "ui/hud/eUIIconList.h"
#include "ui/hud/eUIKeysContainer.h"
#include "ui/hud/eUISpriteBars.h"
#include "ui/hud/eUISwitchCharacter.h"
#include "ui/hud/hudModifiers.h"
#include "ui/hud/tests/hudKit.h"

namespace {

using hudKit::HudTest;
using hudKit::Listener;

void tell(Gadget* g, const char* name) {
  eMsg m(name);
  g->vhandler(&m);
}

bool shows(eNode* n) { return n->hasFlags(eNode::kVisible); }

TEST_F(HudTest, BarsShowTheCountAsAShareOfTheMaximum) {
  Actor* hero = player();
  beginManager();
  eUIBarItem* bar = item<eUIBarItem>(hero);
  bar->updateCount(1, 3, -1);
  EXPECT_EQ(bar->barModifier->value, 33.0f) << "a whole percentage";
  bar->updateCount(2, 0, -1);
  EXPECT_EQ(bar->barModifier->value, 33.0f) << "a maximum of 0 changes nothing";
  eUIExtendedBarItem* ext = item<eUIExtendedBarItem>(hero);
  struct Case {
    float count, max;
    float main, extension, extWidth;
    bool extended;
  } cases[] = {
      {150, 200, 100, 50, 128, true},
      {80, 200, 80, 0, 128, true},
      {40, 100, 40, 0, 128, false},
      {70, 0, 40, 0, 128, false},  // unchanged
  };
  for (const Case& c : cases) {
    ext->updateCount(c.count, c.max, -1);
    EXPECT_FLOAT_EQ(ext->barModifier->value, c.main) << c.count << " of " << c.max;
    EXPECT_FLOAT_EQ(ext->extModifier->value, c.extension) << c.count << " of " << c.max;
    EXPECT_FLOAT_EQ(ext->extModifier->width, c.extWidth);
    EXPECT_EQ(shows(ext->extMesh), c.extended) << c.count << " of " << c.max;
  }
  EXPECT_EQ(ext->extNode, nullptr) << "no extName: the extension hangs at the node";
  for (eTriMesh* mesh : {bar->barMesh.get(), ext->extMesh.get()}) {
    EXPECT_EQ(mesh->getMaterial()->getTranspMode(), eMaterial::TM_BLEND);
    EXPECT_EQ(mesh->getMaterial()->getMaterialState(), nullptr) << "unlit";
  }
}

TEST_F(HudTest, TheAuraIndicatorRunsDownToTheCountAndSaysSo) {
  Listener* hero = player();
  beginManager();
  theUIManager.setCount(3, 20, nullptr);
  eUIAuraIndicator* aura = item<eUIAuraIndicator>(hero, [](eUIAuraIndicator* a) { a->powerupType0 = 3; });
  const ePoint4 lo = aura->timeoutModifier->colorMin, hi = aura->timeoutModifier->colorMax;
  EXPECT_NEAR(lo.x, 0.298f, 1e-3f);
  EXPECT_NEAR(hi.x, 0.898f, 1e-3f);
  EXPECT_FLOAT_EQ(lo.w, 0.5f);
  EXPECT_FLOAT_EQ(hi.w, 0.5f);
  EXPECT_EQ(aura->foreground, nullptr);
  EXPECT_EQ(aura->particle, nullptr);
  updateGadget(aura);
  hero->take();
  aura->auraValue = 60;
  tell(aura, "startTimeDecrease");
  for (int f = 1; f < 40; ++f) updateGadget(aura);
  EXPECT_EQ(hero->take(), "");
  EXPECT_TRUE(aura->decreasing);
  updateGadget(aura);
  EXPECT_EQ(hero->take(), "auraFinished") << "on the 40th frame";
  EXPECT_EQ(aura->timeoutModifier->value, 20.0f);
}

TEST_F(HudTest, AuraAndEnergyArcsFollowTheirUpgradeLevels) {
  Actor* hero = player();
  beginManager();
  eUIAuraEnergy* rings = item<eUIAuraEnergy>(hero, [](eUIAuraEnergy* r) {
    r->powerupType0 = 3;
    r->powerupType1 = 4;
  });
  using R = eUIAuraEnergy;
  auto angle = [&](int arc) { return rings->rings[arc]->currentAngle; };
  EXPECT_FLOAT_EQ(angle(R::AURA_2), 45) << "empty before the first count";
  rings->updateCount(25, 100, 3);
  EXPECT_FLOAT_EQ(angle(R::AURA_2), 90);
  EXPECT_FLOAT_EQ(angle(R::AURA_FULL), 45) << "empty";
  rings->updateCount(75, 100, 3);
  EXPECT_FLOAT_EQ(angle(R::AURA_2), 135);
  EXPECT_FLOAT_EQ(angle(R::AURA_FULL), 90);
  rings->restart();
  EXPECT_FLOAT_EQ(angle(R::AURA_2), 135) << "a restart leaves the arcs until the next count";
  rings->updateCount(25, 100, 4);
  EXPECT_FLOAT_EQ(angle(R::ENERGY_2), 90) << "energy runs from 135 down";
  rings->maxCountAuraUpg1 = 50;
  rings->maxCountEnergyUpg1 = 60;
  rings->updateCount(10, 50, 3);
  EXPECT_FLOAT_EQ(angle(R::AURA_2), 135) << "50 is no energy level: nothing changes";
  rings->maxCountEnergyUpg1 = 50;
  rings->updateCount(50, 50, 3);
  EXPECT_FLOAT_EQ(angle(R::AURA_1), 135) << "level 1 full";
  EXPECT_FLOAT_EQ(rings->auraParticleTimer, 30);
}

TEST_F(HudTest, TheSpeedometerNeedleAndDigits) {
  Actor* hero = player();
  beginManager();
  eUISpeedometer* speed = item<eUISpeedometer>(hero);
  const int a0 = -19114, a1 = 19114;
  EXPECT_EQ(speed->targetAngle(20, 130), a0 + int(20.0f / 130 * (a1 - a0)));
  EXPECT_NEAR(speed->targetAngle(20, 130) * 360.0f / 65536, -72.7f, 0.05f);
  for (u32 seed = 1; seed < 40; ++seed) {
    eRnd::randomSeed = seed * 7919u;
    EXPECT_LE(std::fabs(speed->targetAngle(65, 130) * 360.0f / 65536), 17.9f) << seed;
  }
  speed->pointerDelayFactor = 3;
  speed->updateCount(50, 0.5f, -1);
  EXPECT_EQ(speed->pointerNode->getLocalSRP().rotation.w, 1.0f) << "a maximum of 0.5 moves nothing";
  speed->updateCount(20, 130, -1);
  EXPECT_EQ(speed->pointerDelayFactor, 1.0f);
  const eQuat q(eAxisAngle(ePoint3(0, 0, -1), speed->targetAngle(20, 130), true));
  EXPECT_NEAR(std::fabs(speed->pointerNode->getLocalSRP().rotation.dot(q)), 1.0f, 1e-4f);
  struct Case {
    int n, shown;
  } counters[] = {{12345, 0}, {-1, 0}, {7, 7}, {9999, 9999}};
  for (const Case& c : counters) {
    speed->setCounter(c.n);
    EXPECT_EQ(speed->getCounter(), c.shown) << c.n;
  }
  const float xs[4] = {75, 89, 104, 118};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(speed->digitX(i, 100), xs[i]) << i;
}

TEST_F(HudTest, AltimeterAndBalanceLimits) {
  Actor* hero = player();
  beginManager();
  eUIAltimeter* alt = item<eUIAltimeter>(hero);
  auto pointerY = [&] { return alt->pointerNode->getLocalSRP().position.y; };
  alt->setMax(100);
  alt->setValue(100);
  EXPECT_FLOAT_EQ(pointerY(), -90);
  alt->setMax(50);
  EXPECT_EQ(alt->getValue(), 100.0f) << "the altimeter keeps its value";
  EXPECT_FLOAT_EQ(pointerY(), -350) << "beyond the red zone";
  alt->setMax(0);
  EXPECT_FLOAT_EQ(pointerY(), 170) << "a maximum of 0 is the bottom";
  alt->setValue(30);
  EXPECT_EQ(alt->getValue(), 0.0f);
  eUIBalance* bal = item<eUIBalance>(hero, [](eUIBalance* b) {
    b->horizontal = true;
    b->startPosOffset = ePoint2(-50, 0);
    b->endPosOffset = ePoint2(50, 0);
    b->pointerOffset = ePoint2(-50, 0);
  });
  bal->setValue(25);
  EXPECT_FLOAT_EQ(bal->pointerNode->getLocalSRP().position.x, -25);
  bal->setValue(100);
  bal->incrementValue();
  EXPECT_EQ(bal->getValue(), 100.0f);
  bal->setMax(40);
  EXPECT_EQ(bal->getValue(), 40.0f) << "the balance clamps at once";
}

TEST_F(HudTest, SpriteBarValues) {
  struct Case {
    const char* what;
    float max, value;  // applied in this order, from max 100
    float gotValue, gotMax, fraction;
  } cases[] = {
      {"over the maximum", 100, 150, 100, 100, 1},
      {"below 0", 100, -5, 0, 100, 0},
      {"negative maximum", -1, 30, 0, 0, 0},
      {"a lower maximum clamps", 50, 80, 50, 50, 1},
  };
  for (const Case& c : cases) {
    eSpriteBarValue b;
    b.setMax(100);
    b.setValue(c.value);
    b.setMax(c.max);
    EXPECT_EQ(b.value, c.gotValue) << c.what;
    EXPECT_EQ(b.max, c.gotMax) << c.what;
    EXPECT_EQ(b.fraction, c.fraction) << c.what;
  }
}

struct SpriteDrawTest : HudTest {
  // Whether the 2D frame point (x, y) was drawn over black.
  bool lit(float x, float y) {
    const gxtest::Rgba p = gxtest::efb(int(x * 640 / ORTHO_W), int(y * 480 / ORTHO_H));
    return p.r + p.g + p.b > 0;
  }
};

TEST_F(SpriteDrawTest, AVerticalBarGrowsFromItsBottomAndBar2Scales) {
  Actor* hero = player();
  beginManager();
  eUISimpleBar* simple = item<eUISimpleBar>(hero, [](eUISimpleBar* b) { b->screenPos = ePoint3(100, 100, 0); });
  simple->setValue(25);
  clear();
  GXSetCullMode(GX_CULL_NONE);
  simple->draw(&dc);
  EXPECT_TRUE(lit(150, 126)) << "the sprite covers 122.5 .. 130";
  EXPECT_FALSE(lit(150, 118));
  eUIBarItem2* two = item<eUIBarItem2>(hero, [](eUIBarItem2* b) {
    b->screenPos = ePoint3(200, 200, 0);
    b->scale = 2;
  });
  step();
  clear();
  GXSetCullMode(GX_CULL_NONE);
  two->draw(&dc);
  EXPECT_TRUE(lit(200 + 200, 200 + 60)) << "the border is 208 x 68";
  EXPECT_FALSE(lit(200 + 215, 200 + 60));
  EXPECT_FALSE(lit(195, 205)) << "screenPos is not scaled";
}

TEST_F(HudTest, TheCompassPlacesTargetsOnTheDial) {
  Actor* hero = player();
  beginManager();
  eUICompass* compass = item<eUICompass>(hero);
  auto target = [&](float x, float y) {
    eTransform* t = new eTransform(eString("target"), scene);
    t->setPos(ePoint3(x, y, 0));
    return t;
  };
  eTransform* far = target(5000, 0);
  eTransform* near = target(0, 0);
  compass->registerTransform(far);
  compass->registerTransform(near);
  compass->registerTransform(far);
  step();
  compass->track(180, ePoint3(0, 0, 0));
  const ePoint3 rim = compass->targets[0].at->getLocalSRP().position;
  EXPECT_NEAR(std::sqrt(rim.x * rim.x + rim.y * rim.y), 48.0f, 1e-3f) << "radarSize / 2 - 16";
  EXPECT_EQ(compass->targets[1].at->getLocalSRP().position.x, 0.0f);
  compass->unregisterTransform(far);
  ASSERT_EQ(compass->targets.length(), 2);
  EXPECT_EQ(compass->targets[0].node.get(), far) << "the second registration stays";
  // The camera turned, then at yaw 180: dial and needle settle at no rotation.
  compass->track(90, ePoint3(0, 0, 0));
  for (int k = 0; k < 200; ++k) {
    step();
    compass->track(180, ePoint3(0, 0, 0));
  }
  EXPECT_NEAR(compass->scaleNode->getLocalSRP().rotation.w, 1.0f, 1e-4f);
  EXPECT_NEAR(compass->pointerNode->getLocalSRP().rotation.w, 1.0f, 1e-4f);
  // A target the scene lets go of stays valid while registered.
  far->detach();
  compass->track(180, ePoint3(10, 0, 0));
  compass->unregisterTransform(far);
  EXPECT_EQ(compass->targets.length(), 1);
}

TEST_F(HudTest, KeysLineUpPlayTheirEffectAndTint) {
  Actor* hero = player();
  beginManager();
  eUIKeysContainer* keys = item<eUIKeysContainer>(hero, [](eUIKeysContainer* k) {
    k->persistentBoolIndex0 = 10, k->persistentBoolIndex1 = 11, k->persistentBoolIndex2 = 12;
  });
  keys->effectNode = new eTransform(eString("Key Particle"), keys->node);
  keys->effect = new ePointEmiter;
  keys->effectNode->attachChild(keys->effect, -1);
  theGame.setPersistentBool(10, true);
  theGame.setPersistentBool(11, false);
  theGame.setPersistentBool(12, true);
  updateGadget(keys);
  EXPECT_FLOAT_EQ(keys->keyNodes[0]->getLocalSRP().position.x, -28);
  EXPECT_FLOAT_EQ(keys->keyNodes[2]->getLocalSRP().position.x, 36);
  EXPECT_FALSE(keys->keyNodes[1]->hasFlags(eNode::kEnabled));
  EXPECT_NE(keys->showPhase, eUIItemBase::kHidden);
  keys->effect->setPaused(true);
  theGame.setPersistentBool(11, true);
  updateGadget(keys);
  EXPECT_FALSE(keys->effect->isPaused()) << "a new key plays the effect";
  EXPECT_EQ(keys->effectNode->getLocalSRP().position.x, keys->keyNodes[2]->getLocalSRP().position.x);
  for (int i : {10, 11, 12}) theGame.setPersistentBool(i, false);
  updateGadget(keys);
  EXPECT_TRUE(keys->showPhase == eUIItemBase::kSlidingOut || keys->showPhase == eUIItemBase::kHidden);
  // The tint: bytes 255, 0, 0, 128 from the high byte down.
  eRef<eTriMesh> quad = createMeshWH(static_cast<eMaterial*>(nullptr), 8, 8);
  eKeyColorModifier tint(0xFF000080u);
  tint.evalState(quad->getGeoSet());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(quad->getGeoSet()->getColorArray()->data[k], (eRGBAColor{255, 0, 0, 128}));
}

TEST_F(HudTest, TheCharacterSwitchTimesOut) {
  hudDisc();
  Listener* hero = player();
  beginManager();
  theGame.setPersistentFloat(kLeader, 0.0f);
  eUISwitchCharacter* sw = item<eUISwitchCharacter>(hero, [](eUISwitchCharacter* s) {
    s->leaderPFIndex = kLeader;
    s->pictureFilename0 = "Common\\pane.tga";
    s->pictureFilename1 = "Common\\paneMirrored.tga";
  });
  EXPECT_EQ(sw->pictures[0]->getParent(), sw->node.get()) << "no effect: the pictures hang under the item";
  tell(sw, "enterSwitchMode");
  EXPECT_TRUE(shows(sw->pictures[0]));
  EXPECT_FALSE(shows(sw->pictures[1]));
  hero->take();
  for (int f = 0; f < 20; ++f) updateGadget(sw);
  EXPECT_EQ(hero->take(), "switchCharacter");
  EXPECT_FALSE(sw->isInSwitchMode());
  tell(sw, "enterSwitchMode");
  tell(sw, "switchNext");
  EXPECT_TRUE(shows(sw->pictures[1]));
  for (int f = 0; f < 20; ++f) updateGadget(sw);
  EXPECT_EQ(hero->take(), "") << "back at the start: no event";
}

TEST_F(HudTest, TheIconListShowsOnePictureAtATime) {
  hudDisc();
  for (int n = 1; n <= 3; ++n) {
    eRef<eBitmap> b = new eBitmap(8, 8, eBitmap::RGBA8);
    writeMedia("menu/UserInterface/Common/icon" + std::to_string(n) + ".ebt", saveToMemory(b.get()));
  }
  Actor* hero = player();
  beginManager();
  eUIIconList* icons = item<eUIIconList>(hero, [](eUIIconList* l) {
    l->iconFilePrefix = "icon";
    l->numIcons = 3;
  });
  auto under = [&] {
    int n = 0;
    for (int i = 0; i < icons->node->numChildren(); ++i) n += icons->node->getIthChild(i) == icons->iconNode.get();
    return n;
  };
  EXPECT_EQ(under(), 0);
  icons->showIcon(2);
  icons->showIcon(2);
  EXPECT_EQ(under(), 1);
  EXPECT_EQ(icons->quad->getMaterial(), icons->materials[1].get());
  icons->showIcon(3);
  EXPECT_EQ(icons->quad->getMaterial(), icons->materials[2].get());
  for (int bad : {0, 4, -1}) {
    icons->showIcon(bad);
    EXPECT_EQ(icons->quad->getMaterial(), icons->materials[2].get()) << bad << " is refused";
  }
  icons->hideIcon();
  EXPECT_EQ(icons->quad->getMaterial(), nullptr);
  EXPECT_EQ(icons->iconNode->getParent(), nullptr);
  icons->showIcon(1);
  icons->restart();
  EXPECT_EQ(under(), 0);
  EXPECT_NE(icons->showPhase, eUIItemBase::kHidden);
}

TEST_F(HudTest, BulletsFillRowsAndHideWithTheItem) {
  hudDisc();
  Actor* hero = player();
  beginManager();
  eUIBulletCounter* bullets = item<eUIBulletCounter>(hero, [](eUIBulletCounter* b) {
    b->textureName = "Common\\pane.tga";
  });
  auto shown = [&] {
    std::string s;
    for (const eRef<eTransform>& u : bullets->units) s += shows(u) ? '#' : '.';
    return s;
  };
  bullets->setValue(9);
  EXPECT_EQ(shown(), "#########...");
  bullets->updateCount(20.7f, 100, -1);
  EXPECT_EQ(shown(), "############");
  bullets->hide();
  EXPECT_EQ(bullets->showPhase, eUIItemBase::kHidden) << "at once";
  bullets->setValue(3);
  EXPECT_EQ(shown(), "............");
  bullets->show();
  EXPECT_EQ(shown(), "###.........");
  EXPECT_EQ(bullets->units[7]->getLocalSRP().position, ePoint3(64, 64, 0)) << "column 1 of row 1";
  eUIBulletCounter* columns = item<eUIBulletCounter>(hero, [](eUIBulletCounter* b) {
    b->textureName = "Common\\pane.tga";
    b->horizontalOrientation = false;
  });
  EXPECT_EQ(columns->units[7]->getLocalSRP().position, ePoint3(64, 64, 0));
  EXPECT_EQ(columns->units[2]->getLocalSRP().position, ePoint3(0, 128, 0)) << "rows run along x";
}

// The life counter: the bullet grid between its background (behind, above
// the grid) and its icon, both optional; the lives follow their count, none
// show while the item is hidden, and without pictures it is a plain grid.
TEST_F(HudTest, TheLifeCounterKeepsItsGridBetweenBackgroundAndIcon) {
  hudDisc();
  Actor* hero = player();
  beginManager();
  eUILifeCounter* lives = item<eUILifeCounter>(hero, [](eUILifeCounter* l) {
    l->textureName = "Common\\pane.tga";
    l->iconFileName = "Common\\pane.tga";
    l->bgFileName = "Common\\paneMirrored.tga";
    l->maxBulletsInRow = 3;
    l->maxRows = 1;
    l->defaultValue = 3;
    l->bgHeight = 20;
    l->bgOffset = {5, 2};
  });
  auto shown = [](eUIBulletCounter* c) {
    std::string s;
    for (const eRef<eTransform>& u : c->units) s += shows(u) ? '#' : '.';
    return s;
  };
  eTransform* root = lives->getItemRoot();
  ASSERT_EQ(lives->backgroundNode->getParent(), root);
  ASSERT_EQ(lives->iconNode->getParent(), root);
  EXPECT_EQ(lives->backgroundNode->getLocalSRP().position, ePoint3(5, 0.5f * 20 + 4 + 2, 0));
  EXPECT_EQ(lives->iconNode->getLocalSRP().position, ePoint3(8, 8, 0));
  ASSERT_NE(lives->backgroundMesh, nullptr);
  ASSERT_NE(lives->iconMesh, nullptr);
  EXPECT_EQ(lives->backgroundMesh->getParent(), lives->backgroundNode.get());
  EXPECT_EQ(lives->iconMesh->getParent(), lives->iconNode.get());
  EXPECT_STREQ(*lives->backgroundMesh->getName(), "LifeCounter Background");
  EXPECT_STREQ(*lives->iconMesh->getName(), "LifeCounter Icon");
  // Drawn in order: the background first, the grid over it, the icon last.
  int bg = -1, grid = -1, icon = -1;
  for (int i = 0; i < root->numChildren(); ++i) {
    eNode* c = root->getIthChild(i);
    if (c == lives->backgroundNode.get()) bg = i;
    if (c == lives->units[0].get()) grid = i;
    if (c == lives->iconNode.get()) icon = i;
  }
  EXPECT_LT(bg, grid);
  EXPECT_LT(grid, icon);

  EXPECT_EQ(shown(lives), "###") << "the default lives";
  lives->updateCount(1.0f, 3.0f, 26);
  EXPECT_EQ(shown(lives), "#..");
  lives->updateCount(-2.0f, 3.0f, 26);
  EXPECT_EQ(shown(lives), "...") << "a negative count shows none";
  lives->setValue(7);
  EXPECT_EQ(shown(lives), "###") << "no more than the grid holds";
  lives->hide();
  EXPECT_EQ(shown(lives), "...") << "hidden at once";
  EXPECT_TRUE(shows(lives->iconMesh)) << "its pictures stay with the item's root";
  lives->show();
  EXPECT_EQ(shown(lives), "###");

  eUILifeCounter* plain = item<eUILifeCounter>(hero, [](eUILifeCounter* l) { l->textureName = "Common\\pane.tga"; });
  EXPECT_EQ(plain->backgroundMesh, nullptr);
  EXPECT_EQ(plain->iconMesh, nullptr);
  EXPECT_EQ(plain->backgroundNode->getParent(), nullptr) << "no background: its transform goes";
  EXPECT_EQ(plain->iconNode->getParent(), plain->getItemRoot()) << "the icon's transform stays, empty";
  EXPECT_EQ(plain->iconNode->numChildren(), 0);
  EXPECT_EQ(shown(plain), "######......");
}

}  // namespace
