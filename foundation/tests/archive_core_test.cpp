#include "foundation/eArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

// A node of a small object graph: a name, a value, an uncounted owner (may be
// itself or an ancestor), counted children, and a field added in version 12.
class eArNode : public eRefCounter {
 public:
  E_CLASS(eArNode)
  eArNode() = default;
  explicit eArNode(const char* name, int value = 0) : name(name), value(value) {}
  ~eArNode() override { log += "~" + std::string(*name) + " "; }

  void serialize(eArchive& ar) override {
    eRefCounter::serialize(ar);
    ar << name << value;
    ar.serializeObject(owner);
    ar << kids;
    if (ar.getVersion() >= 12) ar << extra;
    if (ar.isLoading()) log += "read " + std::string(*name) + " ";
  }

  eString name;
  int value = 0;
  eArNode* owner = nullptr;
  eArray<eRef<eArNode>> kids;
  float extra = -1;
  static inline std::string log;
};

// A class the registry cannot make.
class eArAbstract : public eRefCounter {
 public:
  E_CLASS(eArAbstract)
  explicit eArAbstract(int) {}
};

// Reads a node and a string only to discard them, then a node and a string
// that may name them again.
class eArDropper : public eRefCounter {
 public:
  E_CLASS(eArDropper)
  void serialize(eArchive& ar) override {
    {
      eRef<eArNode> spare;
      eString word;
      ar << spare << word;
      ar.drop(spare);
    }
    ar << kept << name;
  }
  eRef<eArNode> kept;
  eString name;
};

// Reads one object reference only to discard it, as a record of older
// archives does, then a node.
class eArDiscarder : public eRefCounter {
 public:
  E_CLASS(eArDiscarder)
  void serialize(eArchive& ar) override {
    ar.discardObject();
    ar << kept;
  }
  eRef<eArNode> kept;
};

// Counts one object, then names one without counting or owning it.
class eArBorrower : public eRefCounter {
 public:
  E_CLASS(eArBorrower)
  void serialize(eArchive& ar) override {
    ar << held;
    ar.serializeUncounted(sender);
  }
  eRef<eRefCounter> held;
  eObject* sender = nullptr;
};

// A node of a derived class, read wherever a node is.
class eArLeaf : public eArNode {
 public:
  E_CLASS(eArLeaf)
  using eArNode::eArNode;
};

// A node class without a record of its own: an object of eArNode's record
// need not be one.
class eArBare : public eArNode {};

// Holds a node, then an eArBare.
class eArBareHolder : public eRefCounter {
 public:
  E_CLASS(eArBareHolder)
  void serialize(eArchive& ar) override { ar << node << bare; }
  eRef<eArNode> node;
  eRef<eArBare> bare;
};

// A class whose record names a factory of its own, which numbers what it
// makes; a holder of one and of an array of them.
class eArNumbered : public eRefCounter {
 public:
  E_CLASS(eArNumbered)
  static inline int made = 0;
  int number = 0;
};
class eArNumberedHolder : public eRefCounter {
 public:
  E_CLASS(eArNumberedHolder)
  void serialize(eArchive& ar) override { ar << one << many; }
  eRef<eArNumbered> one;
  eArray<eRef<eArNumbered>> many;
};

constinit eTypeInfo eArNumbered::_TypeInfo("eArNumbered", 0x7E5A0006, &eRefCounter::_TypeInfo, &eArNumbered::newObject,
                                           &eObject::handler, 0);
eObject* eArNumbered::newObject() {
  auto* o = new eArNumbered;
  o->number = ++made;
  return o;
}
u32 eArNumbered_ClassID = eTypeInfo::registerTypeInfo(&eArNumbered::_TypeInfo);

E_REGISTER(eArNode, eRefCounter, 0x7E5A0001);
E_REGISTER(eArAbstract, eRefCounter, 0x7E5A0002);
E_REGISTER(eArDropper, eRefCounter, 0x7E5A0003);
E_REGISTER(eArLeaf, eArNode, 0x7E5A0004);
E_REGISTER(eArBareHolder, eRefCounter, 0x7E5A0005);
E_REGISTER(eArNumberedHolder, eRefCounter, 0x7E5A0007);
E_REGISTER(eArDiscarder, eRefCounter, 0x7E5A0008);
E_REGISTER(eArBorrower, eRefCounter, 0x7E5A0009);

