#include "game/camera/eCameraIsectAction.h"

#include <cmath>
#include <iostream>
#include <iterator>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "game/camera/cameraDebug.h"
#include "game/base/physicsMath.h"
#include "script/runtime/gadgets/eCollision.h"

eCameraIsectAction cameraIsectAction;
eCameraIsectAction::Warned eCameraIsectAction::warned;

namespace {

constexpr float kRadius = 29.0f;
constexpr u32 kWaterFlag = 0x10000000;

}  // namespace

bool eCameraResponseContext::cdr(ePoint3& outEye, const ePoint3& eye, const ePoint3& eye2, const ePoint3& target,
                                 const ePoint3& target2, eALBox* colliderBox, float heightOffset, bool rdTuning,
                                 bool ignoreWater, float tuningDist, bool subjectiveView, float timeStep) {
  const ePoint3 up(0, 0, heightOffset);
  u32 mask = 0;
  cameraIsectAction.main(outEye, mask, this, eye, eye2, target + up, target2 + up, colliderBox, rdTuning,
                         ignoreWater, tuningDist, subjectiveView, timeStep);
  if (!isFinite(outEye)) outEye = eye;
  return wasRDResponse();
}

eCameraIsectAction::eCameraIsectAction() {
  collectAll = 1;
  noCollideMask = 0x28;
  nearOnlyMesh = false;
}

// ---- The volume ----

bool eCameraIsectAction::recomputeClipPlanes(const ePoint3& E, const ePoint3& T, float) {
  volumeEye = E;
  volumeTarget = T;
  viewVec = T - E;
  const float L = viewVec.length();
  eyeDist = L;
  viewDir = L > 1e-6f ? viewVec / L : ePoint3(0, 0, 0);
  side = UP_VEC ^ viewDir;
  const float s = side.length();
  if (L <= 1e-6f || s < 1e-6f) {
    side = camUp = ePoint3(0, 0, 0);
    return false;
  }
  side = side / s;
  camUp = (viewDir ^ side).normalize();
  const ePoint3 &D = viewDir, &S = side, &U = camUp;
  const float R = kRadius;
  nearBack = 1.0f + kRadius + (rdTuning ? 6.0f : 0.0f);
  const float N = nearBack;
  splitPlane = ePlane(S, -(S % T));
  axisPlane = ePlane(D, -(D % E));
  const ePoint3 P1 = E - S * R + U * R - D * N, P2 = E + S * R + U * R - D * N;
  const ePoint3 P3 = E - S * R - U * R - D * N, P4 = E + S * R - U * R - D * N;
  const ePoint3 P5 = T - S * R, P6 = T + S * R;
  const ePoint3 P7 = T - S * R - UP_VEC * 0.01f, P8 = T + S * R - UP_VEC * 0.01f;
  ePlane_create(clipPlanes[CP_R], P6, P2, P8);
  ePlane_create(clipPlanes[CP_L], P1, P5, P7);
  ePlane_create(clipPlanes[CP_T], P2, P6, P5);
  ePlane_create(clipPlanes[CP_B], P8, P4, P7);
  ePlane_create(clipPlanes[CP_N], P4, P2, P3);
  ePlane_create(clipPlanes[CP_F], P6, P8, P7);
  nearOnlyPlane = ePlane(-clipPlanes[CP_N].n, 60.0f - clipPlanes[CP_N].d);
  return true;
}

bool eCameraIsectAction::clipPoly(PolyInfo& poly, const ePlane& plane, u32 bit) {
  const int n = poly.count;
  // The inputs are copied first: the output starts one slot below them.
  Vert in[kSlots];
  for (int k = 0; k < n; ++k) in[k] = poly.verts[poly.first + k];
  const int base = poly.first - 1;
  if (n < 3 || base < 0) {
    poly.count = 0;
    return false;
  }
  int out = 0;
  for (int k = 0; k < n; ++k) {
    const Vert& a = in[(k + n - 1) % n];
    const Vert& b = in[k];
    const float va = plane.n % a.p + plane.d, vb = plane.n % b.p + plane.d;
    const bool ina = va >= 0, inb = vb >= 0;
    if (ina) {
      if (base + out >= kSlots) return poly.count = 0, false;
      poly.verts[base + out++] = a;
    }
    if (ina != inb) {
      if (base + out >= kSlots) return poly.count = 0, false;
      const float t = va / (va - vb);
      poly.verts[base + out++] = Vert{a.p + (b.p - a.p) * t, (a.clipBits & b.clipBits) | bit};
    }
  }
  poly.first = base;
  poly.count = out >= 3 ? out : 0;
  return poly.count != 0;
}

