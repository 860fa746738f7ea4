// eSphereResponseIA: which way, and how far, a sphere that overlaps the world
// must move to rest against what it touches. It sweeps a sphere (radius R,
// world centre C) against the colliders of a broadphase box, records each
// touching triangle, cylinder and sphere as a response item (a contact plane
// and the distance from it at which the centre rests), then folds the items
// into one push-out vector:
//
//   static eSphereResponseIA ia;             // one per user
//   ia.initialize(R, C);                      // clears the items and touched flags
//   ia.materials.setIfCheckMaterial(ePhysicProp::KILL_WATER, false);  // optional
//   ia.iterateColliders(body->getALBox());    // true when anything was touched
//   ia.computeResponse();
//   C += ia.getResponse();
//
// Triangle contacts are faces, edges or vertices; each rests the centre at
// its own distance (R on a face, less beside an edge or a corner). The fold
// takes the items from the one the centre lies farthest in front of (a
// stable order for equal keys), measures each push from where the earlier
// ones left the centre, and of a push against the pushes already made keeps
// only its sideways part.
//
// All instances share one table of items (_items): a user finishes
// computeResponse before any other sweep begins. At most kMaxItems contacts
// are stored; later ones still count as hits, mark their material touched
// and reach the item processor. Surface types whose checking is switched off
// are passed through; hurting ones are touched but produce no item. A sphere
// whose centre or radius is not a finite number touches nothing.
//
// Collision gadgets of actors are tested as their shapes: a sphere gadget at
// its world position, a cylinder gadget upright and centred on it (its own
// scaled sizes, in an unscaled frame), a mesh gadget as a mesh. A gadget
// without "heroResponse" is touched but produces no item. A cylinder gadget
// whose node is disabled is tested all the same, with the console line
// "isecting disabled actor".
#pragma once
#include "engine/scene/collision/eSphereIsectAction.h"
#include "game/collision/eMaterialService.h"

enum eRIType : s32 { RI_NONE = 0, RI_FACE = 1, RI_EDGE = 2, RI_VERTEX = 3, RI_CYLINDER = 4, RI_SPHERE = 5 };

struct eResponseItem {
  ePoint3 normal{};  // unit, world
  float offset = 0.0f;  // signed distance of P: normal . P + offset
  // Triangles: the planes through each edge, perpendicular to the triangle,
  // facing out (0: c0 c1, 1: c2 c0, 2: c2 c1).
  ePlane edge[3]{};
  ePoint3 c[3]{};  // triangles: the corners, world
  float restDist = 0.0f;
  float distance = 0.0f;  // the sort key
  eRIType type = RI_NONE;

  // Greatest distance first.
  static bool compare(const eResponseItem& a, const eResponseItem& b) { return a.distance > b.distance; }
};

// Told of every contact a sweep accepts while collecting.
class eResponseItemProcessor {
 public:
  virtual ~eResponseItemProcessor() = default;
  virtual void processResponseItem(eResponseItem* item) = 0;
};

// The plane with the given normal through the point.
void ePlane_create(ePlane& plane, const ePoint3& normal, const ePoint3& point);
// How often the segment a b crosses the surface of the sphere (centre, r):
// 0, 1 or 2. A segment of zero length crosses nothing.
int edgeSphere(const ePoint3& a, const ePoint3& b, const ePoint3& centre, float r);

class eSphereResponseIA : public eSphereIsectAction {
 public:
  static constexpr int kMaxItems = 16;

  // Collect-all; no item processor.
  eSphereResponseIA();

  // The sphere; touched flags cleared, no items, zero response, collecting.
  // The processor, the no-collide mask, the notifier and the switches stay.
  void initialize(float R, const ePoint3& C);
  void setResponseItemProcessor(eResponseItemProcessor* p) { itemProcessor = p; }
  // Nothing for a sphere that is not a finite number; else the base's.
  int iterateColliders(eALBox* box) override;
  // The stored items folded into the response; with none it stays as it was.
  void computeResponse();
  const ePoint3& getResponse() const { return response; }
  int getItemCount() const { return itemCount; }

  int isectMesh(eTriMesh* mesh) override;
  int isectCylNode(eCylNode* node) override;
  int isectSphNode(eSphNode* node) override;
  int isectSphereChecker(eCollisionSphere* c) override;
  int isectCylinderChecker(eCollisionCylinder* c) override;
  int isectMeshChecker(eCollisionMesh* c) override;
  int processTri(eTriMesh* mesh, int t, int t1, int t2) override;
  // The base's box, then the centre and radius in the object's local space.
  void localizeShapeBound() override;

  // The contact of a triangle item with the sphere at P: face, edge or
  // vertex with its rest distance, or false when it does not touch.
  bool processResponseItem(const ePoint3& P, eResponseItem& item) const;
  // Edge k of the item, e the value of its edge plane at p (P on the
  // triangle's plane): an edge contact when the edge crosses the sphere.
  bool projectionCutsEdge(eResponseItem& item, float e, const ePoint3& p, const ePoint3& P, int k) const;
  // The sphere against another one (world centre S, radius r).
  int isectSphere(const ePoint3& S, float r);
  // The sphere against an upright cylinder in the current object frame: from
  // z = 0 to height, or centred on z = 0.
  int isectCylinder(float height, float radius, bool centred);

  static eResponseItem _items[kMaxItems + 1];

  eMaterialService materials;
  int itemCount = 0;
  ePoint3 response{0, 0, 0};
  bool collect = true;
  ePoint3 localCentre{0, 0, 0};
  float localRadius = 0.0f;
  eResponseItemProcessor* itemProcessor = nullptr;

 private:
  // The processor hears of the item, which is stored while there is room.
  void accept(const eResponseItem& item);
  // A shape node's material rules around its test.
  template <class Test>
  int withMaterial(eGeometry* node, Test test);
  // A collision gadget's test: its contacts make items only with "heroResponse".
  template <class Test>
  int asChecker(bool heroResponse, Test test);
  void computeResponsePass(int type);
};
