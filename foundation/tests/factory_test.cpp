#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eCloner.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"

namespace {

struct Res : eRefCounter {
  std::string value;
  explicit Res(std::string v) : value(std::move(v)) {}
  Res(Res& source, eCloner& cloner) : eRefCounter(source, cloner), value(source.value) {}
  eObject* clone(eCloner& cloner) override { return new Res(*this, cloner); }
};

std::vector<std::string> loads;  // the names the loaders were given

eRef<eRefCounter> loadA(const char* name) {
  loads.push_back(name);
  return new Res(std::string("A:") + name);
}
eRef<eRefCounter> loadB(const char* name) {
  loads.push_back(name);
  return new Res(std::string("B:") + name);
}
eRef<eRefCounter> loadNothing(const char* name) {
  loads.push_back(name);
  return nullptr;
}

struct FactoryTest : ::testing::Test {
  eFactory factory;
  void SetUp() override { loads.clear(); }
  eFactory::CacheEntry* entry(const char* name, eFactory::Loader loader) {
    return factory.find(eFS::standardizeFilePath(name, eFS::LOWER_CASE), loader);
  }
};

TEST_F(FactoryTest, GetLoadsOnceByStandardNameAndLoader) {
  eRef<eRefCounter> first = factory.get("Textures\\Wall.TGA", loadA);
  eRef<eRefCounter> again = factory.get("textures//wall.tga", loadA);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(static_cast<Res*>(first.get())->value, "A:Textures\\Wall.TGA") << "the loader gets the name as written";

  eRef<eRefCounter> other = factory.get("textures/wall.tga", loadB);
  EXPECT_NE(other.get(), first.get());
  EXPECT_EQ(loads, (std::vector<std::string>{"Textures\\Wall.TGA", "textures/wall.tga"}));
  EXPECT_EQ(factory.entries().length(), 2);
  EXPECT_STREQ(*factory.entries()[0].name, "textures\\wall.tga");

  EXPECT_EQ(factory.get("missing", loadNothing).get(), nullptr);
  EXPECT_EQ(factory.clone("MISSING", loadNothing).get(), nullptr);
  EXPECT_EQ(loads.size(), 3u) << "a null result is cached too";
}

TEST_F(FactoryTest, CloneCopiesOnlyWhileTheObjectIsInUse) {
  Res* cached;
  {
    eRef<eRefCounter> fresh = factory.clone("fx/spark.ar", loadA);  // not cached yet: the loaded object
    cached = static_cast<Res*>(fresh.get());
    EXPECT_EQ(cached->getRefCount(), 2) << "the cache holds it too";
  }
  eRef<eRefCounter> user = factory.clone("FX\\Spark.ar", loadA);
  EXPECT_EQ(user.get(), cached) << "nobody else held it";
  eRef<eRefCounter> copy = factory.clone("fx/spark.ar", loadA);
  ASSERT_NE(copy.get(), cached);
  EXPECT_EQ(static_cast<Res*>(copy.get())->value, cached->value);
  EXPECT_EQ(entry("fx/spark.ar", loadA)->copies, 2);
  EXPECT_EQ(factory.get("fx/spark.ar", loadA).get(), cached) << "get always shares";
  EXPECT_EQ(loads.size(), 1u);
}

TEST_F(FactoryTest, PurgeKeepsHeldObjectsAndReloadsLater) {
  eRef<Res> external = new Res("compiled");
  factory.addExternal("Scripts\\Hero.def", external, loadA);
  EXPECT_EQ(factory.get("scripts/hero.def", loadA).get(), external.get());
  EXPECT_TRUE(loads.empty());

  eRef<eRefCounter> held = factory.get("level.ar", loadA);
  factory.purge();
  EXPECT_EQ(factory.entries().length(), 0);
  EXPECT_EQ(held->getRefCount(), 1);
  EXPECT_EQ(static_cast<Res*>(held.get())->value, "A:level.ar");
  EXPECT_NE(factory.get("level.ar", loadA).get(), held.get());
  EXPECT_EQ(loads.size(), 2u);
}

TEST(TheFactory, IsTheOneCache) {
  loads.clear();
  eRef<eRefCounter> a = theFactory.get("x", loadA);
  EXPECT_EQ(theFactory.get("X", loadA).get(), a.get());
  theFactory.purge();
}

}  // namespace
