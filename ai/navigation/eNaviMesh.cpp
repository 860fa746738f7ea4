#include "ai/navigation/eNaviMesh.h"

#include <cmath>
#include <iostream>

#include "ai/navigation/naviInternal.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eMiscINI.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/eGameApplication.h"

E_REGISTER(eNaviMesh, eNode, 0x5022114);

bool eNaviMesh::_ForceDefaultShrinkingNaviMeshBC = false;

float naviSlopeNormalZ() { return SLOPE_NORMAL_Z; }

E_FEATURES(kNaviMeshFeatures)
  E_SIMPLE_PROC("setBitMask", eNaviMesh, setBitMaskT),
E_FEATURES_END

E_TABLE_HANDLER(eNaviMesh, eNode, kNaviMeshFeatures)

eNaviMesh::eNaviMesh() = default;
eNaviMesh::~eNaviMesh() = default;

void eNaviMesh::restart(eAnimate* anim) {
  eNode::restart(anim);
  bitMask = 1;
}

void eNaviMesh::setBitMask(unsigned int mask) {
  bitMask = mask;
  std::cout << egreen << *getName() << ".setBitMask(): " << mask << enormal << eendl;
}

// ---- Records ----

void eNaviPortal::serialize(eArchive& ar) {
  ar.fields(targetMesh, targetTri, targetEdge, targetPt, sourceTri, sourceEdge, sourcePt, sourceEdgeStart,
            sourceEdgeEnd, used);
}

void eNaviSpring::serialize(eArchive& ar) {
  ar << name;
  ar.fields(targetMesh, targetTri, targetPt, startTri, startPt, kind);
}

void eNaviBoundary::serialize(eArchive& ar) {
  ar.fields(start, end, startLine.a, startLine.b, startLine.d, unused0, endLine.a, endLine.b, endLine.d, unused1, prev,
            next, tri, edge, wi);
}

namespace {

// Refuses an index outside [low, count).
void checkIndex(eArchive& ar, const char* what, s64 i, s64 count, s64 low = 0) {
  if (i < low || i >= count) ar.broken("navigation mesh: %s %lld out of range [%lld, %lld).", what, (long long)i,
                                       (long long)low, (long long)count);
}

}  // namespace

void eNaviMesh::serialize(eArchive& ar) {
  serialize3fXArray(vertices, ar);
  serializeBody(ar);
}

