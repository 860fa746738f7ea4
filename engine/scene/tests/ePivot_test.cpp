// Pivots: the player, relative and outer control, SRP and animation
// inheritance, terminal pivots and the script messages.
#include "engine/scene/ePivot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/collision/tests/actorDouble.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/eMsg.h"

using namespace sceneKit;

namespace {

const eSRP kIdentity(eCtorIDENTITY);

// A controller with a set value and a set delta; remembers the player it was asked with.
class StepCtrl : public eCtrl<eSRP> {
 public:
  eSRP getValue(float) override { return value; }
  eSRP getValue(eAnimate* a) override {
    asked = a;
    return value;
  }
  eSRP getDelta(eAnimate*) override { return step; }
  eSRP getDelta(eAnimState*) override { return step; }
  eSRP value{eCtorIDENTITY};
  eSRP step{eCtorIDENTITY};
  eAnimate* asked = nullptr;
};

void addTracks(ePivot* p, int n) {
  for (int i = 0; i < n; ++i) p->getPlayer().addTrack(new eTrack(eString::printf("t%i", i), 0, 10, SINGLE));
}

int send(eObject* to, const char* name, eRefCounter* param = nullptr) {
  eRef<eMsg> msg(param ? new eRefMsg(name, param) : new eMsg(name));
  return to->send(to, msg);
}

TEST(ePivot, RelativeControlStepsInItsOwnFrame) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  StepCtrl* c = new StepCtrl;
  c->step.position = {1, 0, 0};
  p->setSRPCtrl(c);
  const eQuat quarter(0, 0, std::sin(0.7853982f), std::cos(0.7853982f));
  p->setRot(quarter);
  p->update(nullptr, 1, 0, &kIdentity, false);
  p->update(nullptr, 1, 0, &kIdentity, false);
  const ePoint3 two = quarter * ePoint3(2, 0, 0);
  EXPECT_NEAR(p->getLocalSRP().position.x, two.x, 1e-5f);
  EXPECT_NEAR(p->getLocalSRP().position.y, two.y, 1e-5f);

  // Without relative control the value is used; without evaluation nothing.
  send(p, "disableRelativeCtrl");  // clears controller evaluation
  p->update(nullptr, 1, 0, &kIdentity, false);
  EXPECT_NEAR(p->getLocalSRP().position.x, two.x, 1e-5f);
  send(p, "enableRelativeCtrl");
  p->setFlags(ePivot::kRelativeCtrl, false);
  c->value.position = {7, 7, 7};
  p->update(nullptr, 1, 0, &kIdentity, false);
  EXPECT_EQ(p->getLocalSRP().position, ePoint3(7, 7, 7));
  EXPECT_EQ(c->asked, &p->getPlayer());  // evaluated with its own player
}

TEST(ePivot, PausedPivotKeepsItsTimeButMovesOn) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  addTracks(p, 1);
  p->getPlayer().play(0, 0, 0, 0);
  StepCtrl* c = new StepCtrl;
  p->setSRPCtrl(c);
  p->setFlags(ePivot::kRelativeCtrl, false);
  eTransform* child = new eTransform("child", p);
  new eALBox(p, eBox3({-1, -1, -1}, {1, 1, 1}));
  send(p, "pause");
  const float before = p->getPlayer().newest().localTime;
  c->value.position = {3, 0, 0};
  p->update(nullptr, 2, 0, &kIdentity, false);
  EXPECT_EQ(p->getPlayer().newest().localTime, before);
  EXPECT_EQ(p->getPlayer().delta, 2.0f);
  EXPECT_EQ(p->getLocalSRP().position, ePoint3(3, 0, 0));
  EXPECT_EQ(p->getALBox()->getBounds().min, ePoint3(2, -1, -1));
  EXPECT_EQ(child->getWorldSRP().position, ePoint3(3, 0, 0));
  send(p, "resume");
  p->update(nullptr, 2, 0, &kIdentity, false);
  EXPECT_GT(p->getPlayer().newest().localTime, before);
}

TEST(ePivot, OuterControllerAtTheOuterTime) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  auto* outer = new ValueCtrl<eSRP>(eSRP(eQuat(0, 0, 0, 1), {0, 0, 5}, 1));
  p->setOuterSRPCtrl(outer);
  p->setSRPCtrl(new StepCtrl);
  p->update(nullptr, 1, 0, &kIdentity, false);
  EXPECT_EQ(p->getLocalSRP().position, ePoint3(0, 0, 5));
}

