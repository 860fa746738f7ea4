// eSphNode: an invisible geometry node that stands for a collision sphere
// centred on its origin. Like eCylNode it draws nothing.
#pragma once
#include "engine/scene/geometry/eGeometry.h"

class eSphNode : public eGeometry {
 public:
  E_CLASS(eSphNode)

  eSphNode() { setFlags(kDrawPass3, true); }
  // A colliding sphere attached to parent.
  eSphNode(const eString& name, eGroup* parent, float radius);
  eSphNode(eSphNode& source, eCloner& cloner) : eGeometry(source, cloner), radius(source.radius) {}

  eObject* clone(eCloner& cloner) override { return new eSphNode(*this, cloner); }
  // The geometry record, radius.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  void innerDraw(eDrawContext*) override {}
  int isect(eIsectAction& action) override;
  void recomputeSphBound() override;
  void setMaterial(eMaterial* m) override;
  void recomputeBoxBound() override;

  float radius = 0.0f;
};

extern u32 eSphNode_ClassID;