eCameraIsectAction::PolyInfo** eCameraIsectAction::listOrAll(PolyInfo** list, int& n) {
  if (list) return list;
  n = polyCount;
  for (int i = 0; i < n; ++i) all[i] = &polys[i];
  return all;
}

void eCameraIsectAction::clipPolySetToPlane(PolyInfo** list, int n, const ePlane& plane) {
  list = listOrAll(list, n);
  for (int i = 0; i < n; ++i)
    if (list[i]->count >= 3) clipPoly(*list[i], plane, 0);
}

float eCameraIsectAction::findMinDistToPlane(PolyInfo** list, int n, const ePlane& plane) const {
  float best = kNoContact;
  for (int i = 0; i < n; ++i) {
    const PolyInfo& p = list ? *list[i] : polys[i];
    for (int k = 0; k < p.count; ++k) best = std::fmin(best, plane.n % p.v(k).p + plane.d);
  }
  return best;
}

float eCameraIsectAction::findMaxDistToPlane(PolyInfo** list, int n, const ePlane& plane) const {
  float best = -kNoContact;
  for (int i = 0; i < n; ++i) {
    const PolyInfo& p = list ? *list[i] : polys[i];
    for (int k = 0; k < p.count; ++k) best = std::fmax(best, plane.n % p.v(k).p + plane.d);
  }
  return best;
}

const char* cameraResponseName(int code) {
  static const char* const names[] = {
      "RT_NONE",       "RT_RD_TUNING",  "RT_YRR_BT",     "RT_YRR_PRU", "RT_YRR_PRD", "RT_YRR_SIMPLE", "RT_YRL_BT",
      "RT_YRL_PRU",    "RT_YRL_PRD",    "RT_YRL_SIMPLE", "RT_PRD_YRL", "RT_PRD_YRR", "RT_RD",         "RT_SEP_YRR_RD",
      "RT_SEP_YRL_RD", "RT_SEP_RD",     "RT_PRD",        "RT_PRU",     "RT_FLOOR_DOWN", "RT_FAIL"};
  const bool known = code >= 0 && code % 5 == 0 && code / 5 < static_cast<int>(std::size(names));
  return known ? names[code / 5] : "RT_?";
}

void eCameraIsectAction::printItOut() const {
  const float h = ORTHO_H;  // the top of the screen the texts are laid out in
  glePrintf(0, h - 10, "%i tris, %i polys, %i verts, %i polysInside", triCount, polyCount, vertCount, polysInside);
  glePrintf(0, h - 30, "CLIP: %s", clipMaskToString(clipMaskAll));
}

const char* eCameraIsectAction::clipMaskToString(u32 mask) {
  static char text[7];
  for (int i = 0; i < 6; ++i) text[i] = (mask >> i) & 1 ? _NamesOfClipPlanes[i] : '_';
  text[6] = 0;
  return text;
}

// ---- Gathering ----

int eCameraIsectAction::isectMesh(eTriMesh* mesh) {
  nearOnlyMesh = (mesh->getNoCollisionFlags() & 0x10) != 0;
  const int r = eIsectAction::isectMesh(mesh);
  nearOnlyMesh = false;
  return r;
}

int eCameraIsectAction::processMesh(eTriMesh* mesh) {
  if (int r = eIsectAction::processMesh(mesh)) return r;
  if (ignoreWater) {
    const eMaterial* m = mesh->getMaterial();
    if (m && (m->physicProp().surfaceType & kWaterFlag)) return 1;
  }
  meshToWorld = placement(mesh).toMatrix4();
  return 0;
}

void eCameraIsectAction::localizeShapeBound() {
  const eMatrix4 toLocal = objectTransform.toInverseMatrix4();
  const ePoint3 a = toLocal.xform43(volumeEye);
  const ePoint3 b = toLocal.xform43(nearOnlyMesh ? volumeEye + viewDir * 60.0f : volumeTarget);
  const float scale = std::fabs(objectTransform.scale);
  const float grow = 58.0f / (scale == 0.0f ? 1.0f : scale);
  const ePoint3 g(grow, grow, grow);
  localBox = eBox3(ePoint3(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)) - g,
                   ePoint3(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)) + g);
}