TEST(ePivot, WorldSpacePivotAndAnimationInheritance) {
  eRef<ePivot> parent(new ePivot("parent", nullptr));
  parent->setPos({10, 0, 0});
  ePivot* p = new ePivot("p", parent);
  p->setPos({1, 0, 0});
  eTransform* leaf = new eTransform("leaf", p);
  StepCtrl* c = new StepCtrl;
  leaf->setSRPCtrl(c);
  parent->update(nullptr, 1, 0, &kIdentity, false);
  EXPECT_EQ(p->getWorldSRP().position, ePoint3(11, 0, 0));
  EXPECT_EQ(c->asked, &p->getPlayer());

  p->setFlags(eNode::kSphBoundDirty, false);
  send(p, "disableSRPInheritance");
  EXPECT_TRUE(p->isSphBoundDirty());
  send(p, "enableAnimInheritance");
  const float before = p->getPlayer().newest().localTime;
  parent->update(nullptr, 1, 0, &kIdentity, false);
  EXPECT_EQ(p->getWorldSRP().position, ePoint3(1, 0, 0));  // its local is its world
  EXPECT_EQ(c->asked, &parent->getPlayer());                // the children get the parent's player
  EXPECT_GT(p->getPlayer().newest().localTime, before);      // its own still advances
}

TEST(ePivot, LaunchAndPostRestartReachTheActorsOfASubtreeInOrder) {
  std::string journal;
  eRef<ePivot> root = new ePivot("root", nullptr);
  auto actor = [&](const char* name, eGroup* parent) {
    TestActor* a = new TestActor;
    a->setName(name);
    a->journal = &journal;
    a->attachTo(parent, -1);
    return a;
  };
  TestActor* a = actor("a", root);
  actor("b", a);
  actor("c", new ePivot("plain", root));
  launchScene(root);
  EXPECT_EQ(journal, "launch:a launch:b launch:c ");
  journal.clear();
  postRestartScene(a);
  EXPECT_EQ(journal, "postRestart:a postRestart:b ");
  journal.clear();
  eMsg restart("restart");  // a pivot's restart relaunches its actors
  root->vhandler(&restart);
  EXPECT_EQ(journal, "launch:a launch:b launch:c ");
  EXPECT_EQ(asActor(root), nullptr);
  EXPECT_EQ(asActor(a), a);
  EXPECT_EQ(asActor(nullptr), nullptr);
}

// An actor that changes the tree when it is launched.
class Reshaper : public TestActor {
 public:
  void launch() override {
    TestActor::launch();
    if (reshape) reshape();
  }
  std::function<void()> reshape;
};

// The launch pass walks the tree as it stands: an actor attached by an
// earlier launch is launched, one detached before its turn is not.
TEST(ePivot, LaunchFollowsTheTreeTheActorsChange) {
  std::string journal;
  eRef<ePivot> root = new ePivot("root", nullptr);
  auto actor = [&](TestActor* a, const char* name, eGroup* parent) {
    a->setName(name);
    a->journal = &journal;
    a->attachTo(parent, -1);
    return a;
  };
  Reshaper* a = static_cast<Reshaper*>(actor(new Reshaper, "a", root));
  TestActor* c = actor(new TestActor, "c", root);
  a->reshape = [&] {
    c->detach();
    actor(new TestActor, "late", root);
  };
  launchScene(root);
  EXPECT_EQ(journal, "launch:a launch:late ");
}

TEST(ePivot, TerminalPivotIgnoresRestart) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  eNode* child = new eNode("child", p);
  p->setInitialSRP(eSRP(eQuat(0, 0, 0, 1), {1, 1, 1}, 1));
  p->setPos({5, 0, 0});
  p->restart(nullptr);
  EXPECT_EQ(p->getLocalSRP().position, ePoint3(1, 1, 1));

  addTracks(p, 2);
  p->getPlayer().autoplay = false;
  p->getPlayer().play(1, 0, 0, 0);
  p->commit();  // the state changed: terminal
  EXPECT_TRUE(p->isTerminal());
  p->setPos({5, 0, 0});
  child->setFlags(eNode::kEnabled, false);
  child->setFlags(eNode::kEnabledAtBegin, true);
  p->restart(nullptr);
  EXPECT_EQ(p->getLocalSRP().position, ePoint3(5, 0, 0));
  EXPECT_EQ(p->getPlayer().newest().track, 1);
  EXPECT_FALSE(child->hasFlags(eNode::kEnabled));  // children are left alone too
  p->begin();
  EXPECT_FALSE(p->isTerminal());
}

