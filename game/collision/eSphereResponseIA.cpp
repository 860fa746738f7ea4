#include "game/collision/eSphereResponseIA.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/eCollision.h"

eResponseItem eSphereResponseIA::_items[kMaxItems + 1];

void ePlane_create(ePlane& plane, const ePoint3& normal, const ePoint3& point) {
  plane.n = normal;
  plane.d = -(normal % point);
}

int edgeSphere(const ePoint3& a, const ePoint3& b, const ePoint3& centre, float r) {
  const ePoint3 d = b - a, f = a - centre;
  const float A = d % d;
  if (A == 0.0f) return 0;
  const float B = 2.0f * (d % f), C = (f % f) - r * r;
  const float disc = B * B - 4.0f * A * C;
  if (disc < 0.0f) return 0;
  if (disc == 0.0f) {
    const float t = -B / (2.0f * A);
    return t >= 0.0f && t <= 1.0f ? 1 : 0;
  }
  const float root = std::sqrt(disc);
  const float t1 = (-B - root) / (2.0f * A), t2 = (-B + root) / (2.0f * A);
  if (t1 > 1.0f || t2 < 0.0f) return 0;
  if (t1 >= 0.0f) return t2 <= 1.0f ? 2 : 1;
  return t2 <= 1.0f ? 1 : 0;
}

eSphereResponseIA::eSphereResponseIA() { collectAll = 1; }

void eSphereResponseIA::initialize(float R, const ePoint3& C) {
  radius = R;
  centre = C;
  materials.clearMaterials();
  itemCount = 0;
  response = ePoint3(0, 0, 0);
  collect = true;
  collectAll = 1;
}

int eSphereResponseIA::iterateColliders(eALBox* box) {
  if (!isFinite(centre) || !std::isfinite(radius)) {
    ++eIsectAction_iterateColliders;
    hitFlag = 0;
    return hitFlag;
  }
  return eSphereIsectAction::iterateColliders(box);
}

void eSphereResponseIA::localizeShapeBound() {
  eSphereIsectAction::localizeShapeBound();
  const eSRP& t = objectTransform;
  const eQuat conj(-t.rotation.x, -t.rotation.y, -t.rotation.z, t.rotation.w);
  localCentre = conj * (centre - t.position) / t.scale;
  localRadius = radius / std::fabs(t.scale);
}

void eSphereResponseIA::accept(const eResponseItem& item) {
  if (!collect) return;
  if (itemProcessor) itemProcessor->processResponseItem(const_cast<eResponseItem*>(&item));
  if (itemCount < kMaxItems) {
    if (&item != &_items[itemCount]) _items[itemCount] = item;
    ++itemCount;
  }
}

// ---- Meshes and triangles ----

int eSphereResponseIA::isectMesh(eTriMesh* mesh) {
  materials.setCurrentMaterial(mesh->getMaterial());
  const u32 type = materials.getCurrentMaterial()->surfaceType;
  if (!materials.isCheckOn(type)) return kGoOn;
  // Inside a collision gadget that is not solid nothing is collected either.
  const bool collecting = collect;
  collect = collecting && !(type & ePhysicProp::kHurt);
  // The mesh's own contacts decide its touched mark, whatever the collider's
  // other meshes did.
  const u8 before = currentHit;
  currentHit = 0;
  const int r = eSphereIsectAction::isectMesh(mesh);
  collect = collecting;
  if (currentHit) materials.enableCurrMatFlag(eMaterialService::kTouched);
  currentHit |= before;
  return r;
}

int eSphereResponseIA::processTri(eTriMesh* mesh, int t, int, int) {
  ePoint3 v[3];
  triangleCorners(mesh, t, eMatrix4(eCtorIDENTITY), v);
  ePlane local;
  if (!ePlane_create(local, v[0], v[1], v[2])) return kGoOn;
  if (std::fabs(local.n % localCentre + local.d) > localRadius) return kGoOn;

  eResponseItem& item = _items[itemCount];
  item = eResponseItem();
  triangleCorners(mesh, t, objectTransform.toMatrix4(), item.c);
  ePlane world;
  if (!ePlane_create(world, item.c[0], item.c[1], item.c[2])) return kGoOn;
  // The edge planes follow the winding, so that they face out of the
  // triangle also under a mirroring transform.
  const ePoint3& n = world.n;
  const auto edgePlane = [&n](const ePoint3& dir, const ePoint3& through) {
    ePlane e;
    ePlane_create(e, n ^ dir.normalize(), through);
    return e;
  };
  item.edge[0] = edgePlane(item.c[0] - item.c[1], item.c[0]);
  item.edge[1] = edgePlane(item.c[2] - item.c[0], item.c[0]);
  item.edge[2] = edgePlane(item.c[1] - item.c[2], item.c[1]);
  item.normal = world.n;
  item.offset = world.d;
  if (objectTransform.scale < 0.0f) {
    item.normal = -item.normal;
    item.offset = -item.offset;
  }
  if (!processResponseItem(centre, item)) return kGoOn;
  accept(item);
  currentHit = 1;
  return kGoOn;
}

