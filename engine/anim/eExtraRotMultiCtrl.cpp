#include "engine/anim/eExtraRotMultiCtrl.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/anim/srpCtrlAttach.h"
#include "engine/scene/eTransform.h"

E_REGISTER(eExtraRotMultiCtrl, eCtrl<eSRP>, 0x9010AFFA);
E_REGISTER(eExtraRotCtrl, eCtrl<eQuat>, 0xA001AFFC);

eQuat extraRotStep(const eQuat& cur, const eQuat& target, float w) {
  const float s = cur.dot(target) < 0.0f ? -w : w;
  eQuat c = cur * (1.0f - w) + target * s;
  c.unify();
  return c;
}

eSRP eExtraRotMultiCtrl::getValue(float time) { return _ctrl ? _ctrl->getValue(time) : _srp; }

eSRP eExtraRotMultiCtrl::getDelta(eAnimate* anim) {
  return _ctrl ? _ctrl->getDelta(anim) : eSRP(eCtorIDENTITY);
}

void eExtraRotMultiCtrl::advance(eAnimate* anim) {
  if (!_fixedStep) {
    _curRot = extraRotStep(_curRot, _rot, _interpolationFactor);
    return;
  }
  _accTime += std::fabs(anim ? anim->delta : 0.0f);
  if (_accTime > kMaxBacklog) _accTime = kMaxBacklog;
  while (_accTime - kFixedStep > 0.0f) {
    _curRot = extraRotStep(_curRot, _rot, kFixedWeight * _interpolationFactor);
    _accTime -= kFixedStep;
  }
}

eSRP eExtraRotMultiCtrl::compose(eSRP r) const {
  if (!_inWorld) {
    r.rotation = _postRotated ? r.rotation * _curRot : _curRot * r.rotation;
    return r;
  }
  const eSRP parent = _parent ? _parent->getWorldSRP() : eSRP(eCtorIDENTITY);
  if (!_zub3) {
    // The bone's world rotation is its local one followed by the parent's.
    r.rotation = _curRot * parent.rotation.inverse();
    return r;
  }
  const eSRP extra(_curRot, ePoint3(0, 0, 0), 1.0f);
  return parent + (parent.inverse() + extra) + r;
}

eSRP eExtraRotMultiCtrl::getValue(eAnimate* anim) {
  const eSRP r = _ctrl ? _ctrl->getValue(anim) : _srp;
  advance(anim);
  return compose(r);
}

eQuat eExtraRotCtrl::getValue(float time) {
  const eQuat v = _ctrl ? _ctrl->getValue(time) : eQuat::identityQuat;
  return v * _rot;
}

void attachMultiRotController(eTransform** bone, eExtraRotMultiCtrl** out) {
  if (!bone || !*bone) return;
  eTransform* b = *bone;
  eExtraRotMultiCtrl* c = findOrWrapSRPCtrl<eExtraRotMultiCtrl>(b, [b](eCtrl<eSRP>* own) {
    return own ? new eExtraRotMultiCtrl(own) : new eExtraRotMultiCtrl(b->getLocalSRP());
  });
  c->_postRotated = true;
  c->_fixedStep = true;
  *out = c;
}
