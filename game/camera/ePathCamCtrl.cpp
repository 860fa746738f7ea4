#include "game/camera/ePathCamCtrl.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/ePathConstrainCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "game/camera/cameraDebug.h"
#include "game/camera/eCameraTarget.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eMsg.h"

E_REGISTER(ePathCamCtrl, eCameraCtrl, 0x12455671);

int ePathCamCtrl::_RecursionDepth = 0;

namespace {

constexpr float kScanStep = 0.001f;

// Console warnings given once per run.
struct Warned {
  bool recursion = false;
};
Warned warned;

}  // namespace

ePathCamCtrl::ePathCamCtrl(eCamera* m) : master(m) {
  if (!m) return;
  eCtrl<eSRP>* xform = m->getSRPCtrl();
  if (xform && xform->instanceOf(&eSRPCombineCtrl::_TypeInfo)) {
    eCtrl<ePoint3>* pos = static_cast<eSRPCombineCtrl*>(xform)->posCtrl.get();
    if (pos && pos->instanceOf(&ePathConstrainCtrl::_TypeInfo)) path = static_cast<ePathConstrainCtrl*>(pos)->getPath();
  }
  if (!path) fixedEye = m->getLocalSRP().position;
}

ePathCamCtrl::ePathCamCtrl(ePathCamCtrl& o, eCloner& cloner)
    : eCameraCtrl(o, cloner),
      fixedEye(o.fixedEye),
      distMode(o.distMode),
      distUseZ(o.distUseZ),
      canDetachAtEnd(o.canDetachAtEnd),
      openStart(o.openStart),
      openEnd(o.openEnd),
      eyeMode(o.eyeMode),
      heightOffset(o.heightOffset),
      sideMoveMin(o.sideMoveMin),
      sideMoveMax(o.sideMoveMax),
      searchType(o.searchType) {
  // A master that holds this controller is mid-copy here (its observer part
  // copies the controller before the camera part exists); its copy points
  // the controller back at itself once whole.
  if (o.master && o.master->ctrl.get() != &o) master = cloner.clone(o.master);
  path = cloner.clone(o.path);
}

eObject* ePathCamCtrl::clone(eCloner& cloner) { return new ePathCamCtrl(*this, cloner); }

void ePathCamCtrl::serialize(eArchive& ar) {
  ar.serializeObject(master);
  ar.discardObject();
  s32 mode = eyeMode, dm = distMode;
  ar << actPathPos << mode;
  ar << path;
  ar << dm << distUseZ << canDetachAtEnd << fixedEye;
  eyeMode = mode, distMode = dm;
  if (ar.getVersion() >= kVersionEyeHeight) {
    ar << heightOffset << openStart << openEnd;
  } else if (ar.isLoading()) {
    heightOffset = 180;
    openStart = openEnd = false;
  }
}

void ePathCamCtrl::swapState(eArchive& ar) {
  ar << actPathPos;
  u64 target = reinterpret_cast<uintptr_t>(cameraTarget);
  ar.swap8(&target);
  if (ar.isLoading()) cameraTarget = reinterpret_cast<eCameraTarget*>(static_cast<uintptr_t>(target));
}

void ePathCamCtrl::setTarget(ePivot*) { errorf("< NOT implemented!!! >"); }

int ePathCamCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg::from(msg)) return eObject::handler(self, msg);
  auto* c = static_cast<ePathCamCtrl*>(self);
  if (c && msg->equals("setSideMoveLimits")) {
    if (const eFloatPair* limits = objectAs<eFloatPair>(paramOf(msg))) {
      c->sideMoveMin = limits->a;
      c->sideMoveMax = limits->b;
      return 1;
    }
  }
  return -1;
}

bool ePathCamCtrl::canDetach() const {
  return master && master->getSRPCtrl() && canDetachAtEnd && actPathPos > 0.99f;
}

ePoint3 ePathCamCtrl::targetPos() const { return cameraTarget ? cameraTarget->getLookAtPt() : ePoint3(0, 0, 0); }
ePoint3 ePathCamCtrl::getWSPathPoint(float t) const { return path ? path->getWSPoint(t) : ePoint3(0, 0, 0); }
ePoint3 ePathCamCtrl::getWSPathDeriv(float t) const { return path ? path->getWSDeriv(t) : ePoint3(0, 0, 0); }