namespace {

constexpr u32 kNodeUID = 0x7E5A0001;

// root "root" (owner itself) -> a (owner root, shares root's name buffer), b;
// b -> a again.
eArNode* buildGraph() {
  auto* root = new eArNode("root", 1);
  auto* a = new eArNode("", 2);
  auto* b = new eArNode("b", 3);
  a->name = root->name;
  root->owner = root;
  a->owner = root;
  root->kids.add(a);
  root->kids.add(b);
  b->kids.add(a);
  return root;
}

TEST(ArchiveFormat, WritesTheDocumentedLayout) {
  // An eRefMsg named "hit" whose eString2 box shares the name's buffer.
  const eString name("hit");
  eRef<eRefMsg> msg = new eRefMsg(name, new eString2(name));
  const std::vector<u8> expected = ArBytes()
                                       .header(149, 3)
                                       .object(eRefMsg_ClassID)  // entry 0
                                       .str("hit")               // entry 1
                                       .u32(1)                   // no sender
                                       .object(eString2_ClassID)  // entry 2
                                       .u32(3)                   // the name's buffer
                                       .v;
  EXPECT_EQ(saveToMemory(msg), expected);

  eRef<eRefMsg> back = static_cast<eRefMsg*>(loadFromMemory(expected));
  auto* box = static_cast<eString2*>(back->getParam());
  EXPECT_EQ(back->name, "hit");
  EXPECT_EQ(back->sender, nullptr);
  EXPECT_EQ(box->value.buffer(), back->name.buffer());
  EXPECT_EQ(box->value.buffer()->count, 2);
}

TEST(ArchiveFormat, ReferenceCountWordByVersionAndLength) {
  // The root is an eString2 whose text pads the archive to the length.
  struct Case {
    u32 version;
    u32 length;
    bool countWord;
  } cases[] = {{6, 150, true}, {6, 151, false}, {6, 149, false}, {10, 150, false}, {11, 150, true}, {149, 40, true}};
  for (const Case& c : cases) {
    const u32 text = c.length - (c.countWord ? 28 : 24);
    const std::vector<u8> bytes =
        ArBytes().header(c.version, c.countWord ? 2 : -1).object(eString2_ClassID).str(std::string(text, 'x')).v;
    ASSERT_EQ(bytes.size(), c.length);
    eRef<eString2> root = static_cast<eString2*>(loadFromMemory(bytes));
    EXPECT_EQ(root->value.length(), static_cast<int>(text)) << c.version << "/" << c.length;
  }
}

TEST(ArchiveFormat, NullRootIsTheHeaderAndTag1) {
  const std::vector<u8> bytes = saveToMemory(nullptr, 11);
  EXPECT_EQ(bytes, ArBytes().header(11, 0).u32(1).v);
  EXPECT_EQ(loadFromMemory(bytes), nullptr);
}

TEST(ArchiveRoundTrip, SelfReferencesAndSharedStringsSurviveByteForByte) {
  eRef<eArNode> root = buildGraph();
  const std::vector<u8> first = saveToMemory(root);
  // Saving changed nothing.
  EXPECT_EQ(root->name, "root");
  EXPECT_EQ(root->kids[0]->name.buffer(), root->name.buffer());
  EXPECT_EQ(root->name.buffer()->count, 2);

  eRef<eArNode> back = static_cast<eArNode*>(loadFromMemory(first));
  ASSERT_NE(back.get(), root.get());
  eArNode* a = back->kids[0];
  eArNode* b = back->kids[1];
  EXPECT_EQ(back->owner, back.get());
  EXPECT_EQ(a->owner, back.get());
  EXPECT_EQ(b->kids[0].get(), a);
  EXPECT_EQ(a->getRefCount(), 2);
  EXPECT_EQ(a->name.buffer(), back->name.buffer());
  EXPECT_EQ(back->name.buffer()->count, 2);
  EXPECT_EQ(b->value, 3);
  EXPECT_EQ(back->kids.capacity(), 2);

  EXPECT_EQ(saveToMemory(back), first);
}

TEST(ArchiveRoundTrip, ClassesWithAFactoryOfTheirOwnAreMadeByIt) {
  // A counted reference and an array's elements alike.
  const std::vector<u8> bytes = ArBytes()
                                    .header(149, 4)
                                    .object(0x7E5A0007)
                                    .object(0x7E5A0006)
                                    .u32(2)
                                    .object(0x7E5A0006)
                                    .object(0x7E5A0006)
                                    .v;
  eArNumbered::made = 0;
  eRef<eArNumberedHolder> back = static_cast<eArNumberedHolder*>(loadFromMemory(bytes));
  ASSERT_NE(back->one, nullptr);
  ASSERT_EQ(back->many.length(), 2);
  EXPECT_EQ(back->one->number, 1);
  EXPECT_EQ(back->many[0]->number, 2);
  EXPECT_EQ(back->many[1]->number, 3);
  EXPECT_EQ(saveToMemory(back), bytes);
}

TEST(ArchiveRoundTrip, ObjectsOfADerivedClassReadWhereTheBaseIsExpected) {
  // New, then referred back to, through counted and plain links alike.
  eRef<eArNode> root = new eArNode("root");
  auto* leaf = new eArLeaf("leaf");
  leaf->owner = leaf;
  root->kids.add(leaf);
  root->kids.add(leaf);
  const std::vector<u8> bytes = saveToMemory(root);

  eRef<eArNode> back = static_cast<eArNode*>(loadFromMemory(bytes));
  ASSERT_EQ(back->kids.length(), 2);
  eArNode* got = back->kids[0];
  EXPECT_EQ(got->getType(), &eArLeaf::_TypeInfo);
  EXPECT_EQ(back->kids[1].get(), got);
  EXPECT_EQ(got->owner, got);
  EXPECT_EQ(got->getRefCount(), 2);
  EXPECT_EQ(saveToMemory(back), bytes);
}

TEST(ArchiveRoundTrip, ObjectsReachedOnlyByUncountedLinksPassToWhoeverTookThem) {
  // The root's owner (an uncounted link) is a new object nothing counts: it
  // stays whole while the archive reads (the root's kid shares its name) and
  // is not deleted at the close; the owner link takes it.
  ArBytes b;
  b.header(149, 5).object(kNodeUID).str("root").u32(0);            // root, value 0
  b.object(kNodeUID).str("stray").u32(0).u32(1).u32(0).f32(0);       // its owner, a stray
  b.u32(1).object(kNodeUID).u32(5).u32(0).u32(1).u32(0).f32(0);      // one kid, named as entry 3
  b.f32(0);
  eArNode::log.clear();
  eRef<eArNode> root = static_cast<eArNode*>(loadFromMemory(b.v, 149, 149));
  EXPECT_EQ(eArNode::log, "read stray read stray read root ");
  ASSERT_EQ(root->kids.length(), 1);
  EXPECT_EQ(root->kids[0]->name, "stray");
  EXPECT_EQ(root->getRefCount(), 1);
  ASSERT_NE(root->owner, nullptr);
  EXPECT_EQ(root->owner->getRefCount(), 0);
  eRef<eArNode> owner(root->owner);
}

TEST(ArchiveRoundTrip, VersionGatesChooseTheFields) {
  for (int version : {11, 12}) {
    eRef<eArNode> node = new eArNode("gate");
    node->extra = 5;
    eRef<eArNode> back = static_cast<eArNode*>(loadFromMemory(saveToMemory(node, version)));
    EXPECT_EQ(back->extra, version >= 12 ? 5.0f : -1.0f) << version;
  }
}

TEST(ArchiveRoundTrip, PreRegisteredObjectsAreBackReferences) {
  eRef<eArNode> live = new eArNode("live");
  eRef<eArNode> root = new eArNode("root");
  root->kids.add(live);

  eArchive out;
  out.saveBegin(149, true);
  EXPECT_EQ(out.addRef(live), 0);
  out << root;
  out.saveClose();
  const std::vector<u8> bytes = archiveBytes(out);
  // ... "root", value, owner null, one kid: back-reference 2, extra.
  EXPECT_EQ(std::vector<u8>(bytes.end() - 16, bytes.end()), ArBytes().u32(1).u32(1).u32(2).f32(-1).v);

  eRef<eArNode> otherLive = new eArNode("other");
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(149, 149, true);
  EXPECT_TRUE(in.isStateOnly());
  in.addRef(otherLive);
  eArNode* back = nullptr;
  in.serializeObject(back);
  in.loadClose();
  eRef<eArNode> hold = back;
  EXPECT_EQ(back->kids[0].get(), otherLive.get());
}

// Writes o alone and reads it back as a new object of the same class.
template <class T>
eRef<T> roundTrip(T* o) {
  eRef<T> hold = o;
  eObject* back = loadFromMemory(saveToMemory(o));
  EXPECT_EQ(back->getType(), &T::_TypeInfo);
  return static_cast<T*>(back);
}

TEST(ArchiveMessages, RecordsOfMessagesAndBoxes) {
  EXPECT_EQ(roundTrip(new eIntMsg(eString("i"), -7))->value, -7);
  EXPECT_EQ(roundTrip(new eFloatMsg(eString("f"), 2.5f))->value, 2.5f);
  EXPECT_TRUE(roundTrip(new eBoolMsg(eString("b"), true))->value);
  EXPECT_EQ(roundTrip(new eStringMsg(eString("s"), eString("text")))->value, "text");
  // Empty strings share the one empty buffer: stored once, then referred back to.
  eRef<eStringMsg> empty = roundTrip(new eStringMsg(eString(), eString()));
  EXPECT_EQ(empty->value.buffer(), eString().buffer());
  EXPECT_EQ(empty->name.buffer(), eString().buffer());
  // Points, boxes, quaternions and ranges travel without their value.
  eRef<ePoint3Msg> p = roundTrip(new ePoint3Msg(eString("p"), ePoint3(1, 2, 3)));
  EXPECT_EQ(p->name, "p");
  EXPECT_EQ(p->value, ePoint3(0, 0, 0));

  auto* r = new eRefMsg(eString("r"), new eFloatTriple(1, 2, 3));
  r->sender = r;
  eRef<eRefMsg> back = roundTrip(r);
  EXPECT_EQ(back->sender, back.get());
  EXPECT_EQ(ePoint3(*static_cast<eFloatTriple*>(back->getParam())), ePoint3(1, 2, 3));
  EXPECT_EQ(back->getParam()->getRefCount(), 1);

  EXPECT_EQ(roundTrip(new eInt(-9))->value, -9);
  EXPECT_EQ(roundTrip(new eFloat(0.25f))->value, 0.25f);
  EXPECT_EQ(roundTrip(new eString2(eString("boxed")))->value, "boxed");
}

TEST(ArchiveMessages, ReadingARefMsgReleasesItsObjectFirst) {
  // The record is transferred by the message's own serialize.
  eRef<eRefMsg> source = new eRefMsg(eString("m"), new eArNode("new"));
  eArchive out;
  out.saveBegin(149, false);
  source->serialize(out);
  out.saveClose();
  const std::vector<u8> bytes = archiveBytes(out);

  eRef<eRefMsg> msg = new eRefMsg(eString("m"), new eArNode("old"));
  eArNode::log.clear();
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(149, 149, false);
  msg->serialize(in);
  in.loadClose();
  EXPECT_EQ(eArNode::log, "~old read new ");
  EXPECT_EQ(static_cast<eArNode*>(msg->getParam())->name, "new");
  EXPECT_EQ(msg->getParam()->getRefCount(), 1);
}

TEST(ArchiveMaths, SRPIsScaleRotationPosition) {
  eSRP t(eQuat(0.5f, -0.5f, 0.5f, 0.5f), ePoint3(10, -20, 30), 2);
  eArchive out;
  out.saveBegin(149, false);
  out << t;
  out.saveClose();
  const std::vector<u8> bytes = archiveBytes(out);
  EXPECT_EQ(std::vector<u8>(bytes.begin() + 12, bytes.end()),
            ArBytes().f32(2).f32(0.5f).f32(-0.5f).f32(0.5f).f32(0.5f).f32(10).f32(-20).f32(30).v);

  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(149, 149, false);
  eSRP back(eCtorIDENTITY);
  in << back;
  in.loadClose();
  EXPECT_TRUE(back == t);
}

TEST(ArchiveMaths, ValuesRoundTrip) {
  eInterval iv(-1, 4);
  ePoint2 p2(1, 2);
  ePoint4 p4(1, 2, 3, 4);
  eQuat q(0, 0, 0.6f, 0.8f);
  eMatrix4 m;
  for (int i = 0; i < 16; ++i) m.e[i] = float(i) / 3;
  eBox2 b2({0, 1}, {2, 3});
  eBox3 b3({0, 1, 2}, {3, 4, 5});
  eSphere sp({1, 2, 3}, -1);
  ePlane pl({0, 0, 1}, -4);
  const eTypeInfo* type = &eArNode::_TypeInfo;
  const eTypeInfo* none = nullptr;
  u16 h = 0xBEEF;
  s64 big = -0x123456789ALL;
  bool flag = true;

  eArchive out;
  out.saveBegin(149, false);
  out << iv << p2 << p4 << q << m << b2 << b3 << sp << pl << type << none << h << big << flag;
  out.saveClose();
  const std::vector<u8> bytes = archiveBytes(out);
  EXPECT_EQ(bytes.size(), 12 + 4 * (2 + 2 + 4 + 4 + 16 + 4 + 6 + 4 + 4 + 1 + 1) + 2 + 8 + 1u);

  eInterval iv2;
  ePoint2 p2b;
  ePoint4 p4b;
  eQuat qb;
  eMatrix4 mb;
  eBox2 b2b;
  eBox3 b3b;
  eSphere spb;
  ePlane plb;
  const eTypeInfo* typeb = nullptr;
  const eTypeInfo* noneb = type;
  u16 hb;
  s64 bigb;
  bool flagb = false;
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(149, 149, false);
  in << iv2 << p2b << p4b << qb << mb << b2b << b3b << spb << plb << typeb << noneb << hb << bigb << flagb;
  in.loadClose();
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  EXPECT_TRUE(same(iv, iv2) && same(p2, p2b) && same(p4, p4b) && same(q, qb) && same(m, mb));
  EXPECT_TRUE(same(b2, b2b) && same(b3, b3b) && same(sp, spb) && same(pl, plb));
  EXPECT_EQ(typeb, type);
  EXPECT_EQ(noneb, nullptr);
  EXPECT_EQ(hb, 0xBEEF);
  EXPECT_EQ(bigb, big);
  EXPECT_TRUE(flagb);
}

// A group of fixed-size values is stored exactly as the values one by one,
// and reads back whole; a bool reads any byte but 0 as true.
TEST(ArchiveFields, AGroupIsStoredAsItsValuesOneByOne) {
  u8 a = 0xA5;
  s16 b = -2;
  ePoint3 c(1, 2, 3);
  bool d = true;
  eSRP e(eQuat(0, 0.6f, 0, 0.8f), ePoint3(4, 5, 6), 2);
  u64 f = 0x0123456789ABCDEFull;
  eArchive one, group;
  one.saveBegin(149, false);
  one << a << b << c << d << e << f;
  one.saveClose();
  group.saveBegin(149, false);
  group.fields(a, b, c, d, e, f);
  group.saveClose();
  std::vector<u8> bytes = archiveBytes(group);
  EXPECT_EQ(bytes, archiveBytes(one));
  bytes[12 + 1 + 2 + 12] = 2;  // d

  u8 a2 = 0;
  s16 b2 = 0;
  ePoint3 c2(0, 0, 0);
  bool d2 = false;
  eSRP e2(eCtorIDENTITY);
  u64 f2 = 0;
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(149, 149, false);
  in.fields(a2, b2, c2, d2, e2, f2);
  in.loadClose();
  EXPECT_EQ(a2, a);
  EXPECT_EQ(b2, b);
  EXPECT_TRUE(c2 == c);
  EXPECT_TRUE(d2);
  EXPECT_TRUE(e2 == e);
  EXPECT_EQ(f2, f);

  bytes.resize(bytes.size() - 3);  // cut inside the group
  const auto readCut = [&] {
    consoleToStderr();
    eArchive::MemoryBlock cut{0, bytes.data(), static_cast<u32>(bytes.size())};
    eArchive broken;
    broken.load(cut.name());
    broken.loadBegin(149, 149, false);
    broken.fields(a2, b2, c2, d2, e2, f2);
  };
  EXPECT_EXIT(readCut(), testing::ExitedWithCode(1), "archive <memory block> failed to read\\.");
}

// Loaded strings live in the archive's blocks: shared ones stay shared, and
// one that changes takes a buffer of its own, leaving the others as read.
TEST(ArchiveStrings, LoadedStringsChangeOnlyThemselves) {
  eRef<eArNode> root = buildGraph();
  eRef<eArNode> back = static_cast<eArNode*>(loadFromMemory(saveToMemory(root), 0, 1000));
  eArNode* a = back->kids[0];
  ASSERT_EQ(a->name.buffer(), back->name.buffer());
  a->name.makeLower();
  a->name += "!";
  EXPECT_TRUE(a->name == "root!");
  EXPECT_TRUE(back->name == "root");
  EXPECT_EQ(back->name.buffer()->count, 1);
  eString copy = back->kids[1]->name;
  back = nullptr;
  EXPECT_TRUE(copy == "b");
}

// What a record discards stays whole until the archive closes, so later
// back-references to it read it; then a dropped object nothing else holds goes.
TEST(ArchiveRoundTrip, DiscardedEntriesOutliveTheirRecordUntilTheClose) {
  struct Case {
    const char* what;
    ::u32 keptTag;  // 1: none, 3: the discarded node (entry 1)
    const char* log;
  };
  for (const Case& c : {Case{"kept again", 3, "read spare "}, Case{"dropped", 1, "read spare ~spare "}}) {
    SCOPED_TRACE(c.what);
    ArBytes b;
    b.header(149, 4).object(0x7E5A0003);                               // entry 0
    b.object(kNodeUID).str("spare").u32(0).u32(1).u32(0).f32(0);      // entries 1, 2
    b.str("word");                                                     // entry 3
    b.u32(c.keptTag).u32(5);                                           // kept, name: entry 3 again
    eArNode::log.clear();
    eRef<eArDropper> back = static_cast<eArDropper*>(loadFromMemory(b.v, 149, 149));
    EXPECT_EQ(eArNode::log, c.log);
    EXPECT_EQ(back->name, "word");
    EXPECT_EQ(back->name.buffer()->count, 1);
    if (c.keptTag == 3) {
      ASSERT_NE(back->kept.get(), nullptr);
      EXPECT_EQ(back->kept->name, "spare");
      EXPECT_EQ(back->kept->getRefCount(), 1);
    } else {
      EXPECT_EQ(back->kept.get(), nullptr);
    }
  }
}

// An object read only to be discarded goes at the close, unless another
// record took it through a plain pointer: a node's owner then still names it.
TEST(ArchiveRoundTrip, DiscardedObjectsStayWhileAnotherRecordTookThem) {
  for (::u32 ownerTag : {1u, 3u}) {  // none, or the discarded node (entry 1)
    SCOPED_TRACE(ownerTag);
    ArBytes b;
    b.header(149, 5).object(0x7E5A0008);                                // entry 0
    b.object(kNodeUID).str("n").u32(0).u32(1).u32(0).f32(0);            // discarded: entries 1, 2
    b.object(kNodeUID).str("k").u32(0).u32(ownerTag).u32(0).f32(0);     // kept: entries 3, 4
    eArNode::log.clear();
    eRef<eArDiscarder> root = static_cast<eArDiscarder*>(loadFromMemory(b.v, 149, 149));
    eArNode* owner = root->kept->owner;
    if (ownerTag == 1) {
      EXPECT_EQ(eArNode::log, "read n read k ~n ");
      EXPECT_EQ(owner, nullptr);
    } else {
      EXPECT_EQ(eArNode::log, "read n read k ");
      ASSERT_NE(owner, nullptr);
      EXPECT_EQ(owner->name, "n");
      delete owner;  // passed to the node that took it, which does not own it
    }
  }
}

// An uncounted reference to an object that something counts reads it.
TEST(ArchiveRoundTrip, UncountedReferencesNameWhatACountHolds) {
  ArBytes b;
  b.header(149, 3).object(0x7E5A0009).object(kNodeUID).str("n").u32(0).u32(1).u32(0).f32(0).u32(3);
  eRef<eArBorrower> back = static_cast<eArBorrower*>(loadFromMemory(b.v, 149, 149));
  ASSERT_NE(back->held.get(), nullptr);
  EXPECT_EQ(back->sender, back->held.get());
  EXPECT_EQ(back->held->getRefCount(), 1);
}

// A pass over the loaded objects before the close (a stripifier replacing an
// index list) replaces an object the archive made: it goes at the close when
// only counted references took it, and passes on (uncounted) when a plain
// pointer took it too.
TEST(ArchiveRoundTrip, ObjectsAPassReplacesGoAtTheCloseUnlessAPlainPointerTookThem) {
  struct Case {
    const char* what;
    bool plainlyTaken;  // the old kid is also the owner of its sibling
    const char* log;
  };
  for (const Case& c : {Case{"counted only", false, "~old "}, Case{"taken plainly too", true, ""}}) {
    SCOPED_TRACE(c.what);
    eRef<eArNode> built = new eArNode("root");
    auto* old = new eArNode("old");
    auto* sibling = new eArNode("sibling");
    built->owner = built;
    old->owner = built;
    sibling->owner = c.plainlyTaken ? old : built.get();
    built->kids.add(old);
    built->kids.add(sibling);
    const std::vector<u8> bytes = saveToMemory(built);
    built = nullptr;

    const eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
    eArchive ar;
    ar.load(block.name());
    ar.loadBegin(149, 149, false);
    eArNode* root = nullptr;
    ar.serializeObject(root);
    eRef<eArNode> held(root);
    eArNode* replaced = held->kids[0];
    eArNode::log.clear();
    held->kids[0] = new eArNode("fresh");
    EXPECT_EQ(eArNode::log, "");  // parked until the close
    ar.loadClose();
    EXPECT_EQ(eArNode::log, c.log);
    EXPECT_EQ(held->getRefCount(), 1);
    EXPECT_EQ(held->kids[1]->getRefCount(), 1);
    if (c.plainlyTaken) {
      EXPECT_EQ(replaced->getRefCount(), 0);
      eRef<eArNode> taken(replaced);  // whoever took it lets it go
    }
  }
}

// Two archives loading at once on one thread keep only what each made: the
// first to close deletes its own let-go object, never the other's.
TEST(ArchiveRoundTrip, ArchivesLoadingAtOnceSettleOnlyTheirOwn) {
  const auto bytesOf = [](const char* root, const char* kid) {
    eRef<eArNode> built = new eArNode(root);
    built->kids.add(new eArNode(kid));
    return saveToMemory(built);
  };
  const std::vector<u8> one = bytesOf("one", "a"), two = bytesOf("two", "b");
  const eArchive::MemoryBlock blockOne{0, one.data(), static_cast<u32>(one.size())};
  const eArchive::MemoryBlock blockTwo{0, two.data(), static_cast<u32>(two.size())};
  eArchive first, second;
  eArNode *rootOne = nullptr, *rootTwo = nullptr;
  first.load(blockOne.name());
  first.loadBegin(149, 149, false);
  second.load(blockTwo.name());
  second.loadBegin(149, 149, false);
  first.serializeObject(rootOne);
  second.serializeObject(rootTwo);
  eRef<eArNode> heldOne(rootOne), heldTwo(rootTwo);
  eArNode::log.clear();
  heldOne->kids[0] = nullptr;
  heldTwo->kids[0] = nullptr;
  EXPECT_EQ(eArNode::log, "");
  first.loadClose();
  EXPECT_EQ(eArNode::log, "~a ");
  second.loadClose();
  EXPECT_EQ(eArNode::log, "~a ~b ");
}

TEST(ArchiveRefTable, SaveTableGrowsInsteadOfFillingUp) {
  eArchive::RefTable t;
  t.initSave(1);
  std::vector<int> objects(5000);
  for (int& o : objects) EXPECT_EQ(t.add(&o), &o - objects.data());
  for (int& o : objects) EXPECT_EQ(t.find(&o), &o - objects.data());
  int other;
  EXPECT_EQ(t.find(&other), -1);
  EXPECT_GE(t.size(), 5000u * 4 / 3);

  t.initLoad(1);
  for (int& o : objects) t.add(&o, eArchive::RefKind::string);
  EXPECT_EQ(t.get(4999), &objects[4999]);
  EXPECT_EQ(t.kind(4999), eArchive::RefKind::string);
  t.empty();
  EXPECT_EQ(t.count(), 0);
}

// An archive that must be refused, and the message that says why.
struct BrokenCase {
  const char* what;
  std::vector<u8> bytes;
  const char* message;
};

void expectRefused(const BrokenCase& c) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        delete loadFromMemory(c.bytes, 6, 1000);
      },
      testing::ExitedWithCode(1), c.message)
      << c.what;
}

