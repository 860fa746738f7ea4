// The animation gadget: tracks by state, prefixes, blends and eases from
// shifts, the end of a track, meshes of other prefixes, and the listings.
#include "script/runtime/gadgets/Anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/GameLink.h"
#include "foundation/eMsg.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// The values of the "finished" messages an actor received.
std::vector<float>& finishes() {
  static std::vector<float> f;
  return f;
}

int heardFinished(eObject*, eMsg* msg) {
  finishes().push_back(static_cast<eFloatMsg*>(msg)->value);
  return -1;
}

int fieldOf(const char* prop) {
  std::unique_ptr<FeatureList> list(extractFeatures(&Anim::_TypeInfo));
  return static_cast<int>(list->findFeature(prop, FK_PROP)->data);
}

// R ("idle") { A (default), B, Walk ("walk") } with the
// animation gadget at index 0; actors get the tracks the test names.
struct Anims : testing::Test {
  Anims() {
    anim = b.gadget(b.root(), "anim", &Anim::_TypeInfo);
    b.root()->animTrackName = "idle";
    A = b.state("A", b.root(), kModDefault);
    B = b.state("B", b.root());
    Walk = b.state("Walk", b.root());
    Walk->animTrackName = "walk";
    finishes().clear();
  }
  ~Anims() override {
    Anim::_LightAnimCheck = Anim::_ListUnreferencedAnims = false;
    setScriptGameLink({});
    setScriptModelLink({});
  }
  // An actor with these tracks: "name:length" (SINGLE) or "name:length:r" (REPEAT).
  Actor* actor(std::initializer_list<const char*> tracks, const char* name = "a") {
    Actor* a = w.actor(b.script, name);
    for (const char* t : tracks) {
      std::string s(t);
      const size_t c = s.find(':');
      const std::string rest = s.substr(c + 1);
      a->getPlayer().addTrack(new eTrack(eString(s.substr(0, c).c_str()), 0, std::stof(rest),
                                         rest.find(":r") != std::string::npos ? REPEAT : SINGLE));
    }
    return a;
  }
  Actor* running(std::initializer_list<const char*> tracks) {
    Actor* a = actor(tracks);
    a->begin();
    a->addListener(nullptr, heardFinished, "finished", nullptr);
    a->launch();
    return a;
  }
  Anim* of(Actor* a) { return static_cast<Anim*>(a->gadgets[anim].get()); }
  void shiftTo(Actor* a, State* to, u8 args = 0, float blend = 0, u8 ease1 = 0, u8 ease2 = 0) {
    ShiftInfo2 info{static_cast<u16>(to->index), 0, blend, ease1, ease2, args};
    State::shift(a->innermostState(), info, a);
  }
  const char* playing(Actor* a) { return *a->getPlayer().getTrack(a->getPlayer().newest().track)->name; }

  ScriptBuilder b{"R"};
  World w;
  // A further state Run ("run").
  State* addRun() {
    State* run = b.state("Run", b.root());
    run->animTrackName = "run";
    return run;
  }

  int anim;
  State *A, *B, *Walk;
};

TEST_F(Anims, AStateWithoutATrackKeepsItsOwnersUntilDirty) {
  Actor* a = running({"idle:30:r", "walk:20"});
  EXPECT_STREQ(playing(a), "idle");
  EXPECT_EQ(a->getPlayer().count, 1);  // the first track cuts in
  EXPECT_EQ(of(a)->getTrackID(A), 0);
  const int slot = a->getPlayer().current;
  shiftTo(a, B);
  EXPECT_EQ(a->getPlayer().current, slot);  // not replayed
  eMsg dirty("dirty");
  EXPECT_EQ(of(a)->vhandler(&dirty), 1);
  shiftTo(a, A);
  EXPECT_NE(a->getPlayer().current, slot);
  EXPECT_STREQ(playing(a), "idle");
  EXPECT_FALSE(of(a)->dirty);
  shiftTo(a, Walk);
  EXPECT_STREQ(playing(a), "walk");
  EXPECT_EQ(A->getAnimTrackID(), 0);  // the shared state keeps the last begun actor's
}

TEST_F(Anims, NamesResolveWithPrefixNamespaceAndSuffix) {
  struct Case {
    const char* prefix;
    const char* space;
    std::initializer_list<const char*> tracks;
    const char* want;
  } cases[] = {
      {"a_", "", {"com_walk:20", "a_walk:20"}, "a_walk"},
      {"a_", "", {"com_walk:20"}, "com_walk"},
      {"", "", {"walk-long:20"}, "walk-long"},
      {"", "fight", {"walk:5", "fight_walk:20"}, "fight_walk"},
  };
  b.root()->animTrackName = "";
  for (const Case& c : cases) {
    Walk->animNamespace = c.space;
    b.root()->properties.empty();
    b.prop(b.root(), anim, "prefix", fieldOf("prefix"))->setStringValue(b.text(c.prefix));
    Actor* a = actor(c.tracks);
    a->begin();
    a->launch();
    shiftTo(a, Walk);
    EXPECT_STREQ(playing(a), c.want) << c.prefix << c.space;
    a->end();
  }
}