void eNaviMesh::serializeBody(eArchive& ar) {
  const bool loading = ar.isLoading();
  const naviRecordContext& context = naviRecordContext::current();
  u32 t = static_cast<u32>(tris.size()), stride = static_cast<u32>(tableStride);
  u32 first = static_cast<u32>(firstNode), index = static_cast<u32>(meshIndex);
  ar.fields(t, stride, first, index);
  if (loading) {
    if (t == 0 || t > static_cast<u32>(eNaviAbbTree::kMaxTris))
      ar.broken("navigation mesh: %u triangles (1 to %i).", t, eNaviAbbTree::kMaxTris);
    if (context.tables > 0 && (stride < t || stride > static_cast<u32>(kNaviMaxNodes)))
      ar.broken("navigation mesh: table stride %u for %u triangles (at most %i).", stride, t, kNaviMaxNodes);
    tableStride = static_cast<s32>(stride);
    firstNode = static_cast<s32>(first);
    meshIndex = static_cast<s32>(index);
  }
  eString n = getName();
  ar << n;
  if (loading) setName(n);

  // Triangles, 16 bytes each.
  if (loading) {
    ar.checkCount(t, sizeof(eNaviTri));
    tris.assign(t, eNaviTri{});
  }
  const s64 vertexCount = vertices ? vertices->count : 0;
  for (u32 i = 0; i < t; ++i) {
    eNaviTri& tri = tris[i];
    ar.fields(tri.v, tri.adj, tri.surface, tri.boundary);
    if (!loading) continue;
    for (int k = 0; k < 3; ++k) {
      checkIndex(ar, "vertex", tri.v[k], vertexCount);
      checkIndex(ar, "neighbour", tri.adj[k], t);
    }
  }

  // Portals, springs, boundaries: counted records.
  u32 np = static_cast<u32>(portals.size());
  ar << np;
  if (loading) {
    ar.checkCount(np, 69);
    portals.assign(np, eNaviPortal{});
  }
  for (eNaviPortal& p : portals) {
    p.serialize(ar);
    if (!loading) continue;
    checkIndex(ar, "portal target mesh", p.targetMesh, context.meshes);
    checkIndex(ar, "portal target triangle", p.targetTri, eNaviAbbTree::kMaxTris);
    checkIndex(ar, "portal target edge", p.targetEdge, 3);
    checkIndex(ar, "portal source triangle", p.sourceTri, t);
    checkIndex(ar, "portal source edge", p.sourceEdge, 3);
  }
  u32 ns = static_cast<u32>(springs.size());
  ar << ns;
  if (loading) {
    ar.checkCount(ns, 44);
    springs.assign(ns, eNaviSpring{});
  }
  for (eNaviSpring& s : springs) {
    s.serialize(ar);
    if (!loading) continue;
    checkIndex(ar, "spring target mesh", s.targetMesh, context.meshes);
    checkIndex(ar, "spring target triangle", s.targetTri, eNaviAbbTree::kMaxTris);
    checkIndex(ar, "spring start triangle", s.startTri, t);
  }
  u32 nb = static_cast<u32>(boundaries.size());
  ar << nb;
  if (loading) {
    if (nb > static_cast<u32>(kMaxBoundaries)) ar.broken("navigation mesh: %u boundaries (at most %i).", nb, kMaxBoundaries);
    ar.checkCount(nb, 76);
    boundaries.assign(nb, eNaviBoundary{});
  }
  for (eNaviBoundary& b : boundaries) {
    b.serialize(ar);
    if (!loading) continue;
    checkIndex(ar, "boundary start vertex", b.start, vertexCount);
    checkIndex(ar, "boundary end vertex", b.end, vertexCount);
    checkIndex(ar, "boundary previous", b.prev, nb, -1);
    checkIndex(ar, "boundary next", b.next, nb, -1);
    checkIndex(ar, "boundary triangle", b.tri, t);
    checkIndex(ar, "boundary edge", b.edge, 3);
    checkIndex(ar, "boundary wall vertex", b.wi, vertexCount, -1);
  }
  if (loading)
    for (const eNaviTri& tri : tris)
      for (u8 b : tri.boundary)
        if (b != kNoBoundary) checkIndex(ar, "triangle boundary", b, nb);

  // One table a navigation table: t rows of stride bytes.
  for (int k = 0; k < context.tables; ++k) {
    const u32 bytes = t * stride;
    if (loading) {
      ar.checkCount(bytes, 1);
      tables[k].reset(new u8[bytes]);
    } else if (!tables[k]) {
      errorf("eNaviMesh '%s': routing table %i missing.", *getName(), k);
    }
    if (bytes) ar.swap(tables[k].get(), bytes);
  }
  if (loading)
    for (int k = context.tables; k < kMaxTables; ++k) tables[k].reset();

  tree.serialize(ar, static_cast<int>(t));
}

// ---- Geometry ----

ePlane eNaviMesh::getPlane(int tri) const {
  const ePoint3 &a = corner(tri, 0), &b = corner(tri, 1), &c = corner(tri, 2);
  const ePoint3 n = ((b - a) ^ (c - a)).normalize();
  return ePlane(n, -(n % a));
}

ePoint3 eNaviMesh::getCenterPt(int tri) const { return (corner(tri, 0) + corner(tri, 1) + corner(tri, 2)) / 3.0f; }

