#include "game/hero/eLookAtCtrl.h"

#include <algorithm>

#include "engine/render/eDrawContext.h"
#include "engine/scene/eTransform.h"
#include "foundation/eAxisAngle.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eLookAtCtrl, Gadget, 0x3C1A9205);
E_REGISTER(eGiraffeNeck, Gadget, 0x3C1A9212);

namespace {

const eString kDefaultBone("Dummy01");

// The transform below the actor named name, or null; the actor itself is
// reported as a cycle.
eTransform* boneOf(Gadget* g, Actor* actor, const eString& name, const char* cycle) {
  eNode* n = actor->findNode(name);
  if (!n || !n->instanceOf(&eTransform::_TypeInfo)) return nullptr;
  if (n == actor) g->error("%s", cycle);
  return static_cast<eTransform*>(n);
}

}  // namespace

eQuat axisTurn(int axis, int a) {
  if (axis < 0 || axis > 2) return eQuat::identityQuat;
  ePoint3 u(0, 0, 0);
  (axis == 0 ? u.x : axis == 1 ? u.y : u.z) = 1.0f;
  return eQuat(eAxisAngle(u, a & 0xFFFF, true));
}

// ---- eLookAtCtrl ----

E_FEATURES(kLookAtFeatures)
  E_BPROP("enabled", eLookAtCtrl, enabled, false),
  E_BPROP("pitchPostRotated", eLookAtCtrl, pitchPostRotated, false),
  E_IPROP("pitchAxis", eLookAtCtrl, pitchAxis, 1),
  FeatureDecl::sprop("boneName", kPropUndelivered, nullptr),
  E_FPROP("interpolationFactor", eLookAtCtrl, interpolationFactor, 0.2f),
  E_BPROP("applyInWorld", eLookAtCtrl, applyInWorld, false),
  E_BPROP("zub3", eLookAtCtrl, zub3, false),
E_FEATURES_END

E_TABLE_HANDLER(eLookAtCtrl, eObject, kLookAtFeatures)

void eLookAtCtrl::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  _rotCtrl = nullptr;
  boneName = s ? s->getStringProp(this, "boneName", kDefaultBone) : kDefaultBone;
  _neckBone = boneOf(this, a, boneName, "_neckBone==getActor(): cylcle eRef.");
  if (_neckBone) {
    eCtrl<eSRP>* own = _neckBone->getSRPCtrl();
    if (own && own->instanceOf(&eExtraRotMultiCtrl::_TypeInfo)) {
      // An earlier look-at's wrapper: wrap what it wraps (its fixed SRP when
      // it wraps nothing), so only the newest rotation applies.
      auto* earlier = static_cast<eExtraRotMultiCtrl*>(own);
      _rotCtrl = earlier->_ctrl ? new eExtraRotMultiCtrl(earlier->_ctrl.get()) : new eExtraRotMultiCtrl(earlier->_srp);
      _neckBone->setSRPCtrl(_rotCtrl);
    } else {
      eExtraRotMultiCtrl* installed = nullptr;
      attachMultiRotController(&_neckBone, &installed);
      _rotCtrl = installed;
    }
    // One step toward the target per evaluation.
    _rotCtrl->_fixedStep = false;
    _rotCtrl->_zub3 = zub3;
    if (applyInWorld) {
      _rotCtrl->_inWorld = true;
      _rotCtrl->_parent = _neckBone->getParentTransform();
    }
    _rotCtrl->_postRotated = pitchPostRotated;
  } else if (a->modelCache) {
    hookedCache = a->modelCache;
    hookedCache->attachXformOp(this, boneName, a);
  } else {
    error("no bone named: '%s'", *boneName);
  }
}

void eLookAtCtrl::end(Actor* a, State* s) {
  if (_neckBone) {
    eCtrl<eSRP>* now = _neckBone->getSRPCtrl();
    if (now == _rotCtrl.get()) {
      _neckBone->setSRPCtrl(_rotCtrl->_ctrl);
    } else if (now && now->instanceOf(&eExtraPosMultiCtrl::_TypeInfo)) {
      auto* outer = static_cast<eExtraPosMultiCtrl*>(now);
      if (outer->inner.get() != _rotCtrl.get())
        error("problems");
      outer->inner = _rotCtrl->_ctrl;
    }
  }
  leaveCache(a);
  _rotCtrl = nullptr;
  _neckBone = nullptr;
  Gadget::end(a, s);
}

