// On-screen buttons worked with the scripted remote: clicks on release
// inside only, the rate of held clicks, a nearly transparent button, the
// enter sound, the upper-cased caption and the hit area it widens, and the
// offset.
#include <gtest/gtest.h>

#include <string>

#include "foundation/platform/gle.h"
#include "ui/menu/eUIButton.h"
#include "ui/menu/tests/menuKit.h"

namespace {

struct UIButtonTest : menuKit::MenuTest {
  // The menu node; with sound, its samples and the button sound on the disc.
  void menuNode(bool withSound) {
    if (withSound) {
      const std::vector<u8> bytes = dspFile(tone(660.0, 2.0, 0.5, 32000), 32000, false);
      writeDiscFile("sound/menu/buttons/buttonSelect.dsp", bytes.data(), bytes.size());
    }
    build(withSound);
  }
  void TearDown() override {
    button = nullptr;
    MenuTest::TearDown();
  }
  // A 64 x 64 button without pictures at (100, 100).
  eUIButton* make(float rate, float transparency, bool onRelease) {
    button = new eUIButton(nullptr, ePoint2(100, 100), 64, eString("menu\\buttons\\"), eString(), rate, transparency,
                           onRelease, nullptr);
    return button;
  }
  // The script's pointer for the 2D frame point (x, y).
  static std::string at(float x, float y) {
    return "pointer " + std::to_string(2 * x / ORTHO_W - 1) + " " + std::to_string(2 * y / ORTHO_H - 1);
  }
  // n frames: the remote read, the button drawn, its report polled; the reports counted.
  int frames(int n) {
    int reports = 0;
    for (int i = 0; i < n; ++i) {
      run(1);
      button->draw(&dc);
      reports += button->requestBtnStateReport();
    }
    return reports;
  }
  int sounds() const {
    int n = 0;
    for (const eSound* s : menu->emitter->sounds) n += s->sample && s->sample == button->sample;
    return n;
  }
  eRef<eUIButton> button;
};

TEST_F(UIButtonTest, AClickIsAPressReleasedInside) {
  menuNode(false);
  make(30, 1, true);
  input("frame 1 " + at(130, 130) + "\nframe 3 press A\nframe 6 release A\n" +  // inside: one click
        "frame 10 press A\nframe 12 " + at(300, 300) + "\nframe 14 release A\n" +  // out before release
        "frame 18 " + at(130, 130) + "\n");
  EXPECT_EQ(frames(8), 1);
  EXPECT_EQ(frames(14), 0);
  EXPECT_EQ(eUIButton::_btns.length(), 1);
  EXPECT_EQ(eUIButton::first(), button.get());
}

TEST_F(UIButtonTest, HeldInsideAtRate2ItReportsAtMostEvery15Frames) {
  menuNode(false);
  make(2, 1, false);
  input("frame 1 " + at(130, 130) + " press A\n");
  int last = -100, reports = 0;
  for (int f = 0; f < 61; ++f)
    if (frames(1)) {
      EXPECT_GE(f - last, 15) << "frame " << f;
      last = f, ++reports;
    }
  EXPECT_EQ(reports, 3);
}

TEST_F(UIButtonTest, ANearlyTransparentButtonIgnoresThePointerButIsVisible) {
  menuNode(true);
  make(30, 0.005f, true);
  input("frame 1 " + at(130, 130) + "\nframe 2 press A\nframe 4 release A\n");
  EXPECT_EQ(frames(6), 0);
  EXPECT_EQ(button->pointer.x, 0.0f);
  EXPECT_EQ(sounds(), 0);
  EXPECT_TRUE(button->isVisible());
}

TEST_F(UIButtonTest, TheSoundPlaysOnceEachTimeThePointerEnters) {
  menuNode(true);
  make(30, 1, true);
  input("frame 1 " + at(30, 30) + "\nframe 3 " + at(120, 120) + "\nframe 5 " + at(140, 150) +  // in, still in
        "\nframe 9 " + at(300, 300) + "\nframe 11 " + at(110, 110) + "\n");
  frames(8);
  EXPECT_EQ(sounds(), 1);
  frames(6);
  EXPECT_EQ(sounds(), 2);
}

TEST_F(UIButtonTest, TheCaptionIsUpperCasedAndWidensTheHitArea) {
  menuNode(false);
  make(30, 1, true);
  const eStringW word(u"wide caption \u00E9\u00F7");
  button->setText(word);
  EXPECT_TRUE(word == u"wide caption \u00E9\u00F7") << "the caller's text is left alone";
  EXPECT_TRUE(button->getText() == u"WIDE CAPTION \u00C9\u00F7");
  const float w = theExtraFont->getTextScreenWidth(*button->getText(), 0.4f);
  ASSERT_GT(w, 64.0f);
  EXPECT_FLOAT_EQ(button->area[2], 100 + w);
  button->textOutsideArea = true;
  button->recalcBtnArea();
  EXPECT_FLOAT_EQ(button->area[2], 164.0f);
}

TEST_F(UIButtonTest, AnOffsetMovesTheButtonAndItsHitArea) {
  menuNode(false);
  make(30, 1, true);
  button->setOffset(ePoint2(10, 0));
  struct Case {
    float x;
    bool inside;
  } cases[] = {{105, false}, {112, true}, {170, true}, {176, false}};
  for (const Case& c : cases) {
    button->updateCursorPos(ePoint2(c.x / ORTHO_W, 130 / ORTHO_H), false);
    EXPECT_EQ(button->isCursorInside(), c.inside) << c.x;
  }
  button->reset();
  EXPECT_EQ(button->offset.x, 0.0f);
}

TEST_F(UIButtonTest, ADestroyedButtonTakesItsProxyOutOfTheGroup) {
  menuNode(false);
  make(30, 1, true);
  eRef<eGroup> group = new eGroup(eString("UI Common Group"), nullptr);
  eRef<eDrawProxy> proxy = button->proxy;
  group->attachChild(proxy, -1);
  button = nullptr;
  EXPECT_EQ(proxy->getParent(), nullptr);
  EXPECT_EQ(proxy->target, nullptr);
  EXPECT_EQ(eUIButton::_btns.length(), 0);
}

}  // namespace