ePoint3 eNaviMesh::getEdgeMiddlePt(int tri, int e) const {
  return (corner(tri, e) + corner(tri, (e + 1) % 3)) * 0.5f;
}

ePoint3 eNaviMesh::getBoundaryMiddlePt(int b) const {
  return (vertex(boundaries[b].start) + vertex(boundaries[b].end)) * 0.5f;
}

bool eNaviMesh::isSloping(int tri) const {
  return tris[tri].surface == naviSurface::kSwampFloor || getPlane(tri).n.z < naviSlopeNormalZ();
}

int eNaviMesh::getGraphBitFromPP8(u8 surface) {
  switch (surface) {
    case naviSurface::kSlim: return 1;
    case naviSurface::kB: return 2;
    case naviSurface::kC: return 4;
    default: return 0;
  }
}

bool eNaviMesh::canUseTri(const eNaviTri& t, int passages) {
  const int bit = getGraphBitFromPP8(t.surface);
  return bit == 0 || (passages & bit) != 0;
}

bool eNaviMesh::testEdge(int tri, int e, int table) const {
  const int n = tris[tri].adj[e];
  if (!canUseTri(tris[tri], table) || !canUseTri(tris[n], table)) return false;
  if (!isSloping(tri) && !isSloping(n)) return true;
  const ePoint3 s = getPlane(tri).n + getPlane(n).n;
  const ePoint3 d = corner(tri, (e + 1) % 3) - corner(tri, e);
  return (d ^ s).z < 0;
}

bool eNaviMesh::hasPortalTo(int targetMesh, int targetTri, int targetEdge, int sourceTri, int sourceEdge) const {
  for (const eNaviPortal& p : portals)
    if (p.targetMesh == targetMesh && p.targetTri == targetTri && p.targetEdge == targetEdge &&
        p.sourceTri == sourceTri && p.sourceEdge == sourceEdge)
      return true;
  return false;
}

void eNaviMesh::getTriangleBndBox(int tri, ePoint3& min, ePoint3& max) const {
  min = max = corner(tri, 0);
  auto grow = [&](const ePoint3& p) {
    for (int k = 0; k < 3; ++k) {
      min[k] = std::fmin(min[k], p[k]);
      max[k] = std::fmax(max[k], p[k]);
    }
  };
  grow(corner(tri, 1));
  grow(corner(tri, 2));
  const eNaviTri& t = tris[tri];
  const ePlane plane = getPlane(tri);
  for (int e = 0; e < 3; ++e) {
    if (!isOuter(tri, e) || t.boundary[e] == kNoBoundary) continue;
    const eNaviBoundary& b = boundaries[t.boundary[e]];
    const ePoint3 A = vertex(b.start), B = vertex(b.end);
    const ePoint3 n = navi::outwardNormal(A, B);
    // The line 300 beyond the edge, on its outer side.
    const eNaviLine far{n.x, n.y, -(n.x * A.x + n.y * A.y) - eNaviAbbTree::kEdgeReach};
    for (const eNaviLine& limit : {b.startLine, b.endLine}) {
      ePoint3 q;
      if (!navi::lineLine(q, far, limit)) continue;
      q.z = 0;
      grow(navi::tracePtOnPlane(q, plane));
    }
  }
}

// ---- Queries ----

eMoveToBoundaryScore eMoveToBoundaryScore::of(const ePoint3& p, const ePoint3& q, bool water) {
  eMoveToBoundaryScore s;
  s.water = water;
  const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
  s.dxy = dx * dx + dy * dy;
  s.dz = std::fabs(dz);
  s.dist = s.dxy + dz * dz * (water ? 0.01f : 1.0f);
  return s;
}

bool eMoveToBoundaryScore::beats(const eMoveToBoundaryScore& best) const {
  if (water != best.water && std::fabs(dxy - best.dxy) < 0.000001f) return dz < best.dz;
  return dist < best.dist;
}

