// Portals and springs: the generator's links across walls and gaps between
// ground meshes, and the designer's spring and jump links placed on them.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/naviInternal.h"
#include "foundation/console.h"

// ---- Jump rules ----

bool eNaviWorld::canJumpFromPtToPtCP(const ePoint3& p, const ePoint3& q, bool water) {
  const float dz = q.z - p.z, dxy = dist2D(p, q);
  if (dz > 30) return dxy < 300 && (water || dz < 410);
  if (dz < -30) return dxy < 300;
  return true;
}

bool eNaviWorld::canJumpFromPtToPtTP(const ePoint3& p, const ePoint3& q) {
  const float dz = q.z - p.z, dxy = dist2D(p, q);
  if (dz > 420) return false;
  if (dz > 100) return std::sqrt(dz * dz + dxy * dxy) < 840;
  if (dz < -420) return dxy < 300;
  return dxy <= 1050;
}

bool eNaviWorld::edgeVisibility(const ePoint3& a0, const ePoint3& a1, const ePoint3& b0, const ePoint3& b1) {
  // Each edge reaches over the other along the other's direction.
  auto overlaps = [](const ePoint3& s, const ePoint3& e, const ePoint3& p, const ePoint3& q) {
    const ePoint3 d = (e - s).normalize();
    const float ps = (p - s) % d, qs = (q - s) % d;
    const float pe = (p - e) % d, qe = (q - e) % d;
    return (ps >= 0.001f || qs >= 0.001f) && (pe <= -0.001f || qe <= -0.001f);
  };
  return overlaps(a0, a1, b0, b1) && overlaps(b0, b1, a0, a1);
}

// ---- Connected portals (over the build triangles) ----

void eNaviWorld::genConnectedPortals() {
  const e3fXArray* v = build.vertices;
  for (int t = 0; t < static_cast<int>(build.tris.size()); ++t) {
    const eBVTri& T = build.tris[t];
    if (isWall(T) || build.meshOf[t] < 0) continue;
    for (int k = 0; k < 3; ++k) {
      const int g = T.na[k];
      if (g == t || !isWall(build.tris[g])) continue;
      const ePoint3 P0 = v->data[T.ia[k]], P1 = v->data[T.ia[(k + 1) % 3]];
      const ePoint3 u = navi::unit2D(P1 - P0);
      const ePoint3 M = (P0 + P1) * 0.5f;
      const ePlane edgePlane(u, -(u % M));
      const ePlane wallPlane = navi::planeOf(v->data[build.tris[g].ia[0]], v->data[build.tris[g].ia[1]],
                                             v->data[build.tris[g].ia[2]]);
      eNaviPortal portal;
      portal.sourceEdgeStart = P0;
      portal.sourceEdgeEnd = P1;
      if (!findSecondPortalR(portal, g, t, wallPlane, edgePlane, 0)) continue;
      if (!canJumpFromPtToPtCP(M, portal.targetPt, build.surface[t] == naviSurface::kWater)) continue;
      const ePoint3 centre = (v->data[T.ia[0]] + v->data[T.ia[1]] + v->data[T.ia[2]]) / 3.0f;
      portal.sourcePt = M * 0.875f + centre * 0.125f;
      portal.sourceTri = localOf(T);
      portal.sourceEdge = k;
      portal.used = 0;
      meshes[build.meshOf[t]]->portals.push_back(portal);
    }
  }
}

