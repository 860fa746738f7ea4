// The music-box bars: what they draw where, hiding and bursts, the gauge, the
// rating label and the key icons.
#include "minigames/tests/rhythmKit.h"
#include "ui/text/eTextField.h"

namespace {

struct BarTest : rhythmKit::GameTest {
  template <class B = eMusicBoxBar>
  rhythmKit::Recording<B>* bar() {
    auto* b = item<rhythmKit::Recording<B>>(owner);
    b->enableInterface(true);
    b->setTempo(1.0f);
    return b;
  }
};

TEST_F(BarTest, NothingWhileDisabledOrEmpty) {
  auto* b = bar();
  b->draw(&dc);
  EXPECT_EQ(b->acceptPoints, 0) << "no symbols";
  b->addSymbol(0.0f, 1);
  b->enableInterface(false);
  b->draw(&dc);
  EXPECT_EQ(b->acceptPoints, 0) << "disabled";
  b->enableInterface(true);
  b->draw(&dc);
  EXPECT_EQ(b->acceptPoints, 1);
  EXPECT_EQ(b->drawn, (std::vector<std::pair<int, int>>{{98, 1}}));
}

TEST_F(BarTest, SymbolsInReach) {
  auto* b = bar();
  b->updateSymbolBar(10.0f);  // scroll 10
  // u = time - 10: -106 drawn (x -114), 400 not, 350 at x 798, 351 at 800,
  // 352 past 800 (not drawn), hidden ones not.
  for (float t : {-96.0f, -97.0f, 410.0f, 360.0f, 361.0f, 362.0f, 20.0f}) b->addSymbol(t, 2);
  b->addSymbol(30.0f, 3);
  b->hideSymbol(20.0f);
  b->draw(&dc);
  EXPECT_EQ(b->drawn, (std::vector<std::pair<int, int>>{{-114, 2}, {798, 2}, {800, 2}, {138, 3}}));
}

TEST_F(BarTest, HidingASharedTimeHidesBoth) {
  auto* b = bar();
  b->addSymbol(5.0f, 1);
  b->addSymbol(5.0f, 2);
  b->addSymbol(6.0f, 2);
  b->hideSymbol(5.0f);
  EXPECT_FALSE(b->symbols[0].visible);
  EXPECT_FALSE(b->symbols[1].visible);
  EXPECT_TRUE(b->symbols[2].visible);
}

TEST_F(BarTest, GaugeAndMultiplierText) {
  auto* b = bar();
  b->setMultiplierCounter(45.0f);
  EXPECT_FLOAT_EQ(b->getMultiplier(), 4.5f);
  EXPECT_FLOAT_EQ(b->gauge().fill, 0.5f);
  EXPECT_EQ(b->gauge().k, 34.0f);
  b->setMultiplierCounter(90.0f);
  EXPECT_FLOAT_EQ(b->gauge().fill, 1.0f);
  EXPECT_EQ(b->gauge().k, 42.0f);
  b->setMultiplier(3.9f);
  EXPECT_EQ(b->multiplierText->getNumLetters(), 2) << "x3";
}

TEST_F(BarTest, RatingLabel) {
  appKit::AppTest::useTexts({{"statistic_num_perfect", "Perfect!"}, {"statistic_num_ok", "O"}});
  auto* b = bar();
  b->setRate(3, 2);
  EXPECT_EQ(b->rateText(), eStringW(u"Perfect"));
  for (int f = 0; f < 8; ++f) updateGadget(b);
  EXPECT_EQ(b->rate, 3) << "shown for 8 frames";
  updateGadget(b);
  EXPECT_EQ(b->rate, -1);
  EXPECT_TRUE(b->rateText().isEmpty());
  b->setRate(5, 2);
  EXPECT_TRUE(b->rateText().isEmpty()) << "no such rating";
  b->setRate(0, 2);
  EXPECT_TRUE(b->rateText().isEmpty()) << "a one-letter text loses its letter";
}

TEST_F(BarTest, KeyIconsAfterRestart) {
  auto* b = bar();
  b->keyPressed(2);
  EXPECT_EQ(b->keyFlash[2], 1.5f);
  b->restart();
  EXPECT_EQ(b->keyFlash[2], 0.0f);
  b->addSymbol(0, 1);
  b->enableInterface(true);
  b->keyPressed(1);
  b->draw(&dc);
  EXPECT_EQ(b->keyFlash[2], 1.0f) << "raised to 1 by the first draw";
  EXPECT_FLOAT_EQ(b->keyFlash[1], 1.45f);
}

TEST_F(BarTest, TimeStripWithoutTempoOrLength) {
  auto* b = bar();
  b->addSymbol(0.0f, 1);  // last time 0
  b->draw(&dc);           // no division by 0 (UBSan watches)
  b->setTempo(0.0f);
  b->addSymbol(10.0f, 1);
  b->draw(&dc);
  EXPECT_EQ(b->acceptPoints, 2);
}

TEST_F(BarTest, PianoSymbolsComeFromBothSides) {
  auto* b = bar<eMusicBoxBarPiano>();
  EXPECT_EQ(b->acceptX, ORTHO_W / 2 + 48);
  EXPECT_EQ(b->acceptX2, ORTHO_W / 2 - 48);
  b->addSymbol(10.0f, 2);
  b->addSymbol(10.0f, 1);
  b->addSymbol(-40.0f, 2);  // u -40: past the accept point
  b->addSymbol(10.0f, 3);   // not a piano symbol
  b->draw(&dc);
  const int ax = int(b->acceptX), ax2 = int(b->acceptX2);
  EXPECT_EQ(b->drawn, (std::vector<std::pair<int, int>>{{ax + 20 - 20, 2}, {ax2 - 20 - 28, 1}}));
  EXPECT_EQ(b->acceptPoints, 1);
}

}  // namespace
