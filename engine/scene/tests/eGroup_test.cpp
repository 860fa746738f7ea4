#include "engine/scene/eGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

using namespace sceneKit;

namespace {

eRefMsg* nameMsg(const char* msg, const char* name) { return new eRefMsg(msg, new eString2(name)); }

int send(eNode* to, eMsg* msg) {
  eRef<eMsg> hold(msg);
  return to->send(to, msg);
}

TEST(eGroup, AttachInsertsAppendsAndMovesBetweenGroups) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eRef<eNode> a(new eNode("a", g)), b(new eNode("b", nullptr)), c(new eNode("c", nullptr));
  g->attachChild(b, -1);
  g->attachChild(c, 0);
  EXPECT_EQ(childNames(g), "c a b");
  EXPECT_EQ(b->getParent(), g.get());

  // Attaching a child again changes nothing: no move, no notice.
  g->setFlags(eNode::kSphBoundDirty, false);
  g->attachChild(c, -1);
  EXPECT_EQ(childNames(g), "c a b");
  EXPECT_FALSE(g->isSphBoundDirty());

  // Moving a child to another group takes it out of the first one.
  eRef<eGroup> h(new eGroup("h", nullptr));
  h->setFlags(eNode::kSphBoundDirty, false);
  a->setDrawPassMask(eNode::kDrawPass2);
  EXPECT_TRUE(g->hasFlags(eNode::kDrawPass2));
  h->attachChild(a, -1);
  EXPECT_EQ(childNames(g), "c b");
  EXPECT_EQ(childNames(h), "a");
  EXPECT_TRUE(g->isSphBoundDirty() && h->isSphBoundDirty());
  EXPECT_FALSE(g->hasFlags(eNode::kDrawPass2));
  EXPECT_TRUE(h->hasFlags(eNode::kDrawPass2 | eNode::kDrawAnyPass));

  h->detachChild(c);  // not a child of h
  EXPECT_EQ(c->getParent(), g.get());
  c->detach();
  EXPECT_EQ(c->getParent(), nullptr);
  EXPECT_EQ(childNames(g), "b");
}

TEST(eGroup, ReattachChildrenMovesThemInOrder) {
  eRef<eGroup> from(new eGroup("from", nullptr)), to(new eGroup("to", nullptr));
  eRef<eNode> x(new eNode("x", to));
  eRef<eNode> a(new eNode("a", from)), b(new eNode("b", from)), c(new eNode("c", from));
  reattachChildren(to, from);
  EXPECT_EQ(childNames(from), "");
  EXPECT_EQ(childNames(to), "x a b c");
  EXPECT_EQ(b->getParent(), to.get());

  // A child holding the target stays: the tree never loops.
  eRef<eGroup> holder(new eGroup("holder", from));
  eRef<eNode> d(new eNode("d", from));
  holder->attachChild(to, -1);
  reattachChildren(to, from);
  EXPECT_EQ(childNames(from), "holder");
  EXPECT_EQ(childNames(to), "x a b c d");
  reattachChildren(to, to);
  EXPECT_EQ(childNames(to), "x a b c d");
}

TEST(eGroup, DisableVisMaskReachesDirectChildrenOnly) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eGroup* child = new eGroup("child", g);
  eNode* grandchild = new eNode("grandchild", child);
  for (eNode* n : {static_cast<eNode*>(g.get()), static_cast<eNode*>(child), grandchild}) n->setVisMask(2);
  disableVisMask(g);
  EXPECT_EQ(g->getVisMask(), 0xFFFFFFFFu);
  EXPECT_EQ(child->getVisMask(), 0xFFFFFFFFu);
  EXPECT_EQ(grandchild->getVisMask(), 2u);
}

TEST(eGroup, DetachedChildIsReleased) {
  const int before = eNode::_InstanceCount;
  eRef<eGroup> g(new eGroup("g", nullptr));
  eNode* n = new eNode("n", g);
  EXPECT_EQ(n->getRefCount(), 1);
  g->detachChild(n);
  EXPECT_EQ(eNode::_InstanceCount, before + 1);
}

