// The node records through the archive, and the script features of the node
// classes.
#include <gtest/gtest.h>

#include "engine/scene/tests/heldArchives.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "foundation/natives/eEnumMsg.h"

using namespace sceneKit;

namespace {

template <class T>
eRef<T> roundTrip(T* root, int version = 149) {
  eObject* loaded = loadFromMemory(saveToMemory(root, version), 139, 149);
  EXPECT_EQ(loaded->getType(), root->getType());
  return eRef<T>(static_cast<T*>(loaded));
}

TEST(sceneRecords, TreeRoundTrips) {
  eRef<eTransform> root(new eTransform("root", nullptr));
  root->setLocalSRP(eSRP(eQuat(0, 0, 1, 0), ePoint3(1, 2, 3), 2));
  const eSRP identity(eCtorIDENTITY);
  root->update(nullptr, 1, 0, &identity, false);
  eGroup* g = new eGroup("g", root);
  eNode* leaf = new eNode("leaf", g);
  leaf->setColor(0xABCDEF);
  leaf->setNoCollisionFlags(0x1234);
  leaf->setVisMask(0x00F0F0F0);
  leaf->setSphBound(eSphere({1, 2, 3}, 4));
  leaf->setDrawPassMask(eNode::kDrawPass2);
  leaf->setFlags(eNode::kEnabledAtBegin, false);
  eNode* plain = new eNode("plain", root);
  plain->setALBox(new eALBox);

  eRef<eTransform> copy = roundTrip(root.get());
  EXPECT_EQ(copy->getName(), "root");
  EXPECT_EQ(copy->getLocalSRP(), root->getLocalSRP());
  EXPECT_EQ(copy->getWorldSRP(), root->getWorldSRP());
  EXPECT_EQ(copy->getPrevWorldSRP(), copy->getWorldSRP());  // previous world starts as the stored world
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_EQ(childNames(copy), "g plain");

  eGroup* g2 = static_cast<eGroup*>(copy->getIthChild(0));
  EXPECT_EQ(g2->getParent(), copy.get());
  eNode* leaf2 = g2->getIthChild(0);
  EXPECT_EQ(leaf2->getParent(), g2);
  EXPECT_EQ(leaf2->getName(), "leaf");
  EXPECT_EQ(leaf2->getColor(), 0xABCDEFu);
  EXPECT_EQ(leaf2->getNoCollisionFlags(), 0x1234);
  EXPECT_EQ(leaf2->getVisMask(), 0x00F0F0F0u);
  EXPECT_EQ(leaf2->getFlags(), leaf->getFlags() | eNode::kEnabledAtBegin);  // loading marks it enabled at begin
  EXPECT_EQ(leaf2->getSphBound().centre, ePoint3(1, 2, 3));
  EXPECT_EQ(leaf2->getSphBound().radius, 4.0f);
  EXPECT_EQ(g2->getFlags() & eNode::kDrawPassField, eNode::kDrawPass2 | eNode::kDrawAnyPass);
  eNode* plain2 = copy->getIthChild(1);
  ASSERT_NE(plain2->getALBox(), nullptr);
  EXPECT_EQ(plain2->getALBox()->getRefCount(), 1);
  EXPECT_EQ(leaf2->getRefCount(), 1);  // held by its group only
}

TEST(sceneRecords, EmptySphereIsWrittenWithACentreAtTheOrigin) {
  eRef<eNode> n(new eNode);
  n->setSphBound(eSphere({7, 8, 9}, -1));
  eRef<eNode> copy = roundTrip(n.get());
  EXPECT_EQ(copy->getSphBound().centre, ePoint3(0, 0, 0));
  EXPECT_EQ(copy->getSphBound().radius, -1.0f);
}

TEST(sceneRecords, VersionGates) {
  struct Case {
    int version;
    u32 maskWritten, maskRead;
    bool drawAnyPass;  // a pass-1 node stored without the drawn-in-pass bit has it after loading
  } cases[] = {
      {140, 0x0000000F, 0xFFFFFFFF, true},  // no mask stored
      {142, 0x000000FF, 0x000000FF, true},  // 16 bits, sign-extended
      {142, 0x0000FFFF, 0xFFFFFFFF, true},
      {143, 0x00018000, 0xFFFF8000, true},
      {144, 0x00018000, 0x00018000, true},
      {146, 0x00018000, 0x00018000, true},
      {147, 0x00018000, 0x00018000, false},
  };
  for (const Case& c : cases) {
    for (bool group : {false, true}) {
      // A group gains the bit from its children's passes, a node from its own.
      eRef<eNode> n(group ? new eGroup : new eNode);
      n->setVisMask(c.maskWritten);
      eNode* pass1 = group ? new eNode("child", static_cast<eGroup*>(n.get())) : n.get();
      pass1->setFlags(eNode::kDrawPass1, true);
      const std::vector<u8> bytes = saveToMemory(n, c.version);
      eRef<eNode> copy(static_cast<eNode*>(loadFromMemory(bytes, 139, 149)));
      EXPECT_EQ(copy->getVisMask(), c.maskRead) << c.version;
      EXPECT_EQ(copy->hasFlags(eNode::kDrawAnyPass), c.drawAnyPass) << c.version << " group " << group;
    }
  }
}

TEST(sceneRecords, LeafWritesItsParentGroupToo) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eNode* leaf = new eNode("leaf", g);
  eRef<eNode> copy = roundTrip(leaf);
  eRef<eGroup> parent(copy->getParent());
  ASSERT_NE(parent.get(), nullptr);
  EXPECT_EQ(parent->getName(), "g");
  EXPECT_EQ(parent->getIthChild(0), copy.get());
}

