// The text-writer gadgets: the time text, a countdown lengthened by two
// increments, the best line, and the screen counter's record kept in a
// persistent float.
#include <gtest/gtest.h>

#include "foundation/eMsg.h"
#include "foundation/tests/deathTest.h"
#include "ui/hud/eTextWriterFields2.h"
#include "ui/hud/tests/hudKit.h"
#include "ui/text/eTextField.h"

namespace {

using hudKit::HudTest;
using hudKit::Listener;

void send(Gadget* g, const char* name) {
  eMsg m(name);
  g->vhandler(&m);
}

TEST(TextWriters, TheTimeTextIsMinutesSecondsAndHundredths) {
  struct Case {
    float frames;
    const char* text;
  } cases[] = {
      {3725.5f, "02:04:18"},  // 124 s and 5.5 frames: 18.3 hundredths, truncated
      {108000, "00:00:00"},   // an hour wraps the minutes
      {0, "00:00:00"},
      {1845, "01:01:50"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(*eTimerGadget::getTimeString(c.frames)), c.text) << c.frames;
}

TEST_F(HudTest, ACountdownWithTwoIncrementsLastsTwelveSeconds) {
  Listener* hero = actor();
  eRef<eTimerGadget> t = new eTimerGadget;
  t->setName(eString("clock"));
  t->inverse = true;
  t->initialTimeSec = 10;
  t->begin(hero, nullptr);
  ASSERT_EQ(std::string(*ortho->getIthChild(0)->getName()), "clock_textField1") << "inserted first, line 1 last";
  t->restart();
  eRefMsg more("increment", new eFloat(30));
  t->vhandler(&more);
  t->vhandler(&more);
  send(t, "startTiming");
  send(t, "setVisible");
  int frames = 0;
  while (hero->take().empty() && frames < 500) {
    step();
    updateGadget(t);
    ++frames;
  }
  EXPECT_EQ(frames, 361) << "12 s, then below zero";
  EXPECT_EQ(std::string(*eTimerGadget::getTimeString(t->shown)), "00:00:00");
  EXPECT_FALSE(t->getStatus(eString("isActive"), nullptr));
  for (int k = 0; k < 10; ++k) step(), updateGadget(t);
  EXPECT_EQ(hero->take(), "") << "limitHit once";
  EXPECT_TRUE(t->textFields[0]->hasFlags(eNode::kEnabled | eNode::kVisible));
  t->end(hero, nullptr);
  EXPECT_EQ(ortho->numChildren(), 0);
}

TEST_F(HudTest, TheFirstRecordSetsTheBestLineAndASlowerRunLeavesIt) {
  Listener* hero = actor();
  eRef<eTimerGadget> t = new eTimerGadget;
  t->begin(hero, nullptr);
  t->restart();
  send(t, "startTiming");
  step(100);
  updateGadget(t);
  send(t, "checkRecord");
  EXPECT_EQ(std::string(*t->bestText), "best: 00:03:33");
  EXPECT_FALSE(t->getStatus(eString("recordBroken"), nullptr));
  t->restart();
  send(t, "startTiming");
  step(200);
  updateGadget(t);
  send(t, "checkRecord");
  EXPECT_EQ(t->best, 100.0f) << "slower: the best stays";
  EXPECT_FALSE(t->recordBroken);
  t->end(hero, nullptr);
}

TEST_F(HudTest, TheCounterRecordLivesInAPersistentFloat) {
  texts(u"strzelnica_rekord,0,\"Record\"\r\n");
  Listener* hero = actor();
  theGame.setPersistentFloat(1, 25);
  eRef<eScreenCounter> c = new eScreenCounter;
  c->begin(hero, nullptr);
  c->restart();
  EXPECT_TRUE(c->hasRecord);
  EXPECT_EQ(c->recordText, eStringW("Record: 25"));
  send(c, "setVisible");
  for (int k = 0; k < 26; ++k) send(c, "inc");
  send(c, "checkRecord");
  EXPECT_TRUE(c->getStatus(eString("recordBroken"), nullptr));
  EXPECT_EQ(c->recordText, eStringW("Record: 26"));
  updateGadget(c);
  EXPECT_TRUE(c->textFields[1]->hasFlags(eNode::kEnabled));
  c->end(hero, nullptr);
  EXPECT_EQ(theGame.getPersistentFloat(1), 26.0f);
  // Without a persistent float nothing is read or written.
  eRef<eScreenCounter> none = new eScreenCounter;
  none->floatID = -1;
  none->begin(hero, nullptr);
  send(none, "checkRecord");
  none->end(hero, nullptr);
  EXPECT_EQ(theGame.getPersistentFloat(1), 26.0f);
  theGame.setPersistentFloat(1, 0);
  eRef<eScreenCounter> beyond = new eScreenCounter;
  beyond->floatID = 32;
  EXPECT_EXIT(
      {
        consoleToStderr();
        beyond->begin(hero, nullptr);
      },
      testing::ExitedWithCode(1), "floatID 32 is beyond the persistent floats");
}

}  // namespace
