#include <cmath>

#include "ai/splines/eSplineWalk.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eGeom.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/world/splineUtils.h"
#include "script/runtime/Actor.h"

E_REGISTER(eDoubleSplineWalk, eSplineWalk, 0x7082209);

E_FEATURES(kDoubleSplineWalkFeatures)
  E_SPROP("secondBodyName", eDoubleSplineWalk, secondBodyName, "+kon"),
E_FEATURES_END

E_TABLE_HANDLER(eDoubleSplineWalk, eSplineWalk, kDoubleSplineWalkFeatures)

void eDoubleSplineWalk::begin(Actor* a, State* s) {
  eSplineWalk::begin(a, s);
  eNode* body = findNodeByNameAndType(a, secondBodyName, &eTransform::_TypeInfo);
  if (!body) error("Transform '%s' not found.", *secondBodyName);
  secondBody = static_cast<eTransform*>(body);
}

void eDoubleSplineWalk::update(eAnimate* anim) {
  eSplineWalk::update(anim);
  if (!spline || !secondBody) return;
  const eSRP& own = actor->getLocalSRP();
  const ePoint3 ahead = own.position + own.rotation * ePoint3(0, -1, 0) * kSecondBodyAhead;
  const ePoint3 body = own * secondBody->getLocalSRP().position;
  const eSpline3D* data = spline->getSpline();
  cyclicSplinePlaneIntegrate(secondTime, spline, ahead, 1e-6f, data && data->isLooped(), 0);
  const ePoint3 d = own.rotation.inverse() * (spline->getValue(secondTime) - body).normalize();
  secondBody->setRot(buildFullQuatFromHeadingVec3D(d));
}