TEST_F(Anims, EachActorResolvesItsOwnTracks) {
  // Two actors of one script, their tables in different orders.
  Actor* first = actor({"idle:30", "walk:20"}, "first");  // the same script
  Actor* second = actor({"walk:20", "idle:30"}, "second");
  first->begin();
  second->begin();
  EXPECT_EQ(of(first)->getTrackID(Walk), 1);
  EXPECT_EQ(of(second)->getTrackID(Walk), 0);
  EXPECT_EQ(Walk->getAnimTrackID(), 0) << "the state holds the last begun actor's";
  second->launch();
  second->getPlayer();
  shiftTo(second, Walk);
  EXPECT_STREQ(playing(second), "walk");
}

TEST_F(Anims, AMissingTrackStopsUnlessTheCheckIsLight) {
  b.prop(b.root(), anim, "prefix", fieldOf("prefix"))->setStringValue(b.text("a_"));
  EXPECT_EXIT(
      {
        consoleToStderr();
        actor({"a_idle:30"})->begin();  // no a_walk nor com_walk
      },
      testing::ExitedWithCode(1), "Animation \"a_walk\" / \"com_walk\" not found\\.\n\nstate: \"R::Walk\"\\.");
  Anim::_LightAnimCheck = true;
  testing::internal::CaptureStdout();
  Actor* a = actor({"a_idle:30"});
  a->begin();
  actor({"a_idle:30"})->begin();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(of(a)->getTrackID(Walk), 0);
  const size_t first = out.find("Animation \"a_walk\" / \"com_walk\" not found");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("Animation \"a_walk\"", first + 1), std::string::npos);  // once per name
}

TEST_F(Anims, EveryModelOfTheSetMustHaveTheTrackAtTheSameIndex) {
  static ModelSetView set;
  set.models.empty();
  set.models.add({eString("m1"), {}});
  set.models.add({eString("m2"), {}});
  set.models[0].tracks.add(eString("idle"));
  set.models[0].tracks.add(eString("walk"));
  set.models[1].tracks.add(eString("idle"));
  ScriptModelLink withSet = scriptModelLink();
  withSet.findModelSet = [](Actor*) { return const_cast<const ModelSetView*>(&set); };
  setScriptModelLink(withSet);
  auto make = [&] {
    Actor* a = actor({"idle:30", "walk:20", "run:10"});
    a->setModelCache(reinterpret_cast<eModelCache*>(&set));
    return a;
  };
  b.root()->animTrackName = "";
  EXPECT_EXIT(
      {
        consoleToStderr();
        make()->begin();
      },
      testing::ExitedWithCode(1), "Model 'm2': Animation: 'walk' not present at position 1\\.");
  Anim::_LightAnimCheck = true;
  testing::internal::CaptureStdout();
  make()->begin();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Model 'm2': Animation: 'walk' not present at position 1.\n");
  actor({"idle:30", "walk:20"})->begin();  // without a model cache nothing is compared
}

