#include "engine/scene/collision/eIsectAction.h"

#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/eTriMesh.h"

int eIsectAction_iterateColliders = 0;
namespace {
constinit eCollisionGadgetLink gadgetLink{};
}  // namespace

const eCollisionGadgetLink& collisionGadgetLink() { return gadgetLink; }
void setCollisionGadgetLink(const eCollisionGadgetLink& link) { gadgetLink = link; }

// ---- Double dispatch of the node classes ----
int eNode::isect(eIsectAction& a) { return a.isectNode(this); }
int eGroup::isect(eIsectAction& a) { return a.isectGroup(this); }
int eTransform::isect(eIsectAction& a) { return a.isectTransform(this); }
int eGeometry::isect(eIsectAction& a) { return a.isectGeo(this); }
int eTriMesh::isect(eIsectAction& a) { return a.isectMesh(this); }
int ePivot::isect(eIsectAction& a) { return a.isectPivot(this); }

const eSRP& eIsectAction::placement(eNode* node) {
  static const eSRP identity(eCtorIDENTITY);
  eTransform* t = node->getParentTransform();
  return t ? t->getWorldSRP() : identity;
}

int eIsectAction::action(eNode* node) { return node->isect(*this); }

int eIsectAction::hit(const ePoint3&, eGeometry*, int, ePlane&) {
  currentHit = 1;
  return kGoOn;
}

int eIsectAction::hit(const ePoint3&) {
  currentHit = 1;
  return kGoOn;
}

int eIsectAction::isectMesh(eTriMesh* mesh) {
  const int r = isectABNodesOfMesh(mesh);
  notify(mesh);
  return r;
}

int eIsectAction::isectGroup(eGroup* group) {
  if (int r = processGroup(group)) return r;
  // Children with a box of their own are reached through the broadphase.
  for (int i = 0; i < group->numChildren(); ++i) {
    eNode* child = group->getIthChild(i);
    if (child->getALBox()) continue;
    const int r = child->isect(*this);
    if ((currentHit && !collectAll) || r == kStop) return r;
  }
  return kGoOn;
}

int eIsectAction::isectPivot(ePivot* p) { return isectTransform(p); }

int eIsectAction::isectForest(eForest* forest) {
  const eBox3 box = getBox();
  const ePoint3 centre = (box.min + box.max) * 0.5f;
  const float halfDiagonal = 0.5f * (box.max - box.min).length();
  for (int i = 0; i < forest->getCount(); ++i) {
    const eSRP& tree = forest->getTree(i).srp;
    const float reach = halfDiagonal + forest->getTreeRadius() * std::fabs(tree.scale);
    if ((centre - tree.position).norm() > reach * reach) continue;
    isectForestTree(forest, i);
    if (currentHit && !collectAll) return kHit;
  }
  return kGoOn;
}

int eIsectAction::isectForestTree(eForest* forest, int tree) {
  eTransform* model = forest->getTreeModel();
  if (!model) return kGoOn;
  const eSRP srp = forest->getTree(tree).srp;
  model->setLocalSRP(srp);
  model->setWorldSRP(srp);
  return model->isect(*this);
}

int eIsectAction::isectActor(ePivot* actor) {
  if (int r = processActor(actor)) return r;
  eNode* const previous = notifyTarget;
  notifyTarget = actor;
  // An actor hit through its parent's walk reports its own result.
  const bool resume = currentHit && actor->getALBox();
  if (resume) currentHit = 0;
  int r = actor->isectCollisions(*this);
  if (r == kGoOn) r = isectPivot(actor);
  notify(actor);
  if (resume) currentHit = 1;
  notifyTarget = previous;
  return r;
}

int eIsectAction::isectSphereChecker(eCollisionSphere* c) {
  float r;
  ePoint3 centre;
  if (!gadgetLink.sphere(c, r, centre)) return kGoOn;
  return isectSphereShape(r, centre);
}

int eIsectAction::isectCylinderChecker(eCollisionCylinder* c) {
  float r, h;
  ePoint3 centre;
  if (!gadgetLink.cylinder(c, r, h, centre)) return kGoOn;
  return isectCylinderShape(r, h, centre);
}

int eIsectAction::isectMeshChecker(eCollisionMesh* c) {
  eTriMesh* mesh = gadgetLink.mesh(c);
  return mesh ? isectABNodesOfMesh(mesh) : kGoOn;
}

