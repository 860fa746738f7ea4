// The credits: lines issued every 26 updates and on screen for 367, the 15
// line objects reused, every text shown (the last included), the length
// limit, the trailing blank, blank lines, the backdrop's fade, a second
// start and a start without texts; and the shared rectangle.
#include "ai/presentation/eCredits.h"

#include <gtest/gtest.h>

#include <string>

#include "ai/presentation/tests/presentationKit.h"
#include "foundation/tests/deathTest.h"
#include "engine/render/eEnvironment.h"
#include "ui/text/eTextField.h"

namespace {

using hudKit::Listener;

std::string ascii(const eStringW& w) {
  std::string s;
  for (int i = 0; i < w.length(); ++i) s += static_cast<char>((*w)[i]);
  return s;
}

struct CreditsTest : presentationKit::PresentationTest {
  void SetUp() override {
    PresentationTest::SetUp();
    texts(u"c_title,0,\"The Credits\"\r\nc_a,0,\"First line\"\r\nc_b,0,\"Second line \"\r\n"
          u"c_59,0,\"12345678901234567890123456789012345678901234567890123456789\"\r\n"
          u"c_60,0,\"123456789012345678901234567890123456789012345678901234567890\"\r\n");
    hero = actor();
    credits = gadget<eCredits>(hero);
  }
  void add(const char* msg, const char* tag) {
    eRef<eString2> text = new eString2(eString(tag));
    eRefMsg m(eString(msg), text.get());
    EXPECT_EQ(credits->vhandler(&m), 1);
  }
  int activeLines() const {
    int n = 0;
    for (int i = 0; i < credits->lines.length(); ++i) n += credits->lines[i]->active;
    return n;
  }
  // Updates until "finished" (at most `limit`); the update that sent it, or -1.
  int untilFinished(int limit) {
    for (int u = 1; u <= limit; ++u) {
      updateOne(credits);
      if (hero->take() == "finished") return u;
    }
    return -1;
  }
  Listener* hero = nullptr;
  eCredits* credits = nullptr;
};

TEST_F(CreditsTest, LinesComeEvery26UpdatesAndStay367) {
  for (int i = 0; i < 40; ++i) add("addText", "c_a");
  EXPECT_EQ(message(credits, "start"), 1);
  EXPECT_TRUE(credits->environment->hasFlags(eNode::kEnabled));
  updates(credits, 25);
  EXPECT_EQ(activeLines(), 0);
  updates(credits, 1);
  EXPECT_EQ(activeLines(), 1) << "the timer must exceed 25";
  eCreditsText* first = credits->lines[0];
  EXPECT_FLOAT_EQ(first->y, eCreditsText::kStartY);
  updates(credits, 26);
  EXPECT_EQ(activeLines(), 2);
  // The first line leaves 367 updates after it came; by then 15 are out.
  updates(credits, 366 - 26);
  EXPECT_TRUE(first->active);
  EXPECT_EQ(activeLines(), 15);
  updates(credits, 1);
  EXPECT_FALSE(first->active) << "gone 367 updates after it came";
  updates(credits, 23);
  EXPECT_EQ(activeLines(), 15) << "the next line takes the free object: 15 just suffice";
  updates(credits, 1000);
  EXPECT_EQ(credits->nextText, 0) << "every text issued";
}

TEST_F(CreditsTest, EveryTextIsShownTheLastIncluded) {
  add("addBigText", "c_title");
  add("addText", "");
  add("addText", "c_b");
  message(credits, "start");
  std::string shown;
  for (int u = 0; u < 200; ++u) {
    updateOne(credits);
    for (int i = 0; i < credits->lines.length(); ++i) {
      eCreditsText* l = credits->lines[i];
      if (l->active && l->y == eCreditsText::kStartY)
        shown += "[" + ascii(l->text) + "]";
    }
  }
  EXPECT_EQ(shown, "[The Credits][][Second line]") << "the blank line takes its place; a trailing blank goes";
  EXPECT_FLOAT_EQ(credits->lines[0]->scale, 0.6f);
  // Centred on x = 305 whatever its width.
  eCreditsText* line = credits->lines[2];
  EXPECT_FLOAT_EQ(line->x + 0.5f * theFont->getTextScreenWidth(*line->text, line->scale), 305.0f);
  EXPECT_EQ(hero->take(), "");
  EXPECT_GT(untilFinished(1000), 0);
}

TEST_F(CreditsTest, TheBackdropFadesInAndStartsAgainFinishAtOnce) {
  add("addText", "c_a");
  message(credits, "start");
  EXPECT_EQ(hero->take(), "");
  updateOne(credits);
  EXPECT_FLOAT_EQ(credits->background->getAlpha(), 0.0f) << "0 on the first update";
  updates(credits, 60);
  EXPECT_FLOAT_EQ(credits->background->getAlpha(), 0.25f);
  EXPECT_GT(untilFinished(1000), 0);
  EXPECT_FALSE(credits->started);
  // A second start issues nothing: "finished" on the next update.
  message(credits, "start");
  EXPECT_EQ(untilFinished(5), 1);
  EXPECT_EQ(activeLines(), 0);
  // Restart forgets the texts; a start without texts finishes at once too.
  credits->restart();
  EXPECT_FALSE(credits->environment->hasFlags(eNode::kEnabled));
  EXPECT_EQ(credits->texts.length(), 0);
  message(credits, "start");
  EXPECT_EQ(untilFinished(5), 1);
}

TEST_F(CreditsTest, FiftyNineCharactersFit) {
  add("addText", "c_59");
  message(credits, "start");
  updates(credits, 26);
  EXPECT_EQ(activeLines(), 1);
}

using CreditsDeathTest = CreditsTest;
TEST_F(CreditsDeathTest, SixtyCharactersStopWhenTheLineComesUp) {
  add("addText", "c_60");
  message(credits, "start");
  updates(credits, 25);
  EXPECT_EXIT((consoleToStderr(), updates(credits, 1)), testing::ExitedWithCode(1), "Credits text too long !");
}

TEST(CreateRectangle, ColouredCornersWithoutBox) {
  eRef<egeo::Plane> r = createRectangle(nullptr, ePoint4(0.0f, 0.5f, 1.0f, 0.999f), 30.0f, 10.0f);
  EXPECT_STREQ(*r->getName(), "eAskYesNoBackground");
  eGeoArray<eRGBAColor>* colours = r->getGeoSet()->getColorArray();
  ASSERT_NE(colours, nullptr);
  for (int k = 0; k < colours->count; ++k) EXPECT_EQ(colours->data[k], (eRGBAColor{0, 127, 255, 254}));
  e3fXArray* points = r->getGeoSet()->getPointArray();
  for (int k = 0; k < points->count; ++k) {
    EXPECT_FLOAT_EQ(std::abs(points->data[k].x), 30.0f);
    EXPECT_FLOAT_EQ(std::abs(points->data[k].y), 10.0f);
  }
}

}  // namespace