TEST(ePivot, PlayByIndexOrName) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  addTracks(p, 3);
  struct Case {
    eRefCounter* param;
    int track;        // played, or -1 for none
    const char* out;  // console text
  } cases[] = {
      {new eFloat(2.7f), 2, ""},
      {new eFloat(3.0f), -1, "p trackID 3 out of range."},
      {new eFloat(-0.5f), 0, ""},  // truncated towards zero
      {new eString2("t1"), 1, ""},
      {new eString2("jump"), -1, "WARNING: ePivot::play(): Anim <jump> not found in actor 'p'."},
      {nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    eRef<eRefCounter> hold(c.param);
    p->getPlayer().quartz(0, 0);
    p->getPlayer().newest().track = 9;  // marks "nothing played"
    testing::internal::CaptureStdout();
    EXPECT_EQ(send(p, "play", c.param), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->getPlayer().newest().track, c.track < 0 ? 9 : c.track);
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
  }
  p->terminalize();
  p->getPlayer().newest().track = 9;
  send(p, "play");
  EXPECT_EQ(p->getPlayer().newest().track, 9);  // terminal: ignored
}

TEST(ePivot, TransformMessages) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  eRef<eTransform> mark(new eTransform("mark", nullptr));
  mark->setLocalSRP(eSRP(eQuat(0, 0, 1, 0), {4, 5, 6}, 3));
  mark->update(nullptr, 1, 0, &kIdentity, false);
  // Answered as unhandled, so that a proxy offers them to its next child.
  EXPECT_EQ(send(p, "setPos", mark), -1);
  EXPECT_EQ(send(p, "setRot", mark), -1);
  EXPECT_EQ(p->getLocalSRP(), eSRP(eQuat(0, 0, 1, 0), {4, 5, 6}, 1));
  p->setInitialSRP(eSRP(eQuat(0, 0, 0, 1), {0, 0, 0}, 2));
  testing::internal::CaptureStdout();
  EXPECT_EQ(send(p, "setInitialPosRot", mark), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("setInitialSRP: "), std::string::npos);
  EXPECT_EQ(p->getInitialSRP(), eSRP(eQuat(0, 0, 1, 0), {4, 5, 6}, 2));  // its own scale kept

  struct Rot {
    float degrees;
    eQuat q;
  } rots[] = {{90, eQuat(0, 0, std::sin(0.7853982f), std::cos(0.7853982f))},
              {360, eQuat(0, 0, 0, 1)},
              {-90, eQuat(0, 0, std::sin(2.3561945f), std::cos(2.3561945f))}};  // half angle taken mod a half turn
  for (const Rot& r : rots) {
    send(p, "setRotZ", new eFloat(r.degrees));
    EXPECT_NEAR(p->getLocalSRP().rotation.z, r.q.z, 1e-6f) << r.degrees;
    EXPECT_NEAR(p->getLocalSRP().rotation.w, r.q.w, 1e-6f);
  }
  send(p, "setScl", new eFloat(4));
  EXPECT_EQ(p->getLocalSRP().scale, 4.0f);
  send(p, "setRate", new eFloatPair(2, 0));
  EXPECT_EQ(p->getPlayer().computeRate(), 2.0f);
  send(p, "setRate", new eFloat(0.5f));
  EXPECT_EQ(p->getPlayer().computeRate(), 0.5f);
}

// A skinned mesh under its own bone lives in a cycle (mesh -> bone -> mesh);
// the pivot or scene that owns the tree breaks it as it goes.
TEST(ePivot, OwnersReleaseTheBonesOfTheirSkinnedMeshes) {
  for (bool scene : {false, true}) {
    const int meshes = eTriMesh::_InstanceCount;
    {
      eRef<ePivot> owner(scene ? new eScene : new ePivot("owner", nullptr));
      eTransform* bone = new eTransform("bone", owner);
      eTriMesh* mesh = new eTriMesh;
      bone->attachChild1(mesh);
      eRef<ePhyTriMesh> skin(new ePhyTriMesh(mesh));
      mesh->setModifier(skin);
      skin->getBones().add({bone, eMatrix4(eCtorIDENTITY)});
    }
    EXPECT_EQ(eTriMesh::_InstanceCount, meshes) << (scene ? "scene" : "pivot");
  }
}

TEST(ePivot, RecordSetsTheInitialTransformAndCloneSharesTracks) {
  eRef<ePivot> p(new ePivot("p", nullptr));
  addTracks(p, 2);
  p->setPos({1, 2, 3});
  eRef<ePivot> back(static_cast<ePivot*>(loadFromMemory(saveToMemory(p), 139, 149)));
  EXPECT_EQ(back->getInitialSRP().position, ePoint3(1, 2, 3));
  EXPECT_EQ(back->numTracks(), 2);
  eCloner cloner;
  eRef<ePivot> copy(cloner.clone(p.get()));
  ASSERT_EQ(copy->numTracks(), 2);
  EXPECT_EQ(copy->getPlayer().tracks[1].get(), p->getPlayer().tracks[1].get());
  EXPECT_EQ(copy->getInitialSRP(), p->getInitialSRP());
}

}  // namespace