bool eNaviWorld::findSecondPortalR(eNaviPortal& portal, int wallTri, int fromTri, const ePlane& wallPlane,
                                   const ePlane& edgePlane, int depth) {
  if (depth + 1 > 100) {
    static bool printed = false;
    if (!std::exchange(printed, true))
      std::cout << ered << "\nWARNING: findSecondPortalR: possible inf recursion - BROKEN\n" << enormal;
    return false;
  }
  const e3fXArray* v = build.vertices;
  const eBVTri& W = build.tris[wallTri];
  for (int e = 0; e < 3; ++e) {
    const int n = W.na[e];
    if (n == wallTri || n == fromTri) continue;
    const eBVTri& N = build.tris[n];
    if (!isWall(N)) {
      if (build.meshOf[n] < 0) continue;
      const ePoint3 E0 = v->data[W.ia[e]], E1 = v->data[W.ia[(e + 1) % 3]];
      if (!edgeVisibility(E0, E1, portal.sourceEdgeStart, portal.sourceEdgeEnd)) continue;
      portal.targetPt = (E0 + E1) * 0.5f;
      portal.targetMesh = build.meshOf[n];
      portal.targetTri = localOf(N);
      portal.targetEdge = 0;
      for (int j = 0; j < 3; ++j)
        if (N.na[j] == wallTri) portal.targetEdge = j;
      return true;
    }
    const ePlane np = navi::planeOf(v->data[N.ia[0]], v->data[N.ia[1]], v->data[N.ia[2]]);
    if ((np.n % wallPlane.n) > 0.9f && findSecondPortalR(portal, n, wallTri, wallPlane, edgePlane, depth + 1))
      return true;
  }
  return false;
}

// ---- Traced portals (between finished meshes) ----

namespace {

// The signed distances of q's two vertices from p's outward line through its end.
void distancesFrom(const eNaviMesh& pm, const eNaviBoundary& p, const eNaviMesh& qm, const eNaviBoundary& q,
                   float out[2]) {
  const ePoint3 s = pm.vertex(p.start), e = pm.vertex(p.end);
  const ePoint3 n = navi::outwardNormal(s, e);
  const float d = -(n.x * e.x + n.y * e.y);
  out[0] = n.x * qm.vertex(q.start).x + n.y * qm.vertex(q.start).y + d;
  out[1] = n.x * qm.vertex(q.end).x + n.y * qm.vertex(q.end).y + d;
}

bool allWithin(const float d[4], float lo, float hi) {
  for (int i = 0; i < 4; ++i)
    if (!(d[i] >= lo && d[i] <= hi)) return false;
  return true;
}

// Whether point m lies in front of the wall beyond boundary b.
bool frontOfWall(const eNaviMesh& mesh, const eNaviBoundary& b, const ePoint3& m) {
  const ePoint3 s = mesh.vertex(b.start), e = mesh.vertex(b.end), w = mesh.vertex(b.wi);
  return ((m - e) % ((s - e) ^ (w - e))) >= 0;
}

eNaviPortal tracedPortal(int targetMesh, const eNaviBoundary& to, const ePoint3& toPt, const eNaviBoundary& from,
                         const ePoint3& fromPt) {
  eNaviPortal p;
  p.targetMesh = targetMesh;
  p.targetTri = to.tri;
  p.targetEdge = to.edge;
  p.targetPt = toPt;
  p.sourceTri = from.tri;
  p.sourceEdge = from.edge;
  p.sourcePt = fromPt;
  p.used = 0;
  return p;
}

}  // namespace

void eNaviWorld::genTracedPortals() {
  const int n = static_cast<int>(meshes.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      eNaviMesh &I = *meshes[i], &J = *meshes[j];
      for (int bi = 0; bi < static_cast<int>(J.boundaries.size()); ++bi)
        for (int ci = 0; ci < static_cast<int>(I.boundaries.size()); ++ci) {
          const eNaviBoundary b = J.boundaries[bi], c = I.boundaries[ci];
          float d[4];
          distancesFrom(J, b, I, c, d);
          distancesFrom(I, c, J, b, d + 2);
          const bool near = allWithin(d, 180, 210), far = allWithin(d, 390, 810);
          if (!near && !far) continue;
          if (!edgeVisibility(I.vertex(c.start), I.vertex(c.end), J.vertex(b.start), J.vertex(b.end))) continue;
          const ePoint3 Mb = J.getBoundaryMiddlePt(bi), Mc = I.getBoundaryMiddlePt(ci);
          if (far && (b.wi < 0 || c.wi < 0 || !frontOfWall(J, b, Mc) || !frontOfWall(I, c, Mb))) continue;
          if (canJumpFromPtToPtTP(Mc, Mb) && !I.hasPortalTo(j, b.tri, b.edge, c.tri, c.edge))
            I.portals.push_back(tracedPortal(j, b, Mb, c, Mc));
          if (canJumpFromPtToPtTP(Mb, Mc) && !J.hasPortalTo(i, c.tri, c.edge, b.tri, b.edge))
            J.portals.push_back(tracedPortal(i, c, Mc, b, Mb));
        }
    }
}

