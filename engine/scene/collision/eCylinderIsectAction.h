// eCylinderIsectAction: does an upright cylinder in world space touch
// anything: level triangles, collision shape nodes and actors' collision
// gadgets. Against triangles it reports every contact point it finds (their
// height matters to the precipice probe); against shapes and gadgets it only
// raises current hit. The position is the cylinder's centre.
#pragma once
#include "engine/scene/collision/eIsectAction.h"

class eCylinderIsectAction : public eIsectAction {
 public:
  // position +- (radius, radius, height / 2).
  eBox3 getBox() override;
  int processTri(eTriMesh* mesh, int t, int t1, int t2) override;
  int isectCylNode(eCylNode* node) override;
  int isectSphNode(eSphNode* node) override;
  int isectCylinderShape(float r, float h, const ePoint3& p) override;
  int isectSphereShape(float r, const ePoint3& c) override;

  float radius = 0.0f;
  float height = 0.0f;
  ePoint3 position{0, 0, 0};
};

// Upright cylinder (r, h, centre p, world) against triangle t of the mesh
// placed by `transform`: the triangle clipped to the cylinder's slab, its
// points inside, its edges' crossings of the side and a probe on the axis.
// Every contact goes to the action's hit; true when there was one.
bool cylinder_vertices(eIsectAction& a, float r, float h, const ePoint3& p, eTriMesh* mesh, const eSRP& transform,
                       int t);
// The crossings of the edge a b with the side of the cylinder around the z
// axis (r, h, centred on the origin), into c1 and c2; how many were kept.
// Unless unchecked, a crossing must lie within the cylinder and the edge's
// extent, with small tolerances.
int roll_edge_(ePoint3& c1, ePoint3& c2, const ePoint3& a, const ePoint3& b, float r, float h, bool unchecked);
// Whether q lies in the (x, y) projection of the triangle a b c with normal n
// (boundary included); false for a triangle seen edge-on.
bool point_on_triangle(const ePoint3& q, const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePoint3& n);