TEST(sceneRecords, StateOnlyTransformRecordHoldsTheTwoSRPs) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  t->setPos({1, 2, 3});
  new eGroup("child", t);
  eArchive ar;
  ar.saveBegin(149, true);
  t->serialize(ar);
  ar.saveClose();
  EXPECT_EQ(ar.size(), 12u + 64u);

  eRef<eTransform> back(new eTransform("back", nullptr));
  const std::vector<u8> bytes = archiveBytes(ar);
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(139, 149, true);
  back->serialize(in);
  in.loadClose();
  EXPECT_EQ(back->getName(), "back");
  EXPECT_EQ(back->getLocalSRP().position, ePoint3(1, 2, 3));
  EXPECT_EQ(back->numChildren(), 0);
}

// ---- Script features ----

std::string featureNames(const eTypeInfo* cls, FeatureKind kind) {
  FeatureList* list = extractFeatures(cls);
  std::string s;
  for (const Feature& f : *list)
    if (f.kind == kind) s += std::string(f.name) + " ";
  delete list;
  return s;
}

TEST(sceneRecords, ClassesListTheirScriptFeatures) {
  EXPECT_EQ(featureNames(&eNode::_TypeInfo, FK_MSG), "disable disableForever enable hide show ");
  EXPECT_EQ(featureNames(&eGroup::_TypeInfo, FK_NATIVE_FNCT),
            "attachChild1 detach getAlpha getIthChild getName getParent numChildren setAlpha setName ");
  FeatureList* list = extractFeatures(&eTransform::_TypeInfo);
  struct Proc {
    const char* name;
    u32 code;
  } procs[] = {{"setAlpha", 151},    {"getAlpha", 6},          {"getName", 13},        {"setName", 326},
               {"detach", 1},        {"getParent", 8},         {"attachChild1", 201},  {"numChildren", 5},
               {"getIthChild", 133}, {"setPosP", 476 | kStackMember}, {"setRotQ", 551 | kStackMember},
               {"setSclF", 151 | kStackMember}, {"getWorldPos", 19 | kStackMember}, {"getRot", 22 | kStackMember},
               {"getScl", 6 | kStackMember}};
  for (const Proc& p : procs) {
    Feature* f = list->findFeature(p.name, FK_NATIVE_FNCT);
    ASSERT_NE(f, nullptr) << p.name;
    EXPECT_EQ(_NativeMemberFncts[static_cast<int>(f->data)].signature, p.code) << p.name;
  }
  ASSERT_NE(list->findFeature("detachChild", FK_MSG), nullptr);
  EXPECT_NE(list->findFFeatureByTypeAndMask("detachChild", &eTransform::_TypeInfo, featureMask(FK_MSG)), nullptr);
  delete list;
}

// Calls a script procedure of a node as the interpreter does.
Cell* call(eNode* node, const char* name, Cell* top) {
  FeatureList* list = extractFeatures(node->getType());
  Feature* f = list->findFeature(name, FK_NATIVE_FNCT);
  EXPECT_NE(f, nullptr) << name;
  NativeThunk fn = _NativeMemberFncts[static_cast<int>(f->data)].member;
  delete list;
  return fn(node, top);
}

TEST(sceneRecords, ScriptSetPosMovesTheWorldAtTheNextUpdate) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  const eSRP identity(eCtorIDENTITY);
  t->update(nullptr, 1, 0, &identity, false);
  Cell stack[8] = {Cell::ofFloat(4), Cell::ofFloat(5), Cell::ofFloat(6)};
  EXPECT_EQ(call(t, "setPosP", stack + 3), stack);
  EXPECT_TRUE(t->isSphBoundDirty());

  Cell* top = call(t, "getPos", stack);
  EXPECT_EQ(top, stack + 3);
  EXPECT_EQ(stack[2].f, 6.0f);
  EXPECT_EQ(call(t, "getWorldPos", stack), stack + 3);
  EXPECT_EQ(stack[0].f, 0.0f);  // not yet
  t->update(nullptr, 1, 0, &identity, false);
  EXPECT_TRUE(t->hasFlags(eNode::kMoved));
  call(t, "getWorldPos", stack);
  EXPECT_EQ(stack[0].f, 4.0f);
  EXPECT_EQ(stack[1].f, 5.0f);
}

TEST(sceneRecords, ScriptIthChildIsCheckedAndNamesTravelByReference) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eNode* a = new eNode("a", g);
  Cell stack[2];
  for (int i : {0, 1, -1, 1000000}) {
    stack[0] = Cell::ofInt(i);
    EXPECT_EQ(call(g, "getIthChild", stack + 1), stack + 1);
    EXPECT_EQ(stack[0].o, i == 0 ? a : nullptr) << i;
  }
  EXPECT_EQ(call(a, "getName", stack), stack + 1);
  EXPECT_EQ(stack[0].str(), "a");
}

// Records that read a reference only to let go of it (a scene's obsolete
// entries, a skin's or a bitmap's unused reference) or count a chain (a
// skin's next modifier) refuse the object they are read in.
TEST(sceneRecordsDeath, RecordsNeverLetGoOfNorChainWhatTheyAreReadIn) {
  for (const heldArchives::Archive& a : heldArchives::all()) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          eRef<eObject> back = loadFromMemory(a.bytes, 139, 149);
        },
        testing::ExitedWithCode(1), "is broken at offset [0-9]+: " + a.refusal)
        << a.what;
  }
}

}  // namespace