TEST_F(Anims, ShiftsBlendAndEase) {
  State* Run = addRun();
  Actor* a = running({"idle:30:r", "walk:20", "run:40"});
  for (int i = 0; i < 15; ++i) w.frame();
  eAnimate& player = a->getPlayer();
  struct Case {
    const char* name;
    u8 args;
    float blend;
    int ease1, ease2;
    int count;       // active blend slots after the shift
    float blendTime;  // of the new slot
    float start;      // its clock
    float easeIn, easeOut;
  } cases[] = {
      {"blend 10", 1, 10, 0, 0, 2, 10, 0, 0, 0},
      {"in phase, blend 10", 1, -11, 0, 0, 2, 10, 20, 0, 0},  // walk at 15 of 30 -> run at 20 of 40
      {"in phase, cut", 1, -1, 0, 0, 1, 0, 20, 0, 0},
      {"eases 25 and 50", 3, 5, 25, 50, 2, 5, 0, 0.5f, 1.0f},
      {"eases beyond 50", 3, 5, 200, 0, 2, 5, 0, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    shiftTo(a, A);
    player.quartz(0, 15);  // idle alone at frame 15
    of(a)->currentTrack = 0;
    shiftTo(a, Run, c.args, c.blend, static_cast<u8>(c.ease1), static_cast<u8>(c.ease2));
    const eAnimState& s = player.newest();
    EXPECT_STREQ(playing(a), "run") << c.name;
    EXPECT_EQ(player.count, c.count) << c.name;
    EXPECT_EQ(s.blendTime, c.blendTime) << c.name;
    EXPECT_FLOAT_EQ(s.localTime, c.start) << c.name;
    EXPECT_FLOAT_EQ(s.blendEaseFrom, c.easeIn) << c.name;
    EXPECT_FLOAT_EQ(s.blendEaseTo, c.easeOut) << c.name;
    EXPECT_EQ(of(a)->shiftArgCount, 0) << c.name;
  }
  // Without shift arguments the properties give blend and eases.
  shiftTo(a, A);
  of(a)->blendTime = 6;
  of(a)->blendEaseFrom = 10;
  shiftTo(a, Walk);
  EXPECT_EQ(player.newest().blendTime, 6);
  EXPECT_FLOAT_EQ(player.newest().blendEaseFrom, 0.2f);
}

TEST_F(Anims, APhaseLockWithoutAPhasePlaysFromTheStartFrame) {
  b.root()->animTrackName = "";
  Actor* a = actor({"pose:0", "walk:20"});
  a->begin();
  Anim* g = of(a);
  g->startFrame = 3;
  g->playTrack(1, -5, 0, 0, 0);  // nothing played yet
  EXPECT_FLOAT_EQ(a->getPlayer().newest().localTime, 3);
  EXPECT_EQ(a->getPlayer().newest().blendTime, 4);
  g->playTrack(0, 0, 0, 0, 0);
  g->playTrack(1, -1, 0, 0, 0);  // from a track of no length
  EXPECT_FLOAT_EQ(a->getPlayer().newest().localTime, 3);
  EXPECT_TRUE(std::isfinite(a->getPlayer().newest().time));
}

TEST_F(Anims, ASingleTrackFinishesOnceWithItsOvershoot) {
  Walk->modifiers |= kModDefault;
  A->modifiers &= ~kModDefault;
  b.root()->animTrackName = "";
  Actor* a = actor({"walk:20"});
  a->begin();
  a->addListener(nullptr, heardFinished, "finished", nullptr);
  of(a)->allowLatencyTrackingSingle = true;
  a->launch();
  for (int i = 0; i < 6; ++i) w.scene->update(3, 0);  // 18 frames
  EXPECT_TRUE(finishes().empty());
  EXPECT_FALSE(of(a)->getStatus(eString("isFinished"), nullptr));
  w.scene->update(3, 0);  // 21: one past the end
  w.scene->update(3, 0);
  EXPECT_EQ(finishes(), std::vector<float>{1});
  EXPECT_TRUE(of(a)->getStatus(eString("isFinished"), nullptr));

  // The overshoot (now 4) carries into the next track; endFrame shortens
  // it; without latency tracking the value is 0.
  finishes().clear();
  of(a)->allowLatencyTrackingSingle = false;
  of(a)->endFrame = 10;
  eMsg dirty("dirty");
  of(a)->vhandler(&dirty);
  shiftTo(a, Walk);
  EXPECT_EQ(a->getPlayer().newest().localTime, 4);
  for (int i = 0; i < 5; ++i) w.frame();
  EXPECT_TRUE(finishes().empty());
  w.frame();
  EXPECT_EQ(finishes(), std::vector<float>{0});
}

TEST_F(Anims, ARepeatingTrackCountsItsLoops) {
  Actor* a = running({"idle:10:r", "walk:10"});
  Anim* g = of(a);
  g->sendFinishedInLooping = true;
  eRef<eFloat> two = new eFloat(2);
  for (int i = 0; i < 10; ++i) w.frame();
  EXPECT_EQ(finishes().size(), 1u);
  EXPECT_TRUE(g->getStatus(eString("isFinished"), nullptr));
  EXPECT_FALSE(g->getStatus(eString("isFinishedN"), two));
  w.frame();
  EXPECT_FALSE(g->getStatus(eString("isFinished"), nullptr));  // only in the update of the loop end
  for (int i = 0; i < 9; ++i) w.frame();
  EXPECT_EQ(finishes().size(), 2u);
  EXPECT_TRUE(g->getStatus(eString("isFinishedN"), two));  // loops is 3
  // A forced loop type makes a single track repeat.
  Actor* b2 = actor({"idle:10", "walk:10"}, "b");
  b2->begin();
  of(b2)->loopType = REPEAT;
  b2->launch();
  EXPECT_EQ(b2->getPlayer().newest().loopType, REPEAT);
}

TEST_F(Anims, FramesBeforeBeginAndAfterEndLeaveTheGadgetAlone) {
  Actor* a = actor({"idle:5:r", "walk:5"});
  w.frame();  // in the scene, not begun yet
  a->begin();
  a->launch();
  a->end();
  for (int i = 0; i < 6; ++i) w.frame();
  EXPECT_FALSE(of(a)->getStatus(eString("isFinished"), nullptr));
}

TEST_F(Anims, RateMessagesAndBackwardPlay) {
  Actor* a = running({"idle:10", "walk:10"});
  Anim* g = of(a);
  eRefMsg ramp(eString("setRate"), new eFloatPair(-1, 0));
  EXPECT_EQ(g->vhandler(&ramp), 1);
  EXPECT_EQ(a->getPlayer().computeRate(), -1);
  w.frame();
  EXPECT_EQ(finishes().size(), 1u);  // the clock went below 0
  EXPECT_EQ(g->getFrame(), -1);
  eRefMsg rate(eString("setRate"), new eFloat(2));
  EXPECT_EQ(g->vhandler(&rate), 1);
  EXPECT_EQ(a->getPlayer().computeRate(), 2);
  eMsg pause("pause"), resume("resume");
  EXPECT_EQ(g->vhandler(&pause), 1);
  EXPECT_TRUE(a->getPlayer().paused);
  EXPECT_EQ(g->vhandler(&resume), 1);
  EXPECT_FALSE(a->getPlayer().paused);
  EXPECT_FALSE(g->getStatus(eString("isBlending"), nullptr));
  g->restart();
  EXPECT_EQ(g->currentTrack, -1);
  EXPECT_EQ(g->loops, 1);
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRefMsg odd(eString("setRate"), new eString2(eString("2")));
        g->vhandler(&odd);
      },
      testing::ExitedWithCode(1), "Anim::setRate\\(\\): unknown msg type eObject\\.");
}