bool eNaviMesh::traceSingleTri(ePoint3& out, const ePoint3& p, int tri) const {
  // A triangle shrinking collapsed to a line or a point covers no ground
  // (every point would pass the edge tests and keep its height).
  const ePoint3 &a = corner(tri, 0), &b = corner(tri, 1), &c = corner(tri, 2);
  if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0) return false;
  for (int e = 0; e < 3; ++e) {
    const ePoint3 &a = corner(tri, e), &b = corner(tri, (e + 1) % 3);
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  out = navi::tracePtOnPlane(p, getPlane(tri));
  return true;
}

void eNaviMesh::moveToBoundaryLeafTri(eMoveToBoundaryScore& score, ePoint3& out, int& bestTri, const ePoint3& p,
                                      int tri, int passages, bool simpleEdges) const {
  const eNaviTri& t = tris[tri];
  if (!canUseTri(t, passages)) return;
  const bool water = t.surface == naviSurface::kWater;
  auto rank = [&](const ePoint3& q) {
    const eMoveToBoundaryScore s = eMoveToBoundaryScore::of(p, q, water);
    if (s.beats(score)) {
      score = s;
      out = q;
      bestTri = tri;
    }
  };
  ePoint3 q;
  if (traceSingleTri(q, p, tri)) {
    rank(q);
    return;
  }
  for (int e = 0; e < 3; ++e) {
    if (isOuter(tri, e)) {
      if (t.boundary[e] != kNoBoundary &&
          boundaries[t.boundary[e]].moveTo(q, p, vertices, tris.data(), simpleEdges))
        rank(q);
    } else if (!canUseTri(tris[t.adj[e]], passages)) {
      const ePoint3 m = getEdgeMiddlePt(tri, e);
      rank(m + (corner(tri, (e + 2) % 3) - m).normalize() * 0.1f);
    }
  }
}

int eNaviMesh::moveToBoundaryLog(ePoint3& out, const ePoint3& p, int passages, bool simpleEdges) const {
  eMoveToBoundaryScore score;
  int best = -1;
  tree.walk(p, getTriCount(),
            [&](int tri) { moveToBoundaryLeafTri(score, out, best, p, tri, passages, simpleEdges); });
  return best;
}

int eNaviMesh::moveToBoundaryLin(ePoint3& out, const ePoint3& p, int passages, bool simpleEdges) const {
  eMoveToBoundaryScore score;
  int best = -1;
  for (int tri = 0; tri < getTriCount(); ++tri) moveToBoundaryLeafTri(score, out, best, p, tri, passages, simpleEdges);
  return best;
}

bool eNaviBoundary::moveTo(ePoint3& out, const ePoint3& p, const e3fXArray* vertices, const eNaviTri* tris,
                           bool simple) const {
  const ePoint3 A = vertices->data[start], B = vertices->data[end];
  const eNaviTri& owner = tris[tri];
  const ePoint3 a = vertices->data[owner.v[0]], b = vertices->data[owner.v[1]], c = vertices->data[owner.v[2]];
  if (simple) {
    findNearestPointOnLineSegement(out, A, B, p);
  } else {
    const ePoint3 n = navi::outwardNormal(A, B);
    const float s = n.x * p.x + n.y * p.y - (n.x * A.x + n.y * A.y);
    if (s < -1 || startLine.eval(p) < 0 || endLine.eval(p) < 0) return false;
    const eNaviLine along{n.x, n.y, -(n.x * p.x + n.y * p.y)};
    ePoint3 I, E;
    if (!navi::lineLine(I, along, startLine)) {
      navi::onceNoIntersect(along, startLine, true, __FILE__, __LINE__);
      return false;
    }
    if (!navi::lineLine(E, along, endLine)) {
      navi::onceNoIntersect(along, endLine, false, __FILE__, __LINE__);
      return false;
    }
    const ePlane plane = navi::planeOf(a, b, c);
    I = navi::tracePtOnPlane(I, plane);
    E = navi::tracePtOnPlane(E, plane);
    const ePoint3 P = navi::tracePtOnPlane(p, plane);
    const float di = (I - P).length(), de = (E - P).length();
    const float t = di + de > 0 ? di / (di + de) : 0.0f;
    out = A + (B - A) * t;
  }
  const ePoint3 centre = (a + b + c) / 3.0f;
  out += (centre - out).normalize() * 0.5f;
  return true;
}