TEST(eGroup, CollisionSummary) {
  eRef<eGroup> top(new eGroup("top", nullptr));
  eGroup* g = new eGroup("g", top);
  g->setNoCollisionFlags(0xAB00);
  g->notifyChildCollisionChanged();
  EXPECT_EQ(g->getNoCollisionFlags(), 0xABFF);  // no children: does not collide
  (new eNode("a", g))->setNoCollisionFlags(0x0F);
  (new eNode("b", g))->setNoCollisionFlags(0xF3);
  EXPECT_EQ(g->getNoCollisionFlags(), 0xAB03);  // upper byte is the group's own
  EXPECT_EQ(top->getNoCollisionFlags() & 0xFF, 0x03);
}

TEST(eGroup, SphereOfTheChildren) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  EXPECT_TRUE(g->getSphBound().isEmpty());
  eNode* a = new eNode("a", g);
  a->setSphBound(eSphere({0, 0, 0}, 1));
  EXPECT_EQ(g->getSphBound().radius, 1.0f);
  (new eNode("b", g))->setSphBound(eSphere({4, 0, 0}, 1));
  new eNode("empty", g);
  const eSphere& s = g->getSphBound();
  EXPECT_EQ(s.centre.x, 2.0f);
  EXPECT_EQ(s.radius, 3.0f);
}

TEST(eGroup, UpdateRestartAndCommitReachDifferentChildren) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eNode* plain = new eNode("plain", g);
  eNode* notUpdated = new eNode("notUpdated", g);
  eNode* disabled = new eNode("disabled", g);
  eNode* masked = new eNode("masked", g);
  eNode* noCommit = new eNode("noCommit", g);
  notUpdated->setFlags(eNode::kUpdated, false);
  disabled->setFlags(eNode::kEnabled, false);
  masked->setVisMask(0);
  noCommit->setFlags(eNode::kNoCommit, true);
  eNode* all[] = {plain, notUpdated, disabled, masked, noCommit};
  for (eNode* n : all) n->setVisCtrl(new ValueCtrl<float>(0.0f));

  g->update(nullptr, 1, 0, nullptr, false);
  for (eNode* n : all) EXPECT_EQ(n->getAlpha() == 0.0f, n == plain || n == noCommit) << *n->getName();

  // restart reaches every child, commit all but the no-commit one
  for (eNode* n : all) n->setFlags(eNode::kEnabledAtBegin, true), n->setFlags(eNode::kEnabled, false);
  g->restart(nullptr);
  for (eNode* n : all) EXPECT_TRUE(n->hasFlags(eNode::kEnabled));
  for (eNode* n : all) n->setFlags(eNode::kEnabled, false);
  g->commit();
  for (eNode* n : all) EXPECT_EQ(n->hasFlags(eNode::kEnabledAtBegin), n == noCommit) << *n->getName();
}

// Detaches itself while one pass runs over it, as a script or a gadget may.
class Leaver : public eNode {
 public:
  enum Pass { kUpdate, kRestart, kCommit, kCompile };
  Leaver(const char* name, eGroup* parent, Pass pass) : eNode(name, parent), pass(pass) {}
  void update(eAnimate*, float, float, const eSRP*, bool) override { leave(kUpdate); }
  void restart(eAnimate*) override { leave(kRestart); }
  void commit() override { leave(kCommit); }
  void compile() override { leave(kCompile); }
  void leave(Pass p) {
    if (p != pass) return;
    detach();
    name = "gone";  // still alive until its call returns
  }
  Pass pass;
};

TEST(eGroup, ChildMayLeaveDuringAPass) {
  const std::function<void(eGroup*)> passes[] = {
      [](eGroup* g) { g->update(nullptr, 1, 0, nullptr, false); },
      [](eGroup* g) { g->restart(nullptr); },
      [](eGroup* g) { g->commit(); },
      [](eGroup* g) { g->compile(); },
  };
  for (int p = Leaver::kUpdate; p <= Leaver::kCompile; ++p) {
    eRef<eGroup> g(new eGroup("g", nullptr));
    new Leaver("a", g, Leaver::Pass(p));
    new eNode("b", g);
    passes[p](g);
    EXPECT_EQ(childNames(g), "b") << "pass " << p;
  }
}

