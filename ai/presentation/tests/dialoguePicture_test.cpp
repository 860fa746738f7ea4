// The dialogue box through the GX rasteriser against stored pictures
// (BRISKO_UPDATE_PICTURES=1 writes them anew): a long text mid-typing (the
// upper line shown, the lower one half typed, its next letter fading in) and
// just after the scroll (the line that moved up shown, the new lower line
// starting).
#include <gtest/gtest.h>

#include "ai/presentation/tests/dialogueKit.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "testsupport/referencePicture.h"

namespace {

// A long text typed at two frames a letter, drawn once.
struct DialoguePicture : dialogueKit::DialogueTest {
  eTextWriterEx* typing() {
    eTextWriterEx* w = writer(actor(), false, 2.0f);
    w->showText(eString("long"), false);
    while (w->lineIndex == 0) type(w, 1);
    return w;
  }
  void picture(const char* file) {
    compileScene(scene);
    eRef<eObserver> obs = new eObserver;
    scene->draw(&dc, obs);
    EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, file)) << file;
  }
};

TEST_F(DialoguePicture, TheBoxMidTyping) {
  type(typing(), 41);  // the lower line half typed, a letter fading in
  picture("ai/presentation/tests/pictures/dialogue_typing.png");
}

TEST_F(DialoguePicture, TheBoxJustAfterTheScroll) {
  eTextWriterEx* w = typing();
  const int before = w->text.length();
  while (w->text.length() == before) type(w, 1);
  type(w, 9);
  picture("ai/presentation/tests/pictures/dialogue_scroll.png");
}

}  // namespace
