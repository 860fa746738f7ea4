// Block index controllers: which two morph targets a mesh blends, by track
// time, and for the owner's newest blend state.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/geometry/eMultiBlockIndexCtrl.h"
#include "engine/anim/eSpline3D.h"
#include "engine/anim/tests/animKit.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/tests/deathTest.h"

using namespace animKit;

namespace {

eBlockIndexCtrl* blocks(std::initializer_list<std::tuple<int, float, float>> entries) {
  auto* c = new eBlockIndexCtrl;
  for (auto [block, start, end] : entries) c->entries.add(eBlockEntry{block, 0, {start, end}, 0});
  return c;
}

struct Blocks {
  bool played;
  int first, second;
  float blend;
};

Blocks at(const eBlockIndexCtrl& c, float time) {
  Blocks b{false, -9, -9, -9.0f};
  b.played = c.update(b.first, b.second, b.blend, time);
  return b;
}

void expectBlocks(const Blocks& got, const Blocks& want) {
  EXPECT_EQ(got.played, want.played);
  if (!want.played) return;
  EXPECT_EQ(got.first, want.first);
  EXPECT_EQ(got.second, want.second);
  EXPECT_FLOAT_EQ(got.blend, want.blend);
}

TEST(BlockIndexCtrl, EntriesShowTheirBlockAndCrossFadeInTheGaps) {
  eRef<eBlockIndexCtrl> two = blocks({{3, 0, 10}, {5, 20, 30}});
  eRef<eBlockIndexCtrl> one = blocks({{7, 4, 8}});
  eRef<eBlockIndexCtrl> none = blocks({});
  struct Case {
    eBlockIndexCtrl* c;
    float time;
    Blocks want;
  } cases[] = {
      {two, 5, {true, 3, 3, 0}},   {two, 15, {true, 3, 5, 0.5f}}, {two, 17.5f, {true, 3, 5, 0.75f}},
      {two, 10, {true, 3, 5, 0}},  {two, 20, {true, 5, 5, 0}},    {two, 99, {true, 5, 5, 0}},
      {two, -1, {true, 0, 0, 0}},  {one, 3.9f, {true, 0, 0, 0}},  {one, 4, {true, 7, 7, 0}},
      {one, 50, {true, 7, 7, 0}},  {none, 0, {false, 0, 0, 0}},
      {two, NAN, {false, 0, 0, 0}},  // no entry takes a time that compares with nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entries " << c.c->entries.length() << " at " << c.time);
    expectBlocks(at(*c.c, c.time), c.want);
  }
}

// A pivot with three tracks whose newest state plays `track` at `time`.
struct Owner {
  eRef<ePivot> pivot = new ePivot("face", nullptr);
  Owner() { addTracks(pivot->getPlayer(), {{"talk", 0, 40, REPEAT}, {"idle", 0, 10, REPEAT}, {"x", 0, 1, SINGLE}}); }
  void play(int track, float time) {
    pivot->getPlayer().newest().track = track;
    pivot->getPlayer().newest().time = time;
  }
};

TEST(MultiBlockIndexCtrl, AnswersForTheNewestStateOfItsOwner) {
  Owner owner;
  eRef<eMultiBlockIndexCtrl> m = new eMultiBlockIndexCtrl;
  m->perTrack.add(blocks({{3, 0, 10}, {5, 20, 30}}));
  m->perTrack.add(nullptr);
  m->setOwner(owner.pivot);
  struct Case {
    int track;
    float time;
    Blocks want;
  } cases[] = {
      {0, 15, {true, 3, 5, 0.5f}},
      {1, 15, {false, 0, 0, 0}},  // no morph on this track: the modifier blinks
      {2, 15, {false, 0, 0, 0}},  // beyond the table
      {-1, 15, {false, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    owner.play(c.track, c.time);
    Blocks got{false, 0, 0, 0};
    got.played = m->update(got.first, got.second, got.blend);
    expectBlocks(got, c.want);
  }
}

TEST(MultiBlockIndexCtrl, WithoutOwnerFollowsTheCurrentScene) {
  eRef<eMultiBlockIndexCtrl> m = new eMultiBlockIndexCtrl;
  m->perTrack.add(blocks({{4, 0, 1}, {6, 2, 3}}));
  int a = -1, b = -1;
  float f = -1;
  ASSERT_EQ(eScene::current(), nullptr);
  EXPECT_FALSE(m->update(a, b, f));
  eRef<eScene> scene = new eScene;
  scene->getPlayer().newest().time = 1.5f;
  EXPECT_TRUE(m->update(a, b, f));
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 6);
  EXPECT_FLOAT_EQ(f, 0.5f);
}

TEST(MultiBlockIndexCtrl, DrivesTheMorpherThroughItsInlineRecord) {
  // Two targets of one vertex: x = 0 and x = 10.
  eRef<eMorpherMod> mod = new eMorpherMod;
  for (float x : {0.0f, 10.0f})
    mod->targets.add(new eMorpherTarget(geoKit::array<e3fXArray>(std::vector<ePoint3>{{x, 0, 0}}),
                                        geoKit::array<e3fXArray>(std::vector<ePoint3>{{0, 0, 1}})));
  auto* m = new eMultiBlockIndexCtrl;
  m->perTrack.add(blocks({{0, 0, 10}, {1, 20, 30}}));
  mod->controller = m;

  // The modifier stores its controller without a class uid; the pivot owner
  // travels as a reference inside the same archive.
  eRef<eGroup> root = new eGroup("root", nullptr);
  Owner owner;
  root->attachChild1(owner.pivot);
  m->setOwner(owner.pivot);
  eArchive out;
  out.saveBegin(149, false);
  eObject* r = root.get();
  eObject* mo = mod.get();
  out.serializeObject(r);
  out.serializeObject(mo);
  out.saveClose();
  const std::vector<u8> bytes = archiveBytes(out);
  eArchive in;
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  in.load(block.name());
  in.loadBegin(0, 1000, false);
  eObject *r2 = nullptr, *mo2 = nullptr;
  in.serializeObject(r2);
  in.serializeObject(mo2);
  in.loadClose();
  eRef<eGroup> root2 = static_cast<eGroup*>(r2);
  eRef<eMorpherMod> mod2 = static_cast<eMorpherMod*>(mo2);
  ASSERT_TRUE(mod2->controller);
  auto* pivot2 = static_cast<ePivot*>(root2->getIthChild(0));
  EXPECT_EQ(mod2->controller->getOwner(), pivot2);
  ASSERT_EQ(mod2->controller->perTrack.length(), 1);

  eRef<eGeoSet> gs = geoKit::geoSet({{-1, -1, -1}});
  pivot2->getPlayer().newest().track = 0;
  for (auto [time, x] : {std::pair{5.0f, 0.0f}, {15.0f, 5.0f}, {25.0f, 10.0f}}) {
    pivot2->getPlayer().newest().time = time;
    mod2->evalState(gs);
    EXPECT_FLOAT_EQ(gs->getPointArray()->data[0].x, x) << time;
  }
}

TEST(BlockIndexArchive, RecordsInFieldOrder) {
  eRef<eBlockIndexCtrl> c = blocks({{3, 0, 10}});
  c->entries[0].spare1 = 0x11, c->entries[0].spare2 = 0x22;
  ArBytes want;
  want.u32(1).u32(3).u32(0x11).f32(0).f32(10).u32(0x22);
  EXPECT_EQ(recordBytes(c), want.v);
  eRef<eBlockIndexCtrl> back = roundTrip(c.get());
  ASSERT_EQ(back->entries.length(), 1);
  EXPECT_EQ(back->entries[0].spare2, 0x22u);
  expectBlocks(at(*back, 5), {true, 3, 3, 0});
}

TEST(BlockIndexDeathTest, BrokenRecordsAndCopiesAreFatal) {
  // An entry count beyond the data, and a per-track controller of another class.
  ArBytes many;
  many.header(149, 4).object(eBlockIndexCtrl_ClassID).u32(1000000);
  EXPECT_DEATH((consoleToStderr(), loadFromMemory(many.v)), "1000000 items of 20 bytes");
  // A morpher without targets whose inline controller holds a spline (no
  // knots) as its per-track controller.
  ArBytes wrong;
  wrong.header(149, 4).object(eMorpherMod_ClassID).u32(0).u32(0).u32(1).object(eSpline3D_ClassID).u32(0).f32(0);
  EXPECT_DEATH((consoleToStderr(), loadFromMemory(wrong.v)), "where eBlockIndexCtrl was expected");

  eCloner cloner;
  eRef<eMultiBlockIndexCtrl> m = new eMultiBlockIndexCtrl;
  EXPECT_DEATH((consoleToStderr(), cloner.cloneObject(m.get())), "no clone in eMultiBlockIndexCtrl");
  eRef<eBlockIndexCtrl> b = blocks({});
  EXPECT_DEATH((consoleToStderr(), cloner.cloneObject(b.get())), "no clone in eBlockIndexCtrl");
}

}  // namespace
