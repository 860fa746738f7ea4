#include "engine/scene/eNode.h"

#include <gtest/gtest.h>

#include <bit>

#include "engine/scene/tests/sceneKit.h"

using namespace sceneKit;

namespace {

TEST(eNode, Defaults) {
  eRef<eNode> n(new eNode);
  EXPECT_EQ(n->getFlags(), 0x249Du);
  EXPECT_EQ(n->getNoCollisionFlags(), 255);
  EXPECT_FALSE(n->isCollide());
  EXPECT_EQ(n->getVisMask(), 0xFFFFFFFFu);
  EXPECT_EQ(n->getColor(), 0x00FFFFFFu);
  EXPECT_TRUE(n->getSphBound().isEmpty());
  EXPECT_EQ(eCloner().cloneObject(nullptr), nullptr);
}

TEST(eNode, VisibilityControllerSetsAlphaAndVisibleBit) {
  struct Case {
    float value;
    bool visible;
  } cases[] = {{0.0039f, false}, {0.00390625f, true}, {1.0f, true}, {-1.0f, false}};
  for (const Case& c : cases) {
    eRef<eNode> n(new eNode);
    n->setVisCtrl(new ValueCtrl<float>(c.value));
    n->update(nullptr, 1, 0, nullptr, false);
    EXPECT_EQ(n->getAlpha(), c.value);
    EXPECT_EQ(n->hasFlags(eNode::kVisible), c.visible) << c.value;
  }
  // Without a controller neither alpha nor the visible bit changes.
  eRef<eNode> n(new eNode);
  n->setAlpha(0.0f);
  n->update(nullptr, 1, 0, nullptr, false);
  EXPECT_EQ(n->getAlpha(), 0.0f);
  EXPECT_TRUE(n->hasFlags(eNode::kVisible));
}

TEST(eNode, AlphaDecidesHowItIsDrawn) {
  struct Case {
    float alpha;
    std::vector<float> drawnWith;  // the opacity seen by innerDraw, once per draw
  } cases[] = {
      {1.0f, {1.0f}}, {0.999999f, {1.0f}},  // opaque: no opacity push
      {0.5f, {0.5f}},  {0.0f, {}},   {-1.0f, {}},
  };
  ASSERT_EQ(std::bit_cast<u32>(0.999999f), 0x3F7FFFEFu);
  for (const Case& c : cases) {
    eRef<Probe> n(new Probe);
    eDrawContext dc;
    eDrawContext_opacity = 1.0f;
    n->setAlpha(c.alpha);
    n->outerDraw(&dc);
    EXPECT_EQ(n->drawn, c.drawnWith) << c.alpha;
    EXPECT_EQ(eDrawContext_opacity, 1.0f);  // popped
  }
}

// root - a - b - c: dirtying c walks up until a static or an already dirty node.
TEST(eNode, DirtySphBoundStopsAtStaticAndDirtyNodes) {
  struct Case {
    const char* setup;     // per node root a b c: 'S' static, 'D' dirty, '.' clean
    const char* expected;  // dirty after c.dirtySphBound(): '1' / '0'
  } cases[] = {
      {"....", "1111"},
      {".S..", "0011"},  // the static node shields itself and its ancestors
      {"..D.", "0011"},  // an already dirty node ends the walk
      {"...S", "0000"},
      {"S...", "0111"},
  };
  for (const Case& c : cases) {
    eRef<eGroup> root(new eGroup("root", nullptr));
    eGroup* a = new eGroup("a", root);
    eGroup* b = new eGroup("b", a);
    eNode* leaf = new eNode("c", b);
    eNode* chain[] = {root, a, b, leaf};
    for (int i = 0; i < 4; ++i) {
      chain[i]->setFlags(eNode::kSphBoundDirty, c.setup[i] == 'D');
      chain[i]->setSphBoundStatic(c.setup[i] == 'S');
    }
    leaf->dirtySphBound();
    std::string got;
    for (eNode* n : chain) got += n->isSphBoundDirty() ? '1' : '0';
    EXPECT_EQ(got, c.expected) << c.setup;
  }
}

TEST(eNode, SetSphBoundCleansItselfAndDirtiesTheParent) {
  eRef<eGroup> g(new eGroup);
  eNode* n = new eNode("n", g);
  g->setFlags(eNode::kSphBoundDirty, false);
  n->setSphBound(eSphere({1, 2, 3}, 4));
  EXPECT_FALSE(n->isSphBoundDirty());
  EXPECT_TRUE(g->isSphBoundDirty());
  EXPECT_EQ(g->getSphBound().radius, 4.0f);
}

TEST(eNode, DrawPassMaskReplacesTheFieldAndNotifiesOnChange) {
  struct Case {
    u32 mask, field;
  } cases[] = {
      {0x10000000, 0x10800000}, {0x20000000, 0x20800000}, {0x40000000, 0x40000000}, {0, 0}, {0x50000000, 0x50800000}};
  for (const Case& c : cases) {
    eRef<eGroup> g(new eGroup);
    eNode* n = new eNode("n", g);
    n->setDrawPassMask(c.mask);
    EXPECT_EQ(n->getFlags() & eNode::kDrawPassField, c.field);
    EXPECT_EQ(g->getFlags() & eNode::kDrawPasses, c.mask & eNode::kDrawPasses);  // the group summed its child
  }
}

TEST(eNode, EnableStateSurvivesRestartAsCommitted) {
  struct Case {
    std::vector<const char*> steps;  // messages, or "commit" / "restart"
    bool enabled;
  } cases[] = {
      {{"disable", "restart"}, true},
      {{"disableForever", "restart"}, false},
      {{"disableForever", "enable", "restart"}, false},
      {{"disable", "commit", "restart"}, false},
      {{"disable", "commit", "enable", "commit", "restart"}, true},
  };
  for (const Case& c : cases) {
    eRef<eNode> n(new eNode);
    n->begin();
    for (const char* step : c.steps) {
      if (std::string(step) == "commit")
        n->commit();
      else if (std::string(step) == "restart")
        n->restart(nullptr);
      else
        EXPECT_EQ(n->sendv(n, step), 1);
    }
    EXPECT_EQ(n->hasFlags(eNode::kEnabled), c.enabled) << c.steps[0];
    n->end();
  }
}

TEST(eNode, ShowAndHide) {
  eRef<eNode> n(new eNode);
  n->sendv(n, "hide");
  EXPECT_FALSE(n->hasFlags(eNode::kVisible));
  n->sendv(n, "show");
  EXPECT_TRUE(n->hasFlags(eNode::kVisible));
}

// Counts the up-routed notices it receives.
class Listener : public eGroup {
 public:
  E_CLASS(Listener)
  E_HANDLER()
  int heard = 0;
};

int Listener::handler(eObject* self, eMsg* msg) {
  if (msg->equals("touch") || msg->equals("destroy")) return ++static_cast<Listener*>(self)->heard;
  return eGroup::handler(self, msg);
}

TEST(eNode, NoticesBubbleUpToTheFirstTaker) {
  eRef<Listener> top(new Listener);
  eGroup* mid = new eGroup("mid", top);
  eNode* n = new eNode("n", mid);
  EXPECT_EQ(n->sendv(n, "touch"), 1);
  EXPECT_EQ(n->sendv(n, "destroy"), 2);
  EXPECT_EQ(n->sendv(n, "derid_stepped_onto"), -1);  // bubbles past the root: nobody takes it
  EXPECT_EQ(n->sendv(n, "somethingElse"), -1);
  EXPECT_EQ(top->heard, 2);
  eRef<eNode> orphan(new eNode);
  EXPECT_EQ(orphan->sendv(orphan, "touch"), -1);
}

TEST(eNode, Names) {
  eRef<TestScene> scene(new TestScene);
  scene->setName("level");
  eGroup* lampGroup = new eGroup("lamp", scene);
  eNode* lamp = new eNode("lamp", lampGroup);
  EXPECT_EQ(lamp->formatFullName(), "$/lamp");
  EXPECT_EQ(lamp->getFullName(), "level/lamp/lamp");

  eGroup* hidden = new eGroup("#x", scene);
  eGroup* room = new eGroup("room", hidden);
  eNode* chair = new eNode("chair", room);
  EXPECT_EQ(chair->formatFullName(), "$/room/chair");
  EXPECT_EQ(chair->getFullName(), "level/#x/room/chair");
}

TEST(eNode, ToStringShowsTheFlags) {
  eRef<eNode> n(new eNode);
  n->setName("box");
  n->setNoCollisionFlags(0x20);
  n->setAlpha(0.5f);
  EXPECT_STREQ(*n->toString(), "[eNode]: \"box\"[-/V/C{[0x0020]_SCEO}/E/WSD/SD/__/_/_/_/_/_/U/_] / rc=1 / alpha=0.50");
}

TEST(eNode, ParentTransformIsTheNearestTransformAncestor) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  eGroup* g = new eGroup("g", t);
  eNode* n = new eNode("n", g);
  EXPECT_EQ(n->getParentTransform(), t.get());
  EXPECT_EQ(g->getParentTransform(), t.get());
  EXPECT_EQ(t->getParentTransform(), nullptr);
  EXPECT_EQ(findParentWithALbox(n), nullptr);
  g->setALBox(new eALBox);
  EXPECT_EQ(findParentWithALbox(n), g);
}

