#include "game/hero/ePadLookAtCtrl.h"

#include <cmath>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/anim/eAnimate.h"
#include "engine/scene/eTransform.h"
#include "foundation/angleUnits.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eGeom.h"
#include "game/eGameApplication.h"
#include "game/hero/ePadGadget.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eRnd.h"

E_REGISTER(ePadLookAtCtrl, eLookAtCtrl, 0x3C1A9215);
E_REGISTER(eLookAtMeZub, Gadget, 0xAFF1AFFC);

namespace {


s16 clampUnits(s16 a, int limit) { return static_cast<s16>(a < -limit ? -limit : a > limit ? limit : a); }

// The world SRP of a node: its own for a transform, else its nearest
// transform ancestor's.
eSRP worldOf(eNode* n) {
  if (n->instanceOf(&eTransform::_TypeInfo)) return static_cast<eTransform*>(n)->getWorldSRP();
  eTransform* t = n->getParentTransform();
  return t ? t->getWorldSRP() : eSRP(eCtorIDENTITY);
}

}  // namespace

// ---- ePadLookAtCtrl ----

E_FEATURES(kPadLookAtFeatures)
  E_BPROP("usePadGadget", ePadLookAtCtrl, usePadGadget, false),
  E_FPROP("lookAtTimeOut", ePadLookAtCtrl, lookAtTimeOut, 30.0f),
  E_FPROP("notLookTimeOut", ePadLookAtCtrl, notLookTimeOut, 30.0f),
  E_FPROP("frequency", ePadLookAtCtrl, frequency, 0.03f),
  E_FPROP("rndLookTime", ePadLookAtCtrl, rndLookTime, 30.0f),
  E_FPROP("rndNotLookTimeOut", ePadLookAtCtrl, rndNotLookTimeOut, 30.0f),
  E_FPROP("rndFrequency", ePadLookAtCtrl, rndFrequency, 0.5f),
  E_IPROP("secondAxis", ePadLookAtCtrl, secondAxis, 1),
E_FEATURES_END

int ePadLookAtCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPadLookAtFeatures, self, eLookAtCtrl::handler);
  auto* g = static_cast<ePadLookAtCtrl*>(self);
  const bool please = msg->equals("lookAtMePlease"), me = msg->equals("lookAtMe");
  if (g && (please || me)) {
    eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    if (param && param->instanceOf(&eLookAtMeZub::_TypeInfo)) g->acquireTarget(static_cast<eLookAtMeZub*>(param), me);
    return 1;
  }
  if (g && msg->equals("stopLooking")) {
    g->_target = nullptr;
    g->_lookingAtTarget = false;
    g->_forced = false;
    return 1;
  }
  return eLookAtCtrl::handler(self, msg);
}

void ePadLookAtCtrl::begin(Actor* a, State* s) {
  eLookAtCtrl::begin(a, s);
  _target = nullptr;
  _padGadget = nullptr;
  _lookTime = 0.0f;
  _lookingAtTarget = false;
  if (usePadGadget) {
    _padGadget = static_cast<ePadGadget*>(findGadget(s, &ePadGadget::_TypeInfo));
    if (!_padGadget) error("no ePagGadget.");
  }
  _rndLooking = false;
  _rndTime = 0.0f;
  _forced = false;
}

void ePadLookAtCtrl::restart() {
  eLookAtCtrl::restart();
  _target = nullptr;
  _lookingAtTarget = false;
  _lookTime = 0.0f;
  _forced = false;
}

void ePadLookAtCtrl::acquireTarget(eLookAtMeZub* t, bool forced) {
  _lookingAtTarget = true;
  _lookTime = 0.0f;
  _target = t;
  _forced = forced;
}

void ePadLookAtCtrl::update(eAnimate* anim) {
  if (_IsReplay) return;
  eLookAtCtrl::update(anim);
  const float dt = anim ? anim->delta : 0.0f;
  if (!enabled) {
    _rndLooking = false;
    _rndTime = 0.0f;
    _lookTime = 0.0f;
    _lookingAtTarget = false;
    if (_target && dist(actor->getWorldSRP().position, _target->lookPoint()) > kDropDistance) {
      _target = nullptr;
      _forced = false;
    }
    return;
  }
  if (theMPGame.isMPClient()) getRotCtrl_setInterpolationFactor(interpolationFactor);
  if (_forced && _target) {
    applyLookAtTarget();
    return;
  }
  if (_target && !_rndLooking) {
    _lookTime += dt;
    if (_lookingAtTarget) {
      if (_lookTime < lookAtTimeOut) {
        applyLookAtTarget();
      } else {
        _lookingAtTarget = false;
        _lookTime = 0.0f;
      }
    } else if (_lookTime > notLookTimeOut && eRnd::ranf() < frequency) {
      _lookingAtTarget = true;
      _lookTime = 0.0f;
    }
  }
  if (!_target) {
    _rndTime += dt;
    if (_rndLooking) {
      if (_rndTime < rndLookTime) {
        applyRndLook();
      } else {
        _rndLooking = false;
        _rndTime = 0.0f;
      }
    } else if (_rndTime > rndNotLookTimeOut && eRnd::ranf() < rndFrequency) {
      _rndLooking = true;
      _rndTime = 0.0f;
      const float r1 = eRnd::ranf();
      const float r2 = eRnd::ranf();
      rndAngles(r1, r2, _rndYaw, _rndPitch);
    }
  }
  if (_padGadget && !_lookingAtTarget && !_rndLooking) applyPadRotation();
}