TEST_F(Anims, APrefixHidesTheMeshesOfOtherPrefixes) {
  b.prop(b.root(), anim, "prefix", fieldOf("prefix"))->setStringValue(b.text("a_"));
  b.prop(b.root(), anim, "altGeoPrefix", fieldOf("altGeoPrefix"))->setStringValue(b.text("x_"));
  static Actor* optimized = nullptr;
  ScriptModelLink optimizer = scriptModelLink();
  optimizer.registerActorToOptimize = [](Actor* a) { optimized = a; };
  setScriptModelLink(optimizer);
  Actor* a = actor({"a_idle:10", "a_walk:10"});
  struct Mesh {
    const char* name;
    bool visible;
  } meshes[] = {{"a_body", true}, {"com_head", true}, {"x_hat", true}, {"b_body", false}};
  std::vector<eTriMesh*> made;
  for (const Mesh& m : meshes) {
    eTriMesh* t = new eTriMesh;
    t->setName(m.name);
    t->setFlags(eNode::kVisible | eNode::kEnabled | eNode::kEnabledAtBegin, !m.visible);
    a->attachChild(t, -1);
    made.push_back(t);
  }
  a->begin();
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->hasFlags(eNode::kVisible), meshes[i].visible) << meshes[i].name;
    EXPECT_EQ(of(a)->isTriMeshActive(made[i]), meshes[i].visible) << meshes[i].name;
  }
  EXPECT_FALSE(made[3]->getFlags() & (eNode::kEnabled | eNode::kEnabledAtBegin));
  EXPECT_EQ(optimized, a);
  optimized = nullptr;
}

TEST_F(Anims, TheTrackListingMarksTheTracksStatesUse) {
  Anim::_ListUnreferencedAnims = true;
  b.misc("mesh")->setStringValue(b.text("crate"));
  testing::internal::CaptureStdout();
  addRun();
  Actor* a = actor({"idle:10", "spare:10", "walk:10", "run:10"});
  a->scriptName = "scripts/R.def";
  a->begin();
  const std::string sep = "// ----------------------------------------------------------------------------\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            sep + "MarkRequiredTracks: 3 of 4\nscript: scripts/R.def\nmodels/mesh = 'crate'.\n" +
                "  0:                           idle is required\n" + "  1:                          spare\n" +
                "  2:                           walk is required\n" + "  3:                            run is required\n" +
                sep);
  // The options reach the class without an object.
  Anim::_ListUnreferencedAnims = false;
  eRefMsg lua(eString("parseOption"), new eString2(eString("-lua")));
  eRefMsg other(eString("parseOption"), new eString2(eString("-lnrl")));
  EXPECT_EQ(Anim::handler(nullptr, &lua), 1);
  EXPECT_TRUE(Anim::_ListUnreferencedAnims);
  EXPECT_EQ(Anim::handler(nullptr, &other), -1);
}

}  // namespace