void eNaviWorld::optimizePortals() {
  auto length = [](const eNaviPortal& p) { return (p.targetPt - p.sourcePt).length(); };
  for (eRef<eNaviMesh>& m : meshes) {
    std::vector<eNaviPortal>& ps = m->portals;
    auto removeAt = [&ps](size_t i) {
      ps[i] = ps.back();
      ps.pop_back();
    };
    // Of two links from one edge into one mesh, the longer goes (the earlier on a tie).
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i < ps.size() && !again; ++i)
        for (size_t j = i + 1; j < ps.size() && !again; ++j) {
          if (ps[i].sourceTri != ps[j].sourceTri || ps[i].sourceEdge != ps[j].sourceEdge ||
              ps[i].targetMesh != ps[j].targetMesh)
            continue;
          removeAt(length(ps[j]) > length(ps[i]) ? j : i);
          again = true;
        }
    }
    for (size_t i = 0; i < ps.size();) {
      if (m->isSloping(ps[i].sourceTri))
        removeAt(i);
      else
        ++i;
    }
  }
}

// ---- Springs ----

void eNaviWorld::configureSprings() {
  bool printed = false;
  for (eNaviSpring spring : build.springs) {
    eNaviInfo start, target;
    const bool startOn = moveSpringPtToBoundary(start, spring.startPt, printed, spring.name, spring.kind, false);
    const bool targetOn = moveSpringPtToBoundary(target, spring.targetPt, printed, spring.name, spring.kind, true);
    if (!startOn || !targetOn) continue;
    spring.targetMesh = target.mesh->meshIndex;
    spring.targetTri = target.tri;
    spring.startTri = start.tri;
    start.mesh->springs.push_back(spring);
  }
}

bool eNaviWorld::moveSpringPtToBoundary(eNaviInfo& info, ePoint3& point, bool& printed, const eString& name, s32 kind,
                                        bool isTarget) {
  ePoint3 q;
  info = moveToBoundary(q, point, true, false);
  const float dxy = dist2D(point, q), dz = q.z - point.z;
  if (info.mesh && dxy <= 0.001f && std::fabs(dz) <= 200) {
    point = q;
    return true;
  }
  if (!std::exchange(printed, true)) std::cout << eendl;
  char label[160];
  const char* n = *name;
  switch (kind) {
    case kJumpPoint:
      isTarget ? std::snprintf(label, sizeof label, "JumpTarget '%s%s'", n, kSpringTargetSuffix)
               : std::snprintf(label, sizeof label, "JumpPoint '%s'", n);
      break;
    case kSpring:
      isTarget ? std::snprintf(label, sizeof label, "SpringTarget '%s%s'", n, kSpringTargetSuffix)
               : std::snprintf(label, sizeof label, "SpringStart '%s'", n);
      break;
    default:
      isTarget ? std::snprintf(label, sizeof label, "TeleporterTarget of '%s'", n)
               : std::snprintf(label, sizeof label, "TeleporterStart '%s'", n);
      break;
  }
  char text[256];
  if (!info.mesh || dxy > 0.001f)
    std::snprintf(text, sizeof text, "%s outside naviMesh (dxy=%.3f, max=%.3f).\n", label, dxy, 0.001);
  else
    std::snprintf(text, sizeof text, "%s outside naviMesh (dz=%.1f, max=%.1f).\n", label, dz, 200.0);
  std::cout << ered << text << enormal;
  info = {};
  return false;
}