TEST(eGroup, DrawFiltersByPassMaskAndCullsBySphere) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  auto probe = [&](const char* name, u32 passes, float radius) {
    Probe* p = new Probe(name, g);
    p->setDrawPassMask(passes);
    p->setSphBound(eSphere({0, 0, 0}, radius));
    return p;
  };
  Probe* opaque = probe("opaque", eNode::kDrawPass1, 1);
  Probe* blended = probe("blended", eNode::kDrawPass2, 1);
  Probe* emptySphere = probe("emptySphere", eNode::kDrawPass1, -1);
  Probe* noVfc = probe("noVfc", eNode::kDrawPass1, -1);
  noVfc->setFlags(eNode::kNoVFC, true);
  Probe* hidden = probe("hidden", eNode::kDrawPass1, 1);
  hidden->sendv(hidden, "hide");

  eDrawContext dc;
  dc.drawPassMask = eNode::kVisible | eNode::kEnabled | eNode::kDrawPass1;
  g->innerDraw(&dc);
  std::string drawn;
  for (Probe* p : {opaque, blended, emptySphere, noVfc, hidden})
    if (!p->drawn.empty()) drawn += std::string(*p->getName()) + " ";
  EXPECT_EQ(drawn, "opaque noVfc ");

  // Below a wholly inside ancestor nothing is tested: the empty sphere draws too.
  dc.cullState = eDrawContext::kCullInside;
  g->innerDraw(&dc);
  EXPECT_EQ(emptySphere->drawn.size(), 1u);
}

TEST(eGroup, SceneAttachAndDetach) {
  eRef<eTransform> sub(new eTransform("sub", nullptr));
  eNode* leaf = new eNode("leaf", sub);
  leaf->setALBox(new eALBox);
  sub->setALBox(new eALBox);

  eRef<eGroup> loose(new eGroup("loose", nullptr));
  loose->attachChild(sub, -1);  // not in a scene: boxes stay out
  EXPECT_FALSE(leaf->getALBox()->isAttached());

  eRef<TestScene> scene(new TestScene);
  eGroup* inner = new eGroup("inner", scene);
  inner->attachChild(sub, -1);
  EXPECT_TRUE(leaf->getALBox()->isAttached());
  EXPECT_TRUE(sub->getALBox()->isAttached());
  EXPECT_EQ(leaf->getParentTransform(), sub.get());

  loose->attachChild(sub, -1);  // leaving the scene
  EXPECT_FALSE(leaf->getALBox()->isAttached());
  EXPECT_FALSE(sub->getALBox()->isAttached());
}

TEST(eGroup, ReattachMessages) {
  eRef<eGroup> top(new eGroup("top", nullptr));
  eGroup* a = new eGroup("a", top);
  new eGroup("b", top);
  eGroup* c = new eGroup("c", top);
  EXPECT_EQ(a->sendv(a, "reattachMe"), 1);
  EXPECT_EQ(childNames(top), "b c a");
  EXPECT_EQ(c->sendv(c, "reattachAsFirst"), 1);
  EXPECT_EQ(childNames(top), "c b a");
  // Without a parent they are refused.
  EXPECT_EQ(top->sendv(top, "reattachMe"), 1);
  EXPECT_EQ(top->sendv(top, "reattachAsFirst"), 1);
  EXPECT_EQ(top->getParent(), nullptr);
}

TEST(eGroup, DetachMessages) {
  eRef<eGroup> top(new eGroup("top", nullptr));
  eRef<eGroup> g(new eGroup("g", top));
  eGroup* sub = new eGroup("sub", g);
  new eNode("deep", sub);
  eRef<eNode> direct(new eNode("direct", g));

  EXPECT_EQ(send(g, nameMsg("detachChild", "deep")), 1);  // only direct children
  EXPECT_EQ(childNames(sub), "deep");
  EXPECT_EQ(send(g, nameMsg("findAndDetachChild", "deep")), 1);
  EXPECT_EQ(childNames(sub), "");
  EXPECT_EQ(send(g, new eRefMsg("detachChild", direct)), 1);
  EXPECT_EQ(direct->getParent(), nullptr);
  EXPECT_EQ(send(g, new eRefMsg("detachChild", direct)), 1);  // no longer a child: nothing
  EXPECT_EQ(send(g, nameMsg("findAndDetachChild", "g")), 1);  // the search starts at the group itself
  EXPECT_EQ(g->getParent(), nullptr);
  EXPECT_EQ(childNames(top), "");
}

TEST(eGroup, IthChildIsCheckedAgainstTheCount) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eNode* a = new eNode("a", g);
  EXPECT_EQ(g->getIthChild(0), a);
  EXPECT_EQ(g->getIthChild(1), nullptr);
  EXPECT_EQ(g->getIthChild(-1), nullptr);
  EXPECT_EQ(g->getChild("a"), a);
  EXPECT_EQ(g->getChild("A"), nullptr);
}

