#include "foundation/eMsg.h"

#include <gtest/gtest.h>

#include "foundation/eCloner.h"

namespace {

// Remembers the last message and, when asked, keeps its object.
class Listener : public eRefCounter {
 public:
  int vhandler(eMsg* msg) override {
    lastSender = msg->getSender();
    lastName = msg->getName();
    if (auto* r = dynamic_cast<eRefMsg*>(msg)) {
      lastParam = r->getParam();
      if (keep) kept = r->getParam();
    }
    return 5;
  }
  bool keep = false;
  eObject* lastSender = nullptr;
  eString lastName;
  eRefCounter* lastParam = nullptr;
  eRef<eRefCounter> kept;
};

class Counted : public eRefCounter {
 public:
  ~Counted() override { ++destroyed; }
  static inline int destroyed = 0;
};

TEST(Messages, PlainObjectsHandleNothing) {
  eRefCounter sender, target;
  EXPECT_EQ(sender.sendv(&target, "hello"), -1);
  eMsg msg(eString("hello"));
  EXPECT_FALSE(msg.equals("Hello"));
  EXPECT_TRUE(msg.equals("hello"));
}

TEST(Messages, SendRecordsTheSenderAndCounts) {
  eRefCounter sender;
  Listener target;
  const int sent = eObject_SendCount;
  eIntMsg msg(eString("hit"), 3);
  EXPECT_EQ(sender.send(&target, &msg), 5);
  EXPECT_EQ(msg.getSender(), &sender);
  EXPECT_EQ(sender.sendv(&target, "jump"), 5);
  EXPECT_EQ(target.lastSender, &sender);
  EXPECT_EQ(target.lastName, "jump");
  EXPECT_EQ(eObject_SendCount, sent + 2);
}

TEST(Messages, SendrHoldsTheObjectOnlyDuringTheCall) {
  eRefCounter sender;
  Listener target;
  Counted::destroyed = 0;
  sender.sendr(&target, "touch", new Counted);  // nobody references it
  EXPECT_EQ(Counted::destroyed, 1);

  eRef<Counted> held(new Counted);
  sender.sendr(&target, "touch", held);
  EXPECT_EQ(held->getRefCount(), 1);
  EXPECT_EQ(target.lastParam, held.get());
  EXPECT_EQ(Counted::destroyed, 1);
}

TEST(Messages, NumbersTravelInBoxesThatLeaveNothingBehind) {
  eRefCounter sender;
  Listener target;
  const int live = eObject::_InstanceCount;
  sender.sendi(&target, "count", 42);
  EXPECT_NE(target.lastParam, nullptr);
  sender.sendf(&target, "speed", 1.5f);
  sender.send3f(&target, "aim", ePoint3(1, 2, 3));
  EXPECT_EQ(eObject::_InstanceCount, live);

  target.keep = true;  // a receiver keeps a box by referencing it
  sender.sendi(&target, "count", 42);
  ASSERT_NE(target.kept.get(), nullptr);
  EXPECT_EQ(static_cast<eInt*>(target.kept.get())->value, 42);
  EXPECT_EQ(target.kept->getType(), &eInt::_TypeInfo);
  sender.send3f(&target, "aim", ePoint3(1, 2, 3));
  const ePoint3 aim = *static_cast<eFloatTriple*>(target.kept.get());
  EXPECT_EQ(aim, ePoint3(1, 2, 3));
  target.kept = nullptr;
  EXPECT_EQ(eObject::_InstanceCount, live);
}

TEST(Messages, BoxesCloneTheirValue) {
  eCloner cloner;
  eRef<eString2> text(new eString2(eString("label")));
  eRef<eString2> copy(cloner.clone(text));
  EXPECT_NE(copy.get(), text.get());
  EXPECT_EQ(static_cast<const eString&>(*copy).buffer(), text->value.buffer());  // shares the text
  eRef<eFloat> f(new eFloat(2.5f));
  EXPECT_EQ(eRef<eFloat>(cloner.clone(f))->value, 2.5f);
  eRef<eFloatTriple> t(new eFloatTriple(1, 2, 3));
  EXPECT_EQ(eRef<eFloatTriple>(cloner.clone(t))->z, 3);
}

TEST(Messages, FactoriesMakeEmptyMessages) {
  for (u32 uid : {0x1020F040u, 0x1020F041u, 0x1020F042u, 0x1020F044u, 0x1020F045u, 0x1020F046u, 0x1020F047u,
                  0x1020F048u, 0x1020F049u, 0x1020F050u, 0x1020F051u, 0x1020F156u, 0x1020F152u, 0x1020F154u,
                  0x1320F152u}) {
    eObject* o = eTypeInfo::getTypeInfoByUID(static_cast<int>(uid))->newObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getType()->getUID(), uid);
    EXPECT_TRUE(o->instanceOf(&eRefCounter::_TypeInfo));
    delete o;
  }
  EXPECT_TRUE(eObjectMsg::_TypeInfo.isSpecializationOf(&eRefMsg::_TypeInfo));
  eBoxMsg box;
  EXPECT_EQ(box.getParam()->min, ePoint3(0, 0, 0));
  EXPECT_EQ(box.getName().buffer(), &eString::emptyStringBuffer.head);
}

TEST(Messages, ParamOfAsTheClassAsked) {
  const eRef<eFloat> f = new eFloat(2.5f);
  const eRef<eRefMsg> carrying = new eRefMsg("m", f);
  const eRef<eObjectMsg> derived = new eObjectMsg("m", f);
  const eRef<eRefMsg> empty = new eRefMsg("m", nullptr);
  const eRef<eMsg> plain = new eMsg("m");
  EXPECT_EQ(objectAs<eFloat>(paramOf(carrying)), f.get());
  EXPECT_EQ(objectAs<eFloat>(paramOf(derived)), f.get());
  EXPECT_EQ(objectAs<eRefCounter>(paramOf(carrying)), f.get());  // a base class of the object
  EXPECT_EQ(objectAs<eInt>(paramOf(carrying)), nullptr);
  EXPECT_EQ(objectAs<eFloat>(paramOf(empty)), nullptr);
  EXPECT_EQ(objectAs<eFloat>(paramOf(plain)), nullptr);
}

}  // namespace