bool eSphereResponseIA::processResponseItem(const ePoint3& P, eResponseItem& item) const {
  const float R = radius;
  item.distance = item.normal % P + item.offset;
  const ePoint3 p = P - item.normal * item.distance;
  float e[3];
  int inside = 0, on = 0;
  for (int k = 0; k < 3; ++k) {
    e[k] = item.edge[k].n % p + item.edge[k].d;
    inside += e[k] < 0.0f;
    on += e[k] == 0.0f;
  }
  if (inside == 3) {
    item.type = RI_FACE;
    item.restDist = R;
    return true;
  }
  if (inside == 2 || (inside == 1 && on == 1)) {
    int k = 0;
    while (e[k] < 0.0f) ++k;
    if (projectionCutsEdge(item, e[k], p, P, k)) return true;
  }
  for (const ePoint3& corner : item.c) {
    if (!((corner - P).length() < R)) continue;
    ePoint3 q = corner - p;
    q = q - item.normal * (q % item.normal);
    item.type = RI_VERTEX;
    item.restDist = std::sqrt(std::fmax(0.0f, R * R - q.norm()));
    return true;
  }
  return false;
}

bool eSphereResponseIA::projectionCutsEdge(eResponseItem& item, float e, const ePoint3& p, const ePoint3& P,
                                           int k) const {
  const float R = radius;
  item.type = RI_EDGE;
  if (std::fabs(e) >= R) return false;
  static constexpr int kEnds[3][2] = {{0, 1}, {2, 0}, {2, 1}};
  const ePoint3 &A = item.c[kEnds[k][0]], &B = item.c[kEnds[k][1]];
  int n = edgeSphere(A, B, P, R);
  if (n == 1) {
    const ePoint3 u = (B - A).normalize();
    if (std::fabs(std::fabs((p - B) % u) + std::fabs((p - A) % u) - (B - A).length()) <= 0.0001f) n = 2;
  }
  if (n != 2) return false;
  item.restDist = std::sqrt(R * R - e * e);
  return true;
}

// ---- Spheres and cylinders ----

template <class Test>
int eSphereResponseIA::withMaterial(eGeometry* node, Test test) {
  materials.setCurrentMaterial(node->getMaterial());
  const u32 type = materials.getCurrentMaterial()->surfaceType;
  if (!materials.isCheckOn(type)) return kGoOn;
  collect = !(type & ePhysicProp::kHurt);
  const int r = test();
  collect = true;
  if (r) materials.enableCurrMatFlag(eMaterialService::kTouched);
  notify(node);
  return r;
}

int eSphereResponseIA::isectSphNode(eSphNode* node) {
  if (int r = processSphNode(node)) return r;
  return withMaterial(node, [&] {
    return isectSphere(objectTransform.position, node->radius * std::fabs(objectTransform.scale));
  });
}

int eSphereResponseIA::isectCylNode(eCylNode* node) {
  if (int r = processCylNode(node)) return r;
  return withMaterial(node, [&] { return isectCylinder(node->height, node->radius, false); });
}

// ---- Collision gadgets ----

template <class Test>
int eSphereResponseIA::asChecker(bool heroResponse, Test test) {
  collect = heroResponse;
  const int r = test();
  collect = true;
  return r;
}

int eSphereResponseIA::isectSphereChecker(eCollisionSphere* c) {
  asChecker(c->heroResponse, [&] { return isectSphere(c->getWorldPos(), c->getRadius()); });
  return kGoOn;
}

