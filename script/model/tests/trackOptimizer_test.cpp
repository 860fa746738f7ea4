#include "script/model/trackOptimizer.h"

#include <gtest/gtest.h>

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "script/model/tests/modelKit.h"
#include "script/runtime/gadgets/Anim.h"

using namespace scriptKit;

namespace {

eCtrl<eSRP>* at(float x, eQuat q = {0, 0, 0, 1}) {
  auto* c = new eSRPCombineCtrl;
  auto* p = new eLeafCtrl<ePoint3Key>;
  p->constValue = {x, 0, 0};
  auto* r = new eLeafCtrl<eRotationKey>;
  r->constValue = q;
  c->posCtrl = p;
  c->rotCtrl = r;
  return c;
}

eCtrl<float>* alpha(float a) {
  auto* c = new eLeafCtrl<eFloatKey>;
  c->constValue = a;
  return c;
}

// Scripts whose root plays track 0 and whose one state plays `track`, as
// their Anim gadget (the first gadget) resolves them at begin; it then takes
// the prefix "a_" and the second prefix "x_".
struct Optimizer : testing::Test {
  World w;
  std::vector<std::unique_ptr<ScriptBuilder>> scripts;
  ~Optimizer() override { trackOptimizer::dropAll(); }

  // A script with the Anim gadget whose root plays `idle` and whose state Go
  // plays `go` (track names without the prefix).
  ScriptBuilder& script(const char* mesh, const char* idle, const char* go) {
    scripts.push_back(std::make_unique<ScriptBuilder>("S"));
    ScriptBuilder& b = *scripts.back();
    b.gadget(b.root(), "anim", &Anim::_TypeInfo);
    b.misc("mesh")->setStringValue(b.text(mesh));
    b.root()->animTrackName = idle;
    b.state("Go", b.root())->animTrackName = go;
    return b;
  }
  // An actor of the script with the tracks, its Anim begun with the prefix.
  Actor* begun(ScriptBuilder& b, const char* name, const std::vector<const char*>& tracks, const char* prefix) {
    Actor* a = w.actor(b.script, name);
    for (const char* t : tracks) a->getPlayer().addTrack(new eTrack(t, 0, 10, REPEAT));
    Anim* anim = static_cast<Anim*>(a->gadgets[0].get());
    anim->prefix = prefix;
    anim->begin(a, b.root());
    return a;
  }
  Actor* actor(const char* mesh, int track, std::vector<const char*> tracks = {"idle", "walk", "run", "jump"}) {
    Actor* a = begun(script(mesh, tracks[0], tracks[track]), mesh, tracks, "");
    Anim* anim = static_cast<Anim*>(a->gadgets[0].get());
    anim->prefix = "a_";
    anim->altGeoPrefix = "x_";
    trackOptimizer::registerActorToOptimize(a);
    return a;
  }
};

TEST_F(Optimizer, GroupsStripUnusedTracksMeshesAndConstantControllers) {
  Actor* one = actor("Crate", 1);
  Actor* two = actor("crate", 2);
  ASSERT_EQ(trackOptimizer::theEntries.length(), 1);  // case-blind groups

  // one: an SRP multi-controller, used tracks 0 and 1 static 0.05 apart.
  eTransform* lid = new eTransform("lid", one);
  auto* srp = new eMultiCtrl<eCtrl<eSRP>>;
  for (float x : {1.0f, 1.05f, 9.0f, 4.0f}) srp->addTrack(at(x));
  lid->setSRPCtrl(srp);
  // two: an opacity multi-controller, used tracks 0 and 2 constant 0.3.
  eTransform* glass = new eTransform("glass", two);
  auto* vis = new eMultiCtrl<eCtrl<float>>;
  for (float a : {0.3f, 1.0f, 0.3f, 1.0f}) vis->addTrack(alpha(a));
  glass->setVisCtrl(vis);
  const char* meshes[] = {"a_body", "com_lock", "x_hat", "b_body"};
  for (const char* m : meshes) modelKit::mesh(m, one);

  testing::internal::CaptureStdout();
  trackOptimizer::processAllActors();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "trackOptimizer: 2 tracks, 2 ctrls, 1 nodes, 2 ctrls unplugged.\n");
  EXPECT_TRUE(trackOptimizer::theEntries.isEmpty());
  // Track 3 is played by neither actor; 1 and 2 by one each (the union keeps both).
  for (Actor* a : {one, two}) {
    EXPECT_EQ(a->getPlayer().getTrack(3)->name, "<removed>");
    EXPECT_EQ(a->getPlayer().getTrack(1)->name, "walk");
    EXPECT_EQ(a->getPlayer().getTrack(2)->name, "run");
  }
  EXPECT_EQ(lid->getSRPCtrl(), nullptr);
  EXPECT_EQ(lid->getLocalSRP().position.x, 1.0f);  // the first used track's value
  EXPECT_EQ(glass->getVisCtrl(), nullptr);
  EXPECT_FLOAT_EQ(glass->getAlpha(), 0.3f);
  EXPECT_FALSE(glass->hasFlags(eNode::kVisible));
  for (const char* m : meshes) EXPECT_EQ(findNode(one, eString(m)) != nullptr, m[0] != 'b') << m;
}

