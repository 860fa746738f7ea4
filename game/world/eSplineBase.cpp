#include "game/world/eSplineBase.h"

#include <cmath>
#include <iostream>

#include "engine/anim/ePathConstrainCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eSplineBase, Gadget, 0x3bb4fde7);

E_FEATURES(kSplineBaseFeatures)
  E_STATUS("isAtNavi", eString2),
  E_STATUS("isAtNaviStartsWith", eString2),
  E_STATUS("isAtNaviContaining", eString2),
  E_STATUS("isAtEnd"),
  E_MSG("setSpline", eBezierSplineNode),
  E_MSG("setAtTime", eFloat),
  E_MSG("setAtBegin"),
  E_MSG("setAtEnd"),
  E_MSG("setAtNavi", eString2),
  E_BPROP("useDefaultSpline", eSplineBase, useDefaultSpline, true),
  E_BPROP("takeSplineFromCtrl", eSplineBase, takeSplineFromCtrl, false),
E_FEATURES_END

int eSplineBase::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSplineBaseFeatures, self, eObject::handler);
  eSplineBase* g = static_cast<eSplineBase*>(self);
  if (msg->equals("setSpline")) {
    g->spline = objectAs<eBezierSplineNode>(paramOf(msg));
    g->setAtTime(0.0f);
    return 1;
  }
  if (msg->equals("setAtTime")) {
    if (eFloat* f = objectAs<eFloat>(paramOf(msg))) g->setAtTime(f->value);
    return 1;
  }
  if (msg->equals("setAtBegin") || msg->equals("setAtEnd")) {
    g->setAtTime(msg->equals("setAtEnd") ? 1.0f : 0.0f);
    return 1;
  }
  if (msg->equals("setAtNavi")) {
    if (eString2* s = objectAs<eString2>(paramOf(msg))) g->setAtNavi(s->value);
    return 1;
  }
  return eObject::handler(self, msg);
}

void eSplineBase::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  spline = nullptr;
  defaultSpline = nullptr;
  if (useDefaultSpline) {
    const eString fullName = a->getFullName();
    const char* who = *fullName;
    eNode* found = nullptr;
    if (!takeSplineFromCtrl) {
      eNode* under = a->getParent();
      if (!under) error("Cannot find spline that is a parent of actor '%s'", who);
      while (under->getName().startsWith("#") && under->getParent()) under = under->getParent();
      found = findNodeByNameStartsWith(under, under->getName(), &eBezierSplineNode::_TypeInfo);
      if (!found) error("Cannot find spline attached to actor '%s'", who);
    } else {
      eCtrl<eSRP>* ctrl = a->getSRPCtrl();
      eCtrl<ePoint3>* pos =
          ctrl && ctrl->instanceOf(&eSRPCombineCtrl::_TypeInfo) ? static_cast<eSRPCombineCtrl*>(ctrl)->posCtrl.get()
                                                                 : nullptr;
      found = pos && pos->instanceOf(&ePathConstrainCtrl::_TypeInfo) ? static_cast<ePathConstrainCtrl*>(pos)->path.get()
                                                                     : nullptr;
      if (!found) error("Cannot find pathConstrainCtrl attached to actor '%s'", who);
    }
    if (!found->instanceOf(&eBezierSplineNode::_TypeInfo))
      error("eSplineBase::begin splineNode is not eBezierSplineNode. Referenced from actor '%s'", who);
    defaultSpline = static_cast<eBezierSplineNode*>(found);
  }
  spline = defaultSpline;
  setAtTime(0.0f);
}

void eSplineBase::restart() {
  spline = defaultSpline;
  setAtTime(0.0f);
}

void eSplineBase::setAtTime(float t) {
  time = prevTime = t;
  setActorPosAndRot();
}

void eSplineBase::setAtNavi(const eString& knot) {
  eSpline3D* s = spline ? spline->getSpline() : nullptr;
  if (!s) error("No spline defined !");
  const int n = s->knots.length();
  for (int i = 0; i < n; ++i)
    if (s->knots[i].name == knot) {
      setAtTime(n > 1 ? float(i) / float(n - 1) : 0.0f);
      return;
    }
  error("No navi point with name (%s) !", *knot);
}

void eSplineBase::computeActorPos(ePoint3& position, eQuat& rotation) {
  position = spline->getValue(time);
  const ePoint3 tangent = spline->derivative(time);
  rotation = yawQuatFromUnits(unitsOfRadians(ePI + std::atan2(tangent.x, tangent.y)));
}

void eSplineBase::setActorPosAndRot() {
  if (!spline || !actor) return;
  ePoint3 position;
  eQuat rotation;
  computeActorPos(position, rotation);
  actor->setPos(position);
  actor->setRot(rotation);
}

eSRP eSplineBase::getRelativeCtrlDelta() { return actor ? actor->getSRPCtrlDelta() : eSRP(eCtorIDENTITY); }

eString eSplineBase::passedKnot() const {
  if (!spline) return eString();
  return spline->getNaviPoint(std::fmin(prevTime, time), std::fmax(prevTime, time));
}

bool eSplineBase::getStatus(const eString& name, eObject* param) {
  if (name == "isAtEnd") return time == 1.0f;
  const eString2* arg = param && param->instanceOf(&eString2::_TypeInfo) ? static_cast<eString2*>(param) : nullptr;
  const eString text = arg ? arg->value : eString();
  if (name == "isAtNavi") return passedKnot() == text;
  if (name == "isAtNaviStartsWith") return passedKnot().startsWith(text);
  if (name == "isAtNaviContaining") {
    const eString knot = passedKnot();
    const int at = knot.findSubString(text);
    std::cout << "prevTime: " << prevTime << " ct: " << time << eendl;
    std::cout << "str: " << *text << " s: " << *knot << eendl;
    std::cout << "result : " << at << eendl;
    return at != -1;
  }
  return Gadget::getStatus(name, param);
}