int eIsectAction::iterateColliders(eALBox* box) {
  ++eIsectAction_iterateColliders;
  hitFlag = 0;
  notifyTarget = nullptr;
  const eArray<eNode*>& owners = box->getOverlaps();
  for (int i = 0; i < owners.length(); ++i) {
    eNode* owner = owners[i];
    currentColliderBox = owner->getALBox();
    currentHit = 0;
    const int r = owner->isect(*this);
    if (currentHit) hitFlag = 1;
    if ((currentHit || r == kStop) && !collectAll) return hitFlag;
  }
  return hitFlag;
}

int eIsectAction::isectABNodesOfMesh(eTriMesh* mesh) {
  if (int r = processMesh(mesh)) return r;
  const eSRP& t = placement(mesh);
  if (t.scale == 0.0f) return kGoOn;
  setObjectTransform(t);
  localizeShapeBound();
  const eGeoSet* gs = mesh->getGeoSet();
  if (!gs || gs->computeNumTris() == 0) return kGoOn;
  const eGeoArray<eABB>* tree = gs->getABArray();

  // Depth-first: the second child waits on the stack while the first is
  // walked. Trees deeper than the fixed part spill into a growing array.
  constexpr int kFixedDepth = 256;
  u32 fixed[kFixedDepth];
  eArray<u32> spill;
  int depth = 0;
  u32 ref = tree ? 0 : eGeoSet::kLeaf;
  for (;;) {
    if (ref & eGeoSet::kLeaf) {
      const int t0 = static_cast<int>(ref & ~eGeoSet::kLeaf);
      if (localBox.isect(gs->triBox(static_cast<u32>(t0)))) {
        const int r = processTri(mesh, t0, t0 + 1, t0 + 2);
        if (r == kHit || r == kStop) return r;
      }
    } else {
      const eABB& node = tree->data[ref];
      if (isectABBox(node)) {
        if (depth < kFixedDepth)
          fixed[depth] = node.second;
        else
          spill.add(node.second);
        ++depth;
        ref = node.first;
        continue;
      }
    }
    if (depth == 0) return kGoOn;
    ref = --depth < kFixedDepth ? fixed[depth] : spill.pop();
  }
}

bool eIsectAction::isectABBox(const eABB& node) { return localBox.isect(node.min, node.max); }

void eIsectAction::localizeShapeBound() { objectTransform.toInverseMatrix4().xform43(localBox, getBox()); }

int eIsectAction::processNode(eNode* node) {
  const bool test = node->hasFlags(eNode::kEnabled) && node != ignoredNode && node->isCollide() &&
                    (node->getNoCollisionFlags() & noCollideMask) == 0;
  return test ? 0 : 1;
}

int eIsectAction::processGeo(eGeometry* geo) { return processNode(geo); }
int eIsectAction::processPivot(ePivot* p) { return processNode(p); }
int eIsectAction::processActor(ePivot* a) { return processNode(a); }

int eIsectAction::processMesh(eTriMesh* mesh) {
  if (mesh->hasFlags(eTriMesh::kRefByChecker)) return 1;
  const eMaterial* m = mesh->getMaterial();
  if (m && m->physicProp().surfaceType == ePhysicProp::PRECIPICE) return 1;
  return processNode(mesh);
}

namespace {
// The shape filter both shape nodes share: the node filter, a non-zero
// placement scale, and the node's box against the local box.
int processShape(eIsectAction& a, eGeometry* node) {
  if (int r = a.processNode(node)) return r;
  const eSRP& t = eIsectAction::placement(node);
  if (t.scale == 0.0f) return 1;
  a.setObjectTransform(t);
  a.localizeShapeBound();
  if (node->isBoxBoundDirty()) {
    node->recomputeBoxBound();
    node->setFlags(eNode::kBoxBoundDirty, false);
  }
  return a.localBox.isect(node->getBoxBound()) ? 0 : 1;
}
}  // namespace

int eIsectAction::processCylNode(eCylNode* node) { return processShape(*this, node); }
int eIsectAction::processSphNode(eSphNode* node) { return processShape(*this, node); }

void eIsectAction::notify(eNode* node) {
  if (!notifier || (notifyTarget && notifyTarget != node)) return;
  // A notifier without a box has no one to tell.
  if (eALBox* box = notifier->getALBox()) box->touch(node, currentHit);
}