TEST_F(Optimizer, SharedControllersAndActorsWithoutAMesh) {
  Actor* one = actor("barrel", 1);
  eTransform* t = new eTransform("t", one);
  auto* srp = new eMultiCtrl<eCtrl<eSRP>>;
  auto* animated = new eLeafCtrl<eFloatKey>;
  animated->keys.add(eFloatKey(0, 0, 0, 0));
  animated->keys.add(eFloatKey(10, 1, 0, 0));
  auto* moving = new eSRPCombineCtrl;
  moving->sclCtrl = animated;
  for (int i = 0; i < 4; ++i) srp->addTrack(moving);
  t->setSRPCtrl(srp);
  actor("", 1);  // no "mesh": not optimised
  EXPECT_EQ(trackOptimizer::theEntries.length(), 1);
  testing::internal::CaptureStdout();
  trackOptimizer::processAllActors();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(t->getSRPCtrl(), moving);
}

// Two actors of one script with their own prefixes play their own tracks:
// each keeps them.
TEST_F(Optimizer, EachActorsOwnTracksAreUsed) {
  ScriptBuilder& b = script("crate", "idle", "walk");
  const std::vector<const char*> tracks = {"a_idle", "a_walk", "b_idle", "b_walk", "c_idle"};
  Actor* one = begun(b, "one", tracks, "a_");
  Actor* two = begun(b, "two", tracks, "b_");
  ASSERT_EQ(trackOptimizer::theEntries.length(), 1);
  testing::internal::CaptureStdout();
  trackOptimizer::processAllActors();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "trackOptimizer: 2 tracks, 0 ctrls, 0 nodes, 0 ctrls unplugged.\n");
  for (Actor* a : {one, two}) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->getPlayer().getTrack(i)->name, tracks[i]) << i;
    EXPECT_EQ(a->getPlayer().getTrack(4)->name, "<removed>");  // no one's
  }
}

TEST(OptimizerEquals, Tolerances) {
  const float s = std::sin(0.5f), c = std::cos(0.5f);
  const float tilt = std::sin(0.1f);  // axes (0, 0, 1) and (0, ~0.2, ~0.98)
  const eQuat turn(0, 0, s, c);
  const struct {
    const char* name;
    eSRP a, b;
    bool equal;
  } cases[] = {
      {"position 0.05", {turn, {0, 0, 0}, 1}, {turn, {0.05f, 0, 0}, 1}, true},
      {"position 0.2", {turn, {0, 0, 0}, 1}, {turn, {0.2f, 0, 0}, 1}, false},
      {"scale 0.2", {turn, {0, 0, 0}, 1}, {turn, {0, 0, 0}, 1.2f}, false},
      {"axes 0.2 apart", {turn, {0, 0, 0}, 1}, {eQuat(0, 2 * tilt * s, std::sqrt(1 - 4 * tilt * tilt) * s, c), {0, 0, 0}, 1}, false},
      {"other angle", {turn, {0, 0, 0}, 1}, {eQuat(0, 0, std::sin(0.6f), std::cos(0.6f)), {0, 0, 0}, 1}, false},
      {"no rotation", {eQuat(0, 0, 0, 1), {0, 0, 0}, 1}, {eQuat(0, 0, 0, 1), {0, 0, 0}, 1}, true},
  };
  for (const auto& k : cases) EXPECT_EQ(trackOptimizer::UnplugCtrls::equals(k.a, k.b), k.equal) << k.name;
}

TEST_F(Optimizer, MismatchedGroupsAreFatal) {
  const struct {
    std::vector<const char*> tracks;
    const char* message;
  } cases[] = {
      {{"idle", "walk"}, "crate: \\[.*crate \\[S.def\\] \\(4\\) vs .*crate \\[S.def\\] \\(2\\)\\] numTracks does not match."},
      {{"idle", "walk", "RUN", "jump"}, "crate: \\[.*/run vs .*/RUN\\] track 2 name does match."},
  };
  for (const auto& k : cases) {
    actor("crate", 1);
    actor("crate", 1, k.tracks);
    EXPECT_FATAL(trackOptimizer::processAllActors(), k.message);
    trackOptimizer::dropAll();
  }
  Actor* a = actor("crate", 1);
  Actor* b = actor("crate", 1);
  b->getPlayer().tracks[1] = new eTrack("walk", 0, 11, REPEAT);
  EXPECT_FATAL(trackOptimizer::processAllActors(), "track 1 inverval does match.");
  b->getPlayer().tracks[1] = new eTrack("walk", 0, 10, SINGLE);
  EXPECT_FATAL(trackOptimizer::processAllActors(), "crate: \\[.*/walk/1 vs .*/walk/0\\] track 1 looptype does match.");
  (void)a;
}

}  // namespace