float ePathCamCtrl::targetDistance(const ePoint3& a, const ePoint3& b, float t) const {
  ePoint3 d = a - b;
  if (!distUseZ) d.z = 0;
  if (distMode == 1) return d.length();
  ePoint3 along = getWSPathDeriv(t);
  if (!distUseZ) along.z = 0;
  const float l = along.length();
  if (l > 0) along = along * (1.0f / l);
  return std::fabs(d % along);
}

void ePathCamCtrl::eval(eObserver* observer, float dt, float) {
  if (!path) {
    if (!master) return;
    const ePoint3 eye = master->getWorldSRP().position;
    observer->setPos(eye);
    ePoint3 d = master->target ? master->target->getWorldSRP().position - eye
                               : master->getWorldSRP().rotation * ePoint3(0, 0, -1);
    if (d.length() > 0) observer->setDir(d * (1.0f / d.length()));
    return;
  }
  if (!cameraTarget) errorf("< NOT implemented!!! >");
  actPathPos = findNextOptimal(observer, dt);
  updateEyeOnPath(observer);
}

float ePathCamCtrl::findNextOptimal(eObserver*, float dt) {
  if (!path || !master) return 0;
  searchTarget = targetPos();
  const float t0 = actPathPos, actDist = distAt(t0), opt = master->optimalDist;
  const float maxLen = dt * master->maxPathSpeed;
  halvings = 0;
  if (actDist == opt) {
    publishSearch(opt, actDist, 0);
    return actPathPos;
  }
  const bool tooFar = actDist > opt;
  // One scan from t0 in direction sign; the extreme distance seen and where.
  struct Extreme {
    float d, t;
  };
  int scanSteps = 0;
  const auto scan = [&](float sign, bool open, float limit) {
    Extreme best{actDist, t0};
    float t = t0, walked = 0;
    ePoint3 prev = getWSPathPoint(t0);
    while (walked < maxLen) {
      if (!open && t == limit) break;
      ++scanSteps;
      t += sign * kScanStep;
      if (!open && (sign > 0 ? t > limit : t < limit)) t = limit;
      const ePoint3 p = getWSPathPoint(t);
      walked += (p - prev).length();
      prev = p;
      const float d = distAt(t);
      if (tooFar ? d < best.d : d > best.d) best = {d, t};
      if (tooFar ? best.d < opt : best.d > opt) break;
    }
    return best;
  };
  const Extreme fwd = scan(1, openEnd, 1), bkw = scan(-1, openStart, 0);
  if (tooFar) {
    if (fwd.d < bkw.d) binarySearch(fwd.t, false);
    else binarySearch(bkw.t, true);
  } else if (fwd.d > bkw.d) {
    binarySearch(fwd.t, true);
  } else {
    binarySearch(bkw.t, false);
  }
  publishSearch(opt, actDist, scanSteps);
  return actPathPos;
}

void ePathCamCtrl::publishSearch(float opt, float actDist, int scanSteps) const {
  if (cameraOverlayShown()) {
    glePrintf(100, 750, "optDist: %15.8f, actDist: %15.8f, actPathPos: %15.8f", opt, actDist, actPathPos);
    glePrintf(100, 700, "distErr: %15.8f", distAt(actPathPos) - opt);
  }
  if (cameraPlotPage(4)) {
    cameraPlot(kCurveW, "fwdScanSteps + bkwScanSteps", static_cast<float>(scanSteps));
    cameraPlot(kCurveT, "binarySearchSteps", static_cast<float>(halvings));
  }
}

