#include "foundation/eCloner.h"

#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"

namespace {

class Material : public eRefCounter {
 public:
  Material() = default;
  Material(Material& source, eCloner& cloner) : eRefCounter(source, cloner) {}
  eObject* clone(eCloner& cloner) override { return new Material(*this, cloner); }
};

class Node : public eRefCounter {
 public:
  Node() = default;
  Node(Node& source, eCloner& cloner)
      : eRefCounter(source, cloner), material(cloner.clone(source.material)), link(cloner.clone(source.link)) {}
  eObject* clone(eCloner& cloner) override { return new Node(*this, cloner); }
  eRef<Material> material;
  eRef<Node> link;
};

TEST(eCloner, SharedObjectsStayShared) {
  eRef<Node> root(new Node);
  root->material = new Material;
  root->link = new Node;
  root->link->material = root->material;

  eCloner cloner;
  eRef<Node> copy(cloner.clone(root));
  EXPECT_NE(copy.get(), root.get());
  EXPECT_NE(copy->material.get(), root->material.get());
  EXPECT_EQ(copy->link->material.get(), copy->material.get());
  EXPECT_EQ(copy->material->getRefCount(), 2);
  EXPECT_EQ(copy->getObjectIndex(), eRefCounter::kNotListed);
}

TEST(eCloner, CyclesAreKept) {
  eRef<Node> node(new Node);
  node->link = node;
  eCloner cloner;
  eRef<Node> copy(cloner.clone(node));
  EXPECT_EQ(copy->link.get(), copy.get());
  copy->link = nullptr;  // break the cycles
  node->link = nullptr;
}

TEST(eCloner, PreSeededObjectsAreNotCopied) {
  eRef<Node> node(new Node);
  node->material = new Material;
  eCloner cloner;
  cloner.addInstance(node->material, node->material);
  eRef<Node> copy(cloner.clone(node));
  EXPECT_EQ(copy->material.get(), node->material.get());
  EXPECT_EQ(cloner.cloneObject(nullptr), nullptr);
  EXPECT_TRUE(cloner.share);
}

TEST(eCloner, AClassWithoutCopyIsFatal) {
  eRefCounter plain;
  EXPECT_EXIT(
      {
        consoleToStderr();
        eCloner cloner;
        cloner.cloneObject(&plain);
      },
      testing::ExitedWithCode(1), "no clone in eRefCounter\\.");
}

}  // namespace
