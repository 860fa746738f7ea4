// The yes/no question: buttons held from before it came up, the bar moved
// by the stick only where there is room, the cancel button on and off,
// lines fitted to the frame with the bar 1.2 x the wider answer, and
// hideQuestion without an event.
#include "ai/presentation/eAskYesNo.h"

#include <gtest/gtest.h>

#include "ai/presentation/tests/presentationKit.h"
#include "foundation/platform/gle.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

namespace {

using hudKit::Listener;

struct AskTest : presentationKit::PresentationTest {
  void SetUp() override {
    PresentationTest::SetUp();
    texts(u"are_you_sure,0,\"Are you sure?\"\r\nmenu_yes,0,\"Yes\"\r\nmenu_no,0,\"No\"\r\n"
          u"long_no,0,\"MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM MMMM\"\r\n");
    hero = actor();
  }
  eAskYesNo* ask(bool cancel = true, const char* answer2 = "menu_no") {
    return gadget<eAskYesNo>(hero, [&](eAskYesNo* g) {
      g->question = "are_you_sure";
      g->answer1 = "menu_yes";
      g->answer2 = answer2;
      g->enableCancelButton = cancel;
    });
  }
  // Shows the question and lets it grow: input counts from here on.
  void show(eAskYesNo* g) {
    EXPECT_EQ(message(g, "showQuestion"), 1);
    updates(g, 15);
  }
  Listener* hero = nullptr;
};

TEST_F(AskTest, ButtonsHeldFromBeforeCountOnlyAfterARelease) {
  for (u32 button : {PAD_CROSS, PAD_QUAD}) {
    SCOPED_TRACE(button);
    eAskYesNo* g = ask();
    press(button, true);
    show(g);
    updates(g, 10);
    EXPECT_EQ(hero->take(), "");
    EXPECT_TRUE(g->shown);
    press(button, false);
    updateOne(g);
    press(button, true);
    updateOne(g);
    EXPECT_EQ(hero->take(), button == PAD_CROSS ? "yes" : "no");
    EXPECT_FALSE(g->shown);
    EXPECT_FALSE(g->band->hasFlags(eNode::kEnabled) || g->textFields[0]->hasFlags(eNode::kEnabled));
    releasePad();
  }
}

// Accept and cancel are tested apart: pressed in one update, both answer.
TEST_F(AskTest, AcceptAndCancelInOneUpdateBothAnswer) {
  eAskYesNo* g = ask();
  show(g);
  press(PAD_CROSS, true);
  press(PAD_QUAD, true);
  updateOne(g);
  EXPECT_EQ(hero->take(), "yes no");
  releasePad();
}

TEST_F(AskTest, APressWhileTheQuestionGrowsWaitsForARelease) {
  eAskYesNo* g = ask();
  message(g, "showQuestion");
  updates(g, 5);
  press(PAD_QUAD, true);
  updates(g, 9);
  EXPECT_FLOAT_EQ(g->root->getLocalSRP().scale, 13.0f / 15.0f) << "zooming in";
  updates(g, 5);
  EXPECT_EQ(hero->take(), "");
  press(PAD_QUAD, false);
  updateOne(g);
  press(PAD_QUAD, true);
  updateOne(g);
  EXPECT_EQ(hero->take(), "no");
}

TEST_F(AskTest, TheStickMovesTheBarOnlyWhereThereIsRoom) {
  eAskYesNo* g = ask();
  show(g);
  const int plays = emitter->plays;
  const float barY = g->bar->getLocalSRP().position.y;
  stick(1.0f);
  updates(g, 3);
  EXPECT_EQ(g->selection, eAskYesNo::ANSWER1);
  EXPECT_EQ(emitter->plays, plays) << "up on answer 1: no sound";
  stick(-0.86f);
  updateOne(g);
  EXPECT_EQ(g->selection, eAskYesNo::ANSWER2);
  EXPECT_EQ(emitter->plays, plays + 1);
  EXPECT_FLOAT_EQ(g->bar->getLocalSRP().position.y, barY + eAskYesNo::kLineGap);
  updates(g, 3);
  EXPECT_EQ(emitter->plays, plays + 1) << "down on answer 2: nothing";
  stick(-0.85f);
  updateOne(g);
  stick(0.0f);
  press(PAD_CROSS, true);
  updateOne(g);
  EXPECT_EQ(hero->take(), "no") << "accepting answer 2";
  EXPECT_EQ(emitter->plays, plays + 2) << "with the accept sound";
  // The selection stays between questions until a restart.
  show(g);
  EXPECT_EQ(g->selection, eAskYesNo::ANSWER2);
  g->restart();
  EXPECT_EQ(g->selection, eAskYesNo::ANSWER1);
}

TEST_F(AskTest, WithoutCancelOnlyAnAnswerEndsIt) {
  eAskYesNo* g = ask(false);
  show(g);
  press(PAD_QUAD, true);
  updates(g, 5);
  EXPECT_EQ(hero->take(), "");
  press(PAD_CROSS, true);
  updateOne(g);
  EXPECT_EQ(hero->take(), "yes");
}

TEST_F(AskTest, LinesFitTheFrameAndTheBarTheWiderAnswer) {
  eAskYesNo* g = ask(true, "long_no");
  show(g);
  eTextField* longer = g->textFields[2];
  EXPECT_LT(longer->scale, 0.45f);
  const float width = theFont->getTextScreenWidth(*theLang.convert("long_no"), longer->scale);
  EXPECT_NEAR(width, ORTHO_W - 90.0f, 0.01f);
  EXPECT_FLOAT_EQ(g->textFields[1]->scale, 0.45f);
  EXPECT_FLOAT_EQ(g->barWidth(), 1.2f * width);
  e3fXArray* corners = g->barMesh->getGeoSet()->getPointArray();
  EXPECT_FLOAT_EQ(std::abs(corners->data[0].x), 0.6f * width);
  // Centred across the frame (root at its middle).
  EXPECT_NEAR(longer->posX + ORTHO_W / 2.0f + 0.5f * width, 0.5f * ORTHO_W, 0.01f);
}

TEST_F(AskTest, HideQuestionSendsNothing) {
  eAskYesNo* g = ask();
  show(g);
  EXPECT_EQ(message(g, "hideQuestion"), 1);
  press(PAD_CROSS, true);
  updates(g, 3);
  EXPECT_EQ(hero->take(), "");
  EXPECT_FALSE(g->bar->hasFlags(eNode::kEnabled));
}

}  // namespace