// Collision-mesh gadgets take part only while their "heroResponse" is on.
int eCameraIsectAction::isectMeshChecker(eCollisionMesh* c) {
  if (!c->heroResponse) return kGoOn;
  return eIsectAction::isectMeshChecker(c);
}

int eCameraIsectAction::processTri(eTriMesh* mesh, int t, int, int) {
  ++triCount;
  if (polyCount == kMaxPolys) {
    if (!warned.overflow) std::cout << "eCameraIsectAction::processTri: overflow" << eendl;
    warned.overflow = true;
    return kGoOn;
  }
  PolyInfo& p = polys[polyCount];
  ePoint3 corners[3];
  triangleCorners(mesh, t, meshToWorld, corners);
  p.first = kSlots - 3;
  p.count = 3;
  for (int k = 0; k < 3; ++k) p.verts[p.first + k] = Vert{corners[k], 0};
  static constexpr int kOrder[6] = {CP_B, CP_T, CP_R, CP_L, CP_N, CP_F};
  for (int i : kOrder)
    if (!clipPoly(p, clipPlanes[i], 1u << i)) return kGoOn;
  if (nearOnlyMesh && !clipPoly(p, nearOnlyPlane, 0)) return kGoOn;
  if (!ePlane_create(p.plane, p.v(0).p, p.v(1).p, p.v(2).p)) return kGoOn;
  int neg = 0, pos = 0;
  for (int k = 0; k < p.count; ++k) (splitPlane.n % p.v(k).p + splitPlane.d < 0 ? neg : pos) += 1;
  if (neg) leftPolys[leftCount++] = &p;
  if (pos) rightPolys[rightCount++] = &p;
  ++polyCount;
  vertCount += p.count;
  p.clipMask = 0;
  for (int k = 0; k < p.count; ++k) p.clipMask |= p.v(k).clipBits;
  clipMaskAll |= p.clipMask;
  if (p.clipMask == 0) ++polysInside;
  return kGoOn;
}

void eCameraIsectAction::responseSphere(const ePoint3& C, float r) {
  const float l = axisPlane.n % C + axisPlane.d;
  if (l >= eyeDist - kRadius || l < 0) return;
  const ePoint3 off = C - volumeEye - viewDir * l;
  const float q = off.norm();
  if (q > r * r || q < 1e-6f) return;
  const float w = std::sqrt(0.5f * (1.0f - l / eyeDist));
  const ePoint3 push = off * (r * w / q);
  sphereYawSum += side % push;
  spherePitchSum += camUp % push;
}

int eCameraIsectAction::isectSphNode(eSphNode* node) {
  if (int r = processSphNode(node)) return r;
  if (node->getNoCollisionFlags() & 0x10) return kGoOn;
  const eSRP& t = placement(node);
  responseSphere(t.position, std::fabs(t.scale) * node->radius);
  return kGoOn;
}

int eCameraIsectAction::isectCylNode(eCylNode* node) {
  if (int r = processCylNode(node)) return r;
  if (node->getNoCollisionFlags() & 0x10) return kGoOn;
  const eSRP& srp = placement(node);
  const ePoint3 B0 = srp.position;
  const ePoint3 top = srp.toMatrix4().xform43(ePoint3(0, 0, node->height));
  const float H = std::fabs(srp.scale) * node->height, Rc = std::fabs(srp.scale) * node->radius;
  ePoint3 axis = top - B0;
  if (axis.length() < 1e-6f) return kGoOn;
  axis = axis.normalize();
  ePoint3 closest;
  if (!findClosestPointBetweenLinesOn1stLine(closest, B0, top, volumeEye, volumeTarget)) return kGoOn;
  float t = (closest - B0) % axis;
  if (!(-Rc < t && t < H + Rc)) return kGoOn;
  t = std::fmax(0.0f, std::fmin(t, H));
  responseSphere(B0 + axis * t, Rc);
  return kGoOn;
}

// ---- The query ----

