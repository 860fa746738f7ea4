// eCylNode: an invisible geometry node that stands for a collision cylinder:
// it stands on its origin along +z, from z = 0 to z = height, with the given
// radius around the z axis. It draws nothing (debug pass only); the collision
// queries decide how they test it.
#pragma once
#include "engine/scene/geometry/eGeometry.h"

class eCylNode : public eGeometry {
 public:
  E_CLASS(eCylNode)

  eCylNode() { setFlags(kDrawPass3, true); }
  // A colliding cylinder attached to parent.
  eCylNode(const eString& name, eGroup* parent, float radius, float height);
  eCylNode(eCylNode& source, eCloner& cloner)
      : eGeometry(source, cloner), radius(source.radius), height(source.height) {}

  eObject* clone(eCloner& cloner) override { return new eCylNode(*this, cloner); }
  // The geometry record, radius, height.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  void innerDraw(eDrawContext*) override {}
  int isect(eIsectAction& action) override;
  void recomputeSphBound() override;
  // Only the material reference changes: the node stays in the debug pass.
  void setMaterial(eMaterial* m) override;
  void recomputeBoxBound() override;

  float radius = 0.0f;
  float height = 0.0f;
};

extern u32 eCylNode_ClassID;

// The sphere around a box: its centre and half its diagonal; radius -1 for
// an empty box.
eSphere sphereAroundBox(const eBox3& b);
// The shape nodes' dump tail: the material's own dump, or " NULL material ".
void dumpShapeMaterial(std::ostream& os, const eMaterial* m, int indent);
