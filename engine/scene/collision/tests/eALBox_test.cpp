// The sweep-and-prune broadphase: axis lists, identifiers, pair status,
// overlap lists, touch messages and bullets.
#include "engine/scene/collision/eALBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/collision/tests/actorDouble.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

namespace {

// Records the touch messages it receives as "<own name>:<message>:<sender name> ".
std::string touchLog;

class Toucher : public eGroup {
 public:
  E_CLASS(Toucher)
  E_HANDLER()
  using eGroup::eGroup;
};

int Toucher::handler(eObject* self, eMsg* msg) {
  if (msg->equals("touch") || msg->equals("untouch")) {
    touchLog += std::string(*static_cast<eNode*>(self)->getName()) + ":" + *msg->name + ":" +
                *static_cast<eNode*>(msg->getSender())->getName() + " ";
    return 1;
  }
  return eGroup::handler(self, msg);
}

// Logs its overlap changes as "+<own>/<other> " and "-<own>/<other> ".
std::string overlapLog;

class LogBox : public eALBox {
 public:
  void beginOverlap(eALBox* other) override {
    overlapLog += "+" + name(this) + "/" + name(other) + " ";
    eALBox::beginOverlap(other);
  }
  void endOverlap(eALBox* other) override {
    overlapLog += "-" + name(this) + "/" + name(other) + " ";
    eALBox::endOverlap(other);
  }
  static std::string name(eALBox* b) { return *b->getOwner()->getName(); }
};

eBox3 box(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }
const eBox3 kUnit = box(0, 0, 0, 1, 1, 1);

struct Broadphase : ::testing::Test {
  void SetUp() override {
    overlapLog.clear();
    touchLog.clear();
  }
  // A node of the scene with a logging box.
  template <class N = Toucher>
  N* add(const char* name, const eBox3& b) {
    N* n = new N;
    n->setName(name);
    scene->attachChild(n, -1);
    (new LogBox)->init(n, b);
    return n;
  }
  eCollisionMgr& mgr() { return scene->getCollisionMgr(); }
  // The owners along one axis list, "<name>< or >" per end.
  std::string order(int axis) {
    std::string s;
    const eAxisList& list = mgr().axes[axis];
    for (int i = 1; i <= list.count(); ++i)
      s += LogBox::name(mgr().getBox(list.at(i).id)) + (list.at(i).kind ? ">" : "<");
    return s;
  }
  eRef<eScene> scene{new eScene};
};

TEST_F(Broadphase, TouchingEndsAtInsertion) {
  struct Case {
    float min, max;
    bool overlapsX;
  } cases[] = {
      {-1, 0, true},     // its maximum on the other's minimum
      {1, 2, false},     // its minimum on the other's maximum
      {0.5f, 0.6f, true},
      {-2, -1, false},
      {0, 1, true},
  };
  eNode* a = add("a", kUnit);
  for (const Case& c : cases) {
    eNode* b = add("b", box(c.min, 0, 0, c.max, 1, 1));
    EXPECT_EQ(bool(eALBox::getPairStatus(a->getALBox(), b->getALBox()) & eALBox::OVERLAP_X), c.overlapsX) << c.min;
    b->detach();
  }
}

TEST_F(Broadphase, EndBetweenItsNeighboursStaysInPlace) {
  eNode* a = add("a", kUnit);
  eNode* b = add("b", box(2, 0, 0, 4, 1, 1));
  eALBox* bb = b->getALBox();
  bb->set(box(1, 0, 0, 4, 1, 1));  // onto a's maximum: stays after it
  EXPECT_EQ(order(0), "a<a>b<b>");
  EXPECT_EQ(eALBox::getPairStatus(a->getALBox(), bb), eALBox::OVERLAP_Y | eALBox::OVERLAP_Z);
  a->getALBox()->set(box(0, 0, 0, 1, 1, 1));  // unchanged: nothing at all
  bb->set(box(0.5f, 0, 0, 4, 1, 1));
  EXPECT_EQ(order(0), "a<b<a>b>");
  EXPECT_EQ(overlapLog, "+b/a +a/b ");
}

// A box that jumps across another on one axis, by more than its own width,
// begins and ends the overlap within the move whichever way it goes, and
// neither keeps the other listed: letting the partner go afterwards leaves
// nothing behind.
TEST_F(Broadphase, JumpAcrossBeginsAndEndsOverlapInOneMove) {
  struct Case {
    int axis;
    bool moveLower;  // a (the lower identifier) jumps, else b
    float from, to;  // the jumper's minimum on the axis; the other box stands at 5 .. 6
  } cases[] = {
      {0, true, 0, 10}, {0, true, 10, 0}, {0, false, 0, 10}, {0, false, 10, 0},  //
      {1, true, 0, 10}, {1, true, 10, 0}, {1, false, 0, 10}, {1, false, 10, 0},  //
      {2, true, 0, 10}, {2, true, 10, 0}, {2, false, 0, 10}, {2, false, 10, 0},
  };
  const u8 axisBit[3] = {eALBox::OVERLAP_X, eALBox::OVERLAP_Y, eALBox::OVERLAP_Z};
  const auto on = [](ePoint3& p, int axis) -> float& { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  const auto placed = [&](int axis, float min) {
    eBox3 b = kUnit;
    on(b.min, axis) = min, on(b.max, axis) = min + 1;
    return b;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << (c.moveLower ? " a" : " b") << " from " << c.from);
    scene = new eScene;
    TestActor* a = add<TestActor>("a", placed(c.axis, c.moveLower ? c.from : 5));
    TestActor* b = add<TestActor>("b", placed(c.axis, c.moveLower ? 5 : c.from));
    overlapLog.clear();
    eALBox* jumper = (c.moveLower ? a : b)->getALBox();
    jumper->set(placed(c.axis, c.to));
    EXPECT_EQ(overlapLog, "+b/a +a/b -b/a -a/b ");
    EXPECT_EQ(eALBox::getPairStatus(a->getALBox(), b->getALBox()), eALBox::OVERLAP_ALL & ~axisBit[c.axis]);
    EXPECT_TRUE(a->getALBox()->getOverlaps().isEmpty());
    EXPECT_TRUE(b->getALBox()->getOverlaps().isEmpty());
    (c.moveLower ? b : a)->detach();  // the partner goes and is freed
    EXPECT_TRUE(jumper->getOverlaps().isEmpty());
    EXPECT_EQ(mgr().checkList(c.axis, "jump", true), 2);
  }
}

TEST_F(Broadphase, IdentifiersAreReusedAfterDiscard) {
  add("a", kUnit);
  add("b", kUnit);
  add("c", kUnit);
  eRef<eNode> shot(new eNode("shot", nullptr));
  mgr().createALBoxBullet(shot, kUnit);  // takes 3 at the top: the stack is untouched
  EXPECT_EQ(shot->getALBox()->getID(), 3);
  mgr().discard();
  EXPECT_EQ(mgr().boxes.length(), 4);
  EXPECT_EQ(mgr().createID(false), 0);
  EXPECT_EQ(mgr().createID(false), 1);
  EXPECT_EQ(mgr().createID(false), 2);
  EXPECT_EQ(mgr().createID(false), 4);  // 3 is the bullet's: skipped
}

TEST_F(Broadphase, FreedIdentifierStartsWithoutStaleBits) {
  add("a", kUnit);
  eNode* b = add("b", kUnit);
  eNode* c = add("c", kUnit);
  eALBox* cb = c->getALBox();
  cb->touch(b, true);
  EXPECT_EQ(cb->getPairStatus(1), eALBox::OVERLAP_ALL | eALBox::TOUCHING);
  b->detach();  // frees id 1; c's bits for it stay until it is handed out
  EXPECT_EQ(cb->getPairStatus(1), eALBox::OVERLAP_ALL | eALBox::TOUCHING);
  eNode* d = add("d", box(5, 5, 5, 6, 6, 6));
  EXPECT_EQ(d->getALBox()->getID(), 1);
  EXPECT_EQ(cb->getPairStatus(1), 0);
}

TEST_F(Broadphase, TwoPartnersInOneStatusByteChangeIndependently) {
  eNode* lo0 = add("lo0", kUnit);
  eNode* lo1 = add("lo1", kUnit);
  eNode* hi = add("hi", kUnit);
  eALBox* h = hi->getALBox();
  ASSERT_EQ(h->pairTable().length(), 1);
  h->touch(lo0, true);
  h->touch(lo1, true);
  touchLog.clear();
  h->touch(lo0, true);  // already touching: nothing
  EXPECT_EQ(touchLog, "");
  lo1->getALBox()->setPos({10, 0.5f, 0.5f});  // the odd partner separates
  EXPECT_EQ(touchLog, "hi:untouch:lo1 lo1:untouch:hi ");
  EXPECT_EQ(h->getPairStatus(0), eALBox::OVERLAP_ALL | eALBox::TOUCHING);
  EXPECT_EQ(h->getPairStatus(1), eALBox::OVERLAP_Y | eALBox::OVERLAP_Z);
  h->setPairStatus(0, 0);
  EXPECT_EQ(h->getPairStatus(1), eALBox::OVERLAP_Y | eALBox::OVERLAP_Z);
}

TEST_F(Broadphase, TouchFindsTheNearestBoxAboveAndSendsToBothOwners) {
  eNode* a = add("a", kUnit);
  Toucher* b = add("b", kUnit);
  eNode* leaf = new eNode("leaf", b);
  a->getALBox()->touch(leaf, true);
  EXPECT_EQ(touchLog, "a:touch:leaf b:touch:a ");  // the leaf's notice bubbles up to b
  EXPECT_TRUE(a->getALBox()->isTouching(b->getALBox()));
  b->getALBox()->setPos({0.5f, 0.5f, 3});  // apart: untouch to both
  EXPECT_EQ(touchLog, "a:touch:leaf b:touch:a b:untouch:a a:untouch:b ");
}

TEST_F(Broadphase, OverlapListsFollowTheKinds) {
  eNode* passive = add("passive", kUnit);
  TestActor* actor = add<TestActor>("actor", kUnit);
  TestActor* other = add<TestActor>("other", kUnit);
  EXPECT_EQ(passive->getALBox()->getKind(), eALBox::kPassive);
  EXPECT_EQ(actor->getALBox()->getKind(), eALBox::kInteractive);
  EXPECT_TRUE(passive->getALBox()->getOverlaps().isEmpty());
  const eArray<eNode*>& list = actor->getALBox()->getOverlaps();
  ASSERT_EQ(list.length(), 2);
  EXPECT_TRUE(list.find(passive) >= 0 && list.find(other) >= 0);
  other->getALBox()->setPos({9, 9, 9});
  EXPECT_EQ(list.length(), 1);
}

TEST_F(Broadphase, BulletsAppearAtTheEntryPointAndKeepTheirIdentifier) {
  eNode* wall = add("wall", box(0, 0, 0, 10, 10, 10));
  TestActor* hero = add<TestActor>("hero", box(1, 1, 1, 2, 2, 2));
  Toucher* gun = add("gun", box(1, 1, 1, 2, 2, 2));
  eRef<Toucher> ball(new Toucher("ball", nullptr));
  eRef<AxisListEntryRequest> r(new AxisListEntryRequest);
  r->entryNode = gun;
  r->bounds = gun->getALBox()->getBounds();
  r->bulletNodes.add(ball);
  mgr().createAxisListEntry(r);
  mgr().setupEntries();
  eALBox* entry = gun->getALBox();
  eALBox* bullet = ball->getALBox();
  ASSERT_EQ(entry->getKind(), eALBox::kEntryPoint);
  ASSERT_EQ(bullet->getKind(), eALBox::kBullet);
  EXPECT_FALSE(bullet->isAttached());
  EXPECT_LT(bullet->getID(), entry->getID());
  EXPECT_EQ(entry->getOverlaps().length(), 2);  // the wall and the hero
  EXPECT_TRUE(hero->getALBox()->getOverlaps().find(gun) < 0);  // an interactive box lists no entry point

  const int id = bullet->getID();
  mgr().setActiveEntryPoint(entry);
  scene->attachChild(ball, -1);
  mgr().setActiveEntryPoint(nullptr);
  EXPECT_TRUE(entry->getOverlaps().find(ball) >= 0);
  EXPECT_EQ(eALBox::getPairStatus(bullet, entry), eALBox::OVERLAP_ALL);
  EXPECT_EQ(eALBox::getPairStatus(bullet, wall->getALBox()), eALBox::OVERLAP_ALL);
  EXPECT_EQ(eALBox::getPairStatus(bullet, hero->getALBox()), eALBox::OVERLAP_ALL);
  EXPECT_EQ(bullet->getOverlaps().length(), 2);  // the wall and the hero
  EXPECT_EQ(order(0), "wall<hero<ball<gun<hero>gun>ball>wall>");

  bullet->setPos({50, 50, 50});
  EXPECT_TRUE(bullet->getOverlaps().isEmpty());
  EXPECT_TRUE(entry->getOverlaps().find(ball) < 0);
  for (eALBox* other : {entry, wall->getALBox(), hero->getALBox()})
    EXPECT_NE(eALBox::getPairStatus(bullet, other) & eALBox::OVERLAP_ALL, eALBox::OVERLAP_ALL);

  ball->detach();  // a bullet keeps its identifier and slot
  EXPECT_EQ(bullet->getID(), id);
  EXPECT_EQ(mgr().getBox(id), bullet);
  const int heroID = hero->getALBox()->getID();
  hero->detach();  // any other box gives its identifier back
  EXPECT_EQ(mgr().getBox(heroID), nullptr);
}

TEST_F(Broadphase, CoordinatesStayBetweenTheGuards) {
  eNode* a = add("a", kUnit);
  eNode* b = add("b", kUnit);
  b->getALBox()->set(box(-2e15f, 0, 0, 3e16f, 1, 1));
  EXPECT_EQ(b->getALBox()->getBounds().min.x, -eAABBCoord::kLimit);
  EXPECT_EQ(b->getALBox()->getBounds().max.x, eAABBCoord::kLimit);
  const float nan = std::nanf("");
  b->getALBox()->setPos({nan, 0, 0});  // refused: stays where it was
  EXPECT_EQ(b->getALBox()->getBounds().max.x, eAABBCoord::kLimit);
  EXPECT_EQ(order(0), "b<a<a>b>");
  EXPECT_EQ(mgr().checkList(0, "test"), 4);
  (void)a;
}

TEST_F(Broadphase, SceneRecordKeepsTheListsInOrder) {
  add<eGroup>("a", kUnit);
  add<TestActor>("hero", box(0.5f, 0.5f, 0.5f, 3, 3, 3));
  add<eGroup>("far", box(7, 7, 7, 8, 8, 8));
  const std::string x = order(0), y = order(1), z = order(2);
  const std::vector<u8> bytes = saveToMemory(scene, 149);
  scene = nullptr;
  eRef<eScene> copy(static_cast<eScene*>(loadFromMemory(bytes, 139, 149)));
  scene = copy;
  EXPECT_EQ(order(0), x);
  EXPECT_EQ(order(1), y);
  EXPECT_EQ(order(2), z);
  eALBox* hero = copy->getChild("hero")->getALBox();
  EXPECT_EQ(hero->getOverlaps().length(), 1);
  EXPECT_EQ(eALBox::getPairStatus(hero, copy->getChild("a")->getALBox()), eALBox::OVERLAP_ALL);
  // The loaded lists are live: moving the hero away ends the overlap.
  hero->setPos({20, 20, 20});
  EXPECT_TRUE(hero->getOverlaps().isEmpty());
}

TEST_F(Broadphase, StoredPairTableFollowsTheByteLayoutAndReadsBackAsWritten) {
  add<eGroup>("a", kUnit);                                   // 0
  eNode* b = add<eGroup>("b", box(0.5f, 0, 0, 2, 1, 1));      // 1
  eNode* c = add<eGroup>("c", box(0.2f, 0.2f, 5, 0.8f, 0.8f, 6));  // 2: apart on z only
  eNode* d = add<eGroup>("d", kUnit);                         // 3
  d->getALBox()->touch(b, true);
  eALBox* dd = d->getALBox();
  // Partners 0 and 1 share byte 0, partner 2 the even bits of byte 1.
  const u8 all = eALBox::OVERLAP_ALL, xy = eALBox::OVERLAP_X | eALBox::OVERLAP_Y;
  EXPECT_EQ(dd->pairTable()[0], all | (all | eALBox::TOUCHING) << 1);
  EXPECT_EQ(dd->pairTable()[1], xy);
  // A partner that leaves keeps its bits in the table until its identifier
  // is handed out again.
  c->detach();
  EXPECT_EQ(dd->pairTable()[1], xy);
  const std::vector<u8> bytes = saveToMemory(scene, 149);
  eRef<eScene> copy(static_cast<eScene*>(loadFromMemory(bytes, 139, 149)));
  scene = copy;
  eALBox* loaded = copy->getChild("d")->getALBox();
  EXPECT_EQ(loaded->getPairStatus(2), xy);
  EXPECT_TRUE(loaded->isTouching(copy->getChild("b")->getALBox()));
  EXPECT_EQ(saveToMemory(copy, 149), bytes);
}

// Boxes that log every overlap change into one set of pairs; a begin for a
// pair already there or an end for one missing is a fault.
std::set<std::pair<eALBox*, eALBox*>> overlapPairs;
bool overlapFault = false;

class PairBox : public eALBox {
 public:
  void beginOverlap(eALBox* other) override {
    if (other < this) overlapFault |= !overlapPairs.insert({other, this}).second;
  }
  void endOverlap(eALBox* other) override {
    if (other < this) overlapFault |= overlapPairs.erase({other, this}) != 1;
  }
};

TEST(BroadphaseLoad, RandomMovesKeepTheOverlapsOfABruteForceCheck) {
  struct Case {
    int boxes, frames;
  } cases[] = {{2000, 3}, {20000, 1}};
  for (const Case& c : cases) {
    overlapPairs.clear();
    overlapFault = false;
    eRef<eScene> scene(new eScene);
    std::mt19937 rng(11);
    const float side = 8.0f * std::cbrt(static_cast<float>(c.boxes));
    std::uniform_real_distribution<float> where(0, side), step(-1.0f, 1.0f);
    std::vector<eRef<eNode>> nodes;
    std::vector<PairBox*> boxes;
    {
      eCollisionMgr::Batch batch(scene->getCollisionMgr());
      for (int i = 0; i < c.boxes; ++i) {
        nodes.emplace_back(new eNode);
        boxes.push_back(new PairBox);
        const ePoint3 p(where(rng), where(rng), where(rng));
        boxes.back()->init(nodes.back(), eBox3(p - ePoint3(1, 1, 1), p + ePoint3(1, 1, 1)));
      }
    }
    // Every pair tested on its bounds; pairs apart on x are skipped by
    // walking the boxes in order of their x minimum.
    const auto bruteForce = [&] {
      std::vector<eBox3> b;
      for (PairBox* box : boxes) b.push_back(box->getBounds());
      std::vector<size_t> byX(b.size());
      for (size_t i = 0; i < b.size(); ++i) byX[i] = i;
      std::sort(byX.begin(), byX.end(), [&](size_t i, size_t j) { return b[i].min.x < b[j].min.x; });
      std::set<std::pair<eALBox*, eALBox*>> pairs;
      for (size_t k = 0; k < byX.size(); ++k)
        for (size_t l = k + 1; l < byX.size() && b[byX[l]].min.x < b[byX[k]].max.x; ++l) {
          const eBox3 &p = b[byX[k]], &q = b[byX[l]];
          if (p.min.y < q.max.y && q.min.y < p.max.y && p.min.z < q.max.z && q.min.z < p.max.z)
            pairs.insert(std::minmax<eALBox*>(boxes[byX[k]], boxes[byX[l]]));
        }
      return pairs;
    };
    EXPECT_TRUE(overlapPairs == bruteForce()) << c.boxes << " boxes, after insertion";
    for (int frame = 0; frame < c.frames; ++frame)
      for (PairBox* box : boxes) {
        const eBox3 now = box->getBounds();
        box->setPos((now.min + now.max) * 0.5f + ePoint3(step(rng), step(rng), step(rng)));
      }
    EXPECT_TRUE(overlapPairs == bruteForce()) << c.boxes << " boxes, after moves";
    EXPECT_FALSE(overlapFault) << c.boxes;
    EXPECT_EQ(eALBox::getPairStatus(boxes[0], boxes[1]) & eALBox::OVERLAP_ALL,
              overlapPairs.count(std::minmax<eALBox*>(boxes[0], boxes[1])) ? eALBox::OVERLAP_ALL : 0);
    // Letting the scene go ends every overlap.
    scene = nullptr;
    EXPECT_TRUE(overlapPairs.empty()) << c.boxes;
    EXPECT_FALSE(overlapFault) << c.boxes;
  }
}

// Boxes entering in one batch report what they would report entering one by
// one: the same overlap changes in the same order, the same lists and the
// same crossing count, also where many ends share a value.
TEST(BroadphaseLoad, BatchedInsertionReportsAsOneByOne) {
  struct Case {
    const char* name;
    int before, batched;
    float grid;      // values on whole multiples of it: many equal ends
    bool inverted;   // one box with its minimum above its maximum
  } cases[] = {
      {"random", 0, 300, 0, false},
      {"onto a filled list", 200, 100, 0, false},
      {"equal ends", 50, 150, 1, false},
      {"an inverted box", 10, 40, 1, true},
  };
  for (const Case& c : cases) {
    std::string log[2], lists[2];
    int crossings[2];
    for (int batched = 0; batched < 2; ++batched) {
      overlapLog.clear();
      eRef<eScene> scene(new eScene);
      std::mt19937 rng(5);
      std::uniform_real_distribution<float> where(0, 12), size(0.5f, 3);
      const auto place = [&](int i) {
        eNode* n = new eNode(eString::printf("n%d", i), nullptr);
        ePoint3 lo(where(rng), where(rng), where(rng));
        ePoint3 hi = lo + ePoint3(size(rng), size(rng), size(rng));
        if (c.grid > 0)
          for (int a = 0; a < 3; ++a) {
            lo[a] = std::floor(lo[a]);
            hi[a] = std::floor(hi[a]);
          }
        if (c.inverted && i == c.before + 3) std::swap(lo.x, hi.x);
        (new LogBox)->init(n, eBox3(lo, hi));
        return n;
      };
      std::vector<eRef<eNode>> nodes;
      for (int i = 0; i < c.before; ++i) nodes.emplace_back(place(i));
      overlapLog.clear();
      eAABBCoord_swap_callCount = 0;
      {
        std::optional<eCollisionMgr::Batch> batch;
        if (batched) batch.emplace(scene->getCollisionMgr());
        for (int i = c.before; i < c.before + c.batched; ++i) nodes.emplace_back(place(i));
      }
      log[batched] = overlapLog;
      crossings[batched] = eAABBCoord_swap_callCount;
      for (int axis = 0; axis < 3; ++axis) {
        const eAxisList& list = scene->getCollisionMgr().axes[axis];
        for (int i = 1; i <= list.count(); ++i)
          lists[batched] += eString::printf("%d%c ", list.at(i).id, list.at(i).kind ? '>' : '<').operator char*();
      }
    }
    EXPECT_FALSE(log[0].empty()) << c.name;
    EXPECT_EQ(log[1], log[0]) << c.name;
    EXPECT_EQ(lists[1], lists[0]) << c.name;
    EXPECT_EQ(crossings[1], crossings[0]) << c.name;
  }
}

}  // namespace

