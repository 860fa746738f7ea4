// dialogueKit: the dialogue tests' fixture: the HUD fixture's scene, font and
// UI manager (whose common group takes the writers' lines), a language table
// of the tests' texts (entries with an audio flag have a speech), and
// writers begun on listening actors.
//
//   DialogueTest: eTextWriterEx* w = writer(actor());
//                 w->showText(eString("one"), false);
//                 type(w, 10);     // ten updates of one frame
#pragma once
#include <memory>
#include <string>

#include "ai/presentation/eSpeaking.h"
#include "ai/presentation/eTextWriterEx.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "script/runtime/tests/scriptKit.h"
#include "script/sound/eSnd.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/tests/hudKit.h"
#include "ui/menus/eInteractiveMIG.h"

namespace dialogueKit {

struct DialogueTest : hudKit::HudTest {
  void SetUp() override {
    HudTest::SetUp();
    scene->setAsCurrent();
    beginManager();
    texts(u"one,0,\"Hi\"\r\n"
          u"two,0,\"Hello there\"\r\n"
          u"long,0,\"Once upon a time a small grey stone rolled down a long hill and kept rolling past "
          u"the river, past the old mill and the sleeping dogs, until it reached the sea at last\"\r\n"
          u"0007,7,\"Come with me\"\r\n"
          u"0008,8,\"Quick\"\r\n"
          u"score,0,\"You got $N! points\"\r\n"
          u"lead,0,\"$N! points\"\r\n"
          u"tags,0,\"#ITALIC##NOFORMAT#\"\r\n"
          u"wide,0,\"One line of many small letters that runs on and on past sixty of them: the end\"\r\n");
    subtitlesEnabled = true;
    noSound = eSoundDevice::isNoSound;
    eSoundDevice::isNoSound = true;  // speeches are silent: the cache answers null
  }
  void TearDown() override {
    eSoundDevice::isNoSound = noSound;
    for (eRef<eTextWriterEx>& w : writers) w->end(w->actor, nullptr);
    writers.clear();
    eInputManager::pad[eInputManager::getActivePad()].current.buttons[eTextWriterEx::kSkipButton] = 0;
    subtitlesEnabled = true;
    eSpeechUploader::dropAll();
    HudTest::TearDown();
  }
  // A writer begun on the actor (no state: nothing to check) and restarted.
  eTextWriterEx* writer(Actor* a, bool voice = false, float letterTime = 3.0f) {
    eRef<eTextWriterEx> w = new eTextWriterEx;
    w->isVoiceMode = voice;
    w->begin(a, nullptr);
    w->restart();
    w->letterTime = letterTime;
    writers.push_back(w);
    return w.get();
  }
  // An actor with an eSpeaking begun on it (a voice actor).
  hudKit::Listener* speaker(const char* jaw = nullptr, const char* head = nullptr) {
    scriptKit::ScriptBuilder b("KitSpeaker");
    const int mouth = b.gadget(b.root(), "mouth", &eSpeaking::_TypeInfo);
    hudKit::Listener* a = actor();
    a->setName(eString("speaker"));
    const char* bones[2] = {jaw, head};
    const char* props[2] = {"bone1Name", "bone2Name"};
    for (int i = 0; i < 2; ++i) {
      if (!bones[i]) continue;
      eTransform* bone = new eTransform;
      bone->setName(eString(bones[i]));
      a->attachChild(bone, -1);
      b.prop(b.root(), mouth, props[i], propertyOffset<eSpeaking>(props[i]))->setStringValue(b.text(bones[i]));
    }
    a->scriptName = b.script->sourceName;
    a->setScript(b.script);
    a->begin();
    return a;
  }
  // Where a script property of the gadget class G lies in it.
  template <class G>
  static int propertyOffset(const char* prop) {
    std::unique_ptr<FeatureList> list(extractFeatures(&G::_TypeInfo));
    return static_cast<int>(list->findFeature(prop, FK_PROP)->data);
  }
  static eSpeaking* speaking(Actor* a) { return static_cast<eSpeaking*>(a->findGadget(&eSpeaking::_TypeInfo)); }
  // n letter-animation updates of one frame; the "textFinished" events heard.
  static int type(eTextWriterEx* w, int n) {
    int finished = 0;
    for (int k = 0; k < n; ++k) {
      w->updateLetters(1.0f);
      auto* l = static_cast<hudKit::Listener*>(w->actor);
      for (const std::string& h : l->heard) finished += h == "textFinished";
      l->heard.clear();
    }
    return finished;
  }
  // Updates until "textFinished" (at most limit); the count, or -1.
  static int untilFinished(eTextWriterEx* w, int limit = 2000) {
    for (int k = 1; k <= limit; ++k)
      if (type(w, 1)) return k;
    return -1;
  }
  static eTextField* line(int i) { return eTextWriterEx::textFields[i].get(); }
  // The alpha of letter k of line i.
  static float alpha(int i, int k) { return line(i)->letterColors()[4 * k].w; }
  static void pressSkip(bool down) {
    eInputManager::pad[eInputManager::getActivePad()].current.buttons[eTextWriterEx::kSkipButton] = down ? 1 : 0;
  }

  std::vector<eRef<eTextWriterEx>> writers;
  bool noSound = true;
};

}  // namespace dialogueKit
