#include "script/runtime/StaticPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/tests/deathTest.h"

namespace {

std::vector<std::string> calls;

class PoolGadget : public Gadget {
 public:
  E_CLASS(PoolGadget)
  void begin(Actor* a, State* s) override {
    Gadget::begin(a, s);
    calls.push_back("begin " + std::string(*name));
  }
  void end(Actor* a, State* s) override {
    Gadget::end(a, s);
    calls.push_back("end " + std::string(*name));
  }
  void restart() override { calls.push_back("restart " + std::string(*name)); }
};

class PoolGadget2 : public PoolGadget {
 public:
  E_CLASS(PoolGadget2)
};

// A gadget with a class record of its own, so that a pool can fill up.
class OwnClassGadget : public Gadget {
 public:
  explicit OwnClassGadget(int i)
      : label("Own" + std::to_string(i)), record(label.c_str(), eTypeInfo::kNoUID, &Gadget::_TypeInfo, nullptr, nullptr, 0) {
    setName(eString(label.c_str()));
  }
  const eTypeInfo* getType() const override { return &record; }
  std::string label;
  eTypeInfo record;
};

}  // namespace

E_REGISTER(PoolGadget, Gadget, 0x7E5A0301);
E_REGISTER(PoolGadget2, PoolGadget, 0x7E5A0302);

namespace {

PoolGadget* named(PoolGadget* g, const char* name) {
  g->setName(eString(name));
  return g;
}

class StaticPoolTest : public testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
  }
  StaticPool pool;
  PoolGadget key, rnd;
  PoolGadget2 sub;
  eNode* hero = nullptr;
};

TEST_F(StaticPoolTest, RegistersFindsAndRunsTheLifecycleInOrder) {
  pool.begin();  // an empty pool does nothing
  EXPECT_TRUE(calls.empty());

  pool.registerGadget(named(&key, "theKey"));
  pool.registerGadget(named(&sub, "theSub"));  // a subclass of a registered class is welcome
  pool.registerNode("hero", &eRefCounter::_TypeInfo, "scripts/Hero.def", &hero);
  pool.registerNode("hero", &eRefCounter::_TypeInfo, nullptr, &hero);  // node names are not checked
  EXPECT_EQ(pool.getGadgetCount(), 2);
  EXPECT_EQ(pool.getNodeCount(), 2);

  EXPECT_EQ(pool.findGadget(&sub), 1);
  EXPECT_EQ(pool.findGadget(&rnd), -1);
  EXPECT_EQ(pool.findGadget(&PoolGadget2::_TypeInfo), 1);
  EXPECT_EQ(pool.findGadget(&Gadget::_TypeInfo), -1);  // exact classes only
  EXPECT_EQ(pool.findGadget(eString("theKey")), 0);
  EXPECT_EQ(pool.findGadget(eString("theKe")), -1);

  pool.begin();
  EXPECT_EQ(key.actor, nullptr);
  pool.restart();
  pool.end();
  const std::vector<std::string> expected = {"begin theKey",   "begin theSub", "restart theKey",
                                             "restart theSub", "end theKey",   "end theSub"};
  EXPECT_EQ(calls, expected);

  // A slot reads through its registrant's pointer.
  StaticNodeDesc& slot = pool.getNode(0);
  EXPECT_STREQ(slot.scriptPath, "scripts/Hero.def");
  EXPECT_EQ(slot.node(), nullptr);
  hero = reinterpret_cast<eNode*>(&key);
  EXPECT_EQ(slot.node(), reinterpret_cast<eNode*>(&key));
  slot.type = reinterpret_cast<ExtType*>(&key);
  pool.unlinkExtTypes();
  EXPECT_EQ(slot.type, nullptr);
}

TEST_F(StaticPoolTest, RegistrationErrorsAreFatal) {
  pool.registerGadget(named(&key, "theKey"));
  PoolGadget other;
  struct Case {
    std::function<void()> act;
    const char* message;
  };
  const Case cases[] = {
      {[&] { pool.registerGadget(&key); },
       "StaticPool: gadget theKey \\[PoolGadget\\] already registered \\(object duplication\\)\\."},
      {[&] { pool.registerGadget(named(&sub, "theKey")); },
       "StaticPool: gadget theKey \\[PoolGadget2\\] already registered \\(name duplication\\)\\."},
      {[&] { pool.registerGadget(named(&other, "theOther")); },
       "StaticPool: gadget theOther \\[PoolGadget\\] already registered \\(type duplication\\)\\."},
      {[&] { pool.registerNode("theKey", &eRefCounter::_TypeInfo, nullptr, &hero); },
       "StaticPool: node theKey \\[eRefCounter\\] already registered \\(name duplication\\)\\."},
      {[&] {
         for (int i = 1; i < StaticPool::MAX_GADGETS; ++i) pool.registerGadget(new OwnClassGadget(i));
         pool.registerGadget(new OwnClassGadget(32));
       },
       "StaticPool: too many gadgets in pool \\[increase MAX_GADGETS\\(32\\)\\]; gadget: Own32 \\[Own32\\]"},
      {[&] {
         for (int i = 0; i <= StaticPool::MAX_NODES; ++i)
           pool.registerNode(i < 16 ? "node" : "last", &eRefCounter::_TypeInfo, nullptr, &hero);
       },
       "StaticPool: too many gadgets in pool \\[increase MAX_NODES\\(16\\)\\]; node: last \\[eRefCounter\\]"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.act();
        },
        testing::ExitedWithCode(1), c.message);
}

}  // namespace
