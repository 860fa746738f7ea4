#include "script/sound/eSnd.h"

#include <gtest/gtest.h>

#include "engine/scene/eScene.h"
#include "foundation/errors.h"
#include "foundation/tests/deathTest.h"
#include "script/compiler/tests/compilerKit.h"
#include "script/model/eModelCache.h"
#include "script/runtime/Actor.h"
#include "foundation/eRnd.h"
#include "sound/eSoundDevice.h"
#include "sound/getPlayerAndObserver.h"

namespace {

// An emitter that records what it is asked to play; it tracks the sound
// (as for a looped sample) when `looped`.
class Recorder : public eSndEmiter {
 public:
  eSound* play(eSample*, float v, float p, float pn, eTransform*) override {
    plays.push_back({v, p, pn, getWorldSRP().position});
    if (looped && owned) {  // the emitter's own sound, deleted by its restart
      sounds.add(new eSound);
      return sounds[sounds.length() - 1];
    }
    return looped ? &tracked : nullptr;
  }
  eSound* play(eSample*, eSoundCallback*) override {
    ++speeches;
    return nullptr;
  }
  struct Play {
    float volume, pitch, pan;
    ePoint3 at;  // the emitter's world position while it plays
  };
  std::vector<Play> plays;
  int speeches = 0;
  bool looped = false;
  bool owned = false;
  eSound tracked;
};

eTransform* theListener = nullptr;

struct Snd : testing::Test {
  eRef<Actor> actor = new Actor;
  eRef<Recorder> emitter = new Recorder;
  eRef<eSnd> snd = new eSnd;
  eRef<eTransform> listener = new eTransform;
  eSoundListenerLink savedLink = soundListenerLink();

