// The dialogue typewriter: letter timing (a line of n letters, the hold and
// "textFinished"), the scroll of a long text, a new text during the fade,
// the empty text, subtitles off, the speech-fitted letter time, variables,
// centred lines, the skip button, movie notices, two writers on the shared
// lines, and the fatal misuses.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/presentation/tests/dialogueKit.h"
#include "foundation/eLang.h"
#include "foundation/tests/deathTest.h"
#include "foundation/platform/gle.h"

namespace {

using dialogueKit::DialogueTest;
using Typewriter = DialogueTest;

TEST_F(Typewriter, ALineOfNLettersFinishesAfterNPlus16LetterPeriods) {
  const struct {
    const char* tag;
    float letterTime;
    int letters;
  } cases[] = {{"one", 3.0f, 2}, {"one", 1.0f, 2}, {"two", 2.0f, 11}};
  for (const auto& c : cases) {
    eTextWriterEx* w = writer(actor(), false, c.letterTime);
    w->showText(eString(c.tag), false);
    EXPECT_EQ(w->lineLetters[0], c.letters) << c.tag;
    EXPECT_EQ(line(1)->getNumLetters(), 0) << "a one-line text empties the lower line";
    EXPECT_EQ(untilFinished(w), static_cast<int>((c.letters + 16) * c.letterTime)) << c.tag << " " << c.letterTime;
    EXPECT_TRUE(w->done);
    EXPECT_TRUE(w->finished) << "hideLastLine: the box fades out";
    type(w, 8);
    EXPECT_TRUE(w->idle) << "faded out after 7 frames";
    EXPECT_FALSE(line(0)->hasFlags(eNode::kEnabled));
  }
}

TEST_F(Typewriter, ALongTextScrollsAndTheNextLetterComesAfterLetterTimePlusAThousandth) {
  eTextWriterEx* w = writer(actor());
  w->showText(eString("long"), false);
  ASSERT_FALSE(w->lastPage) << "more than two lines";
  const int before = w->text.length(), upper = w->lineLength[0];
  int k = 0;
  while (w->text.length() == before && k++ < 1000) type(w, 1);
  ASSERT_EQ(w->text.length(), before - upper) << "the upper line left the text";
  EXPECT_EQ(w->lineIndex, 1);
  EXPECT_EQ(w->letterIndex, 0);
  EXPECT_NEAR(w->elapsed, -0.001f, 1e-6f);
  for (int l = 0; l < line(0)->getNumLetters(); ++l) ASSERT_EQ(alpha(0, l), 1.0f) << "the line that moved up stays shown";
  EXPECT_EQ(alpha(1, 0), 0.0f);
  w->updateLetters(3.0f);
  EXPECT_LT(alpha(1, 0), 1.0f) << "still fading in at letterTime";
  w->updateLetters(0.001f);
  EXPECT_EQ(alpha(1, 0), 1.0f);
  EXPECT_EQ(untilFinished(w, 5000) > 0, true) << "the whole text completes";
}

TEST_F(Typewriter, ANewTextDuringTheFadeKeepsTheRunningTime) {
  eTextWriterEx* w = writer(actor());
  w->showText(eString("one"), false);
  ASSERT_GT(untilFinished(w), 0);
  type(w, 2);
  const float running = w->elapsed;
  w->showText(eString("two"), false);
  EXPECT_EQ(w->elapsed, running);
  EXPECT_FALSE(w->finished);
  type(w, 1);
  EXPECT_EQ(alpha(0, 0), 1.0f) << "the first letter at once";
}

TEST_F(Typewriter, AnEmptyTextHidesTheSkipGlyphAndFadesOutWhileStillWorking) {
  eTextWriterEx* w = writer(speaker(), true);
  w->showText(eString("0007"), true);
  EXPECT_TRUE(eTextWriterEx::rewindTextField->hasFlags(eNode::kVisible));
  type(w, 4);
  w->showText(eString(""), false);
  EXPECT_FALSE(eTextWriterEx::rewindTextField->hasFlags(eNode::kVisible));
  EXPECT_TRUE(w->finished);
  type(w, 8);
  EXPECT_TRUE(w->idle);
  EXPECT_FALSE(w->done);
  EXPECT_TRUE(w->isWorking()) << "until another text completes or the skip";
}

TEST_F(Typewriter, SubtitlesOffHideASpokenTextButKeepItsTiming) {
  int finishedAt[2];
  for (bool subtitles : {true, false}) {
    subtitlesEnabled = subtitles;
    eTextWriterEx* w = writer(speaker(), true);
    w->showText(eString("0007"), true);
    ASSERT_TRUE(w->hasVoice);
    int k = 0, shownAlpha = 0;
    for (; k < 500 && !type(w, 1); ++k)
      for (int i = 0; i < 2; ++i)
        for (int l = 0; l < line(i)->getNumLetters(); ++l) shownAlpha += alpha(i, l) > 0.0f;
    finishedAt[subtitles] = k;
    EXPECT_EQ(shownAlpha > 0, subtitles);
    EXPECT_TRUE(w->done);
    EXPECT_FALSE(w->isWorking()) << "silent: no sound in the tests";
  }
  EXPECT_EQ(finishedAt[0], finishedAt[1]);
}

TEST_F(Typewriter, TheLetterTimeFitsTheSpeechAndStaysForThePlainTextAfter) {
  const struct {
    const char* tag;
    float frames;
    float letterTime;
  } cases[] = {{"0007", 75.0f, 5.0f},    // 12 letters over 60 frames
               {"0007", 10.0f, 0.05f},   // shorter than the hold: the least
               {"0007", 5000.0f, 100.0f}, // the most
               {"tags", 75.0f, 3.0f}};   // no letters to spread over
  for (const auto& c : cases) {
    eTextWriterEx* w = writer(speaker(), true);
    w->showText(eString(c.tag), true);
    w->setTextTime(c.frames);
    EXPECT_FLOAT_EQ(w->letterTime, c.letterTime) << c.tag << " " << c.frames;
    w->showText(eString("one"), false);
    EXPECT_FLOAT_EQ(w->letterTime, c.letterTime) << "a plain text keeps the speed";
  }
  eTextWriterEx* w = writer(actor());
  w->setTextTime(75.0f);
  EXPECT_EQ(w->letterTime, 3.0f) << "no text";
}

TEST_F(Typewriter, TheVariableAndTheCharacterAfterItBecomeTheNumber) {
  const struct {
    const char* tag;
    const char* variable;
    const char16_t* text;
  } cases[] = {{"score", "$N", u"You got 12 points"},
               {"lead", "$N", u"$N! points"},  // not at the start
               {"score", "$X", u"You got $N! points"},
               {"score", "", u"You got $N! points"}};
  for (const auto& c : cases) {
    eTextWriterEx* w = writer(actor());
    w->variableName = eString(c.variable);
    w->varValue = 12;
    w->showText(eString(c.tag), false);
    EXPECT_TRUE(w->text == c.text) << c.tag << " " << c.variable;
  }
}

TEST_F(Typewriter, ACentredLineBelowMargin48CentresAsIfItWere48) {
  float x[2];
  for (int i = 0; i < 2; ++i) {
    eTextWriterEx* w = writer(actor());
    w->centerText = true;
    w->leftMargin = i == 0 ? 20.0f : 48.0f;
    w->showText(eString("one"), false);
    x[i] = line(0)->posX;
  }
  EXPECT_FLOAT_EQ(x[1] - x[0], 28.0f);
  const float width = theFont->getTextScreenWidth(u"Hi", 0.5f);
  EXPECT_FLOAT_EQ(x[1], 48.0f + (ORTHO_W - 96.0f - width) / 2);
}

TEST_F(Typewriter, AHeldSkipButtonActsOnce) {
  eTextWriterEx* w = writer(speaker(), true);
  w->showText(eString("0007"), true);
  pressSkip(true);
  w->update(nullptr);
  EXPECT_TRUE(w->done);
  EXPECT_TRUE(w->finished);
  w->showText(eString("0008"), true);
  w->update(nullptr);
  w->update(nullptr);
  EXPECT_FALSE(w->done) << "still held: the new line is not skipped";
  pressSkip(false);
  w->update(nullptr);
  pressSkip(true);
  w->update(nullptr);
  EXPECT_TRUE(w->done);
}

TEST_F(Typewriter, MovieNoticesReachTheOtherVoiceActorsOnly) {
  hudKit::Listener* self = speaker();
  hudKit::Listener* other = speaker();
  eTextWriterEx* plain = writer(actor());
  eMsg start(eString("startMovie"));
  plain->vhandler(&start);
  EXPECT_EQ(other->take(), "") << "without voice mode nothing is sent";
  eRef<eTextWriterEx> w = new eTextWriterEx;
  w->isVoiceMode = true;
  w->voiceActors.add(self);
  w->voiceActors.add(other);
  w->actor = self;
  w->vhandler(&start);
  eMsg end(eString("endMovie"));
  w->vhandler(&end);
  EXPECT_EQ(other->take(), "movieStarted movieFinished");
  EXPECT_EQ(self->take(), "");
}

TEST_F(Typewriter, TwoWritersShareTheLinesAndOnlyTheLastWritersRestartClearsThem) {
  eTextWriterEx* a = writer(actor());
  eTextField* upper = line(0);
  eTextWriterEx* b = writer(actor());
  EXPECT_EQ(line(0), upper) << "one pair of lines";
  a->showText(eString("two"), false);
  EXPECT_EQ(eTextWriterEx::whoWroteLast, a->actor);
  b->restart();
  EXPECT_EQ(upper->getNumLetters(), 11) << "another writer's restart leaves the text";
  a->restart();
  EXPECT_EQ(upper->getNumLetters(), 0);
  EXPECT_EQ(eTextWriterEx::whoWroteLast, nullptr);
  EXPECT_EQ(eTextWriterEx::instanceCounter, 2);
  for (eRef<eTextWriterEx>& w : writers) w->end(w->actor, nullptr);
  writers.clear();
  EXPECT_EQ(eTextWriterEx::instanceCounter, 0);
  EXPECT_FALSE(eTextWriterEx::textFieldInitialized) << "the last writer takes the lines";
}

TEST_F(Typewriter, ACompletedTextThatStaysRepeatsTextFinishedEveryUpdate) {
  eTextWriterEx* w = writer(actor());
  w->hideLastLine = false;
  w->showText(eString("one"), false);
  ASSERT_GT(untilFinished(w), 0);
  EXPECT_FALSE(w->finished);
  EXPECT_EQ(type(w, 5), 5);
  w->showText(eString(""), false);
  EXPECT_EQ(type(w, 5), 0);
}

// Small letters put more than the lines' first 60 on one line: the line
// takes a field that holds them all, and each is typed in to the last.
TEST_F(Typewriter, ALineOfMoreThanSixtyLettersKeepsItsLastLetters) {
  eTextWriterEx* w = writer(actor(), false, 1.0f);
  w->textSize = 0.25f;
  w->showText(eString("wide"), false);
  ASSERT_TRUE(w->lastPage);
  const int letters = w->lineLetters[0];
  ASSERT_GT(letters, eTextWriterEx::kLineLetters) << "one line for the whole text";
  EXPECT_EQ(line(0)->getNumLetters(), letters);
  EXPECT_EQ(line(0)->getParent(), eTextWriterEx::textGroup.get()) << "in the shared group, in its place";
  EXPECT_EQ(eTextWriterEx::textGroup->getIthChild(0), line(0));
  int k = 0;
  while (alpha(0, letters - 1) < 1.0f && k++ < 2 * letters) type(w, 1);
  EXPECT_EQ(alpha(0, letters - 1), 1.0f) << "the last letter is shown";
  EXPECT_GT(untilFinished(w), 0);
  // A short text after it lays out in the same field.
  w->showText(eString("two"), false);
  EXPECT_EQ(line(0)->getNumLetters(), 11);
}

// A writer whose actor outlives its scene (held elsewhere, as the factory
// holds actors) ends after the scene has gone without reaching for it.
TEST_F(Typewriter, AWriterEndsAfterItsSceneHasGone) {
  eRef<hudKit::Listener> a = new hudKit::Listener;
  eRef<eTextWriterEx> w = new eTextWriterEx;
  {
    eRef<eScene> other = new eScene;
    other->setAsCurrent();
    other->attachChild(a.get(), -1);
    w->begin(a, nullptr);
    w->restart();
    ASSERT_EQ(other->postUpdates.length(), 1);
    scene->setAsCurrent();
  }
  w->showText(eString("one"), false);
  EXPECT_GT(untilFinished(w), 0) << "it still types when updated";
  w->end(a, nullptr);
  // And the usual order: ended first, then the scene goes.
  eRef<eTextWriterEx> second = new eTextWriterEx;
  {
    eRef<eScene> other = new eScene;
    other->setAsCurrent();
    second->begin(a, nullptr);
    second->end(a, nullptr);
    EXPECT_EQ(other->postUpdates.length(), 0);
    EXPECT_EQ(other->goneWatchers.length(), 0);
    scene->setAsCurrent();
  }
}

TEST_F(Typewriter, MisusesAreFatalAndNameTheirCause) {
  const struct {
    const char* name;
    void (*misuse)(DialogueTest&);
    const char* message;
  } cases[] = {
      {"setTag without voice", [](DialogueTest& t) { t.writer(t.actor())->showText(eString("one"), true); },
       "setTag\\(\\): property 'isVoiceMode' should be set."},
      {"setActor 4", [](DialogueTest& t) { t.writer(t.actor())->setActor(4.5f); },
       "eTextWriter::setActor\\(\\) param out of range ! Param == 4"},
      {"setActor -1", [](DialogueTest& t) { t.writer(t.actor())->setActor(-1.0f); }, "Param == -1"},
      {"missing tag", [](DialogueTest& t) { t.writer(t.actor())->showText(eString("nope"), false); },
       "tag <nope> not found"},
      {"voice actor without eSpeaking", [](DialogueTest& t) { t.writer(t.actor(), true); },
       "Cannot found eSpeaking gadget\nin actor '.'"},
      {"unknown animation", [](DialogueTest& t) { t.writer(t.speaker(), true)->setAnim(eString("wave")); },
       "setAnim/hanlder: Anim <wave> not found in actor #0"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.misuse(*this);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

}  // namespace
