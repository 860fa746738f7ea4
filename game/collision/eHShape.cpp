#include "game/collision/eHShape.h"

#include <cmath>

#include "foundation/eCloner.h"
#include "foundation/errors.h"

E_REGISTER(eSCylinder, eGeometry, 0xccccc0);
E_REGISTER(eHShape, eGeometry, 0xccccc1);
E_REGISTER(eNaviPoint, eTransform, 0xfaceface);

// ---- eHShape ----

eHShape::eHShape() { setFlags(kDrawPass1, true); }

eObject* eHShape::clone(eCloner& cloner) {
  eHShape* copy = new eHShape;
  cloner.addInstance(this, copy);
  for (int i = 0; i < 4; ++i) copy->heights[i] = heights[i], copy->radii[i] = radii[i];
  for (int i = 0; i < 3; ++i) copy->sliceBase[i] = sliceBase[i];
  copy->sliceCount = sliceCount;
  copy->editing = editing;
  copy->maxRadius = maxRadius;
  return copy;
}

void eHShape::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eNode::update(anim, dt, time, parentSRP, parentMoved);
}

void eHShape::recomputeSphBound() { sphBound = eSphere(ePoint3(0, 0, 0), std::fabs(totalH())); }

void eHShape::recomputeBoxBound() {
  const float r = maxRadius + 2.0f;
  boxBound = eBox3({-r, -r, heights[0] - 2.0f}, {r, r, totalH() + 2.0f});
}

void eHShape::beginEdit() {
  editing = true;
  sliceCount = 3;
}

void eHShape::setOffset(float offset, float bottomRadius) {
  heights[0] = offset;
  radii[0] = bottomRadius;
  sliceBase[0] = offset;
  if (bottomRadius > maxRadius) maxRadius = bottomRadius;
}

void eHShape::setRH(int slice, float radius, float height) {
  if (slice < 0 || slice > 2) errorf("eHShape::setRH(): slice %i is not 0, 1 or 2", slice);
  heights[slice + 1] = height;
  radii[slice + 1] = radius;
  if (radius > maxRadius) maxRadius = radius;
}

void eHShape::endEdit() {
  editing = false;
  setFlags(kBoxBoundDirty, true);
  recomputeBoxBound();
  float base = 0.0f;
  for (int i = 0; i < 3; ++i) sliceBase[i] = base += heights[i];
}

// ---- eSCylinder ----

eSCylinder::eSCylinder() { setFlags(kDrawPass1, true); }

void eSCylinder::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eNode::update(anim, dt, time, parentSRP, parentMoved);
}

void eSCylinder::recomputeBoxBound() { boxBound = eBox3({-radius, -radius, 0.0f}, {radius, radius, height}); }
