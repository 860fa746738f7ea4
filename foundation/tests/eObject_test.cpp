#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"


#include <cstdint>

#include "foundation/eMsg.h"

namespace {

// A registered class with a handler of its own.
class eTestLamp : public eRefCounter {
 public:
  E_CLASS(eTestLamp)
  E_HANDLER()
  ~eTestLamp() override { ++destroyed; }
  bool on = false;
  static inline int destroyed = 0;
};

int eTestLamp::handler(eObject* self, eMsg* msg) {
  if (msg->equals("switch")) {
    static_cast<eTestLamp*>(self)->on = !static_cast<eTestLamp*>(self)->on;
    return 7;
  }
  return eRefCounter::handler(self, msg);
}

// A registered class that answers with its parent's handler.
class eTestBulb : public eTestLamp {
 public:
  E_CLASS(eTestBulb)
};

class eTestAbstract : public eRefCounter {
 public:
  E_CLASS(eTestAbstract)
  virtual void shine() = 0;
};

}  // namespace

E_REGISTER(eTestLamp, eRefCounter, 0x7E570001);
E_REGISTER(eTestBulb, eTestLamp, 0x7E570002);
E_REGISTER_FLAGS(eTestAbstract, eRefCounter, 0x7E570003, eTypeInfo::kAbstract);

namespace {

eObject* noObject() { return nullptr; }

TEST(TypeRegistry, ClassesRegisterBeforeMain) {
  EXPECT_EQ(eTestLamp_ClassID, 0x7E570001u);
  EXPECT_EQ(eTypeInfo::getTypeInfoByName("eTestLamp"), &eTestLamp::_TypeInfo);
  EXPECT_EQ(eTypeInfo::getTypeInfoByUID(0x7E570002), &eTestBulb::_TypeInfo);
  EXPECT_EQ(eTypeInfo::getTypeInfoByUID(0x200D), &eRefCounter::_TypeInfo);
  EXPECT_EQ(eTypeInfo::getTypeInfoByUID(0x1), &eObject::_TypeInfo);
  EXPECT_EQ(eTypeInfo::getTypeInfoByName("eInterface")->getFlags(), eTypeInfo::kInterface);
  EXPECT_EQ(eTypeInfo::getTypeInfoByName("eNoSuchClass"), nullptr);
  EXPECT_EQ(eTestAbstract::_TypeInfo.newObject(), nullptr);

  eObject* made = eTypeInfo::getTypeInfoByUID(0x7E570002)->newObject();
  EXPECT_EQ(made->getType(), &eTestBulb::_TypeInfo);
  EXPECT_TRUE(made->instanceOf(&eTestLamp::_TypeInfo));
  EXPECT_TRUE(made->instanceOf(&eObject::_TypeInfo));
  EXPECT_FALSE(made->instanceOf(&eMsg::_TypeInfo));
  delete made;
}

TEST(TypeRegistry, SameRecordTwiceOnlyPrints) {
  const int before = eTypeInfo::_RegisteredTypeInfos->length();
  testing::internal::CaptureStdout();
  EXPECT_EQ(eTypeInfo::registerTypeInfo(&eTestLamp::_TypeInfo), 0x7E570001u);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("eTestLamp"), std::string::npos);
  EXPECT_EQ(eTypeInfo::_RegisteredTypeInfos->length(), before);
}

TEST(TypeRegistry, RecordsWithoutIdentifierMayRepeatTheUid) {
  static eTypeInfo a("eTestNoIdA", eTypeInfo::kNoUID, nullptr, noObject, nullptr, 0);
  static eTypeInfo b("eTestNoIdB", eTypeInfo::kNoUID, nullptr, noObject, nullptr, 0);
  EXPECT_EQ(eTypeInfo::registerTypeInfo(&a), eTypeInfo::kNoUID);
  EXPECT_EQ(eTypeInfo::registerTypeInfo(&b), eTypeInfo::kNoUID);
  EXPECT_EQ(eTypeInfo::getTypeInfoByName("eTestNoIdB"), &b);
}

TEST(TypeRegistry, DuplicatesAndUnknownUidsAreFatal) {
  static eTypeInfo sameName("eTestLamp", 0x7E57FFFF, nullptr, noObject, nullptr, 0);
  static eTypeInfo sameUid("eTestOther", 0x7E570001, nullptr, noObject, nullptr, 0);
  EXPECT_EXIT(
      {
        consoleToStderr();
        eTypeInfo::registerTypeInfo(&sameName);
      },
      testing::ExitedWithCode(1), "Object::registerTypeInfo\\(\\): class/interface eTestLamp is duplicated\\.");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eTypeInfo::registerTypeInfo(&sameUid);
      },
      testing::ExitedWithCode(1),
      "Object::registerTypeInfo\\(\\): class/interface eTestOther has duplicated uid 0x7E570001 "
      "\\(see class/interface eTestLamp\\)\\.");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eTypeInfo::getTypeInfoByUID(0x0BADF00D);
      },
      testing::ExitedWithCode(1), "TypeInfo::getTypeInfo\\(\\): TypeInfo for Index 0x0BADF00D not found\\.");
}