bool eCameraIsectAction::main(ePoint3& outEye, u32& clipMaskOut, eCameraResponseContext* rc, const ePoint3& eyeIn,
                              const ePoint3&, const ePoint3& target, const ePoint3&, eALBox* colliderBox,
                              bool tuning, bool water, float tuningDist, bool subjectiveView, float step) {
  timeStep = step;
  context = rc;
  rdTuning = tuning;
  ignoreWater = water;
  inSubjectiveView = subjectiveView;
  triCount = polyCount = vertCount = polysInside = leftCount = rightCount = yawSide = 0;
  clipMaskAll = 0;
  sphereYawSum = spherePitchSum = 0;

  // Automatic yaw: the momentum of earlier yaw responses keeps turning.
  ePoint3 eye = eyeIn;
  const float mag = std::fabs(rc->_yawVel);
  const float s = mag < 0.001f ? 0.0f : (rc->_yawVel > 0 ? 1.0f : -1.0f);
  const float autoYaw = -3.0f * kRadiansPerDegree * s * ease(mag, 0.5f, 0.5f) * timeStep;
  const bool autoYawApplies = rc->_yawVel != 0 && timeStep > 0 && autoYaw * rc->_steerYaw >= 0;
  if (autoYawApplies) {
    ePoint3 d = eye - target;
    rotateZ(d, d, autoYaw);
    eye = target + d;
  }

  bool success = true;
  if (!recomputeClipPlanes(eye, target)) {
    setResponse(RT_NONE);
    outEye = eye;
  } else {
    queryBox = eBox3(ePoint3(std::fmin(eye.x, target.x), std::fmin(eye.y, target.y), std::fmin(eye.z, target.z)) -
                         ePoint3(58, 58, 58),
                     ePoint3(std::fmax(eye.x, target.x), std::fmax(eye.y, target.y), std::fmax(eye.z, target.z)) +
                         ePoint3(58, 58, 58));
    if (colliderBox) iterateColliders(colliderBox);

    if (!inSubjectiveView && sphereYawSum != 0 && spherePitchSum != 0) {
      ePoint3 d = target - eye;
      rotateAxis(d, d, side, spherePitchSum * kRadiansPerDegree);
      rotateAxis(d, d, UP_VEC, -3.0f * sphereYawSum * kRadiansPerDegree);
      eye = target - d;
      recomputeClipPlanes(eye, target);
    }

    bool done = false;
    if (rdTuning) {
      setResponse(RT_RD_TUNING);
      done = radiusDecreasing(outEye, eye, target, nullptr, polyCount, false, tuningDist);
    }
    if (!done) {
      success = selectResponse(outEye, eye, target);
      const int code = static_cast<int>(rc->_response);
      if (success && (rc->wasRDResponse() || code == RT_FLOOR_DOWN) && dist2D(outEye, target) < kRadius)
        success = false;
    }
  }

  if (yawSide == CP_R && timeStep > 0) {
    rc->_yawVel = std::fmin(rc->_yawVel + 0.2f * timeStep, 1.0f);
  } else if (yawSide == CP_L && timeStep > 0) {
    rc->_yawVel = std::fmax(rc->_yawVel - 0.2f * timeStep, -1.0f);
  } else {
    const float decay = 0.2f * timeStep;
    rc->_yawVel = rc->_yawVel > 0 ? std::fmax(rc->_yawVel - decay, 0.0f) : std::fmin(rc->_yawVel + decay, 0.0f);
  }
  if (!success) {
    rc->_response = RT_FAIL;
    outEye = eye;
  }
  if (!isFinite(outEye)) outEye = isFinite(eye) ? eye : eyeIn;
  if (eisKeyToggled('l')) {
    if (!warned.disabled) std::cout << "cameraCDR disabled." << eendl;
    warned.disabled = true;
    outEye = eye;
  }
  clipMaskOut = clipMaskAll;
  if (cameraOverlayShown()) printItOut();
  if (cameraPlotPage(5)) {
    const int code = static_cast<int>(rc->_response);
    cameraPlot(kCurveG, "30.f + autoYawDegs * 5.f", 30.0f + (autoYawApplies ? autoYaw / kRadiansPerDegree : 0.0f) * 5.0f);
    cameraPlot(kCurveR, "11.f + _rc->_yawVel * 10.f", 11.0f + rc->_yawVel * 10.0f);
    cameraPlot(kCurveP, cameraResponseName(code), static_cast<float>(code));
  }
  return success;
}