float ePathCamCtrl::binarySearch(float bound, bool increasing) {
  const float opt = master ? master->optimalDist : 0;
  float lo = std::fmin(actPathPos, bound), hi = std::fmax(actPathPos, bound);
  for (int midpoint = 1;; ++midpoint) {
    halvings = midpoint;
    const float m = 0.5f * (lo + hi);
    const float dm = distAt(m);
    if (dm < 0.00001f) errorf("STALL");
    if (increasing ? dm < opt : dm > opt) lo = m;
    else hi = m;
    if (hi - lo < 0.000001f) {
      actPathPos = m;
      break;
    }
    if (midpoint > kMaxHalvings + 1) {
      actPathPos = m;
      std::cout << "binarySearch(): possible deadlock. broken." << eendl;
      break;
    }
  }
  return actPathPos;
}

void ePathCamCtrl::reset2(eObserver* observer, ePathSearchType type) {
  if (!cameraTarget) return;
  if (path && type != PST_NONE) {
    searchType = type;
    actPathPos = findFirstOptimal(observer);
  } else {
    actPathPos = 0;
  }
  if (path) updateEyeOnPath(observer);
}

float ePathCamCtrl::findFirstOptimal(eObserver* observer) {
  const eSpline3D* spline = path ? path->getSpline() : nullptr;
  const int knots = spline ? spline->knots.length() : 2;
  const float step = 1.0f / (7.0f * float(std::max(knots - 1, 1)) + 1.0f);
  searchTarget = targetPos();
  const float r = findFirstOptimalInRange(observer, 0, 1, step);
  if (r < 0) {
    std::cout << "WARNING: ePathCameraCtrl::findFirstOptimal(): no solution, using time = 0." << eendl;
    return 0;
  }
  return r;
}

float ePathCamCtrl::findFirstOptimalInRange(eObserver* observer, float lo, float hi, float step) {
  if (_RecursionDepth > 3) {
    if (!warned.recursion)
      std::cout << "ePathCamCtrl::findFirstOptimalInRange(): possible inf recursion. (" << lo << ", " << hi << ")"
                << eendl;
    warned.recursion = true;
    return 0;
  }
  ++_RecursionDepth;
  const float opt = master ? master->optimalDist : 0;
  float best = -1, bestDist = -1;
  float prevErr = distAt(lo) - opt, prevSlope = 0;
  for (float t = lo;;) {
    const float err = distAt(t) - opt;
    if (prevErr * err < 0) {
      // The bisection follows the direction the samples show.
      actPathPos = t - step;
      acceptBetterRoot(observer, best, bestDist, binarySearch(t, err > prevErr));
    }
    const float slope = err - prevErr;
    if (slope * prevSlope < 0 && err >= 0) {
      const float r1 = findFirstOptimalInRange(observer, t - 2 * step, t - step, step / 6);
      acceptBetterRoot(observer, best, bestDist, r1);
      const float r2 = findFirstOptimalInRange(observer, t - step, t, step / 6);
      acceptBetterRoot(observer, best, bestDist, r2);
    }
    prevSlope = slope, prevErr = err;
    if (t >= hi) break;
    t = std::fmin(t + step, hi);
  }
  --_RecursionDepth;
  return best;
}

bool ePathCamCtrl::acceptBetterRoot(eObserver* observer, float& bestT, float& bestDist, float t) const {
  if (t < 0) return false;
  const float dist = (getWSPathPoint(t) - observer->getLocalSRP().position).length();
  bool take = bestT < 0;
  if (!take) {
    switch (searchType) {
      case PST_BIDIR: take = dist < bestDist; break;
      case PST_FWD: take = t < bestT; break;
      default: take = t > bestT; break;
    }
  }
  if (take) bestT = t, bestDist = dist;
  return take;
}

void ePathCamCtrl::updateEyeOnPath(eObserver* observer) {
  ePoint3 eye = getWSPathPoint(actPathPos);
  if (eyeMode != 0 && cameraTarget) {
    const ePoint3 target = targetPos();
    if (eyeMode == 2 || eyeMode == 3) {
      ePoint3 side = getWSPathDeriv(actPathPos) ^ ePoint3(0, 0, 1);
      if (side.length() > 0) side = side * (1.0f / side.length());
      const float s = std::fmax(sideMoveMin, std::fmin(sideMoveMax, (target - eye) % side));
      eye += side * s;
    }
    if (eyeMode == 1 || eyeMode == 2) eye.z = target.z + heightOffset;
  }
  observer->setPos(eye);
}