TEST(eObject, HandlersAndToString) {
  eTestBulb bulb;
  eMsg sw(eString("switch")), other(eString("Switch"));
  EXPECT_EQ(bulb.vhandler(&sw), 7);  // the parent's handler answers
  EXPECT_TRUE(bulb.on);
  EXPECT_EQ(bulb.vhandler(&other), -1);
  EXPECT_EQ(bulb.toString(), eString::printf("[eTestBulb @ 0x%08X]",
                                              static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&bulb))));
}

TEST(eRef, Lifetimes) {
  eTestLamp::destroyed = 0;
  eTestLamp* lamp = new eTestLamp;
  {
    eRef<eTestLamp> a(lamp);
    eRef<eTestLamp> b = a;
    EXPECT_EQ(lamp->getRefCount(), 2);
    a = lamp;  // its own pointer
    eRef<eTestLamp>& same = a;
    a = same;  // itself
    EXPECT_EQ(lamp->getRefCount(), 2);
    b = nullptr;
    eRef<eRefCounter> base(a);  // through a base
    EXPECT_EQ(lamp->getRefCount(), 2);
  }
  EXPECT_EQ(eTestLamp::destroyed, 1);
  eRef<eTestLamp> none;
  none = nullptr;
  EXPECT_EQ(eTestLamp::destroyed, 1);
}

// The old object holds the only reference to the new one.
class eTestChain : public eRefCounter {
 public:
  eRef<eTestChain> next;
};

TEST(eRef, AssigningAnObjectItsOldOwnerHeldKeepsIt) {
  eRef<eTestChain> head(new eTestChain);
  head->next = new eTestChain;
  head->next->next = new eTestChain;
  head = head->next;
  ASSERT_NE(head->next.get(), nullptr);
  EXPECT_EQ(head->getRefCount(), 1);
  EXPECT_EQ(head->next->getRefCount(), 1);
}

// Lists n fresh objects; the fixture empties the list afterwards.
class TheObjects : public testing::Test {
 protected:
  void SetUp() override { warnIfTheObjectsNotEmpty(); }
  void TearDown() override { warnIfTheObjectsNotEmpty(); }
  eRefCounter objects[4];
  void listAll(int n) {
    for (int i = 0; i < n; ++i) registerObjectInTheObjects(&objects[i]);
  }
};

TEST_F(TheObjects, ListsOnceAndLeavesHoles) {
  listAll(3);
  registerObjectInTheObjects(&objects[1]);
  EXPECT_EQ(theObjects.length(), 3);
  EXPECT_EQ(objects[2].getObjectIndex(), 2);
  unregisterObjectInTheObjects(&objects[3]);  // not listed: nothing
  EXPECT_EQ(theObjects.length(), 3);
}

TEST_F(TheObjects, PackingDropsOnlyTrailingHoles) {
  const struct {
    int unlisted;
    int packed;
  } cases[] = {{2, 2}, {1, 3}, {0, 3}};
  for (const auto& c : cases) {
    warnIfTheObjectsNotEmpty();
    listAll(3);
    unregisterObjectInTheObjects(&objects[c.unlisted]);
    packTheObjects();
    EXPECT_EQ(theObjects.length(), c.packed) << c.unlisted;
    EXPECT_EQ(theObjects.capacity(), c.packed);
    EXPECT_EQ(theObjects[c.unlisted < 2 ? c.unlisted : 0], c.unlisted < 2 ? nullptr : &objects[0]);
    EXPECT_EQ(objects[c.unlisted].getObjectIndex(), eRefCounter::kNotListed);
  }
  warnIfTheObjectsNotEmpty();
  listAll(2);
  unregisterObjectInTheObjects(&objects[0]);
  unregisterObjectInTheObjects(&objects[1]);
  packTheObjects();
  EXPECT_EQ(theObjects.table(), nullptr);
}

TEST_F(TheObjects, LateUnregistrationAfterEmptyingIsHarmless) {
  listAll(3);
  warnIfTheObjectsNotEmpty();
  EXPECT_EQ(theObjects.length(), 0);
  EXPECT_EQ(objects[2].getObjectIndex(), eRefCounter::kNotListed);
  unregisterObjectInTheObjects(&objects[2]);
  registerObjectInTheObjects(&objects[2]);  // listed afresh
  EXPECT_EQ(objects[2].getObjectIndex(), 0);
  {
    eRefCounter transient;
    registerObjectInTheObjects(&transient);
  }  // destroyed while listed: a hole, not a dangling slot
  EXPECT_EQ(theObjects[1], nullptr);
}

TEST_F(TheObjects, ThereAreOnly65535Slots) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        static eRefCounter many[65536];
        for (eRefCounter& o : many) registerObjectInTheObjects(&o);
      },
      testing::ExitedWithCode(1), "more than 65535 objects listed");
}

}  // namespace
