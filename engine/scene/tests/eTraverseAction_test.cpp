#include "engine/scene/eTraverseAction.h"

#include <gtest/gtest.h>

#include "engine/scene/tests/sceneKit.h"

using namespace sceneKit;

namespace {

// root
//   a
//     a1 (leaf)
//     a2 (leaf)
//   b
//     b1 (leaf)
//   c (leaf)
eRef<eGroup> tree() {
  eRef<eGroup> root(new eGroup("root", nullptr));
  eGroup* a = new eGroup("a", root);
  new eNode("a1", a);
  new eNode("a2", a);
  eGroup* b = new eGroup("b", root);
  new eNode("b1", b);
  new eNode("c", root);
  return root;
}

TEST(eTraverseAction, ResultCodesSteerTheWalk) {
  struct Case {
    std::map<std::string, int> codes;
    int result;
    const char* visited;
    const char* rootAfter;  // root's children after the walk
    const char* aAfter;
  } cases[] = {
      {{}, 0, "root a a1 a2 b b1 c", "a b c", "a1 a2"},
      {{{"a", 1}}, 0, "root a b b1 c", "a b c", "a1 a2"},                 // skip a's children
      {{{"a1", 1}}, 0, "root a a1 a2 b b1 c", "a b c", "a1 a2"},          // a leaf's 1 is 0
      {{{"a1", 2}}, 2, "root a a1", "a b c", "a1 a2"},                    // stop
      {{{"b", 5}}, 2, "root a a1 a2 b", "a b c", "a1 a2"},                // other codes on a group stop
      {{{"a1", 3}, {"a2", 3}}, 0, "root a a1 a2 b b1 c", "a b c", ""},    // two neighbours detached
      {{{"a", 3}}, 0, "root a b b1 c", "b c", "a1 a2"},                   // a group detached whole
      {{{"root", 3}}, 3, "root", "a b c", "a1 a2"},                       // the root stays
      {{{"root", 1}}, 0, "root", "a b c", "a1 a2"},
  };
  for (const Case& c : cases) {
    eRef<eGroup> root = tree();
    eRef<eGroup> a(static_cast<eGroup*>(root->getChild("a")));
    CodeAction action(c.codes);
    EXPECT_EQ(root->traverse(action), c.result) << c.visited;
    std::string visited;
    for (const std::string& v : action.visited) visited += (visited.empty() ? "" : " ") + v;
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(childNames(root), c.rootAfter) << c.visited;
    EXPECT_EQ(childNames(a), c.aAfter) << c.visited;
  }
}

TEST(eTraverseAction, SearchesGoRootFirstDepthFirst) {
  eRef<eGroup> root = tree();
  eGroup* a = static_cast<eGroup*>(root->getChild("a"));
  eTransform* t = new eTransform("Lamp2", a);  // inside a's subtree, after a1 and a2
  new eNode("lamp1", root);                     // after the whole of a's subtree
  eNode* dup = new eNode("a1", static_cast<eGroup*>(root->getChild("b")));

  EXPECT_EQ(findNode(root, eString("a1")), a->getChild("a1"));  // the earlier subtree wins
  EXPECT_NE(findNode(root, eString("a1")), dup);
  EXPECT_EQ(findNode(root, eString("root")), root.get());
  EXPECT_EQ(findNode(root, eString("A1")), nullptr);
  EXPECT_EQ(findNode(root, &eTransform::_TypeInfo), t);
  EXPECT_EQ(findNode(root, &eGroup::_TypeInfo), root.get());

  EXPECT_EQ(findNodeByNameStartsWith(root, "LAMP", nullptr), t);
  EXPECT_EQ(findNodeByNameStartsWith(root, "lamp", &eGroup::_TypeInfo), t);
  EXPECT_EQ(findNodeByNameStartsWith(root, "", nullptr), root.get());
  EXPECT_EQ(findNodeByNameStartsWith(root, "lamp1x", nullptr), nullptr);
  EXPECT_EQ(findNodeByNameAndType(root, "a1", &eNode::_TypeInfo), a->getChild("a1"));
  EXPECT_EQ(findNodeByNameAndType(root, "lamp1", &eGroup::_TypeInfo), nullptr);

  eArray<eNode*> found;
  collectNodesByNameStartsWith(found, root, "lamp", nullptr);
  collectNodesByNameStartsWith(found, root, "lamp", &eTransform::_TypeInfo);
  ASSERT_EQ(found.length(), 3);
  EXPECT_EQ(found[0], t);
  EXPECT_EQ(found[1]->getName(), "lamp1");
  EXPECT_EQ(found[2], t);
}

TEST(eTraverseAction, WholeTreeActions) {
  eRef<eTransform> root(new eTransform("root", nullptr));
  eGroup* g = new eGroup("g", root);
  eNode* n = new eNode("n", g);
  root->setFlags(eNode::kMoved, false);
  n->setFlags(eNode::kMoved, false);
  setWSCDirty(root);
  EXPECT_TRUE(root->hasFlags(eNode::kMoved) && n->hasFlags(eNode::kMoved));

  n->setParentTransform(reinterpret_cast<eTransform*>(g));  // a stale cache
  validateTriMeshes(root);
  EXPECT_EQ(n->getParentTransform(), root.get());
}

TEST(eTraverseAction, CollisionSwitches) {
  for (bool skipRoot : {false, true}) {
    eRef<eGroup> root = tree();
    eNode* a1 = findNode(root, eString("a1"));
    for (eNode* n : {static_cast<eNode*>(root), a1}) {
      n->setNoCollisionFlags(0);
      n->setALBox(new eALBox);
    }
    turnCollisionOff(root, skipRoot, false);
    EXPECT_FALSE(a1->isCollide());
    EXPECT_EQ(a1->getALBox(), nullptr);
    EXPECT_EQ(root->getALBox() != nullptr, skipRoot);

    root->setALBox(new eALBox);
    removeALBoxes(root, skipRoot);
    EXPECT_EQ(root->getALBox() != nullptr, skipRoot);
  }
}

TEST(eTraverseAction, TraverseMessageCarriesItsAction) {
  CodeAction action({});
  eRef<eTraverseMsg> msg(new eTraverseMsg(&action));
  EXPECT_EQ(msg->getName(), "traverse");
  eRef<eTraverseMsg> made(static_cast<eTraverseMsg*>(eTraverseMsg::newObject()));
  EXPECT_EQ(made->getName(), "traverse");
  EXPECT_EQ(made->action, nullptr);
}

}  // namespace