E_REGISTER(Toucher, eGroup, eTypeInfo::kNoUID);

namespace {

TEST(BroadphaseRecords, BrokenIdentifiersAreRefused) {
  // A box without scene or owner, its id, then its edges, no pair bytes and no overlaps.
  auto box = [](u32 id) {
    ArBytes b;
    b.header(149, 1).object(eALBox_ClassID).u32(1).u32(1).u32(0).u32(id);
    for (int end = 0; end < 6; ++end) b.f32(0).u32(static_cast<u32>(end & 1) << 16).u32(0).u32(0);
    return b.u32(0).u32(0).v;
  };
  // A scene without its two texts, then its broadphase's free identifiers: one, out of range.
  ArBytes mgr;
  mgr.header(149, 1).object(eScene_ClassID).u32(1).u32(1).u32(1).u32(0x9000).u32(0);
  struct Case {
    std::vector<u8> bytes;
    const char* message;
  } cases[] = {
      {box(5), "broadphase box 5 with a pair table of 0 bytes\\."},
      {box(0x7FFFFFFF), "broadphase box identifier 2147483647 is out of range\\."},
      {box(0xFFFFFFFE), "broadphase box identifier -2 is out of range\\."},
      {mgr.v, "box identifier 36864 out of range\\."},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          delete loadFromMemory(c.bytes, 139, 149);
        },
        testing::ExitedWithCode(1), c.message);
}

TEST(BroadphaseRecords, LinkCodesNamingNoBoxAreRefused) {
  struct Case {
    s32 code;
    const char* box;
  } cases[] = {{INT32_MIN, "2147483646"}, {INT32_MAX, "2147483645"}, {-5, "3"}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          eCollisionMgr mgr;
          mgr.endOfCode(c.code);
        },
        testing::ExitedWithCode(1), std::string("names box ") + c.box + ", which the scene does not hold\\.")
        << c.code;
  }
}

}  // namespace
