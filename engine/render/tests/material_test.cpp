// Materials and material states: comparison, records across their version
// gates, maps and debug text.
#include "engine/render/eMaterial.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/eArchive.h"
#include "foundation/tests/deathTest.h"

namespace {

template <class T>
eRef<T> roundTrip(T* object, int version) {
  eArchive out;
  out.saveBegin(version, false);
  eObject* o = object;
  out.serializeObject(o);
  out.saveClose();
  const std::vector<u8> bytes(out.data(), out.data() + out.size());
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(0, 149, false);
  T* back = nullptr;
  in.serializeObject(back);
  in.loadClose();
  return back;
}

TEST(eMaterialState, EqualityIgnoresAmbientAndDiffuseAndBlackSpeculars) {
  struct Case {
    const char* what;
    void (*change)(eMaterialState&);
    bool equal;
  } cases[] = {
      {"diffuse only", [](eMaterialState& s) { s.diffuse = {1, 0, 0, 1}; }, true},
      {"emissive alpha", [](eMaterialState& s) { s.emissive.w = 0.5f; }, false},
      {"A3D", [](eMaterialState& s) { s.a3d = false; }, false},
      {"black specular, other shininess", [](eMaterialState& s) { s.shininess = 9; }, true},
      {"specular red 0.00005 counts as black",
       [](eMaterialState& s) { s.specular.x = 0.00005f, s.shininess = 9; }, true},
  };
  for (const Case& c : cases) {
    eRef<eMaterialState> a(new eMaterialState), b(new eMaterialState);
    c.change(*b);
    EXPECT_EQ(a->equals(b), c.equal) << c.what;
  }
  eRef<eMaterialState> a(new eMaterialState), b(new eMaterialState);
  a->specular = b->specular = {0.5f, 0.5f, 0.5f, 1};
  b->shininess = 2;
  EXPECT_FALSE(a->equals(b)) << "grey specular, other shininess";
  EXPECT_FALSE(a->equals(nullptr));
}

TEST(eMaterialState, OldRecordsFallBackToDefaults) {
  eRef<eMaterialState> s(new eMaterialState);
  s->ambient = s->diffuse = {1, 1, 1, 1};
  s->emissive = s->specular = {0.25f, 0.25f, 0.25f, 1};
  s->shininess = 7;
  s->a3d = false;
  eRef<eMaterialState> old = roundTrip(s.get(), 112);
  EXPECT_EQ(old->ambient.x, 0.5f);
  EXPECT_EQ(old->diffuse.x, 0.5f);
  EXPECT_EQ(old->emissive.w, 0.0f);
  EXPECT_EQ(old->specular.x, 0.0f);
  EXPECT_EQ(old->shininess, 0.0f);
  EXPECT_TRUE(old->a3d);
  // Writing the old record leaves the live state as it was.
  EXPECT_EQ(s->emissive.x, 0.25f);
  EXPECT_EQ(s->specular.x, 0.25f);
  EXPECT_EQ(s->shininess, 7.0f);
  EXPECT_FALSE(s->a3d);
  eRef<eMaterialState> now = roundTrip(s.get(), 149);
  EXPECT_TRUE(now->equals(s));
  EXPECT_EQ(now->ambient.x, 1.0f);
}

TEST(eMaterial, OldAlphaTestedBlendsLoadOpaque) {
  eRef<eMaterial> m(new eMaterial);
  m->flags = 0x0B;
  m->setMaterialState(new eMaterialState);
  EXPECT_EQ(roundTrip(m.get(), 91)->flags, 0x09);
  EXPECT_EQ(roundTrip(m.get(), 92)->flags, 0x0B);
  // Before version 116 the state is inline; both forms come back.
  EXPECT_NE(roundTrip(m.get(), 115)->getMaterialState(), nullptr);
  EXPECT_NE(roundTrip(m.get(), 116)->getMaterialState(), nullptr);
  // A material without a state writes the default one inline and stays without.
  eRef<eMaterial> bare(new eMaterial);
  eRef<eMaterial> back = roundTrip(bare.get(), 115);
  EXPECT_EQ(bare->getMaterialState(), nullptr);
  ASSERT_NE(back->getMaterialState(), nullptr);
  EXPECT_TRUE(back->getMaterialState()->a3d);
}

TEST(eMaterial, MapsAndText) {
  eRef<eMaterial> m(new eMaterial(new eTexture));
  m->setNumMaps(3);
  EXPECT_EQ(m->getNumMaps(), 3);
  EXPECT_NE(m->getMap(0), nullptr);
  EXPECT_EQ(m->getMap(2), nullptr);
  m->setNumMaps(0);
  EXPECT_EQ(m->getNumMaps(), 0);
  EXPECT_EQ(eMaterial(static_cast<eTexture*>(nullptr)).getNumMaps(), 0);
  m->setTwoSided(true);
  EXPECT_TRUE(m->toString().startsWith("2sided no texture"));
  EXPECT_DEATH((consoleToStderr(), m->apply(nullptr, 0)), "removed");
}

}  // namespace
