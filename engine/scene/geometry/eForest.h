// The forest: instanced trees swaying in the wind. On this platform it is a
// stub whose classes and interfaces exist with empty behaviour: eForest is a
// group holding an array of tree records that nothing fills and that draws
// nothing of its own (collision queries visit it through isectForest and find
// no tree to test); eForestHelper is the "wind" gadget and does nothing;
// eA3DEnv::setDefault does nothing. Also here: the trees' colour terms, which
// the scene-lighting gadget writes and nothing reads yet.
//
// getTree never hands out memory outside the array: for an index it does not
// hold it returns a scratch record that is thrown away.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/eSRP.h"
#include "foundation/natives/Gadget.h"

class eTransform;

// The lighting record of a forest, set up by the level build.
class eA3DEnv {
 public:
  void setDefault() {}
};

class eForest : public eGroup {
 public:
  E_CLASS(eForest)

  // 64 bytes: the tree's placement (position and uniform scale), then room
  // the forest queries do not read.
  struct Tree {
    eSRP srp;
    u8 reserved[32];
  };
  static_assert(sizeof(Tree) == 64);

  eForest() = default;
  // The archive record is the plain group record; a copy is a plain eGroup.

  // Draws nothing.
  void innerDraw(eDrawContext*) override {}
  // Hands the forest to the query's isectForest.
  int isect(eIsectAction& action) override;

  void setCount(int) {}
  int getCount() const { return trees.length(); }
  // Dirties the sphere bound; the i-th record, or the scratch record.
  Tree& getTree(int i);
  void notifyContact(int /*tree*/, const ePoint3& /*point*/) {}
  void preProcess(bool) {}
  eA3DEnv& getA3DEnv() { return a3dEnv; }
  // The model drawn and tested at every tree, and its radius (the length of
  // its two horizontal extents): forests here have neither, and no trees.
  eTransform* getTreeModel() const { return nullptr; }
  float getTreeRadius() const { return 0.0f; }

 private:
  eArray<Tree> trees;
  Tree scratch{};
  eA3DEnv a3dEnv;
};

extern u32 eForest_ClassID;

// The "wind" gadget: accepts its script calls and does nothing.
class eForestHelper : public Gadget {
 public:
  E_CLASS(eForestHelper)
  eForestHelper() { setName("wind"); }

  void update(eAnimate*) override {}
  void restart() override {}

 private:
  eString unused;
};

extern u32 eForestHelper_ClassID;

// Additive and multiplicative colour terms for trees.
extern ePoint3 _GlobalTreesColorAdd;
extern ePoint3 _GlobalTreesColorMul;