  Snd() {
    eSoundDevice::isNoSound = true;  // no sample files: createSmpl gives none
    snd->wave = "amb\\hum.wav";
    snd->createOmniEmiter = true;
    snd->begin(actor, nullptr);
    snd->emiter = emitter;
    theListener = listener;
    setSoundListenerLink({.hero = [] { return theListener; }});
  }
  ~Snd() override {
    setSoundListenerLink(savedLink);
    eSoundDevice::isNoSound = false;
  }
  void listenAt(const ePoint3& p) { listener->setWorldSRP({{0, 0, 0, 1}, p, 1}); }
};

TEST_F(Snd, RandomRangesVolumePitchAndPan) {
  snd->volume = 0.8f;
  snd->pan = 0.25f;
  snd->play(actor);
  ASSERT_EQ(emitter->plays.size(), 1u);
  EXPECT_EQ(emitter->plays[0].volume, 0.8f);
  EXPECT_EQ(emitter->plays[0].pitch, 1.0f);
  EXPECT_EQ(emitter->plays[0].pan, 0.25f);
  snd->randomVolRange = 0.5f;
  snd->randomPitchRange = 0.2f;
  for (int i = 0; i < 50; ++i) snd->play(actor);
  for (const Recorder::Play& p : emitter->plays) {
    EXPECT_GE(p.volume, 0.4f);
    EXPECT_LE(p.volume, 0.8f);
    EXPECT_GE(p.pitch, 0.9f);
    EXPECT_LE(p.pitch, 1.1f);
  }
}

TEST_F(Snd, AmbientVolumeFallsWithDistanceAndPansToTheSide) {
  snd->calculateVolumeForAmbients = true;
  const struct {
    float distance, volume, pan;
  } cases[] = {{200, 1.0f, 200 / 512.0f}, {640, 0.5f, 1}, {2000, 0.2f, 1}, {256, 1.0f, 0.5f}};
  for (const auto& c : cases) {
    emitter->plays.clear();
    listenAt({c.distance, 0, 0});
    snd->play(actor);
    ASSERT_EQ(emitter->plays.size(), 1u);
    EXPECT_FLOAT_EQ(emitter->plays[0].volume, c.volume) << c.distance;
    EXPECT_FLOAT_EQ(emitter->plays[0].pan, c.pan) << c.distance;
  }
  listenAt({-256, 0, 0});
  emitter->plays.clear();
  snd->play(actor);
  EXPECT_FLOAT_EQ(emitter->plays[0].pan, -0.5f);
}

TEST_F(Snd, TrackedSoundsStopFadeAndAreNotRestarted) {
  emitter->looped = true;
  snd->play(actor);
  snd->play(actor);  // a tracked sound plays: nothing new
  EXPECT_EQ(emitter->plays.size(), 1u);
  eRefMsg fade("fadeOutSnd", new eFloat(30));
  EXPECT_EQ(eSnd::handler(snd, &fade), 1);
  eAnimate player;
  for (int frame = 1; frame <= 30; ++frame) {
    snd->update(&player);
    EXPECT_NEAR(emitter->tracked.globalVolume, 1.0f - frame / 30.0f, 1e-5f) << frame;
  }
  EXPECT_FALSE(snd->fadingOut);
  eMsg stop("stop");
  eSnd::handler(snd, &stop);
  EXPECT_EQ(snd->sound.get(), nullptr);
  eRefMsg odd("setVolume", new eInt(1));
  EXPECT_EQ(eSnd::handler(snd, &odd), 1);  // handled, no effect
}

// The scene's ambient emitter restarts with another actor while this gadget's
// actor skips its restart: the deleted sounds are forgotten, the messages reach
// nothing and the next play starts a new sound.
TEST_F(Snd, SoundsTheEmitterDeletesAreForgottenAndPlayAgain) {
  emitter->looped = emitter->owned = true;
  snd->stereo = true;
  snd->play(actor);
  ASSERT_NE(snd->sound.get(), nullptr);
  ASSERT_NE(snd->sound2.get(), nullptr);
  emitter->restart(nullptr);
  EXPECT_EQ(snd->sound.get(), nullptr);
  EXPECT_EQ(snd->sound2.get(), nullptr);
  eRefMsg volume("setVolume", new eFloat(0.5f)), panMsg("setPan", new eFloat(0.5f)),
      setPitch("setPitch", new eFloat(2)), fade("fadeOutSnd", new eFloat(10));
  eMsg stop("stop");
  for (eMsg* m : {static_cast<eMsg*>(&volume), static_cast<eMsg*>(&panMsg), static_cast<eMsg*>(&setPitch),
                  static_cast<eMsg*>(&fade)})
    EXPECT_EQ(eSnd::handler(snd, m), 1);
  eAnimate player;
  snd->update(&player);
  eSnd::handler(snd, &stop);
  snd->play(actor);
  EXPECT_EQ(emitter->plays.size(), 4u) << "the pair plays again";
  EXPECT_EQ(snd->sound.get(), emitter->sounds[0]);
}

TEST_F(Snd, StereoAndSpeechNames) {
  EXPECT_EQ(prepareStereoExt("door.wav", "L.wav"), "doorL.wav");
  EXPECT_EQ(prepareStereoExt("rain", "R.wav"), "rainR.wav");
  EXPECT_EQ(speechSampleName("voices\\parrot_11.wav", "en"), "voices_en_gc\\parrot_11.wav");
  EXPECT_EQ(speechSampleName("voices/parrot_11.wav", "de"), "voices_de\\parrot_11.wav");
  snd->stereo = true;
  snd->play(actor);
  ASSERT_EQ(emitter->plays.size(), 2u);
  EXPECT_EQ(emitter->plays[0].pan, 1.0f);  // the L sample to the right, the R one to the left
  EXPECT_EQ(emitter->plays[1].pan, -1.0f);
}

TEST_F(Snd, SpeechBeforeUploadStartsNoVoice) {
  eRef<eSnd> speech = new eSnd;
  speech->wave = "voices\\beaver_10.wav";
  speech->isSpeech = true;
  speech->createOmniEmiter = true;
  speech->begin(actor, nullptr);
  speech->emiter = emitter;
  speech->play(actor);
  EXPECT_EQ(emitter->speeches, 0);
  eSpeechUploader::uploadAllSpeeches();
  EXPECT_EQ(speech->sampleName, "voices_en_gc\\beaver_10.wav");
  ASSERT_TRUE(speech->speechCallback);
  speech->play(actor);
  EXPECT_EQ(emitter->speeches, 0);  // no sample data: still no voice
  EXPECT_EQ(speech->pitch, 1.0f);
  EXPECT_EQ(speech->fadeLevel, 0.0f);
}

TEST_F(Snd, EmittersAndTheStaticVariant) {
  // An omni emitter of the gadget's own.
  auto* omni = dynamic_cast<eSndEmiter*>(actor->getChild("OmniEmiterCreatedByGadget"));
  ASSERT_TRUE(omni);
  // The scene's ambient emitter is made once.
  eRef<eScene> scene = new eScene;
  for (int i = 0; i < 2; ++i) {
    eRef<eSnd> amb = new eSnd;
    amb->begin(actor, nullptr);
  }
  EXPECT_EQ(scene->getIthChild(0)->getName(), "&SceneAmbSndEmtr");
  EXPECT_EQ(scene->numChildren(), 1);
  eRef<eStaticSnd> shared = new eStaticSnd;
  eCloner cloner;
  EXPECT_EQ(cloner.clone(shared.get()), shared.get());
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eSnd> bad = new eSnd;
        bad->perModel = true;
        bad->setName("steps");
        bad->begin(actor, nullptr);
      },
      testing::ExitedWithCode(1), "prop 'steps.perModel' requires 'misc.models'");
}

