// Billboards and animated billboards.
#include "engine/scene/geometry/eBillboard.h"

#include <gtest/gtest.h>

#include "engine/render/eMatrixStack.h"
#include "engine/render/eObserver.h"
#include "engine/render/tests/bitmapKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/eScene.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/eFactory.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

namespace {

TEST(eBillboard, RecordsBeforeVersion87HoldNoMode) {
  for (int version : {86, 87, 149}) {
    eRef<eBillboard> b = new eBillboard("b");
    b->setMode(eBillboard::kFull);
    b->setPos({1, 2, 3});
    eRef<eBillboard> back(static_cast<eBillboard*>(loadFromMemory(saveToMemory(b, version))));
    EXPECT_EQ(back->getMode(), version >= 87 ? eBillboard::kFull : eBillboard::kZAxis) << version;
    EXPECT_EQ(back->getLocalSRP().position, ePoint3(1, 2, 3));
  }
}

TEST(eBillboard, FullModeIsScreenAlignedWithW09999) {
  eMatrixStack stack;
  eMatrix4 turned(eQuat(0.5f, 0.5f, 0.5f, 0.5f));
  stack.load(turned, 1.0f);
  eRef<eBillboard> b = new eBillboard("b");
  b->setMode(eBillboard::kFull);
  b->setPos({0, 0, 10});
  b->setScl(3);
  b->applyTransformToModelviewStack(stack);
  const eMatrix4& m = stack.getTop();
  const float expected[12] = {3, 0, 0, 0, 0, 0, -3, 0, 0, 3, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(m.e[i], expected[i], 1e-5f) << i;
  EXPECT_EQ(m.e[15], 0.9998999834060669f);
  EXPECT_NEAR(stack.getTopScale(), 3.0f, 1e-5f);
  const ePoint3 at = turned.xform43({0, 0, 10});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.e[12 + k], at[k], 1e-4f) << "the translation stays";
}

struct Billboards : ::testing::Test {
  void SetUp() override {
    observer = new eObserver;
    observer->setRot(eQuat(0, 0, 0.38268343f, 0.9238795f));
    kept = observerLink();
    eObserverLink shown = kept;
    shown.applicationObserver = [] { return current; };
    setObserverLink(shown);
    current = observer;
  }
  void TearDown() override {
    setObserverLink(kept);
    current = nullptr;
    esetKeyToggleCount('R', 0);
  }
  eRef<eObserver> observer;
  eObserverLink kept;
  static inline eObserver* current = nullptr;
};

const eSRP kTop(eCtorIDENTITY);

TEST_F(Billboards, UpdateTurnsTheContentToTheObserver) {
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  parent->setRot(eQuat(0, 0, 0.70710677f, 0.70710677f));
  parent->postLoadLocalSRP();
  eBillboard* b = new eBillboard("b");
  parent->attachChild1(b);
  b->setPos({0, 5, 0});
  eTransform* child = new eTransform("child", b);
  for (u8 mode : {eBillboard::kZAxis, eBillboard::kFull}) {
    b->setMode(mode);
    const eQuat want = mode ? observer->getFullBillboard() : observer->getZBindBillboardRot();
    parent->update(nullptr, 1, 0, &kTop, false);
    const eSRP& w = b->getWorldSRP();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((&w.rotation.x)[k], (&want.x)[k], 1e-6f) << int(mode);
    const eSRP again = b->getLocalSRP() + parent->getWorldSRP();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((&again.rotation.x)[k], (&want.x)[k], 1e-5f) << "local agrees with world";
    const ePoint3 placed = parent->getWorldSRP() * ePoint3(0, 5, 0);
    EXPECT_NEAR((w.position - placed).length(), 0.0f, 1e-5f) << "placed by the parent";
    const eQuat& c = child->getWorldSRP().rotation;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((&c.x)[k], (&w.rotation.x)[k], 1e-6f) << "the children follow";
  }
  esetKeyToggleCount('R', 1);  // billboarding off: a plain transform
  b->setRot(eQuat(0, 0, 0, 1));
  parent->update(nullptr, 1, 0, &kTop, false);
  const eQuat& got = b->getWorldSRP().rotation;
  const eQuat& want = parent->getWorldSRP().rotation;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR((&got.x)[k], (&want.x)[k], 1e-6f);
}

// ---- Animated billboards ----

struct AnimBillboards : bitmapKit::BitmapDisc {
  void SetUp() override {
    BitmapDisc::SetUp();
    writeBitmap("fx/smoke/s1.ebt", 1);
    write("fx/smoke/smoke.ifl", "s1.tga\ns1.tga\n");
    target = new eAnimBillboardTarget;
    target->iflName = "fx/smoke/smoke.ifl";
    target->centre = {0, 0, 4};
    target->extentA = 3;
    target->extentB = 4;
  }
  void TearDown() override {
    theAnimBillboardMgr.purge();
    theFactory.purge();
    BitmapDisc::TearDown();
  }
  eRef<eAnimBillboardTarget> target;
};

TEST_F(AnimBillboards, EachProxyRegistersOnceAndGetsARecord) {
  eRef<eAnimBillboardProxy> a = new eAnimBillboardProxy(target);
  eRef<eAnimBillboardProxy> b = new eAnimBillboardProxy(target);
  a->begin();
  a->begin();
  EXPECT_EQ(target->registeredProxies, 1) << "begin again registers nothing";
  b->begin();
  EXPECT_EQ(theAnimBillboardMgr.getList(1).length(), 1) << "a blended target, listed once";
  eCloner cloner;
  eRef<eAnimBillboardProxy> copy = cloner.clone(a.get());
  EXPECT_EQ(copy->getTarget(), target.get());
  copy->begin();
  EXPECT_EQ(target->registeredProxies, 3) << "a copy registers anew";
  EXPECT_EQ(a->getSphBound().radius, 5.0f);

  theAnimBillboardMgr.compile();
  EXPECT_EQ(target->getTableSize(), 3);
  EXPECT_EQ(target->frames.frames.length(), 2);

  eDrawContext dc;
  dc.matrixStack.translate({0, 0, -100});
  for (int i = 0; i < 5; ++i) a->innerDraw(&dc);
  EXPECT_EQ(target->numRecords(), 3) << "no record beyond the table";
  EXPECT_FLOAT_EQ(target->getRecords()[0].z, -96.0f);
  EXPECT_FLOAT_EQ(target->getRecords()[0].scale, 1.0f);
  dc.drawPassMask = eNode::kDrawPass1;
  theAnimBillboardMgr.draw(&dc);
  EXPECT_EQ(target->numRecords(), 3) << "pass 1 starts the first list over";
  dc.drawPassMask = eNode::kDrawPass2;
  theAnimBillboardMgr.draw(&dc);
  EXPECT_EQ(target->numRecords(), 0);
}

// Opaque targets go to the first list, every other mode, named or not, to
// the second; the frames' materials take the mode's two bits.
TEST_F(AnimBillboards, EveryModeButOpaqueGoesToTheSecondList) {
  struct Case {
    u8 mode;
    int list;
    int frameMode;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {7, 1, 3}, {255, 1, 3}};
  for (const Case& c : cases) {
    target->transpMode = c.mode;
    eRef<eAnimBillboardProxy> p = new eAnimBillboardProxy(target);
    eRef<eAnimBillboardProxy> back(static_cast<eAnimBillboardProxy*>(loadFromMemory(saveToMemory(p), 139, 149)));
    eAnimBillboardTarget* read = back->getTarget();
    EXPECT_EQ(read->transpMode, c.mode);
    back->begin();
    EXPECT_EQ(theAnimBillboardMgr.getList(c.list).length(), 1) << int(c.mode);
    EXPECT_EQ(theAnimBillboardMgr.getList(1 - c.list).length(), 0) << int(c.mode);
    theAnimBillboardMgr.compile();
    ASSERT_EQ(read->frames.frames.length(), 2);
    EXPECT_EQ(read->frames.frames[0]->getTranspMode(), c.frameMode) << int(c.mode);
    theAnimBillboardMgr.purge();
  }
}

TEST_F(AnimBillboards, PostLoadLevelNeedsAProxyForTheManager) {
  eRef<eScene> scene = new eScene;
  theAnimBillboardMgr.postLoadLevel();
  EXPECT_EQ(scene->getChild(eXRefManager::XREF_ENV_NAME), nullptr);
  eRef<eAnimBillboardProxy> p = new eAnimBillboardProxy(target);
  theAnimBillboardMgr.postLoadLevel();
  EXPECT_NE(scene->getChild(eXRefManager::XREF_ENV_NAME), nullptr);
}

TEST_F(AnimBillboards, RecordsRefuseOtherClassesAsTargets) {
  eRef<eAnimBillboardProxy> p = new eAnimBillboardProxy(target);
  eRef<eAnimBillboardProxy> back(static_cast<eAnimBillboardProxy*>(loadFromMemory(saveToMemory(p), 139, 149)));
  EXPECT_EQ(back->getTarget()->iflName, "fx/smoke/smoke.ifl");
  EXPECT_EQ(back->getTarget()->centre, ePoint3(0, 0, 4));
  EXPECT_EQ(back->getTarget()->transpMode, eMaterial::TM_BLEND);

  eRef<eAnimBillboardProxy> wrong = new eAnimBillboardProxy;
  eRef<eGroup> notATarget = new eGroup("g", nullptr);
  ArBytes bytes;
  const std::vector<u8> node = saveToMemory(wrong);  // the node record, then a null target
  bytes.v.assign(node.begin(), node.end() - 4);
  const std::vector<u8> group = saveToMemory(notATarget);
  bytes.v.insert(bytes.v.end(), group.begin() + 12, group.end());  // a group where the target goes
  bytes.v[8] = 100;  // room for the group's references
  EXPECT_EXIT((consoleToStderr(), loadFromMemory(bytes.v, 139, 149)), testing::ExitedWithCode(1),
              "object of class eGroup where eAnimBillboardTarget was expected");
}

}  // namespace
