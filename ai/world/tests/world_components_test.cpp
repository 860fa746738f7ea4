// The scene components of the world gadgets: node container, link to
// object, generic intersection action, box entry creator, animation notifier.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/world/eALBoxEntryCreator.h"
#include "ai/world/eAnimNotyfier.h"
#include "ai/world/eGenericIsectAction.h"
#include "ai/world/eLinkToObject.h"
#include "ai/world/eNodeContainer.h"
#include "ai/world/tests/worldKit.h"
#include "engine/anim/eAnimate.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "foundation/console.h"
#include "foundation/tests/deathTest.h"
#include "foundation/eRnd.h"

namespace {

using worldKit::place;
using worldKit::scripted;

struct Scene {
  eRef<eScene> scene = new eScene;
  eScene* before = eScene::current();
  Scene() { scene->setAsCurrent(); }
  ~Scene() {
    scene->discard();
    if (before) before->setAsCurrent();
  }
};

// ---- eNodeContainer ----

// A row of lamps under "row", a lamp post (a plain transform), a group and a
// second "lamp1" inside it; a "lamp9" elsewhere in the scene.
struct Row : Scene {
  eRef<Script> lampScript = worldKit::scriptOf("Lamp");
  eRef<Actor> row = scripted("row", lampScript, scene);
  eRef<Actor> outside = scripted("lamp9", lampScript, scene);
  eRef<Actor> lamps[3] = {scripted("lamp2", lampScript, row), scripted("lamp10", lampScript, row),
                          scripted("lamp1", lampScript, row)};
  eRef<eTransform> post = new eTransform("lampPost", row);
  eRef<eGroup> decor = new eGroup("decor", row);
  eRef<Actor> twin = scripted("lamp1", lampScript, decor);

  eRef<eNodeContainer> gather(const char* prefix, int flags, bool local = true) {
    eRef<eNodeContainer> c = new eNodeContainer;
    c->prefix = prefix;
    c->flags = flags;
    c->localSearch = local;
    c->begin(row, nullptr);
    return c;
  }
  static std::string names(const eNodeContainer& c) {
    std::string s;
    for (int i = 0; i < c.length(); ++i) s += std::string(*c.at(i)->getName()) + " ";
    return s;
  }
};

TEST(NodeContainer, FiltersByClassAndPrefixSortedByName) {
  Row r;
  const struct {
    const char* name;
    const char* prefix;
    int flags;
    bool local;
    const char* found;
  } cases[] = {
      {"every node of the subtree, root included", "", 0, true, "decor lamp1 lamp1 lamp10 lamp2 lampPost row "},
      {"actors by prefix, byte order", "lamp", eNodeContainer::FLAG_ACTOR, true, "lamp1 lamp1 lamp10 lamp2 "},
      {"transforms take actors too", "lamp", eNodeContainer::FLAG_TRANSFORM, true,
       "lamp1 lamp1 lamp10 lamp2 lampPost "},
      {"groups take transforms and actors", "", eNodeContainer::FLAG_GROUP, true,
       "decor lamp1 lamp1 lamp10 lamp2 lampPost row "},
      {"the prefix is case-sensitive", "Lamp", 0, true, ""},
      {"the whole scene", "lamp", eNodeContainer::FLAG_ACTOR, false, "lamp1 lamp1 lamp10 lamp2 lamp9 "},
  };
  for (const auto& c : cases) {
    eRef<eNodeContainer> g = r.gather(c.prefix, c.flags, c.local);
    EXPECT_EQ(Row::names(*g), c.found) << c.name;
  }
  eRef<eNodeContainer> again = r.gather("lamp", eNodeContainer::FLAG_ACTOR);
  again->begin(r.row, nullptr);
  EXPECT_EQ(Row::names(*again), "lamp1 lamp1 lamp10 lamp2 ") << "begun again: each node once";
}

TEST(NodeContainer, ForwardsToAllOneRandomHalfAndByName) {
  Row r;
  eRef<eNodeContainer> c = r.gather("lamp", eNodeContainer::FLAG_ACTOR);
  worldKit::Journal j;
  c->forwardMsgToAll("on");
  EXPECT_EQ(j.text(), "lamp1:on lamp1:on lamp10:on lamp2:on ");

  worldKit::Journal j2;
  c->setObjectIndex(2);
  c->forwardMsg("blink");
  EXPECT_EQ(j2.text(), "lamp10:blink ");
  EXPECT_EQ(c->index, -1) << "the index is used once";

  worldKit::Journal j3;
  c->setObjectIndex(3);
  c->forwardMsgToActor("off", "lamp1");
  EXPECT_EQ(j3.text(), "lamp1:off lamp1:off ") << "both nodes of the name";
  EXPECT_EQ(c->index, -1);

  // One draw of the script generator per node, a send on a draw below 1/2.
  worldKit::Journal j4;
  eRnd::randomSeed = 1234;
  u32 seed = 1234;
  std::string expected;
  for (int i = 0; i < c->length(); ++i) {
    seed = seed * 214013u + 2531011u;
    if (seed * 2.3283064e-10f < 0.5f) expected += std::string(*c->at(i)->getName()) + ":maybe ";
  }
  c->forwardMsgToRnd("maybe");
  EXPECT_EQ(eRnd::randomSeed, seed);
  EXPECT_EQ(j4.text(), expected);

  EXPECT_EQ(c->at(-1), nullptr);
  EXPECT_EQ(c->at(c->length()), nullptr);
  c->restart();
  EXPECT_EQ(c->index, -1);
}

TEST(NodeContainerDeathTest, BadIndexesStop) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        Row r;
        eRef<eNodeContainer> c = r.gather("lamp", eNodeContainer::FLAG_ACTOR);
        c->setObjectIndex(0);
        c->forwardMsg("a");
        c->forwardMsg("a");
      },
      testing::ExitedWithCode(1), "Invalid child index \\(did you forget to call setChildIndex\\(\\)");
  EXPECT_EXIT(
      {
        consoleToStderr();
        Row r;
        r.gather("lamp", eNodeContainer::FLAG_ACTOR)->setObjectIndex(4);
      },
      testing::ExitedWithCode(1), "Invalid child index specified");
}

