// The begin-time walk of a writer's state code: tags checked and their
// speeches queued, what passes unchecked, the actor index of setAnim, the
// fatal reports naming the state, indexes outside the script's tables, and a
// writer destroyed before the upload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/presentation/tests/dialogueKit.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/NodeRefLinker.h"

namespace {

using scriptKit::Asm;
using scriptKit::ScriptBuilder;

// A writer "box" (gadget 0) and a voice "mouth" (gadget 1) in the root of
// "KitWriter", with a sub-state "talk"; code(b) gives the two states' enter
// blocks and any other function.
struct Writer {
  Writer() : b("KitWriter") {
    box = b.gadget(b.root(), "box", &eTextWriterEx::_TypeInfo);
    mouth = b.gadget(b.root(), "mouth", &eSpeaking::_TypeInfo);
    talk = b.state("talk", b.root());
  }
  ~Writer() {
    if (actor) actor->end();
  }
  // box.<message>(text) as the compiler writes it.
  Asm send(const char* message, const char* text) {
    return Asm().gadget(box).pushT(b.text(text)).send(PK_STR, b.text(message));
  }
  Asm setActor(float n) { return Asm().gadget(box).pushF(n).send(PK_FLOAT, b.text("setActor")); }
  // Begins the actor in the scene; the writer's walk runs in its begin.
  eTextWriterEx* begin(eScene* scene, bool voice) {
    if (voice)
      b.prop(b.root(), box, "isVoiceMode", dialogueKit::DialogueTest::propertyOffset<eTextWriterEx>("isVoiceMode"))
          ->setBoolValue(true);
    actor = new hudKit::Listener;
    actor->setName(eString("writer"));
    actor->scriptName = b.script->sourceName;
    actor->setScript(b.script);
    scene->attachChild(actor, -1);
    auto* w = static_cast<eTextWriterEx*>(actor->gadgets[box].get());
    actor->begin();
    return w;
  }
  ScriptBuilder b;
  int box, mouth;
  State* talk;
  hudKit::Listener* actor = nullptr;
};

struct TagChecker : dialogueKit::DialogueTest {
  void TearDown() override {
    NodeRefLinker::_LinkMode = NodeRefLinker::kFatal;
    DialogueTest::TearDown();
  }
};

std::vector<std::string> names(const eTextWriterEx* w) {
  std::vector<std::string> out;
  for (const eString& n : w->speechNames) out.emplace_back(*n);
  return out;
}

TEST_F(TagChecker, SpeechesAreQueuedAndWhatCannotBeCheckedPasses) {
  Writer k;
  k.b.special(k.b.root(), kFnEnter,
              k.send("setText", "one") + k.send("setTag", "0007") + k.send("setText", "") +
                  // to another gadget, and to the writer through a field: unchecked
                  Asm().gadget(k.mouth).pushT(k.b.text("nope")).send(PK_STR, k.b.text("setText")) +
                  Asm().getField(0).pushT(k.b.text("nope")).send(PK_STR, k.b.text("setText")));
  // A computed argument: the last text constant of the function stands in.
  k.b.special(k.talk, kFnEnter,
              Asm().pushT(k.b.text("0008")).op(OP_POP).gadget(k.box).load(0).send(PK_STR, k.b.text("setTag")), 1);
  eTextWriterEx* w = k.begin(scene, true);
  EXPECT_EQ(names(w), (std::vector<std::string>{"voices_en\\0007.wav", "voices_en\\0008.wav"}));
  ASSERT_EQ(eSpeechUploader::_Speeches.length(), 1) << "the writer is queued once";
  EXPECT_EQ(eSpeechUploader::_Speeches[0], static_cast<eSpeechUploader*>(w));
  eSpeechUploader::uploadAllSpeeches();
  EXPECT_TRUE(eSpeechUploader::_Speeches.isEmpty());
}

TEST_F(TagChecker, AWriterDestroyedBeforeTheUploadLeavesTheQueue) {
  {
    Writer k;
    k.b.special(k.b.root(), kFnEnter, k.send("setTag", "0007"));
    k.begin(scene, true);
    ASSERT_EQ(eSpeechUploader::_Speeches.length(), 1);
    k.actor->end();
    scene->detachChild(k.actor);
    k.actor = nullptr;
  }
  EXPECT_TRUE(eSpeechUploader::_Speeches.isEmpty());
  eSpeechUploader::uploadAllSpeeches();  // nothing dangling to call
}

TEST_F(TagChecker, FaultsInTheCodeAreFatalAndNameTheState) {
  const struct {
    const char* name;
    Asm (*code)(Writer&);
    bool inTalk;
    bool voice;
    const char* message;
  } cases[] = {
      {"missing tag", [](Writer& k) { return k.send("setText", "nope"); }, true, false,
       "setText/checkTag: Tag <nope> not found in state <KitWriter::talk>."},
      {"setAnim without setActor in its function",
       [](Writer& k) { return k.send("setAnim", "wave"); }, true, true, "setAnim/checkAnim: Actor index -1 is wrong."},
      {"setAnim without voice actors", [](Writer& k) { return k.setActor(0) + k.send("setAnim", "wave"); }, false,
       false, "setAnim/checkAnim: Actor index 0 is wrong."},
      {"missing animation", [](Writer& k) { return k.setActor(0) + k.send("setAnim", "wave"); }, false, true,
       "setAnim/checkAnim: Anim <wave> not found in actor #0 \\(writer\\) in state <KitWriter>."},
      {"text index outside the table",
       [](Writer& k) { return Asm().gadget(k.box).pushT(900).send(PK_STR, k.b.text("setText")); }, true, false,
       "text index 900 outside the script's strings in state <KitWriter::talk>."},
      {"gadget index outside the table",
       [](Writer& k) { return Asm().gadget(77).pushT(k.b.text("one")).send(PK_STR, k.b.text("setText")); }, false,
       false, "gadget index 77 outside the actor's gadgets in state <KitWriter>."},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          Writer k;
          // The other function chose an actor: it does not count for this one.
          k.b.special(c.inTalk ? k.b.root() : k.talk, kFnEnter, k.setActor(0));
          k.b.special(c.inTalk ? k.talk : k.b.root(), kFnUpdate, c.code(k));
          k.begin(scene, c.voice);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

TEST_F(TagChecker, AMissingAnimationPassesOutsideTheStrictLinkMode) {
  NodeRefLinker::_LinkMode = NodeRefLinker::kWarn;
  Writer k;
  k.b.special(k.b.root(), kFnEnter, k.setActor(0) + k.send("setAnim", "wave"));
  eTextWriterEx* w = k.begin(scene, true);
  EXPECT_TRUE(w->speechNames.isEmpty());
}

}  // namespace