void ePadLookAtCtrl::rndAngles(float r1, float r2, s16& yaw, s16& pitch) {
  yaw = static_cast<s16>(static_cast<int>(kUnitsPerDegree * 70.0f * (2.0f * (r1 - 0.5f))));
  pitch = static_cast<s16>(static_cast<int>(kUnitsPerDegree * 30.0f * (2.0f * (0.2f - r2))));
}

void ePadLookAtCtrl::targetAngles(const eSRP& w, const ePoint3& p, s16& yaw, s16& pitch) const {
  const eAxisAngle heading(w.rotation);
  const s16 y0 = static_cast<s16>(heading.axis.z < 0.0f ? -heading.angle : heading.angle);
  const ePoint3 d = w.position + ePoint3(0, 0, kEyeHeight) - p;
  const s16 toward = static_cast<s16>(unitsOfRadians(std::atan2(d.x, d.y)));
  yaw = static_cast<s16>(toward - y0);
  pitch = static_cast<s16>(unitsOfRadians(std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y))));
  if (_forced) {
    yaw = clampUnits(yaw, kLimit);
    pitch = clampUnits(pitch, kLimit);
  } else if (yaw < -kLimit || yaw > kLimit) {
    yaw = pitch = 0;
  } else if (pitch < -kLimit || pitch > kLimit) {
    pitch = 0;
  }
}

void ePadLookAtCtrl::applyLookAtTarget() {
  getRotCtrl_setInterpolationFactor(0.1f);
  s16 yaw, pitch;
  targetAngles(actor->getWorldSRP(), _target->lookPoint(), yaw, pitch);
  setRotation(axisTurn(secondAxis, pitch) * axisTurn(pitchAxis, yaw));
}

void ePadLookAtCtrl::applyRndLook() {
  getRotCtrl_setInterpolationFactor(1.0f);
  const float R = rndLookTime, t = _rndTime;
  if (t < R / 3.0f) {
    const float e = ease(3.0f * t / R, 0.5f, 0.5f);
    _curYaw = static_cast<s16>(static_cast<int>(_rndYaw * e));
    _curPitch = static_cast<s16>(static_cast<int>(_rndPitch * e));
  } else if (t > 2.0f * R / 3.0f) {
    const float e = ease(3.0f * (t - 2.0f * R / 3.0f) / R, 0.5f, 0.5f);
    _curYaw = static_cast<s16>(static_cast<int>(_rndYaw * (1.0f - e)));
    _curPitch = static_cast<s16>(static_cast<int>(_rndPitch * (1.0f - e)));
  }
  setRotation(axisTurn(secondAxis, _curPitch) * axisTurn(pitchAxis, _curYaw));
}

void ePadLookAtCtrl::applyPadRotation() {
  // The stick does not steer the head: between looks it keeps its animated pose.
  setRotation(axisTurn(pitchAxis, 0));
}

// ---- eLookAtMeZub ----

E_FEATURES(kLookAtMeZubFeatures)
  E_SPROP("boneName", eLookAtMeZub, boneName, ""),
  E_MSG("lookAtMePlease"),
  E_MSG("lookAtMe"),
  E_MSG("stopLooking"),
  E_FPROP("x", eLookAtMeZub, x, 0.0f),
  E_FPROP("y", eLookAtMeZub, y, 0.0f),
  E_FPROP("z", eLookAtMeZub, z, 0.0f),
E_FEATURES_END

int eLookAtMeZub::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kLookAtMeZubFeatures, self, eObject::handler);
  auto* g = static_cast<eLookAtMeZub*>(self);
  for (const char* name : {"lookAtMePlease", "lookAtMe", "stopLooking"})
    if (g && msg->equals(name)) {
      g->forward(name);
      return 1;
    }
  return eObject::handler(self, msg);
}

void eLookAtMeZub::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  _node = boneName.isEmpty() ? a : a->findNode(boneName);
  if (!_node) error("no bone named : '%s'", *boneName);
}

ePoint3 eLookAtMeZub::lookPoint() const {
  const eSRP w = worldOf(_node);
  return w.position + w.rotation * ePoint3(x, y, z);
}

void eLookAtMeZub::forward(const char* message) {
  eGameApplication* app = eGameApplication::current();
  if (Actor* hero = app ? app->getHero() : nullptr) sendr(hero, message, this);
}
