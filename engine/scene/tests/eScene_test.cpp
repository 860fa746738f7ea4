// The scene root: the current scene, the update order, checkpoints and
// restarts, the record's version gates and external references.
#include "engine/scene/eScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/collision/tests/actorDouble.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

namespace {

std::string log;

struct Note : ePostUpdateCallback, eCommitable {
  explicit Note(std::string tag, eScene* scene = nullptr, Note* addMe = nullptr)
      : tag(std::move(tag)), scene(scene), addMe(addMe) {}
  void postUpdate() override {
    log += tag + " ";
    if (addMe) scene->addPostUpdateCallback(std::exchange(addMe, nullptr));
  }
  void commit() override { log += "commit-" + tag + " "; }
  std::string tag;
  eScene* scene;
  Note* addMe;
};

struct Tag : eExecable {
  void immediateExec(eObject*, eObject*) override { log += "event "; }
};

// Logs its update and its commit.
class Watch : public eNode {
 public:
  using eNode::eNode;
  void update(eAnimate*, float, float, const eSRP*, bool) override { log += "tree "; }
  void commit() override {
    log += "commit-tree ";
    eNode::commit();
  }
};

TEST(eScene, ConstructingMakesCurrentAndDestroyingClears) {
  eRef<eScene> a(new eScene);
  EXPECT_EQ(eScene::current(), a.get());
  EXPECT_EQ(a->getName(), "$");
  {
    eRef<eScene> b(new eScene);
    EXPECT_EQ(eScene::current(), b.get());
    EXPECT_EQ(eEventSys::current(), &b->getEventSys());
    a->setAsCurrent();
  }
  EXPECT_EQ(eScene::current(), a.get());  // b was not current when it went
  a = nullptr;
  EXPECT_EQ(eScene::current(), nullptr);
  EXPECT_EQ(eEventSys::current(), nullptr);
}

TEST(eScene, UpdateRunsEventsTreeThenCallbacks) {
  log.clear();
  eRef<eScene> scene(new eScene);
  new Watch("w", scene);
  Tag tag;
  scene->getEventSys().schedule(&tag, nullptr, nullptr, 0.5f);
  Note late("late"), first("first", scene, &late), twice("twice");
  scene->addPostUpdateCallback(&first);
  scene->addPostUpdateCallback(&twice);
  scene->addPostUpdateCallback(&twice);
  scene->update(1, 0);
  EXPECT_EQ(log, "event tree first twice twice late ");  // late was added during the loop
  scene->removePostUpdateCallback(&twice);
  scene->removePostUpdateCallback(&late);
  scene->removePostUpdateCallback(&late);  // not registered any more: nothing
  log.clear();
  scene->update(1, 0);
  EXPECT_EQ(log, "tree first twice ");
}

// A watcher still watching when its scene goes is told so, once per entry;
// one that stopped watching, and a plain callback, hear nothing.
TEST(eScene, AWatcherStillWatchingHearsTheSceneGo) {
  struct Gone : ePostUpdateCallback {
    void sceneGone(eScene* s) override { told.push_back(s); }
    std::vector<eScene*> told;
  } kept, left, plain;
  eScene* raw = nullptr;
  {
    eRef<eScene> scene(new eScene);
    raw = scene;
    for (Gone* g : {&kept, &left, &plain}) scene->addPostUpdateCallback(g);
    scene->watchGone(&kept);
    scene->watchGone(&kept);
    scene->watchGone(&left);
    scene->unwatchGone(&left);
  }
  EXPECT_EQ(kept.told, (std::vector<eScene*>{raw, raw}));
  EXPECT_TRUE(left.told.empty());
  EXPECT_TRUE(plain.told.empty());
}

// The scene is its own parent frame: with SRP inheritance its local transform
// applies twice, and the identity stays the identity.
TEST(eScene, TheSceneIsItsOwnParentFrame) {
  eRef<eScene> scene(new eScene);
  eTransform* t = new eTransform("t", scene);
  t->setPos({0, 2, 0});
  scene->update(1, 0);
  EXPECT_EQ(scene->getWorldSRP(), eSRP(eCtorIDENTITY));
  EXPECT_EQ(t->getWorldSRP().position, ePoint3(0, 2, 0));
  scene->setPos({1, 0, 0});
  scene->update(1, 0);
  EXPECT_EQ(scene->getWorldSRP().position, ePoint3(2, 0, 0));
  EXPECT_EQ(t->getWorldSRP().position, ePoint3(2, 2, 0));
}

TEST(eScene, CommitThenRestart) {
  log.clear();
  eRef<eScene> scene(new eScene);
  Note c1("1"), c2("2");
  scene->addCommitable(&c1);
  scene->addCommitable(&c2);
  new Watch("w", scene);
  ePivot* door = new ePivot("door", scene);
  ePivot* crate = new ePivot("crate", scene);
  eNode* lamp = new eNode("lamp", scene);
  scene->begin();
  for (eNode* n : {static_cast<eNode*>(door), static_cast<eNode*>(crate), lamp}) n->begin();
  lamp->setFlags(eNode::kEnabled, false);
  crate->getPlayer().addTrack(new eTrack("open", 0, 10, SINGLE));
  crate->getPlayer().autoplay = false;
  crate->getPlayer().play(0, 0, 5, 0);  // its animation state changed: terminal at the checkpoint
  scene->commit();
  EXPECT_TRUE(crate->isTerminal());
  EXPECT_FALSE(door->isTerminal());
  EXPECT_EQ(log, "commit-1 commit-2 commit-tree ");
  lamp->setFlags(eNode::kEnabled, true);
  door->setPos({5, 0, 0});
  crate->setPos({7, 0, 0});
  Tag tag;
  scene->getEventSys().schedule(&tag, nullptr, nullptr, 3);
  scene->restart(nullptr);
  EXPECT_FALSE(lamp->hasFlags(eNode::kEnabled));  // back to its committed state
  EXPECT_EQ(door->getLocalSRP().position, ePoint3(0, 0, 0));
  EXPECT_EQ(crate->getLocalSRP().position, ePoint3(7, 0, 0));  // terminal: kept
  EXPECT_EQ(scene->getEventSys().numQueued(), 0);
  scene->terminalize();
  scene->getEventSys().schedule(&tag, nullptr, nullptr, 3);
  scene->restart(nullptr);  // a terminal scene restarts only its events
  EXPECT_EQ(scene->getEventSys().numQueued(), 0);
  EXPECT_EQ(door->getLocalSRP().position, ePoint3(0, 0, 0));
}

TEST(eScene, VisibilityBits) {
  eVisMgr vis;
  for (int i = 0; i < 9; ++i) {
    eNode* n = new eNode;
    n->setFlags(eNode::kEnabled, i == 0 || i == 8);
    vis.nodes.add(n);
  }
  unsigned char bits[64];
  std::memset(bits, 0xAA, sizeof bits);
  vis.commitTo(bits);
  EXPECT_EQ(bits[0], 0x01);
  EXPECT_EQ(bits[1], 0x01);
  for (int i = 2; i < 64; ++i) EXPECT_EQ(bits[i], 0) << i;
  vis.mode = true;  // visibility: all nine are visible
  vis.commitTo(bits);
  EXPECT_EQ(bits[0], 0xFF);
  EXPECT_EQ(bits[1], 0x01);
}

eRef<eScene> sceneWithEverything() {
  eRef<eScene> scene(new eScene);
  scene->text1 = "one";
  scene->text2 = "two";
  scene->background[1] = 0.25f;
  scene->globalAmbient[3] = 1;
  eNode* switched = new eNode("switched", scene);
  scene->getVisMgr().nodes.add(switched);
  scene->getVisMgr().mode = true;
  ePortal p;
  p.side1 = 1;
  p.name = "door";
  p.corners[2] = {1, 2, 3};
  scene->portals.add(p);
  new (scene->visSets) eVisSet;
  scene->visSets[0].name = "hall";
  scene->visSets[0].portals.add(0);
  ePlaneSet planes;
  planes.planes.add(ePlane({0, 0, 1}, 2));
  scene->visSets[0].localizer.sets.add(planes);
  new (scene->visSets) eVisSet;
  scene->visSets[1].name = "yard";
  scene->triples1.add({1, 2, 3});
  scene->triples2.add({4, 5, 6});
  scene->nonConvexCell[3] = 9;
  return scene;
}

TEST(eScene, RecordVersions) {
  struct Case {
    int version;
    bool visMgr, portals;
  } cases[] = {{139, false, false}, {140, true, false}, {148, true, false}, {149, true, true}};
  for (const Case& c : cases) {
    const std::vector<u8> bytes = saveToMemory(sceneWithEverything(), c.version);
    eRef<eScene> s(static_cast<eScene*>(loadFromMemory(bytes, 139, 149)));
    EXPECT_EQ(eScene::current(), s.get());
    EXPECT_EQ(s->getName(), "$");
    EXPECT_EQ(s->text1, "one");
    EXPECT_EQ(s->text2, "two");
    EXPECT_EQ(s->background[1], 0.25f);
    EXPECT_EQ(s->globalAmbient[3], 1.0f);
    ASSERT_EQ(s->getVisMgr().nodes.length(), c.visMgr ? 1 : 0) << c.version;
    if (c.visMgr) {
      EXPECT_EQ(s->getVisMgr().nodes[0].get(), s->getChild("switched"));
      EXPECT_TRUE(s->getVisMgr().mode);
    }
    ASSERT_EQ(s->portals.length(), c.portals ? 1 : 0) << c.version;
    ASSERT_EQ(s->visSets.length(), c.portals ? 2 : 0);
    EXPECT_EQ(s->triples1.length(), c.portals ? 1 : 0);
    if (!c.portals) continue;
    EXPECT_EQ(s->portals[0].name, "door");
    EXPECT_EQ(s->portals[0].side1, 1);
    EXPECT_EQ(s->portals[0].corners[2], ePoint3(1, 2, 3));
    EXPECT_EQ(s->visSets[0].name, "hall");
    ASSERT_EQ(s->visSets[0].localizer.sets.length(), 1);
    EXPECT_EQ(s->visSets[0].localizer.sets[0].planes[0].d, 2.0f);
    EXPECT_EQ(s->visSets[0].portals.length(), 1);
    EXPECT_EQ(s->triples2[0].c, 6u);
    EXPECT_EQ(s->nonConvexCell[3], 9.0f);
  }
}

TEST(eScene, ANameTheSceneDropsStaysForLaterReferences) {
  eRef<eScene> scene = sceneWithEverything();
  scene->setName("hall");
  scene->visSets[0].name = scene->getName();  // one buffer: written once, then referred back to
  const std::vector<u8> bytes = saveToMemory(scene, 149);
  scene = nullptr;
  eRef<eScene> s(static_cast<eScene*>(loadFromMemory(bytes, 139, 149)));
  EXPECT_EQ(s->getName(), "$");
  EXPECT_EQ(s->visSets[0].name, "hall");
}

TEST(eScene, RecordEndsByVersion) {
  // Versions 141 to 148 end with the two obsolete visibility words.
  const std::vector<u8> v140 = saveToMemory(sceneWithEverything(), 140);
  const std::vector<u8> v148 = saveToMemory(sceneWithEverything(), 148);
  EXPECT_EQ(std::vector<u8>(v148.end() - 8, v148.end()), std::vector<u8>(8, 0));
  EXPECT_EQ(v140[v140.size() - 9], 1);  // the visibility mode byte, then the count and the one node reference
}

TEST(eScene, RecordFailures) {
  // Each case's bytes are made in its own dying child only: a save allocates
  // the archive's whole save table, and every child runs the test from the top.
  const auto vis2 = [] {
    std::vector<u8> bytes = saveToMemory(sceneWithEverything(), 148);
    bytes.back() = 1;
    return bytes;
  };
  const auto tooMany = [] {
    std::vector<u8> bytes = saveToMemory(eRef<eScene>(new eScene), 140);
    bytes[bytes.size() - 4] = 0x01;  // 513 visibility nodes
    bytes[bytes.size() - 3] = 0x02;
    return bytes;
  };
  // Visibility records beyond what the 32- and 64-bit masks can hold.
  const auto broken = [](void (*change)(eScene&)) {
    return [change] {
      eRef<eScene> scene = sceneWithEverything();
      change(*scene);
      return saveToMemory(scene, 149);
    };
  };
  const struct {
    std::function<std::vector<u8>()> bytes;
    const char* message;
  } cases[] = {
      {vis2, "eScene::serialize\\(\\): Vis2 NO longer supported\\."},
      {tooMany, "Too many visibility nodes/groups - 513\\. \\(max 512\\)\\."},
      {broken([](eScene& s) {
         while (s.portals.length() <= kMaxPortals) s.portals.add(ePortal());
       }),
       "broken at offset [0-9]+: 65 portals; a level holds at most 64\\."},
      {broken([](eScene& s) {
         while (s.visSets.length() <= kMaxVisSets) new (s.visSets) eVisSet;
       }),
       "33 visibility sets; a level holds at most 32\\."},
      {broken([](eScene& s) { s.portals[0].side0 = 2; }), "portal \"door\" opens onto set 2 of 2\\."},
      {broken([](eScene& s) { s.portals[0].side1 = -2; }), "portal \"door\" opens onto set -2 of 2\\."},
      {broken([](eScene& s) { s.visSets[1].portals.add(1); }),
       "visibility set \"yard\" lists portal 1 of 1\\."},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          const std::vector<u8> bytes = c.bytes();
          consoleToStderr();
          delete loadFromMemory(bytes, 139, 149);
        },
        testing::ExitedWithCode(1), c.message);
}