// ---- eLinkToObject ----

constexpr float kEps = 1e-4f;

// A crate at the origin and a lift at (100, 0, 50) turned 90 degrees about Z.
struct Lift : Scene {
  eRef<eTransform> lift = new eTransform("lift", scene);
  eRef<Script> crateScript = worldKit::scriptOf("Crate");
  eRef<Actor> crate = scripted("crate", crateScript, scene);
  eRef<eLinkToObject> link = new eLinkToObject;
  const eQuat turned = eQuat(eAxisAngle(ePoint3(0, 0, 1), 16384, true));
  Lift() {
    place(lift, {100, 0, 50}, turned);
    place(crate, {0, 0, 0});
  }
  void follow(int frames) {
    for (int i = 0; i < frames; ++i) {
      link->postUpdate();
      place(crate, crate->getLocalSRP().position, crate->getLocalSRP().rotation);
    }
  }
};

bool near(const eQuat& a, const eQuat& b) { return std::fabs(std::fabs(a.dot(b)) - 1.0f) < kEps; }

TEST(LinkToObject, RotationRulesAndOffset) {
  const struct {
    const char* name;
    float interp;
    bool keep, ignore;
    int frames;
    ePoint3 at;
    float turnedShare;  // of the lift's turn
  } cases[] = {
      {"at once", -1, false, false, 1, {100, 0, 60}, 1.0f},
      {"halfway at 15 of 30", 30, false, false, 15, {100, 0, 60}, 0.5f},
      {"whole at 30 of 30", 30, false, false, 30, {100, 0, 60}, 1.0f},
      {"keepStartRotation overrides the interpolation", 30, true, false, 1, {100, 0, 60}, 0.0f},
      {"ignoreRotation drops the offset", -1, false, true, 3, {100, 0, 50}, 0.0f},
  };
  for (const auto& c : cases) {
    Lift l;
    l.link->rotationMaxInterpTime = c.interp;
    l.link->keepStartRotation = c.keep;
    l.link->ignoreRotation = c.ignore;
    l.link->posOffsetZ = 10;
    l.link->begin(l.crate, nullptr);
    l.link->link(l.lift);
    EXPECT_FALSE(l.crate->hasFlags(eNode::kInheritTransform)) << c.name;
    l.follow(c.frames);
    const eSRP& s = l.crate->getLocalSRP();
    EXPECT_NEAR((s.position - c.at).length(), 0, kEps) << c.name;
    eQuat want;
    want.slerp(eQuat::identityQuat, l.turned, c.turnedShare);
    EXPECT_TRUE(near(s.rotation, want)) << c.name << ": " << s.rotation;
    l.link->unlink();
    EXPECT_TRUE(l.crate->hasFlags(eNode::kInheritTransform)) << c.name;
    l.link->end(l.crate, nullptr);
  }
}

