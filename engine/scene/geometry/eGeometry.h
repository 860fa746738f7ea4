// eGeometry: the abstract base of every scene node with a surface or a
// collision shape. It adds a material, which decides the node's draw pass
// (blended and additive materials draw in pass 2), and a local box bound,
// which the broadphase box of a colliding node follows in world space.
#pragma once
#include "engine/scene/eNode.h"
#include "foundation/eBox.h"

class eMaterial;

class eGeometry : public eNode {
 public:
  E_CLASS(eGeometry)

  static int _InstanceCount;
  static bool _IsDumpBoxBoundEnabled;

  eGeometry();
  // The named node (attached to parent when given), then setMaterial(material).
  eGeometry(const eString& name, eGroup* parent, eMaterial* material);
  eGeometry(eGeometry& source, eCloner& cloner);
  ~eGeometry() override;

  // Material, then (version 130 on) the box bound.
  void serialize(eArchive& ar) override;
  eString toString() const override;
  void dump(std::ostream& os, int indent) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void restart(eAnimate* anim) override;
  int isect(eIsectAction& action) override;

  // Nothing while the draw pass is manual; else the material and its pass.
  virtual void setMaterial(eMaterial* m);
  virtual void drawElement(eDrawContext*, int) {}
  virtual void compileDList() {}
  virtual void deleteDList() {}
  // Recomputes a dirty box, then grows parentBox by it.
  virtual void extendParentBoxBound(eBox3& parentBox);
  // The base: the empty box.
  virtual void recomputeBoxBound() { boxBound = kEmptyBox; }

  eMaterial* getMaterial() const { return material; }
  void setManualDrawPass(bool on) { setFlags(kManualDrawPass, on); }
  const eBox3& getBoxBound() const { return boxBound; }
  void setBoxBound(const eBox3& b) {
    boxBound = b;
    setFlags(kBoxBoundDirty, false);
  }
  void dirtyBoxBound();
  bool isBoxBoundDirty() const { return hasFlags(kBoxBoundDirty); }
  // The box bound, recomputed first when dirty.
  const eBox3& cleanBoxBound();

  static constexpr eBox3 kEmptyBox{{1, 1, 1}, {0, 0, 0}};
  static constexpr int kVersionBoxBound = 130;  // records hold the box bound

 protected:
  // The broadphase box onto the box bound in world space.
  void placeALBox();

  eRef<eMaterial> material;
  eBox3 boxBound = kEmptyBox;
};

extern u32 eGeometry_ClassID;

// Every geometry node of the subtree draws its material from both sides.
void makeMaterialsTwoSided(eNode* root);