int eSphereResponseIA::isectCylinderChecker(eCollisionCylinder* c) {
  const eNode* owner = c->bone ? c->bone : static_cast<eNode*>(c->actor);
  if (owner && !owner->hasFlags(eNode::kEnabled)) std::cout << "isecting disabled actor" << eendl;
  const eSRP saved = objectTransform;
  objectTransform = eSRP(eQuat(0, 0, 0, 1), c->getWorldPos(), 1.0f);
  const int r = asChecker(c->heroResponse, [&] { return isectCylinder(c->getHeight(), c->getRadius(), true); });
  objectTransform = saved;
  return r;
}

int eSphereResponseIA::isectMeshChecker(eCollisionMesh* c) {
  // Through this action's own mesh step, so that the mesh's material decides.
  return asChecker(c->heroResponse, [&] { return c->mesh ? isectMesh(c->mesh) : kGoOn; });
}

int eSphereResponseIA::isectSphere(const ePoint3& S, float r) {
  const float R = radius;
  const ePoint3 d = centre - S;
  const float L = d.length();
  const ePoint3 n = L != 0.0f ? d / L : ePoint3(0, 0, 0);
  const float gap = L - r;
  if (!(gap <= R)) return kGoOn;
  currentHit = 1;
  if (n.length() < 0.5f) return kHit;
  eResponseItem item;
  item.normal = n;
  item.offset = -(n % (S + n * r));
  item.type = RI_SPHERE;
  item.restDist = R;
  item.distance = gap;
  accept(item);
  return kHit;
}

int eSphereResponseIA::isectCylinder(float height, float radiusC, bool centred) {
  const float R = radius;
  const eSRP& t = objectTransform;
  const ePoint3 Lc = t.toInverseMatrix4().xform43(centre);
  const float Rl = R / std::fabs(t.scale);
  const float bottom = centred ? -0.5f * height : 0.0f, top = centred ? 0.5f * height : height;
  const float rho = std::sqrt(Lc.x * Lc.x + Lc.y * Lc.y);
  const float g = rho - radiusC;
  const float rimRest = g >= 0.0f ? std::sqrt(std::fmax(0.0f, R * R - g * g)) : R;

  ePoint3 localNormal, localPoint;
  eResponseItem item;
  if (Lc.z > top) {
    if (Lc.z - top > Rl || rho > radiusC + Rl) return kGoOn;
    localNormal = ePoint3(0, 0, 1);
    localPoint = ePoint3(0, 0, top);
    item.distance = Lc.z - top;
    item.restDist = rimRest;
  } else if (Lc.z < bottom) {
    if (bottom - Lc.z > Rl || rho > radiusC + Rl) return kGoOn;
    localNormal = ePoint3(0, 0, -1);
    localPoint = ePoint3(0, 0, bottom);
    item.distance = bottom - Lc.z;
    item.restDist = rimRest;
  } else {
    if (g > Rl) return kGoOn;
    localNormal = rho != 0.0f ? ePoint3(Lc.x / rho, Lc.y / rho, 0) : ePoint3(0, 0, 0);
    localPoint = localNormal * radiusC;
    item.distance = g;
    item.restDist = R;
  }
  const eMatrix4 m = t.toMatrix4();
  item.normal = m.xform33(localNormal).normalize();
  item.offset = -(item.normal % m.xform43(localPoint));
  item.type = RI_CYLINDER;
  accept(item);
  currentHit = 1;
  return kHit;
}

// ---- The response ----

void eSphereResponseIA::computeResponse() {
  if (itemCount == 0) return;
  std::stable_sort(_items, _items + itemCount, eResponseItem::compare);
  response = ePoint3(0, 0, 0);
  computeResponsePass(RI_NONE);
}

void eSphereResponseIA::computeResponsePass(int type) {
  for (int i = 0; i < itemCount; ++i) {
    eResponseItem& item = _items[i];
    if (type != RI_NONE && item.type != type) continue;
    const ePoint3 P = centre + response;
    if (item.type >= RI_FACE && item.type <= RI_VERTEX) {
      if (item.normal % P + item.offset > radius) continue;
      if (!processResponseItem(P, item)) continue;
    }
    const float dist = item.normal % P + item.offset;
    ePoint3 v = std::fabs(dist) < item.restDist - 0.01f ? item.normal * (item.restDist - dist) : ePoint3(0, 0, 0);
    const ePoint3 r = response.normalize(), w = v.normalize();
    if (w % r < 0.0f) v = v - r * (r % v);
    response += v;
  }
}
