// eTracer: the segment query. It casts the segment start .. end through the
// collision world and reports every surface, collision cylinder and sphere
// it crosses through hit (contacts in the tested object's local space);
// derived tracers choose what to keep.
//
// eClosestDistanceTracer keeps the distance to the nearest contact:
//   eClosestDistanceTracer tracer(mask);
//   float free = tracer.perform(actor->getALBox(), from, to);  // |to - from| when free
//   bool clear = tracer.test(actor->getALBox(), from, to);
#pragma once
#include "engine/scene/collision/eIsectAction.h"

class eTracer : public eIsectAction {
 public:
  // Traces the segment through root's whole subtree (no broadphase).
  void trace(eNode* root, const ePoint3& from, const ePoint3& to);

  // A plain triangle mesh (exactly that class) that collides is traced.
  int action(eNode* node) override;
  int isectCylNode(eCylNode* node) override;
  int isectSphNode(eSphNode* node) override;
  eBox3 getBox() override;
  int processTri(eTriMesh* mesh, int t, int t1, int t2) override;
  // The local segment clipped against the node's box.
  bool isectABBox(const eABB& node) override;
  // The segment into the object's space, and the box it spans.
  void localizeShapeBound() override;

  // Hooks for derived tracers: reject a contact by its segment parameter or
  // distance.
  virtual bool acceptK(float) { return true; }
  virtual bool acceptDistance(float) { return true; }
  virtual int traceObject(eTriMesh* mesh);
  virtual void resetStatistics();
  virtual void drawStatistics(int, int) {}
  // Not used: warns and answers 0.
  virtual int processTri(const ePoint3&, const ePoint3&, const ePoint3&);

  // The cylinder standing on the local origin and the sphere around it,
  // against the local segment.
  int isectCylinder(float r, float h, eGeometry* node);
  int isectSphere(float r, eGeometry* node);
  int isectSphereShape(float r, const ePoint3& c) override;
  int isectCylinderShape(float r, float h, const ePoint3& p) override;

  // Traces run, objects traced, and two kept by derived tracers.
  int traces = 0, objectsTraced = 0, statistic2 = 0, statistic3 = 0;
  ePoint3 start{0, 0, 0};
  ePoint3 end{0, 0, 0};
  ePoint3 localStart{0, 0, 0};
  ePoint3 localEnd{0, 0, 0};
};

class eClosestDistanceTracer : public eTracer {
 public:
  // Collect-all, with the no-collide mask.
  explicit eClosestDistanceTracer(int noCollideMask);

  // Water surfaces are passed; any other contact may become the nearest.
  int hit(const ePoint3& point, eGeometry* geo, int triangle, ePlane& plane) override;
  using eTracer::hit;
  // The distance from start to the nearest contact, or the segment's length.
  float perform(eALBox* box, const ePoint3& from, const ePoint3& to);
  // Whether nothing lies nearer than the end.
  bool test(eALBox* box, const ePoint3& from, const ePoint3& to);

  float closest = 0.0f;  // squared
};