TEST(ArchiveDeath, BrokenArchivesFailWithTheirName) {
  const u32 intUID = eInt_ClassID;
  ArBytes deep;  // nodes, each the only kid of the one before
  deep.header(149, 2000);
  for (int i = 0; i < 1001; ++i) deep.object(kNodeUID).u32(1).u32(0).u32(1).u32(1);
  auto cut = [](std::vector<u8> v, size_t n) {
    v.resize(v.size() - n);
    return v;
  };
  const BrokenCase cases[] = {
      {"truncated", cut(ArBytes().header(149, 1).object(intUID).u32(5).v, 2),
       "archive <memory block> failed to read\\."},
      {"empty", {}, "archive <memory block> failed to read\\."},
      {"magic", ArBytes().u32(0x70726F77).u32(149).u32(0).u32(1).v,
       "<memory block>: invalid archive magic \\[0x70726F77\\]\\."},
      {"old", ArBytes().header(5).u32(1).v,
       "<memory block>: invalid archive version 5 \\(versions: current: 1000, minimum: 6\\)\\."},
      {"new", ArBytes().header(1001, 0).u32(1).v,
       "invalid archive version 1001 \\(versions: required: 1001, current: 1000, minimum: 6\\)\\."},
      {"forward reference", ArBytes().header(149, 1).u32(7).v,
       "archive <memory block> is broken at offset 16: reference to entry 5, but 0 read so far\\."},
      {"string refers to an object", ArBytes().header(149, 1).object(eString2_ClassID).u32(2).v,
       "broken at offset 24: entry 0 is an object, not a string\\."},
      {"object refers to a string", ArBytes().header(149, 2).object(eRefMsg_ClassID).str("x").u32(3).v,
       "broken at offset 33: entry 1 is a string, not an object\\."},
      {"more references than declared", ArBytes().header(149, 1).object(eRefMsg_ClassID).str("x").v,
       "broken at offset 29: more references than the 1 declared\\."},
      {"more references than declared, in a child of a known class",
       ArBytes().header(149, 2).object(kNodeUID).str("n").u32(0).u32(1).u32(1).object(kNodeUID).v,
       "broken at offset 49: more references than the 2 declared\\."},
      {"declared count beyond the data", ArBytes().header(149, 0x7FFFFFFF).u32(1).v,
       "broken at offset 12: 2147483647 references declared in 16 bytes\\."},
      {"unknown class", ArBytes().header(149, 1).object(0x0BADC0DE).v,
       "TypeInfo::getTypeInfo\\(\\): TypeInfo for Index 0x0BADC0DE not found\\.\n"},
      {"class without uid", ArBytes().header(149, 1).object(0xFFFFFFFF).v, "TypeInfo for Index 0xFFFFFFFF not found"},
      {"abstract class", ArBytes().header(149, 1).object(0x7E5A0002).v,
       "abstract object deserialization \\[TypeInfo: 0x7E5A0002 - eArAbstract\\]\\."},
      {"interface", ArBytes().header(149, 1).object(eInterface_InterfaceID).v,
       "Error: abstract object deserialization \\[TypeInfo: 0x80000001 - eInterface\\]\\.\n"},
      {"string longer than the data", ArBytes().header(149, 2).object(eString2_ClassID).u32(0).u32(1000).u32(0).v,
       "broken at offset 28: 1000 items of 1 bytes or more, but 4 bytes left\\."},
      {"array count beyond the data",
       ArBytes().header(149, 2).object(kNodeUID).str("n").u32(0).u32(1).u32(0x40000000).v,
       "broken at offset 41: 1073741824 items of 4 bytes or more, but 0 bytes left\\."},
      {"records nested too deep", deep.v, "records nested deeper than 1000\\."},
      {"class that is not counted", ArBytes().header(149, 1).object(eObject_ClassID).v,
       "broken at offset [0-9]+: a eObject is not counted and cannot be read from an archive\\."},
      {"back-reference to an object of the wrong class",
       ArBytes().header(149, 4).object(eRefMsg_ClassID).str("m").u32(1).object(kNodeUID).str("n").u32(0).u32(2).v,
       "broken at offset 58: object of class eRefMsg where eArNode was expected\\."},
      {"child of the wrong class",
       ArBytes().header(149, 3).object(kNodeUID).str("n").u32(0).u32(1).u32(1).object(intUID).u32(5).v,
       "broken at offset 53: object of class eInt where eArNode was expected\\."},
      {"new node where a class without a record of its own is expected",
       ArBytes().header(149, 3).object(0x7E5A0005).u32(1).object(kNodeUID).str("n").u32(0).u32(1).u32(0).f32(0).v,
       "broken at offset 57: object of class eArNode where eArNode was expected\\."},
      {"back-reference to a node where a class without a record of its own is expected",
       ArBytes().header(149, 3).object(0x7E5A0005).object(kNodeUID).str("n").u32(0).u32(1).u32(0).f32(0).u32(3).v,
       "broken at offset 57: object of class eArNode where eArNode was expected\\."},
  };
  for (const BrokenCase& c : cases) expectRefused(c);
}