// ---- Boundaries ----

float eNaviMesh::shrinkDistance(u8 surface) {
  if (surface == naviSurface::kSlim) return 45;
  if ((surface == naviSurface::kB || surface == naviSurface::kC) && !_ForceDefaultShrinkingNaviMeshBC) return 45;
  return 100;
}

void eNaviMesh::configureShrinkingNaviMeshBC() {
  _ForceDefaultShrinkingNaviMeshBC = theMiscINI.getBoolProp("forceDefaultShrinkingNaviMeshBC", false);
}

ePoint3 eNaviMesh::movePt(const ePoint3& c, const ePoint3& b, const ePoint3& a, const ePlane& nextPlane, u8 nextSurface,
                          const ePlane& prevPlane, u8 prevSurface) {
  // The inward normals of the previous edge a->b and the next edge b->c.
  const ePoint3 np = -navi::outwardNormal(a, b), nn = -navi::outwardNormal(b, c);
  // Each edge's vertical plane pushed inward: n . x = n . edge point + shrink.
  const ePlane prev(np, -(np % a) - shrinkDistance(prevSurface));
  const ePlane next(nn, -(nn % b) - shrinkDistance(nextSurface));
  (void)prevPlane;
  ePoint3 point, dir;
  if (plane_plane(point, dir, prev, next) && dir.norm() > 0.01f) {
    dir = dir.normalize();
    const float den = dir % nextPlane.n;
    if (std::fabs(den) > 0.2f && std::fabs(den) >= 0.000001f) {
      const float t = -((nextPlane.n % point) + nextPlane.d) / den;
      return point + dir * t;
    }
  }
  const ePoint3 sum = (np + nn).normalize();
  const ePoint3 moved = b + sum * 100.0f;
  if (moved.length() > 50000.0f)
    std::cout << ered << "planes are coplanar so pick any and move: outside 50000: " << moved << enormal << eendl;
  return moved;
}

eNaviLine eNaviMesh::genLine(const ePoint3& a, const ePoint3& b, const ePoint3& c) {
  const ePoint3 u = navi::unit2D(b - a), w = navi::unit2D(b - c);
  const ePoint3 su(u.y, -u.x, 0), sw(-w.y, w.x, 0);
  const ePoint3 s = su + sw;
  const ePoint3 n = navi::unit2D(ePoint3(s.y, -s.x, 0));
  return {n.x, n.y, -(n.x * b.x + n.y * b.y)};
}

void eNaviMesh::genBoundaries() {
  std::vector<ePoint3> moved(vertices->data, vertices->data + vertices->count);
  for (eNaviBoundary& next : boundaries) {
    if (next.prev < 0) continue;
    const eNaviBoundary& prev = boundaries[next.prev];
    moved[next.start] = movePt(vertex(next.end), vertex(next.start), vertex(prev.start), getPlane(next.tri),
                               tris[next.tri].surface, getPlane(prev.tri), tris[prev.tri].surface);
  }
  // Into the shared array: neighbouring meshes see each other's moves.
  for (const eNaviBoundary& b : boundaries) vertices->data[b.start] = moved[b.start];
  for (eNaviBoundary& next : boundaries) {
    if (next.prev < 0) continue;
    eNaviBoundary& prev = boundaries[next.prev];
    next.startLine = genLine(vertex(next.end), vertex(next.start), vertex(prev.start));
    prev.endLine = -next.startLine;
  }
}
