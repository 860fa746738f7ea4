// The rail cart's hint icons along "spline_interface", the mining truck's
// wheel spin and its surface and hole check.
#include <algorithm>
#include <cmath>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "game/hero/eHistory.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/eRailwayTrackInternal.h"
#include "script/runtime/Actor.h"
#include "ui/hud/eUIIconList.h"

using railwayTrack::P;
using railwayTrack::unitOrZero;

// ---- Hints, wheels and the surface check ----

void eRailwayTrackPhysics::hideIcons() {
  if (_iconList) _iconList->hideIcon();
}

void eRailwayTrackPhysics::updateHints() {
  eSpline3D* s = _interfaceSpline->getSpline();
  if (!s || s->knots.length() < 2) return;
  cyclicSplinePlaneIntegrate(_interfaceTime, _interfaceSpline, newSRP.position, 1e-6f, s->isLooped(), 0);
  const float dI = _interfaceTime - _prevInterfaceTime;
  const eString label =
      _interfaceSpline->getNaviPoint(std::min(_prevInterfaceTime, _interfaceTime), std::max(_prevInterfaceTime, _interfaceTime));
  const int n = s->knots.length();
  const int k = std::clamp(static_cast<int>(std::floor(_interfaceTime * static_cast<float>(n - 1))), 0, n - 1);
  if (s->knots[k].name == "skok" && k != _lastJumpKnot) {
    _jumpKnotB = _jumpKnotA;
    _lastJumpKnot = _jumpKnotA = k;
  }
  // A hint passed again while it is shown switches it off.
  auto toggle = [&](bool& icon) {
    if (_onRails && !icon && dI > 0.0f) {
      icon = true;
    } else {
      hideIcons();
      icon = false;
    }
  };
  if (label == "prawo") {
    toggle(_iconRight);
  } else if (label == "lewo") {
    toggle(_iconLeft);
  } else if (label == "skok") {
    toggle(_iconJump);
  } else if (label == "-") {
    if (dI >= 0.0f) {
      // The end of a hint puts it away; driving back over it brings it back.
      if (_iconRight) _iconRight = false, _hiddenRight = true, _hiddenLeft = false;
      if (_iconLeft) _iconLeft = false, _hiddenLeft = true, _hiddenRight = false;
      if (_iconJump) _iconJump = _hiddenLeft = _hiddenRight = false;
    } else {
      if (_hiddenRight) _iconRight = true, _iconLeft = false, _hiddenRight = false;
      if (_hiddenLeft) _iconLeft = true, _iconRight = false, _hiddenLeft = false;
    }
    hideIcons();
  }
  if (isMiningTruck && _obstacleActor) {
    // The jump after an obstacle is lost until the next attempt.
    const int nearer = std::abs(_jumpKnotA - k) < std::abs(_jumpKnotB - k) ? _jumpKnotA : _jumpKnotB;
    if (nearer >= 0 && nearer < n) s->knots[nearer].name = "skok-po-przeszkodzie";
    _iconJump = false;
    hideIcons();
  }
  if (_iconList) {
    if (_iconRight) _iconList->showIcon(2);
    if (_iconLeft) _iconList->showIcon(1);
    if (_iconJump) _iconList->showIcon(3);
  }
  if (dI < 0.0f || _offRailsTime > 1.0f) hideIcons();
  _prevInterfaceTime = _interfaceTime;
}

void eRailwayTrackPhysics::spinWheels() {
  const float s = sceneStep();
  const ePoint3 l = startSRP.rotation.inverse() * history->motionV;
  const ePoint3 w(0, 0, history->yawRate);
  for (int k = 0; k < 4; ++k) {
    eTransform* wheel = _wheels[k];
    if (!wheel) continue;
    const ePoint3 p = wheel->getLocalSRP().position;
    // The wheel's height is its radius; a wheel at the axle's height does not turn.
    if (p.z != 0.0f) _wheelAngle[k] += s * (l + (w ^ p)).y / std::fabs(p.z);
    wheel->setRot(buildQuat(ePoint3(1, 0, 0), _wheelAngle[k]) * _wheelRot[k]);
    wheel->dirtySphBound();
  }
}

void eRailwayTrackPhysics::checkMaterial() {
  eSphereResponseIA& ia = ia2();
  const eQuat q = startSRP.rotation;
  const ePoint3 at = startSRP.position;
  auto touched = [&](u32 kind) { return ia.materials.ifTouchMaterial(kind); };
  runSphereQuery(ia, at, bodySphereRadius);
  _swampFloor = touched(P::SWAMP_FLOOR);
  const bool hurt = touched(P::HURT_NO_RESPONSE);
  if ((touched(P::SWAMP_WALL) || hurt) && !_chaserActor) {
    const float X = wheelOffsetX, Y = wheelOffsetY, Z = hurt ? 0.0f : wheelRadius;
    const ePoint3 wheels[] = {{X, -Y, Z}, {-X, -Y, Z}, {X, Y, Z}, {-X, Y, Z}};
    for (const ePoint3& w : wheels) {
      runSphereQuery(ia, at + q * w, wheelRadius);
      if (touched(P::HURT_NO_RESPONSE) || touched(P::SWAMP_WALL)) (w.x > 0.0f ? _holePlusX : _holeMinusX) = true;
    }
  }
  ia.ignoredNode = nullptr;
  if (_holeMinusX || _holePlusX) _onRails = false, _inHole = true;
  if (_holeMinusX && _holePlusX) {
    // Both sides over holes: the truck falls off whole.
    _holeMinusX = _holePlusX = _inHole = false;
    _derailed = true;
  }
  if (_hitGrebel) {
    _holeMinusX = _holePlusX = _inHole = _derailed = false;
    _onRails = true;
  }
  if (touched(P::MARQUISE))
    _boostSurface = true;
  else
    _boostSurface = _marquiseHold = false;
}
