#include "game/camera/eCamera.h"

#include <cmath>

#include "engine/anim/eCtrl.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "game/camera/ePathCamCtrl.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eMsg.h"

E_REGISTER(eCamera, eObserver, 0xca4e7a1);

float computeFovYFromFovX(float fovX, float aspect) { return 2.0f * std::atan(std::tan(fovX * 0.5f) / aspect); }

eCamera::eCamera() = default;

eCamera::eCamera(eCamera& o, eCloner& cloner)
    : eObserver(o, cloner),
      useGameTarget(o.useGameTarget),
      fovCtrl(o.fovCtrl),
      fovX(o.fovX),
      rollCtrl(o.rollCtrl),
      reserved80(o.reserved80),
      optimalDist(o.optimalDist),
      reserved0(o.reserved0),
      maxPathSpeed(o.maxPathSpeed) {
  target = cloner.clone(o.target.get());
  // A path controller riding this camera was copied before the camera part
  // existed (see ePathCamCtrl's copy).
  if (ctrl && ctrl->instanceOf(&ePathCamCtrl::_TypeInfo) &&
      static_cast<ePathCamCtrl*>(o.ctrl.get())->masterCma() == &o) {
    static_cast<ePathCamCtrl*>(ctrl.get())->setMaster(this);
  }
}

eCamera::~eCamera() {
  target = nullptr;
  fovCtrl = nullptr;
  rollCtrl = nullptr;
}

eObject* eCamera::clone(eCloner& cloner) { return new eCamera(*this, cloner); }

void eCamera::serialize(eArchive& ar) {
  eObserver::serialize(ar);
  ar << target << fovCtrl << optimalDist << maxPathSpeed << reserved80 << reserved0 << useGameTarget;
  if (ar.getVersion() >= kVersionFovRoll) {
    ar << rollCtrl << fovX;
  } else if (ar.isLoading()) {
    rollCtrl = nullptr;
    fovX = 1.3089969f;
  }
}

namespace {

// A track's value for the scene's animation time (0 without a player).
float trackValue(eCtrl<float>* track, eAnimate* anim) { return anim ? track->getValue(anim) : track->getValue(0.0f); }

}  // namespace

void eCamera::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eObserver::update(anim, dt, time, parentSRP, parentMoved);
  if (rollCtrl) roll = trackValue(rollCtrl, anim);
  if (fovCtrl) fovX = trackValue(fovCtrl, anim);
}

void eCamera::restart(eAnimate* anim) {
  eTransform::restart(anim);
  roll = rollCtrl ? trackValue(rollCtrl, anim) : 0.0f;
  if (fovCtrl) fovX = trackValue(fovCtrl, anim);
}

void eCamera::setLookAtTarget(ePivot* t) {
  if (ctrl) ctrl->setTarget(t);
}

namespace {

// The cut and blend messages a placed camera hands to the game camera.
constexpr const char* kToGameCamera[] = {"cut_to_game_camera", "blend_to_game_camera"};
constexpr const char* kToThisCamera[] = {"cut_to_camera",        "cut_to_camera_bidir_search",
                                         "cut_to_camera_fwd_search", "cut_to_camera_bkw_search",
                                         "blend_to_camera",      "blend_to_camera_bidir_search",
                                         "blend_to_camera_fwd_search", "blend_to_camera_bkw_search"};

}  // namespace

E_FEATURES(kCameraFeatures)
  E_MSG("cut_to_game_camera"),
  E_MSG("blend_to_game_camera"),
  E_MSG("cut_to_camera_bidir_search"),
  E_MSG("blend_to_camera_bidir_search"),
  E_MSG("cut_to_camera_fwd_search"),
  E_MSG("blend_to_camera_fwd_search"),
  E_MSG("cut_to_camera_bkw_search"),
  E_MSG("blend_to_camera_bkw_search"),
  E_MSG("cut_to_camera"),
  E_MSG("blend_to_camera"),
  E_MSG("setSideMoveLimits", eFloatPair),
  E_MSG("setTarget", eTransform),
E_FEATURES_END

int eCamera::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kCameraFeatures, self, eTransform::handler);
  auto* cam = static_cast<eCamera*>(self);
  if (!cam) return eTransform::handler(self, msg);
  if (cam->ctrl) {
    const int answer = cam->ctrl->vhandler(msg);
    if (answer != -1) return answer;
  }
  if (eObserver* observer = observerLink().applicationObserver()) {
    for (const char* name : kToThisCamera)
      if (msg->equals(name)) {
        eObjectMsg forwarded(name, cam);
        return cam->send(observer, &forwarded);
      }
    for (const char* name : kToGameCamera)
      if (msg->equals(name)) return cam->send(observer, msg);
  }
  if (msg->equals("setTarget")) {
    cam->useGameTarget = false;
    cam->target = objectAs<eTransform>(paramOf(msg));
    return 1;
  }
  return eTransform::handler(self, msg);
}
