// The spline walker's conversions between distance, percentage and time:
// chord sums over the local spline at 10000 even time steps, from the lookup
// table when it was built, else by sampling again.
#include <algorithm>
#include <cmath>

#include "ai/splines/eSplineWalk.h"
#include "script/runtime/Actor.h"

namespace {

constexpr float kStep = 1.0f / eSplineWalk::kLookupSteps;
constexpr int kMaxNearestSteps = 100000;  // a bound on the unit steps of nearestTime

float signOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

ePoint3 horizontalUnit(const ePoint3& v) { return ePoint3(v.x, v.y, 0.0f).normalize(); }

}  // namespace

void eSplineWalk::generateLookups() {
  if (!useLookup || !spline) return;
  lookups.empty();
  lookups.add(0.0f);
  float sum = 0.0f;
  ePoint3 before = spline->getValue(0.0f);
  for (int i = 1; i <= kLookupSteps; ++i) {
    const ePoint3 at = spline->getValue(static_cast<float>(i) * kStep);
    sum += (at - before).length();
    lookups.add(sum);
    before = at;
  }
}

// Coarse to fine: forward by 500 while the entry is at most g, back by 50
// while it is at least g, forward by 5 while it is at most g, then back one
// at a time to the first entry at most g; no stride leaves the table.
int eSplineWalk::searchTable(float g) const {
  const int last = lookups.length() - 1;
  if (last < 1) return 0;
  int i = 0;
  while (i < last && lookups[i] <= g) i = std::min(i + 500, last);
  while (i > 0 && lookups[i] >= g) i = std::max(i - 50, 0);
  while (i < last && lookups[i] <= g) i = std::min(i + 5, last);
  while (i > 0 && lookups[i] > g) --i;
  return i;
}

float eSplineWalk::sampleTime(float g, bool fromEnd) const {
  if (!spline) return 0.0f;
  float sum = 0.0f;
  ePoint3 before = spline->getValue(fromEnd ? 1.0f : 0.0f);
  for (int i = 1; i < kLookupSteps; ++i) {
    const float u = static_cast<float>(i) * kStep;
    const float t = fromEnd ? 1.0f - u : u;
    const ePoint3 at = spline->getValue(t);
    sum += (at - before).length();
    if (sum >= g) return t;
    before = at;
  }
  return fromEnd ? 0.0f : 1.0f;
}

// The time at chord length g from the start.
float eSplineWalk::timeOfLength(float g) {
  if (useLookup) {
    if (const int i = searchTable(g)) return static_cast<float>(i) / static_cast<float>(lookups.length() - 1);
  }
  return sampleTime(g, false);
}

float eSplineWalk::getTimeOfGivenDistant(float d, bool fromEnd) {
  if (useLookup) {
    if (const int i = searchTable(fromEnd ? getSplineLength() - d : d))
      return static_cast<float>(i) / static_cast<float>(lookups.length() - 1);
  }
  return sampleTime(d, fromEnd);
}

void eSplineWalk::setAtPercent(float p) {
  const float t = timeOfLength(p * getSplineLength());
  prevTime = time;
  time = t;
  if (actor && spline) actor->setPos(actor->getWorldSRP().position * 0.95f + spline->getValue(t) * 0.05f);
}

float eSplineWalk::getPercent() {
  const float length = getSplineLength();
  if (useLookup && lookups.length() == kLookupSteps + 1) {
    const float u = static_cast<float>(kLookupSteps) * time;
    const int i0 = std::clamp(static_cast<int>(u), 0, kLookupSteps);
    const int i1 = std::clamp(static_cast<int>(u + 1.0f), 0, kLookupSteps);
    const float f = u - static_cast<float>(i0);
    return (lookups[i0] * (1.0f - f) + lookups[i1] * f) / length;
  }
  // Steps of 10 units from the start that end before the time.
  if (!spline) return 0.0f;
  float t = 0.0f;
  int count = 0;
  ePoint3 at;
  for (int k = 0; k < kLookupSteps; ++k) {
    t = spline->integrate(t, 10.0f, at, splineIntegrationFactor, false);
    if (t >= time) break;
    ++count;
  }
  return 10.0f * static_cast<float>(count) / length;
}

void eSplineWalk::setAtPos(float x) {
  const float length = getSplineLength();
  const float t = x / length;
  time = prevTime = t;
  if (actor && spline) actor->setPos(spline->getValue(t));
  distance = t * length;
}

void eSplineWalk::setAtDistance(float d) {
  if (std::fabs(d - distance) < 0.001f || !spline) return;
  prevTime = time;
  ePoint3 at;
  time = spline->integrate(time, d - distance, at, 0.1f, false);
  distance = d;
  if (actor) actor->setPos(at);
}

// Steps along the spline toward the side of the horizontal normal plane p
// lies on, by 3 units while it is more than 10 away, else by 1, until the
// plane passes within 2 of p, or p changes sides, or an end is reached. From
// the second step on the direction is the mean of this point's and one 32
// units further on, which keeps the steps from rocking on a bend. Points and
// directions are all in world space. The search never goes back within 250
// units of the start: a point beside them answers the time at 250.
float eSplineWalk::nearestTime(ePoint3 p) {
  if (!spline) return 0.0f;
  const float floor = getTimeOfGivenDistant(kIntegrateFloor, false);
  // The search moves the walker's own time.
  float& t = time;
  t = std::max(t, floor);
  ePoint3 S = spline->getWSPoint(t);
  float previous = 0.0f;
  for (int pass = 0; pass < kMaxNearestSteps; ++pass) {
    ePoint3 D = horizontalUnit(spline->getWSDeriv(t));
    if (pass > 0) {
      ePoint3 scratch;
      const float ahead = spline->integrate(t, 32.0f * signOf(previous), scratch, 0.1f, false);
      D = ((D + horizontalUnit(spline->getWSDeriv(ahead))) / 2.0f).normalize();
    }
    const float q = D % (p - S);
    if (std::fabs(q) < 2.0f || (pass > 0 && signOf(q) != signOf(previous))) break;
    const float step = (std::fabs(q) > 10.0f ? 3.0f : 1.0f) * signOf(q);
    ePoint3 local;
    t = spline->integrate(t, step, local, 0.1f, false);
    if (t < floor) return t = floor;
    S = spline->getWSPoint(t);
    previous = q;
    if (t == 0.0f || t == 1.0f) break;
  }
  return t;
}
