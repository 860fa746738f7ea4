// eSphereIsectAction: does a sphere in world space touch anything: level
// triangles (tested in world space), collision shape nodes and actors'
// collision gadgets. It answers yes or no per collider; where a contact lies
// does not matter to it. Effects, projectiles and the sphere response derive
// from it.
#pragma once
#include "engine/scene/collision/eIsectAction.h"

// Its contacts only raise current hit (the base's hit).
class eSphereIsectAction : public eIsectAction {
 public:
  int processTri(eTriMesh* mesh, int t, int t1, int t2) override;
  // centre +- radius.
  eBox3 getBox() override;
  // The sphere in the object's space: conjugate rotation, signed scale.
  void localizeShapeBound() override;
  int isectCylNode(eCylNode* node) override;
  int isectSphNode(eSphNode* node) override;
  // The node filter and the node's placement; no box test.
  int processSphNode(eSphNode* node) override;
  int isectSphereShape(float r, const ePoint3& c) override;
  int isectCylinderShape(float r, float h, const ePoint3& p) override;

  float radius = 0.0f;
  ePoint3 centre{0, 0, 0};
};

// Sphere (r, centre C, world) against triangle t of the mesh placed by
// `transform`, with a tolerance of 0.01: the action's hit with a point of the
// triangle inside the grown sphere on contact.
bool sphere_vertices(eIsectAction& a, float r, const ePoint3& C, eTriMesh* mesh, const eSRP& transform, int t);
