// The collision probes: small intersection queries that the movement
// physics, the cameras and world gadgets ask many times a frame. Each is a
// plain object built on the caller's stack, set up through its fields, run,
// and read back; none is registered, archived or seen by scripts, and none
// allocates.
//
//   eFreeDirTrace       along any segment: the lowest surface above a ceiling
//                       height and the highest at or below a ground height
//   eVerticalTrace      the same along a vertical segment through a point
//   eHeroVerticalTrace  the same, blind to HURT_NO_RESPONSE surfaces
//   eCheckGround        the highest non-water surface along a segment
//   eClimbWallChecker   the wall nearest the segment's begin (climbable only
//                       when asked), with the yaw that faces it
//   eEdgeIsectAction    the first ledge edge (eGeoEdge) crossing the space in
//                       front of a character
//
// A probe runs either over the overlap list of a broadphase box
// (iterateColliders) or through one node's subtree (eTracer::trace):
//
//   eHeroVerticalTrace t;
//   t.setPtFromToRef(pos, -2500, 600, 70);   // segment, limits, miss presets
//   t.iterateColliders(hero->getALBox());
//   if (t.isGround()) ground = t.getGroundPoint();   // else the bottom end
//
// Surface types are the words of the hit geometry's material (0 for geometry
// without one); -1 means no hit. Ties keep the first candidate offered. A
// probe whose segment or hit point is not a finite number finds nothing.
#pragma once
#include "engine/scene/collision/eTracer.h"

class eGeoEdge;

class eFreeDirTrace : public eTracer {
 public:
  eFreeDirTrace();

  // Ceiling and ground candidates; never stops the traversal, never sets
  // the collision flag.
  int hit(const ePoint3& local, eGeometry* geo, int triangle, ePlane& plane) override;
  using eTracer::hit;
  // Offers only the colliders whose broadphase box can still give a better
  // ceiling or ground; returns the collision flag (which hit never sets):
  // judge the result by isGround and isCeil.
  int iterateColliders(eALBox* box) override;

  // Types, triangles and geometries to none; points, normals, limits and the
  // segment stay.
  void reset();
  void setBegin(const ePoint3& p) { start = p; }
  void setEnd(const ePoint3& p) { end = p; }
  void setMinCeilValue(float z) { minCeilValue = z; }
  void setMaxGroundValue(float z) { maxGroundValue = z; }

  bool isCeil() const { return ceilType != -1; }
  const ePoint3& getCeilPoint() const { return ceilPoint; }
  int getCeilTriID() const { return ceilTriID; }
  eGeometry* getCeilGeo() const { return ceilGeo; }
  bool getIsCeilTriMesh() const { return ceilTriID >= 0; }
  bool isGround() const { return groundType != -1; }
  const ePoint3& getGroundPoint() const { return groundPoint; }
  int getGroundTriID() const { return groundTriID; }
  eGeometry* getGroundGeo() const { return groundGeo; }
  bool getIsGroundTriMesh() const { return groundTriID >= 0; }

  s32 ceilType = -1;
  ePoint3 ceilPoint{0, 0, 0};
  ePoint3 ceilNormal{0, 0, -1};
  s32 groundType = -1;
  ePoint3 groundPoint{0, 0, 0};
  ePoint3 groundNormal{0, 0, 1};
  float minCeilValue = 0.0f;    // a hit higher than this may be the ceiling
  float maxGroundValue = 0.0f;  // a hit at most this high may be the ground
  bool skipWaterGround = false;
  bool skipHurtGround = false;
  s32 ceilTriID = -1;   // -1 for cylinders, spheres and no hit
  eGeometry* ceilGeo = nullptr;
  s32 groundTriID = -1;
  eGeometry* groundGeo = nullptr;
  u32 groundMaterialKind = 0;
};

class eVerticalTrace : public eFreeDirTrace {
 public:
  // Collect-all.
  eVerticalTrace();

  // Begin p + (0, 0, from), end p + (0, 0, to), both limits p.z + ref. A
  // miss then leaves the ground at the begin point facing up and the
  // ceiling at the end point facing down. The types are not touched: use
  // reset() before running a probe again.
  void setPtFromToRef(const ePoint3& p, float from, float to, float ref);

  // Notes whether the mesh sits in world space (its placement is exactly
  // the identity), then walks its box tree.
  int isectABNodesOfMesh(eTriMesh* mesh) override;
  // In world space a vertical-segment test (touching counts); otherwise the
  // tracer's segment-box test.
  bool isectABBox(const eABB& node) override;
  // Trees culled by horizontal distance from the segment's box only.
  int isectForest(eForest* forest) override;

  bool worldSpaceMesh = false;
};

class eHeroVerticalTrace : public eVerticalTrace {
 public:
  // Surfaces of exactly HURT_NO_RESPONSE are not there.
  int hit(const ePoint3& local, eGeometry* geo, int triangle, ePlane& plane) override;
  using eTracer::hit;
};

// The highest crossing of the segment that is not water.
class eCheckGround : public eTracer {
 public:
  int hit(const ePoint3& local, eGeometry* geo, int triangle, ePlane& plane) override;
  using eTracer::hit;

  bool found = false;
  ePoint3 point{0, 0, 0};
  ePoint3 normal{0, 0, 1};
};

// The wall crossing nearest to the segment's begin point. Geometry without a
// material never counts; with climbOnly only CLIMB surfaces do. Points come
// from the geometry's parent transform. A horizontal surface sets the point
// but leaves the rotation as it was.
class eClimbWallChecker : public eTracer {
 public:
  int hit(const ePoint3& local, eGeometry* geo, int triangle, ePlane& plane) override;
  using eTracer::hit;

  bool found = false;
  eQuat wallRotation{0, 0, 0, 1};  // about +Z, facing the wall
  ePoint3 wallPoint{0, 0, 0};
  bool climbOnly = false;
};

// The first ledge edge that crosses the character's forward line. The
// character stands at origin with orientation rotation; its frame has -Y
// ahead. An edge counts when, in that frame and relative to the detection
// centre localOffset, one end lies at x <= -10 and the other at x >= 10 and
// it crosses x = 0 within maxDist of the centre. Meshes and actors are not
// searched; the first edge of the first collider that has one wins.
class eEdgeIsectAction : public eIsectAction {
 public:
  eEdgeIsectAction();

  int isectGeoEdges(eGeoEdge* edges) override;
  int isectMesh(eTriMesh*) override { return kGoOn; }
  int isectActor(ePivot*) override { return kGoOn; }
  // (-20000, -20000, -20000) .. (20000, 20000, 20000).
  eBox3 getBox() override;
  int processTri(eTriMesh*, int, int, int) override { return kGoOn; }
  void draw() {}

  // Whether edge i (vertices i and i + 1) qualifies; sets the results.
  bool processEdge(eGeoEdge* edges, int i);

  float maxDist = 0.0f;
  ePoint3 origin{0, 0, 0};
  ePoint3 localOffset{0, 0, 0};
  eQuat rotation{0, 0, 0, 1};
  // Results. Points are in the edge node's local space; origin lies to the
  // left of edgeV0 -> edgeV1 seen from above; edgeNormal is horizontal,
  // world space, towards origin.
  ePoint3 edgePoint{0, 0, 0};
  ePoint3 edgeV0{0, 0, 0};
  ePoint3 edgeV1{0, 0, 0};
  ePoint3 edgeNormal{0, 0, 0};
  eGeoEdge* edgeGeo = nullptr;
  bool found = false;
};