TEST(eScene, LoadXrefKeepsTheCurrentScene) {
  struct Case {
    const char* child;
    bool actor;
  } cases[] = {{"xref-pivot", false}, {"anything", true}};
  for (const Case& c : cases) {
    eRef<eScene> file(new eScene);
    new eNode("before", file);
    eNode* wanted = c.actor ? static_cast<eNode*>(new TestActor) : new ePivot;
    wanted->setName(c.child);
    file->attachChild(wanted, -1);
    const std::vector<u8> bytes = saveToMemory(file, 149);
    file = nullptr;

    eRef<eScene> level(new eScene);
    eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
    eRef<eNode> got = eScene::loadXref(block.name());
    EXPECT_EQ(eScene::current(), level.get());
    ASSERT_NE(got.get(), nullptr);
    EXPECT_EQ(got->getName(), c.child);
    EXPECT_EQ(got->getParent(), nullptr);
    EXPECT_EQ(got->getRefCount(), 1);
  }
}

TEST(eScene, LoadXrefWithoutActorIsFatal) {
  eRef<eScene> file(new eScene);
  new eNode("nothing", file);
  const std::vector<u8> bytes = saveToMemory(file, 149);
  const eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  EXPECT_EXIT(
      {
        consoleToStderr();
        eScene::loadXref(block.name());
      },
      testing::ExitedWithCode(1), "eScene::loadXref\\(\\): Actor not found\nin file");
}

}  // namespace
