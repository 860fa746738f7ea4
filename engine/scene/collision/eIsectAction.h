// eIsectAction: the base of every collision query (does this sphere touch
// anything, where does this segment meet the level). The action is a visitor
// with double dispatch: a node's isect() calls the action's operation for the
// node's class, and the concrete query decides how to test that class.
//
// Queries start from a broadphase box:
//   eSphereIsectAction q;
//   q.radius = 0.5f;
//   q.centre = pos;
//   q.setNotifier(actor);               // optional: touch / untouch messages
//   if (q.iterateColliders(actor->getALBox())) ...
// and test only the owners in the box's overlap list, under each of them only
// the children without a box of their own. Meshes are walked through their
// box tree in the mesh's local space; each leaf triangle goes to processTri.
//
// Result codes of the isect operations and of processTri: kGoOn, kHit (a
// first-hit query stops), kStop (the whole query stops at once). The process
// filters answer 0 to test a node and non-zero to skip it.
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/eBox.h"
#include "foundation/eLinkTable.h"
#include "foundation/ePlane.h"
#include "foundation/eSRP.h"

class eCollisionCylinder;
class eCollisionMesh;
class eCollisionSphere;
class eCylNode;
class eForest;
class eGeoEdge;
class eGeometry;
class ePivot;
class eSphNode;
class eTriMesh;
struct eABB;

// Number of iterateColliders runs.
extern int eIsectAction_iterateColliders;

// What the queries read of the actors' collision gadgets, set whole by the
// script runtime's gadgets. By default a gadget has no shape (false, or a null
// mesh) and the checkers report no contact.
struct eCollisionGadgetLink {
  // centre in world space
  bool (*sphere)(eCollisionSphere* c, float& radius, ePoint3& centre) = [](eCollisionSphere*, float&, ePoint3&) {
    return false;
  };
  bool (*cylinder)(eCollisionCylinder* c, float& radius, float& height, ePoint3& centre) =
      [](eCollisionCylinder*, float&, float&, ePoint3&) { return false; };
  eTriMesh* (*mesh)(eCollisionMesh* c) = [](eCollisionMesh*) -> eTriMesh* { return nullptr; };
};
const eCollisionGadgetLink& collisionGadgetLink();
void setCollisionGadgetLink(const eCollisionGadgetLink& link);
E_LINK_TABLE(eCollisionGadgetLink, collisionGadgetLink, setCollisionGadgetLink,
             E_SLOT(sphere),
             E_SLOT(cylinder),
             E_SLOT(mesh));

class eIsectAction {
 public:
  enum { kGoOn = 0, kHit = 1, kStop = 2 };

  eIsectAction() = default;
  virtual ~eIsectAction() = default;

  // Runs the query on a node (its isect).
  virtual int action(eNode* node);
  // A surface contact: sets current hit, returns 0.
  virtual int hit(const ePoint3& point, eGeometry* geo, int triangle, ePlane& plane);
  // A contact with a collision shape: sets current hit, returns 0.
  virtual int hit(const ePoint3& point);
  virtual int isectNode(eNode*) { return kGoOn; }
  virtual int isectGeo(eGeometry*) { return kGoOn; }
  virtual int isectGeoEdges(eGeoEdge*) { return kGoOn; }
  // The box-tree walk, then the notification.
  virtual int isectMesh(eTriMesh* mesh);
  virtual int isectGroup(eGroup* group);
  virtual int isectTransform(eTransform* t) { return isectGroup(t); }
  virtual int isectPivot(ePivot* p);
  // An actor (ePivot::isActor): its collision gadgets, else its node
  // subtree; only the actor itself is reported to the notifier.
  virtual int isectActor(ePivot* actor);
  virtual int isectCylNode(eCylNode*) { return kGoOn; }
  virtual int isectSphNode(eSphNode*) { return kGoOn; }
  // A forest: each tree whose reach (the query box's half diagonal plus the
  // tree radius times the tree's scale) holds the box's centre is tested; a
  // first-hit query ends at the first tree hit.
  virtual int isectForest(eForest* forest);
  // One tree: the forest's tree model placed by the tree's SRP and tested.
  virtual int isectForestTree(eForest* forest, int tree);
  // Collision gadgets of actors (script classes, read through
  // collisionGadgetLink()): a sphere or an upright cylinder gadget goes to
  // the shape tests below by its values, a mesh gadget's triangles are tested
  // as any other mesh's.
  virtual int isectSphereChecker(eCollisionSphere* c);
  virtual int isectCylinderChecker(eCollisionCylinder* c);
  virtual int isectMeshChecker(eCollisionMesh* c);
  // A sphere (radius, world centre) and an upright cylinder (radius, height,
  // world centre); queries that know the shapes test them, the base does not.
  virtual int isectSphereShape(float, const ePoint3&) { return kGoOn; }
  virtual int isectCylinderShape(float, float, const ePoint3&) { return kGoOn; }
  // Tests the owners in the box's overlap list; true when any was hit.
  virtual int iterateColliders(eALBox* box);
  // The query's bounds in world space.
  virtual eBox3 getBox() = 0;
  virtual int isectABNodesOfMesh(eTriMesh* mesh);
  // One triangle: the positions of its corners in the mesh's index list
  // (t may carry eGeoSet::kOddTri).
  virtual int processTri(eTriMesh* mesh, int t, int t1, int t2) = 0;
  // Whether a box-tree node meets the local box (strict).
  virtual bool isectABBox(const eABB& node);
  // The local box: getBox() in the object's local space.
  virtual void localizeShapeBound();
  virtual int processNode(eNode* node);
  virtual int processGeo(eGeometry* geo);
  virtual int processMesh(eTriMesh* mesh);
  virtual int processGroup(eGroup* g) { return processNode(g); }
  virtual int processTransform(eTransform* t) { return processNode(t); }
  virtual int processPivot(ePivot* p);
  virtual int processActor(ePivot* a);
  virtual int processCylNode(eCylNode* node);
  virtual int processSphNode(eSphNode* node);

  // Clears hit, current hit and the notify target.
  void clean() {
    hitFlag = currentHit = 0;
    notifyTarget = nullptr;
  }
  // The node whose box hears touch / untouch for every tested node.
  void setNotifier(eNode* n) { notifier = n; }
  void setNoCollideMask(u32 mask) { noCollideMask = mask; }
  bool isCollision() const { return hitFlag; }
  void setObjectTransform(const eSRP& t) { objectTransform = t; }
  // Reports node to the notifier's box as touched (current hit) or not.
  void notify(eNode* node);

  // The world transform that places a node: its parent transform's, or the
  // identity without one.
  static const eSRP& placement(eNode* node);

  int collectAll = 0;  // 0: first hit ends the query; else every collider is tested
  u8 hitFlag = 0;
  u8 currentHit = 0;
  eBox3 localBox{{0, 0, 0}, {0, 0, 0}};
  eSRP objectTransform{eCtorIDENTITY};
  eNode* notifier = nullptr;
  u32 noCollideMask = 0;
  eNode* ignoredNode = nullptr;
  eNode* notifyTarget = nullptr;  // only this node is reported while set
  eALBox* currentColliderBox = nullptr;
  u8 testAllCollisionGadgets = 0;

 protected:
  // A first-hit query ends on a contact.
  int firstHit(bool contact) const { return contact && !collectAll ? kHit : kGoOn; }
};