bool eCameraIsectAction::selectResponse(ePoint3& out, const ePoint3& E, const ePoint3& T) {
  const u32 m = clipMaskAll;
  constexpr u32 B = 1u << CP_B, Tb = 1u << CP_T, R = 1u << CP_R, L = 1u << CP_L;
  const auto spread = [this](PolyInfo** list, int n, const ePlane& pl) {
    return findMaxDistToPlane(list, n, pl) - findMinDistToPlane(list, n, pl);
  };
  if (m == 0) {
    setResponse(RT_NONE);
    out = E;
    return true;
  }
  if (!(m & L) || !(m & R)) {
    // One side only: turn away from it, or pitch when the geometry spreads
    // more along the side plane than across the top.
    const bool right = !(m & L);
    const int plane = right ? CP_R : CP_L;
    const ePlane& other = clipPlanes[right ? CP_L : CP_R];
    if ((m & B) && (m & Tb)) {
      setResponse(right ? RT_YRR_BT : RT_YRL_BT);
      yawRotate(out, E, T, plane, nullptr, polyCount, true);
    } else if (spread(nullptr, polyCount, other) > spread(nullptr, polyCount, clipPlanes[CP_T])) {
      if (m & B) {
        setResponse(right ? RT_YRR_PRU : RT_YRL_PRU);
        pitchRotateUp(out, E, T, nullptr, polyCount);
      } else {
        setResponse(right ? RT_YRR_PRD : RT_YRL_PRD);
        pitchRotateDown(out, E, T, nullptr, polyCount);
      }
    } else {
      setResponse(right ? RT_YRR_SIMPLE : RT_YRL_SIMPLE);
      yawRotate(out, E, T, plane, nullptr, polyCount, true);
    }
    return true;
  }
  const bool both = leftCount > 0 && rightCount > 0;
  if (!(m & B)) {
    if (both) {
      const float sL = spread(leftPolys, leftCount, splitPlane), sR = spread(rightPolys, rightCount, splitPlane);
      const bool pitchRight = sL > 2.5f * sR;
      if (pitchRight || sR > 2.5f * sL) {
        // Pitch down against one side's list, then turn against the other's.
        setResponse(pitchRight ? RT_PRD_YRL : RT_PRD_YRR);
        PolyInfo** pitchList = pitchRight ? rightPolys : leftPolys;
        PolyInfo** yawList = pitchRight ? leftPolys : rightPolys;
        const int pitchN = pitchRight ? rightCount : leftCount, yawN = pitchRight ? leftCount : rightCount;
        ePoint3 tmp;
        pitchRotateDown(tmp, E, T, pitchList, pitchN);
        if (recomputeClipPlanes(tmp, T)) clipPolySetToPlane(yawList, yawN, clipPlanes[CP_T]);
        yawRotate(out, tmp, T, pitchRight ? CP_L : CP_R, yawList, yawN, true);
        return true;
      }
    }
    setResponse(RT_PRD);
    pitchRotateDown(out, E, T, nullptr, polyCount);
    return true;
  }
  if (!(m & Tb)) {
    setResponse(RT_PRU);
    pitchRotateUp(out, E, T, nullptr, polyCount);
    return true;
  }
  if (!both) {
    setResponse(RT_RD);
    return radiusDecreasing(out, E, T, nullptr, polyCount, true, 0);
  }
  const float nL = findMinDistToPlane(leftPolys, leftCount, clipPlanes[CP_F]);
  const float nR = findMinDistToPlane(rightPolys, rightCount, clipPlanes[CP_F]);
  if (nR + 21 < nL || nL + 21 < nR) {
    const bool yawRight = nR + 21 < nL;
    setResponse(yawRight ? RT_SEP_YRR_RD : RT_SEP_YRL_RD);
    ePoint3 tmp;
    yawRotate(tmp, E, T, yawRight ? CP_R : CP_L, yawRight ? rightPolys : leftPolys, yawRight ? rightCount : leftCount,
              false);
    return radiusDecreasing(out, tmp, T, yawRight ? leftPolys : rightPolys, yawRight ? leftCount : rightCount, false,
                            0);
  }
  setResponse(RT_FLOOR_DOWN);
  if (floorDown(out, E, T)) return true;
  setResponse(RT_SEP_RD);
  return radiusDecreasing(out, E, T, nullptr, polyCount, true, 0);
}