TEST(eGroup, DumpIndentsChildrenAndLeavesOutDisabledOnes) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  new eNode("shown", g);
  (new eNode("off", g))->setFlags(eNode::kEnabled, false);
  std::ostringstream os;
  g->dump(os, 2);
  const std::string text = os.str();
  EXPECT_EQ(text.rfind("  + Group[eGroup]: \"g\"", 0), 0u) << text;
  EXPECT_NE(text.find("\n      + Node[eNode]: \"shown\""), std::string::npos) << text;
  EXPECT_EQ(text.find("off"), std::string::npos);
}

TEST(eGroup, CloneCopiesTheSubtree) {
  eRef<eGroup> g(new eGroup("g", nullptr));
  eGroup* sub = new eGroup("sub", g);
  new eGroup("leaf", sub);  // a bare eNode cannot be copied
  (new eGroup("x", g))->setDrawPassMask(eNode::kDrawPass1);
  eCloner cloner;
  eRef<eGroup> copy(cloner.clone(g.get()));
  EXPECT_EQ(childNames(copy), "sub x");
  eGroup* copySub = static_cast<eGroup*>(copy->getIthChild(0));
  EXPECT_NE(copySub, sub);
  EXPECT_EQ(copySub->getParent(), copy.get());
  EXPECT_EQ(childNames(copySub), "leaf");
}

// The bytes with the first occurrence of `from` replaced by `to`.
std::vector<u8> patched(std::vector<u8> bytes, const std::vector<u8>& from, const std::vector<u8>& to) {
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  EXPECT_NE(at, bytes.end());
  if (at != bytes.end()) std::copy(to.begin(), to.end(), at);
  return bytes;
}

TEST(eGroupDeath, BrokenTreesAreRefused) {
  // A childless group's record ends with its child count: one null child instead.
  std::vector<u8> childless = saveToMemory(eRef<eGroup>(new eGroup("g", nullptr)), 149);
  childless.erase(childless.end() - 4, childless.end());
  // Group "g" with the node "c"; c's record names g (entry 0, tag 2) as its parent.
  eRef<eGroup> g(new eGroup("g", nullptr));
  new eNode("c", g);
  const std::vector<u8> tree = saveToMemory(g, 149);
  const std::vector<u8> gNoParent = ArBytes().str("g").u32(1).v, cParentG = ArBytes().str("c").u32(2).v;
  // A leaf written first: its parent "g" is written inside it, listing the leaf (entry 0, tag 2).
  eRef<eGroup> g2(new eGroup("g", nullptr));
  std::vector<u8> leafFirst = saveToMemory(new eNode("leaf", g2), 149);
  const std::vector<u8> listsLeaf = ArBytes().u32(1).u32(2).v;
  auto at = std::search(leafFirst.begin(), leafFirst.end(), listsLeaf.begin(), listsLeaf.end());
  ASSERT_NE(at, leafFirst.end());
  leafFirst.erase(at + 4, at + 8);  // g lists no child
  at[0] = 0;
  // Group "g" with the group "c" written inside it, c listing g back as its child.
  eRef<eGroup> g3(new eGroup("g", nullptr));
  new eGroup("c", g3);
  std::vector<u8> loop = saveToMemory(g3, 149);
  loop.erase(loop.end() - 4, loop.end());
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    const char* message;
  } cases[] = {
      {"null child", ArBytes{childless}.u32(1).u32(1).v, "child 0 of group 'g' is null\\."},
      {"child without parent", patched(tree, cParentG, ArBytes().str("c").u32(1).v),
       "child 0 of group 'g' is another group's\\."},
      {"own parent", patched(tree, gNoParent, ArBytes().str("g").u32(2).v), "node 'g' is its own ancestor\\."},
      {"parent without the child", leafFirst, "node 'leaf' is not a child of its parent 'g'\\."},
      {"group listing its ancestor", ArBytes{loop}.u32(1).u32(2).v, "child 0 of group 'c' is its ancestor 'g'\\."},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          delete loadFromMemory(c.bytes, 139, 149);
        },
        testing::ExitedWithCode(1), std::string("archive <memory block> is broken at offset [0-9]+: ") + c.message)
        << c.what;
}

}  // namespace
