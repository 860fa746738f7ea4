// The text HUD items: the timer counting down and up with its alarm, a timer
// without its text field, packed colours, the score's scale and centring,
// the enemy counter and the reload prompt's place and colour.
#include <gtest/gtest.h>

#include "engine/render/eIfl.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "ui/hud/eUITextItems.h"
#include "ui/hud/tests/hudKit.h"
#include "ui/text/eTextField.h"

namespace {

using hudKit::HudTest;
using hudKit::Listener;

ePoint4 firstLetter(eTextField* f) { return f->letterColors()[0]; }
std::string text(eUITextItem* i) { return *i->getText(); }

void expectColour(const ePoint4& c, float r, float g, float b, float a, const char* what) {
  EXPECT_NEAR(c.x, r, 1e-6f) << what;
  EXPECT_NEAR(c.y, g, 1e-6f) << what;
  EXPECT_NEAR(c.z, b, 1e-6f) << what;
  EXPECT_NEAR(c.w, a, 1e-6f) << what;
}

TEST_F(HudTest, ACountdownTurnsRedInItsLastSecondsAndFinishesAtZero) {
  hudDisc();
  Listener* hero = player();
  beginManager();
  eUITimerItem* t = item<eUITimerItem>(hero, [](eUITimerItem* i) {
    i->showElapsedTime = false;
    i->maxCounter = 90;
    i->alarmSeconds = 10;
  });
  EXPECT_EQ(text(t), "01:30");
  EXPECT_EQ(std::string(*t->clockTransform->getName()), "AlarmClockTransform");
  updateGadget(t);
  EXPECT_EQ(text(t), "01:30") << "not started";
  eMsg start("start");
  t->vhandler(&start);
  EXPECT_TRUE(t->getStatus(eString("isStarted"), nullptr));
  for (int k = 0; k < 15; ++k) updateGadget(t);
  EXPECT_EQ(text(t), "01:29") << "89.5 s";
  t->advance(2685 - 301);
  EXPECT_FALSE(t->getStatus(eString("isAlarm"), nullptr));
  expectColour(firstLetter(t->textField), 1, 1, 1, 1, "white before the alarm");
  t->advance(1);
  EXPECT_TRUE(t->getStatus(eString("isAlarm"), nullptr)) << "the last 10 s";
  expectColour(firstLetter(t->textField), 1, 0, 0, 1, "red");
  EXPECT_EQ(hero->take(), "");
  t->advance(400);
  EXPECT_EQ(hero->take(), "finished");
  EXPECT_EQ(text(t), "00:00");
  EXPECT_FALSE(t->running);
  t->setCounter(5);
  EXPECT_EQ(text(t), "00:05");
  EXPECT_EQ(t->getCounter(), 5.0f);
}

TEST_F(HudTest, ACountUpStopsAtItsMaximumAndATimerWithoutTextKeepsTime) {
  hudDisc();
  Listener* hero = player();
  beginManager();
  eUITimerItem* up = item<eUITimerItem>(hero);
  eMsg start("start");
  up->vhandler(&start);
  up->advance(30 * 3599);
  EXPECT_EQ(text(up), "59:59");
  up->advance(100);
  EXPECT_EQ(text(up), "60:00");
  EXPECT_EQ(hero->take(), "finished");
  eUITimerItem* silent = item<eUITimerItem>(hero, [](eUITimerItem* i) {
    i->hideTextField = true;
    i->maxCounter = 1;
    i->alarmSeconds = 1;
  });
  EXPECT_EQ(silent->textField.get(), nullptr);
  EXPECT_EQ(silent->clockMesh.get(), nullptr);
  silent->vhandler(&start);
  silent->advance(31);
  EXPECT_EQ(hero->take(), "finished");
  EXPECT_EQ(text(silent), "");
}

TEST_F(HudTest, TextItemsShowPrefixAndCountInThePackedColour) {
  Listener* hero = player();
  beginManager();
  eUITextItem* coins = item<eUITextItem>(hero, [](eUITextItem* i) { i->prefix = "coins "; });
  EXPECT_EQ(text(coins), "coins 0");
  EXPECT_EQ(coins->textField->getMaxLetters(), 16);
  coins->updateCount(12.9f, 100, 3);
  EXPECT_EQ(text(coins), "coins 12");
  EXPECT_EQ(coins->showPhase, eUIItemBase::kSlidingIn);
  coins->setColor(static_cast<int>(0xFF0000FFu));
  expectColour(firstLetter(coins->textField), 1, 0, 0, 1, "opaque red");
  coins->setColor(-1);
  expectColour(firstLetter(coins->textField), 1, 1, 1, 1, "opaque white");
  expectColour(unpackColor(0x336699CC), 0.2f, 0.4f, 0.6f, 0.8f, "each byte over 255");
  eUIEnemyCounter* enemies = item<eUIEnemyCounter>(hero, [](eUIEnemyCounter* i) { i->prefix = "x"; });
  eTextField* field = enemies->textField;
  enemies->setValue(3.7f);
  EXPECT_EQ(text(enemies), "x3");
  enemies->begin(hero, nullptr);
  EXPECT_EQ(enemies->textField.get(), field) << "a second begin keeps the nodes";
  eCloner cloner;
  EXPECT_EQ(static_cast<eObject*>(enemies), enemies->clone(cloner)) << "cloned states share it";
}

// The icon's image list plays at animRate times the scene's clock; a rate a
// script set negative still shows one of its frames (the first).
TEST_F(HudTest, AnIconPlayedBackwardsShowsItsFirstFrame) {
  useDisc();
  writeMedia("menu/UserInterface/Common/spin/spin.ifl", {'a', '.', 't', 'g', 'a', '\n', 'b', '.', 't', 'g', 'a',
                                                         '\n', 'c', '.', 't', 'g', 'a', '\n'});
  for (const char* name : {"a", "b", "c"})
    writeMedia(std::string("menu/UserInterface/Common/spin/") + name + ".ebt",
               saveToMemory(eRef<eBitmap>(new eBitmap(8, 8, eBitmap::RGBA8)).get()));
  Listener* hero = player();
  beginManager();
  eUITextItem* icon = item<eUITextItem>(hero, [](eUITextItem* i) { i->iconFileName = "Common/spin/spin.ifl"; });
  ASSERT_EQ(icon->iconIfl->frames.length(), 3);
  const auto shown = [&] { return static_cast<eTriMesh*>(icon->iconMesh.get())->getMaterial(); };
  eCurrentSceneKeeper keep;
  scene->setAsCurrent();
  struct Case {
    float rate, time;
    int frame;
  };
  for (const Case& c : {Case{1.0f, 4.0f, 1}, Case{-1.0f, 5.0f, 0}, Case{-0.5f, 2.0f, 0}, Case{1e30f, 1e30f, 0}}) {
    icon->animRate = c.rate;
    scene->getPlayer().outerTime = c.time;
    updateGadget(icon);
    EXPECT_EQ(shown(), icon->iconIfl->frames[c.frame]) << c.rate << " x " << c.time;
  }
}

TEST_F(HudTest, AScoreOfFiveDigitsShrinksAndStaysCentred) {
  hudDisc();
  Listener* hero = player();
  beginManager();
  eUIScoreCounter* score = item<eUIScoreCounter>(hero, [](eUIScoreCounter* i) { i->tfPosX = 100, i->tfPosY = 40; });
  struct Case {
    float count;
    const char16_t* text;
    float scale;
  } cases[] = {{12345, u"12345", 0.8f}, {9999, u"9999", 1.0f}};
  const float h = theFont->glyph(65).dv * theFont->glyph(65).texHeight;
  for (const Case& c : cases) {
    score->updateCount(c.count, 0, 3);
    const eSRP& srp = score->textTransform->getLocalSRP();
    EXPECT_EQ(srp.scale, c.scale) << c.count;
    const float w = theFont->getTextScreenWidth(c.text, 1.0f);
    EXPECT_FLOAT_EQ(srp.position.x, 100 - 0.5f * c.scale * w) << c.count;
    EXPECT_FLOAT_EQ(srp.position.y, 40 - 0.5f * c.scale * h) << c.count;
  }
}

TEST_F(HudTest, TheReloadPromptOfTheSecondPlayerSitsLeftInBlue) {
  texts(u"reload,0,\"Reload\"\r\n");
  Listener* one = player();
  Listener* two = player();
  beginManager();
  eUIReloadText* mine = item<eUIReloadText>(one);
  eUIReloadText* yours = item<eUIReloadText>(two);
  EXPECT_EQ(yours->transforms[0]->getLocalSRP().position.x, -50.0f);
  expectColour(firstLetter(yours->textFields[0]), 0.52f, 0.8f, 0.88f, 1, "blue");
  const float w = theExtraFont->getTextScreenWidth(u"RELOAD", 1.0f);
  EXPECT_FLOAT_EQ(mine->transforms[2]->getLocalSRP().position.x, ORTHO_W - w - 150);
  expectColour(firstLetter(mine->textFields[2]), 1, 1, 0.5f, 1, "yellow");
  EXPECT_TRUE(mine->permanentlyVisible);
  EXPECT_EQ(mine->textFields[1]->getAlpha(), 0.0f) << "hidden until showText";
  mine->showText();
  for (int k = 0; k < 30; ++k) updateGadget(mine);
  EXPECT_EQ(mine->textFields[0]->getAlpha(), 0.5f);
  EXPECT_EQ(mine->textFields[1]->getAlpha(), 1.0f);
}

}  // namespace