TEST_F(Snd, PlayAtActorPlacesAModelsEmitterAsPlayDoes) {
  eRef<eStaticSnd> shared = new eStaticSnd;
  shared->wave = "amb\\hum.wav";
  shared->createOmniEmiter = true;
  shared->begin(actor, nullptr);
  shared->emiter = emitter;
  eRef<eModelCache> cache = new eModelCache;
  actor->modelCache = cache;  // the emitter sits in the actor's model
  actor->setWorldSRP({{0, 0, 0, 1}, {0, 100, 0}, 1});
  emitter->setLocalSRP({{0, 0, 0, 1}, {10, 0, 0}, 1});
  eRef<Actor> other = new Actor;
  eRefMsg at("playAtActor", other.get());
  EXPECT_EQ(eStaticSnd::handler(shared, &at), 1);
  actor->modelCache = nullptr;
  ASSERT_EQ(emitter->plays.size(), 1u);
  EXPECT_EQ(emitter->plays[0].at.x, 10.0f);
  EXPECT_EQ(emitter->plays[0].at.y, 100.0f);
}

// "emiterName" set by the script's state names the emitter node under the actor.
struct SndScripts : compilerKit::CompilerTest {
  eRef<Script> script;
  void SetUp() override {
    CompilerTest::SetUp();
    eSoundDevice::isNoSound = true;
    script = compile("scripts/S.def", "actor S { gadget eSnd hum prop hum.emiterName = \"spk\" }");
  }
  void TearDown() override {
    script = nullptr;
    eSoundDevice::isNoSound = false;
    CompilerTest::TearDown();
  }
  // A begun actor of the script with the given child; its gadget.
  eSnd* begun(eRef<Actor>& a, eNode* child) {
    a = new Actor;
    if (child) a->attachChild(child, -1);
    a->setScript(script);
    a->begin();
    for (Gadget* g : a->gadgets)
      if (g && g->instanceOf(&eSnd::_TypeInfo)) return static_cast<eSnd*>(g);
    return nullptr;
  }
};

TEST_F(SndScripts, EmitterNamedByTheState) {
  ASSERT_TRUE(script);
  eRef<eScene> scene = new eScene;
  eRef<Actor> a;
  eRef<Recorder> spk = new Recorder;
  spk->setName("spk");
  eSnd* hum = begun(a, spk);
  ASSERT_TRUE(hum);
  EXPECT_EQ(hum->emiterName, "spk");
  EXPECT_EQ(hum->emiter, spk.get());
  const struct {
    const char* child;
    const char* message;
  } refusals[] = {{nullptr, "Cannot find sound emiter spk\\."}, {"spk", "'spk' is not a sound emiter\\."}};
  for (const auto& c : refusals)
    EXPECT_EXIT(
        {
          consoleToStderr();
          setFatalHook(nullptr);
          eRef<Actor> bad;
          begun(bad, c.child ? new eNode(c.child, nullptr) : nullptr);
        },
        testing::ExitedWithCode(1), c.message);
}

}  // namespace