TEST(LinkToObject, KeepStartRotationFollowsTheTargetsTurn) {
  Lift l;
  l.link->keepStartRotation = true;
  l.link->begin(l.crate, nullptr);
  l.link->link(l.lift);
  const eQuat more = eQuat(eAxisAngle(ePoint3(0, 0, 1), 8192, true));
  place(l.lift, {100, 0, 50}, l.turned * more);
  l.follow(1);
  EXPECT_TRUE(near(l.crate->getLocalSRP().rotation, more));
}

TEST(LinkToObject, PostUpdateOrOwnUpdateAndTheCallbackLeaves) {
  Lift l;
  l.link->begin(l.crate, nullptr);
  EXPECT_EQ(l.scene->postUpdates.length(), 1);
  l.link->end(l.crate, nullptr);
  EXPECT_EQ(l.scene->postUpdates.length(), 0);

  eRef<eLinkToObject> own = new eLinkToObject;
  own->useUpdate = true;
  own->begin(l.crate, nullptr);
  EXPECT_EQ(l.scene->postUpdates.length(), 0);
  own->link(l.lift);
  own->postUpdate();
  EXPECT_NEAR(l.crate->getLocalSRP().position.x, 0, kEps) << "not after the scene";
  own->update(nullptr);
  EXPECT_NEAR(l.crate->getLocalSRP().position.x, 100, kEps);

  // A gadget destroyed without its end takes its callback with it.
  {
    eRef<eLinkToObject> gone = new eLinkToObject;
    gone->begin(l.crate, nullptr);
    EXPECT_EQ(l.scene->postUpdates.length(), 1);
  }
  EXPECT_EQ(l.scene->postUpdates.length(), 0);
}

// ---- eGenericIsectAction and eALBoxEntryCreator ----

// A sensor at the origin with a box of +-100, and actors around it.
struct Field : Scene {
  eRef<Script> lamp = worldKit::scriptOf("Lamp");
  eRef<Script> fancy = worldKit::scriptOf("FancyLamp", lamp);
  eRef<Script> crate = worldKit::scriptOf("Crate");
  eRef<Actor> sensor = boxed("sensor", lamp, {0, 0, 0}, 100);

  eRef<Actor> boxed(const char* name, Script* s, const ePoint3& at, float half) {
    eRef<Actor> a = scripted(name, s, scene);
    a->setNoCollisionFlags(0);
    place(a, at);
    new eALBox(a, eBox3(at - ePoint3(half, half, half), at + ePoint3(half, half, half)));
    return a;
  }
};

TEST(GenericIsectAction, TellsActorsOfTheKindWhoseBoxesOverlap) {
  Field f;
  f.boxed("near", f.lamp, {30, 0, 0}, 10);
  f.boxed("extends", f.fancy, {0, 30, 0}, 10);
  f.boxed("crate", f.crate, {-30, 0, 0}, 10);
  f.boxed("shapeOutside", f.lamp, {0, 0, 105}, 10);  // box overlaps, far from the cylinder
  f.boxed("far", f.lamp, {400, 0, 0}, 10);
  eRef<Actor> off = f.boxed("disabled", f.lamp, {0, -30, 0}, 10);
  off->setFlags(eNode::kEnabled, false);
  f.boxed("notColliding", f.lamp, {0, -40, 0}, 10)->setNoCollisionFlags(eNode::kNoCollision);
  eRef<Actor> bare = new Actor;
  bare->setName("bare");
  f.scene->attachChild(bare, -1);
  place(bare, {10, 10, 0});
  new eALBox(bare, eBox3(ePoint3(0, 0, -10), ePoint3(20, 20, 10)));

  eRef<eGenericIsectAction> g = new eGenericIsectAction;
  g->actorKind = "Lamp";
  g->actorMessage = "wake";
  g->begin(f.sensor, nullptr);
  worldKit::Journal j;
  eRef<eRefMsg> withArg = new eRefMsg("updateAllObjectsAround", new eFloat(3));
  EXPECT_EQ(g->vhandler(withArg), 1) << "an argument does not matter";
  const std::string heard = j.text();
  for (const char* who : {"near:wake", "extends:wake", "shapeOutside:wake"})
    EXPECT_NE(heard.find(who), std::string::npos) << who << " in " << heard;
  for (const char* who : {"crate", "far", "disabled", "notColliding", "sensor", "bare"})
    EXPECT_EQ(heard.find(who), std::string::npos) << who << " in " << heard;
}