// A record may not let go of, or count, an object still being read (itself or
// one it is read in): the holder would be freed under its caller, or a loop of
// counts never freed. What only uncounted references name must be held by
// something at the close.
TEST(ArchiveDeath, RecordsNeitherDropNorCountWhatHoldsThem) {
  ArBytes cascade;  // the sender is the kid of a node that its dropper lets go of
  cascade.header(149, 7).object(0x7E5A0009).object(0x7E5A0003);                // entries 0, 1
  cascade.object(kNodeUID).str("n").u32(0).u32(1).u32(1);                      // entries 2, 3
  cascade.object(kNodeUID).str("k").u32(0).u32(1).u32(0).f32(0).f32(0);        // entries 4, 5
  cascade.str("w").u32(1).u32(8).u32(6);                                       // entry 6; sender: entry 4
  const BrokenCase cases[] = {
      {"drops itself", ArBytes().header(149, 1).object(0x7E5A0008).u32(2).v,
       "broken at offset 24: a eArDiscarder drops a eArDiscarder that is still being read\\."},
      {"drops what it is read in", ArBytes().header(149, 2).object(0x7E5A0009).object(0x7E5A0008).u32(2).v,
       "a eArDiscarder drops a eArBorrower that is still being read\\."},
      {"message carries itself", ArBytes().header(149, 2).object(eRefMsg_ClassID).str("m").u32(1).u32(2).v,
       "a eRefMsg counts a eRefMsg that is still being read\\."},
      {"sender made for it alone", ArBytes().header(149, 3).object(eMsg_ClassID).str("m").object(eInt_ClassID).u32(5).v,
       "a eInt is named only by uncounted references, and nothing holds it\\."},
      {"sender gone with what counted it", cascade.v,
       "a eArNode is named only by uncounted references, and nothing holds it\\."},
  };
  for (const BrokenCase& c : cases) expectRefused(c);
}

TEST(ArchiveDeath, ClassesWithoutUidAreNotWritten) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRefCounter unnamed;
        eTypeInfo record("eUnnamed", eTypeInfo::kNoUID, nullptr, nullptr, nullptr, 0);
        const eTypeInfo* type = &record;
        eArchive ar;
        ar.saveBegin(149, false);
        ar << type;
      },
      testing::ExitedWithCode(1), "<untitled>: class eUnnamed has no uid and cannot be archived\\.");
}

}  // namespace
