#include "engine/anim/eBezierSplineNode.h"

#include <cmath>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "engine/scene/eTransform.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eGeom.h"

E_REGISTER(eBezierSplineNode, eNode, 0x398884);

int eBezierSplineNode::_InstanceCount = 0;
bool eBezierSplineNode::_WarnedNoSplines = false;

namespace {

// t within [0, 1]; NaN gives 0.
float clampUnit(float t) { return t >= 0.0f ? (t <= 1.0f ? t : 1.0f) : 0.0f; }

// Printed in the console's code page (Windows-1250), as the rest of the
// console text of this family.
constexpr const char* kBackwardsWarning =
    "WARNING: eBezierSplineNode::getNaviPoint() nie dzia\xB3"
    "a, gdy czasy s\xB9 malej\xB9"
    "ce...";

}  // namespace

eBezierSplineNode::eBezierSplineNode() {
  ++_InstanceCount;
  flags |= kDrawPass3;
}

eBezierSplineNode::eBezierSplineNode(eBezierSplineNode& source, eCloner& cloner)
    : eNode(source, cloner), splines(source.splines) {
  ++_InstanceCount;
}

eBezierSplineNode::~eBezierSplineNode() { --_InstanceCount; }

eObject* eBezierSplineNode::clone(eCloner& cloner) { return new eBezierSplineNode(*this, cloner); }

void eBezierSplineNode::serialize(eArchive& ar) {
  eNode::serialize(ar);
  ar << splines;
}

void eBezierSplineNode::dump(std::ostream& os, int indent) {
  os << *eString::printf("%*s", indent, "") << "[" << getType()->getName() << "]: \"" << *name << "\""
     << static_cast<const void*>(this) << " / rc: " << getRefCount() << '\n';
}

void eBezierSplineNode::innerDraw(eDrawContext* dc) {
  for (int i = 0; i < splines.length(); ++i) {
    dc->setMaterial(nullptr, 0);
    dc->syncTransform();
    unsigned char c[3];
    getColorBytes(c);
    glColor3ubv(c);
  }
}

// ---- Bounds ----

void eBezierSplineNode::computeBoxBound(eBox3& box) {
  box = eBox3({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  if (splines.length() == 0) {
    if (!_WarnedNoSplines)
      std::cout << "WARNING: " << getType()->getName() << ": " << *getFullName() << " has no splines." << eendl;
    _WarnedNoSplines = true;
    return;
  }
  for (const eRef<eSpline3D>& s : splines) {
    if (!s) continue;
    eBox3 knots({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    for (const eSplineKnot& k : s->knots) knots.extendBy(eBox3(k.pos, k.pos));
    box.extendBy(knots);
  }
}

void eBezierSplineNode::recomputeSphBound() {
  eBox3 box;
  computeBoxBound(box);
  if (box.isEmpty()) {
    sphBound.radius = -1.0f;
    return;
  }
  sphBound.centre = (box.min + box.max) * 0.5f;
  sphBound.radius = (box.max - sphBound.centre).length();
}

// ---- Evaluation ----

const eSRP* eBezierSplineNode::worldSRP() {
  eTransform* t = getParentTransform();
  return t ? &t->getWorldSRP() : nullptr;
}

ePoint3 eBezierSplineNode::getValue(float t) const {
  const eSpline3D* s = getSpline();
  return s ? s->getValue(t) : ePoint3(0.0f, 0.0f, 0.0f);
}

ePoint3 eBezierSplineNode::derivative(float t) const {
  const eSpline3D* s = getSpline();
  return s ? s->derivative(t) : ePoint3(0.0f, 0.0f, 0.0f);
}

ePoint3 eBezierSplineNode::getWSPoint(float t) {
  const eSRP* w = worldSRP();
  return w ? *w * getValue(t) : getValue(t);
}

ePoint3 eBezierSplineNode::getWSDeriv(float t) {
  const eSRP* w = worldSRP();
  return w ? w->rotation * derivative(t) : derivative(t);
}

float eBezierSplineNode::integrate(float t, float d, ePoint3& out, float tol, bool planar) const {
  const eSpline3D* s = getSpline();
  const bool looped = s && s->isLooped();
  const float length = s ? s->length : 0.0f;
  const ePoint3 p0 = getValue(t);
  const float a = std::fabs(d);
  float step = length < 100.0f ? 0.1f : a < 1.0f ? 1.0f / length : 0.6f * a / length;
  if (d < 0.0f) step = -step;
  const auto wrap = [looped](float x) {
    if (looped) {
      if (x < 0.0f)
        x += 1.0f;
      else if (x >= 1.0f)
        x -= 1.0f;
    }
    return x;
  };
  const auto chord = [planar, &p0](const ePoint3& p) { return planar ? length2D(p - p0) : (p - p0).length(); };

  // Step out until the chord reaches |d|; a loop is searched once round.
  float lo = 0.0f, hi = step;
  float farX = t, farDist = 0.0f;
  ePoint3 farP = p0;
  for (int n = 1;; ++n) {
    const float x = wrap(t + hi);
    const ePoint3 p = getValue(x);
    const float dist = chord(p);
    if (a <= dist) break;
    if (dist > farDist) farX = x, farDist = dist, farP = p;
    if ((looped && std::fabs(hi) >= 1.0f) || n >= kMaxBracketSteps) {
      out = farP;
      return farX;
    }
    lo = hi;
    hi += step;
  }
  // Halve the bracket until the chord is within tol or the floats run out.
  for (;;) {
    const float mid = (lo + hi) / 2.0f;
    const float x = wrap(t + mid);
    const ePoint3 p = getValue(x);
    const float dist = chord(p);
    if (std::fabs(a - dist) <= tol || mid == lo || mid == hi) {
      out = p;
      return x;
    }
    if (dist < a)
      lo = mid;
    else
      hi = mid;
  }
}

eString eBezierSplineNode::getNaviPoint(float t0, float t1) const {
  const eSpline3D* s = getSpline();
  if (!s || s->knots.length() == 0) return eString();
  t0 = clampUnit(t0);
  t1 = clampUnit(t1);
  const float n = static_cast<float>(s->knots.length() - 1);
  const int i0 = static_cast<int>(t0 * n), i1 = static_cast<int>(t1 * n);
  if (std::fabs(t1 - t0) > 0.5f && t1 < t0) std::cout << ered << kBackwardsWarning << eendl;
  if (t0 == 0.0f) return s->knots[0].name;
  if (t1 < t0) return s->knots[s->knots.length() - 1].name;
  if (i1 == i0) return eString();
  return s->knots[i1].name;
}

float eBezierSplineNode::findNearestPoint(ePoint3 p, float tol, bool planeMode) {
  float lo = 0.0f, hi = 1.0f;
  for (;;) {
    const float mid = (lo + hi) / 2.0f;
    const bool last = mid == lo || mid == hi;  // the bracket cannot shrink further
    const ePoint3 at = getWSPoint(mid);
    const ePoint3 n = getWSDeriv(mid).normalize();
    const ePoint3 v = p - at;
    float s = planeMode ? n % v : v.length();
    if (!planeMode && n % v < 0.0f) s = -s;
    if (s >= 0.0f)
      lo = mid;
    else
      hi = mid;
    if (std::fabs(s) < tol) return mid;
    if (dist(getWSPoint(lo), getWSPoint(hi)) < 1.0f || last) return mid;
  }
}
