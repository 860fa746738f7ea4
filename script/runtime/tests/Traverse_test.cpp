// Traversals that also reach the nodes which actors' gadgets keep outside the
// scene tree.
#include <gtest/gtest.h>

#include "engine/scene/eTraverseAction.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// A gadget holding a node of its own; "traverse" applies the action to it.
class NodeKeeper : public Gadget {
 public:
  E_CLASS(NodeKeeper)
  E_HANDLER()
  eRef<eNode> node;
};

}  // namespace

E_REGISTER(NodeKeeper, Gadget, 0x7E5A0901);

int NodeKeeper::handler(eObject* self, eMsg* msg) {
  if (msg->equals("traverse") && msg->instanceOf(&eTraverseMsg::_TypeInfo)) {
    NodeKeeper* k = static_cast<NodeKeeper*>(self);
    if (k->node) k->node->traverse(*static_cast<eTraverseMsg*>(msg)->action);
    return 1;
  }
  return Gadget::handler(self, msg);
}

namespace {

// Logs each node's name, with the actor whose gadgets hold it.
struct Names : eTraverseAction2 {
  int action(eNode* n) override {
    eTraverseAction2::action(n);
    seen += (seen.empty() ? "" : " ") + std::string(*n->getName());
    if (getCurrentActor()) seen += "<" + std::string(*getCurrentActor()->getName()) + ">";
    return kContinue;
  }
  std::string seen;
};

// Base { k, A { k2 } } and Derived extends Base, adding k3 to A.
TEST(eTraverseAction2, ReachesTheNodesOfEveryDeclaredGadget) {
  ScriptBuilder base("Base");
  const int k = base.gadget(base.root(), "k", &NodeKeeper::_TypeInfo);
  State* A = base.state("A", base.root(), kModDefault);
  const int k2 = base.gadget(A, "k2", &NodeKeeper::_TypeInfo);
  ScriptBuilder derived(base.script, "Derived");
  const int k3 = derived.gadget(derived.at(A), "k3", &NodeKeeper::_TypeInfo);
  World w;
  w.scene->setName("level");
  Actor* a = w.actor(derived.script, "a");
  new eNode("after", w.scene);
  const std::pair<int, const char*> kept[] = {{k, "kNode"}, {k2, "k2Node"}, {k3, "k3Node"}};
  for (auto [index, name] : kept) static_cast<NodeKeeper*>(a->gadgets[index].get())->node = new eNode(name, nullptr);
  Names walk;
  w.scene->traverse(walk);
  // The gadgets' nodes before the actor's own work; each state's own
  // declarations, then those of the state it inherits from.
  EXPECT_EQ(walk.seen, "level kNode<a> k3Node<a> k2Node<a> a after");
  EXPECT_EQ(walk.getCurrentActor(), nullptr);

  Actor* bare = w.actor(nullptr, "bare");  // no script: nothing to tell
  Names alone;
  bare->traverse(alone);
  EXPECT_EQ(alone.seen, "bare");
}

}  // namespace