void eLookAtCtrl::leaveCache(Actor* a) {
  if (!hookedCache) return;
  hookedCache->removeXformOp(this, boneName, a);
  hookedCache = nullptr;
}

void eLookAtCtrl::enter(State*) { getRotCtrl_setInterpolationFactor(interpolationFactor); }

void eLookAtCtrl::update(eAnimate*) {
  if (!enabled) setTarget(eQuat::identityQuat);
}

void eLookAtCtrl::restart() {
  _rot = _curRot = eQuat::identityQuat;
  _factor = 1.0f;
  if (_rotCtrl) _rotCtrl->_rot = _rotCtrl->_curRot = eQuat::identityQuat;
}

void eLookAtCtrl::apply(eMatrix4& m) {
  _curRot = extraRotStep(_curRot, _rot, _factor);
  eMatrix4 turned;
  turned.multiply(m, eSRP(_curRot, ePoint3(0, 0, 0), 1.0f).toMatrix4());
  m = turned;
  applyNext(m);
}

void eLookAtCtrl::setTarget(const eQuat& q) {
  if (_rotCtrl)
    _rotCtrl->_rot = q;
  else
    _rot = q;
}

void eLookAtCtrl::setRotation(const eQuat& q) {
  if (enabled) setTarget(q);
}

void eLookAtCtrl::setAngle(short a) { setRotation(axisTurn(pitchAxis, a)); }

void eLookAtCtrl::getRotCtrl_setInterpolationFactor(float f) {
  if (_rotCtrl)
    _rotCtrl->_interpolationFactor = f;
  else
    _factor = f;
}

// ---- eGiraffeNeck ----

E_FEATURES(kGiraffeNeckFeatures)
  FeatureDecl::sprop("neckName", kPropUndelivered, nullptr),
E_FEATURES_END

E_TABLE_HANDLER(eGiraffeNeck, eObject, kGiraffeNeckFeatures)

void eGiraffeNeck::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  neckName = s ? s->getStringProp(this, "neckName", kDefaultBone) : kDefaultBone;
  _neck = boneOf(this, a, neckName, "cyclic eRef...");
  if (_neck) {
    // A new wrapper around whatever the neck holds now (another gadget's
    // position controller included), so ending it restores exactly that.
    eCtrl<eSRP>* own = _neck->getSRPCtrl();
    _ctrl = new eExtraPosMultiCtrl(own);
    if (!own) _ctrl->srp = _neck->getLocalSRP();
    _ctrl->scaleMode = false;
    _ctrl->offset = ePoint3(0, 0, 0);
    _ctrl->factors = ePoint3(1, 1, 1);
    _ctrl->scaleFactor = 1.0f;
    _neck->setSRPCtrl(_ctrl);
    _ctrl->parent = _neck->getParentTransform();
  } else if (a->modelCache) {
    hookedCache = a->modelCache;
    hookedCache->attachXformOp(this, neckName, a);
  } else {
    error("no bone named: '%s'", *neckName);
  }
}

void eGiraffeNeck::end(Actor* a, State* s) {
  if (_ctrl) {
    if (_neck->getSRPCtrl() != _ctrl.get())
      error("problems");
    _neck->setSRPCtrl(_ctrl->inner);
    _ctrl = nullptr;
  } else if (hookedCache) {
    hookedCache->removeXformOp(this, neckName, a);
    hookedCache = nullptr;
  }
  Gadget::end(a, s);
}

void eGiraffeNeck::setWaterTop(float height, bool on) {
  if (!_ctrl) {
    _waterTop = height;
    _waterTopOn = on;
    return;
  }
  const float z = _ctrl->parent ? _ctrl->parent->getWorldSRP().position.z : 0.0f;
  _ctrl->offset = ePoint3(0, 0, on ? std::max(0.0f, height - z) : 0.0f);
}

void eGiraffeNeck::apply(eMatrix4& m) {
  if (_waterTopOn && eDrawContext::_Current) {
    const eMatrix4& view = eDrawContext::_Current->matrixStack.getView();
    const ePoint3 up(view[8], view[9], view[10]);
    const ePoint3 at(m[12] - view[12], m[13] - view[13], m[14] - view[14]);
    const float d = _waterTop - up % at;
    if (d > 0.0f) {
      m[12] += d * up.x;
      m[13] += d * up.y;
      m[14] += d * up.z;
    }
  }
  applyNext(m);
}