TEST(eNode, CloningCopiesTheNodeFields) {
  eRef<eGroup> src(new eGroup("src", nullptr));
  src->setColor(0x123456);
  src->setVisMask(0xF0);
  src->setAlpha(0.25f);
  src->setVisCtrl(new ValueCtrl<float>(0.5f));
  src->setALBox(new eALBox);
  {
    eCloner share;
    eRef<eGroup> copy(share.clone(src.get()));
    EXPECT_EQ(copy->getName(), "src");
    EXPECT_EQ(copy->getColor(), 0x123456u);
    EXPECT_EQ(copy->getVisMask(), 0xF0u);
    EXPECT_EQ(copy->getAlpha(), 0.25f);
    EXPECT_EQ(copy->getVisCtrl(), src->getVisCtrl());  // shared
    EXPECT_EQ(copy->getParent(), nullptr);
  }
  {
    eCloner all(eCloner::kCopyAll);
    eRef<eGroup> copy(all.clone(src.get()));
    ASSERT_NE(copy->getVisCtrl(), nullptr);
    EXPECT_NE(copy->getVisCtrl(), src->getVisCtrl());  // copied
    EXPECT_NE(copy->getALBox(), src->getALBox());
    EXPECT_FALSE(copy->getALBox()->isAttached());
  }
}

}  // namespace

E_REGISTER(Listener, eGroup, eTypeInfo::kNoUID);