TEST(GenericIsectAction, AnActorWithoutABoxIsRefused) {
  Scene s;
  eRef<Script> lamp = worldKit::scriptOf("Lamp");
  eRef<Actor> loose = scripted("loose", lamp, s.scene);
  eRef<eGenericIsectAction> g = new eGenericIsectAction;
  g->begin(loose, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(g->sendv(g, "updateAllObjectsAround"), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("loose has no broadphase box"), std::string::npos);
}

TEST(BoxEntryCreator, TheBoxBecomesAnEntryBoxAtTheEntrySetup) {
  Field f;
  eRef<eALBoxEntryCreator> first = new eALBoxEntryCreator, second = new eALBoxEntryCreator;
  const eBox3 atBegin = f.sensor->getALBox()->getBounds();
  first->begin(f.sensor, nullptr);
  second->begin(f.sensor, nullptr);
  EXPECT_EQ(f.sensor->getALBox()->getKind(), eALBox::kInteractive) << "nothing before the setup";
  f.sensor->getALBox()->set(ePoint3(500, 500, 500), ePoint3(600, 600, 600));  // moved meanwhile
  f.scene->getCollisionMgr().setupEntries();
  const eALBox* box = f.sensor->getALBox();
  EXPECT_EQ(box->getKind(), eALBox::kEntryPoint);
  EXPECT_EQ(box->getBounds().min, atBegin.min);
  EXPECT_EQ(box->getBounds().max, atBegin.max);

  // Boxless: refused, nothing queued.
  eRef<Actor> loose = scripted("loose", f.lamp, f.scene);
  eRef<eALBoxEntryCreator> third = new eALBoxEntryCreator;
  testing::internal::CaptureStdout();
  third->begin(loose, nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("loose has no broadphase box"), std::string::npos);
  f.scene->getCollisionMgr().setupEntries();
  EXPECT_EQ(loose->getALBox(), nullptr);
  EXPECT_EQ(eALBoxEntryCreator::_TypeInfo.getHandler(), &eObject::handler);
}

// ---- eAnimNotyfier ----

TEST(AnimNotyfier, MarksFireOnceWhenReached) {
  const struct {
    const char* name;
    int a, b;
    float length, step;
    int updates;
    const char* heard;
  } cases[] = {
      {"a mark reached fires once", 5, -1, 30, 1, 8, "m:notifyFrameA "},
      {"equal marks: A first", 5, 5, 30, 1, 8, "m:notifyFrameA m:notifyFrameB "},
      {"mark 0 at the first update", 0, -1, 30, 1, 1, "m:notifyFrameA "},
      {"not again after the loop goes down", 1, -1, 30, 4, 9, "m:notifyFrameA "},
      {"at the length: never", 30, -1, 30, 1, 45, ""},
      {"default marks: nothing", -1, -1, 30, 1, 45, ""},
      {"zero length: frame 0", 0, 1, 0, 1, 5, "m:notifyFrameA "},
  };
  for (const auto& c : cases) {
    eRef<Script> s = worldKit::scriptOf("Marked");
    eRef<Actor> m = scripted("m", s);
    eAnimate anim;
    anim.addTrack(new eTrack("swing", 0, c.length, REPEAT));
    anim.play(0, 0, 0, 0);
    eRef<eAnimNotyfier> g = new eAnimNotyfier;
    g->frameA = c.a;
    g->frameB = c.b;
    g->begin(m, nullptr);
    g->enter(nullptr);
    worldKit::Journal j;
    for (int i = 0; i < c.updates; ++i) {
      anim.update(c.step);
      g->update(&anim);
    }
    EXPECT_EQ(j.text(), c.heard) << c.name;
  }
}

}  // namespace
