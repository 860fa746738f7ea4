// The follow camera's subjective view: the eye glides into the look-at point
// and out again, the hero hides, the binoculars show and the view zooms; a
// forced view on the multiplayer server keeps the actor facing the view.
#include <cmath>

#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "foundation/eGeom.h"
#include "game/camera/eBinoculars.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/base/physicsMath.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"

bool eFollowCameraCtrl::isSubjectiveViewPossible() const {
  return (!camera || !camera->getSlaveCamera()) && svEnabled && !secondTargetActive;
}

void eFollowCameraCtrl::svUpdate(bool allowInput) {
  if (dt == 0) return;
  const bool button = camera && camera->steerButtonHeld;
  const bool held = allowInput && (button || forceSubjectiveView) && isSubjectiveViewPossible();
  if (held) {
    if (svTime == 0) {
      svPitchSum = 0;
      svFov = initialSubjectiveViewFov > 0 ? initialSubjectiveViewFov : tpFov;
      if (actor) sendv(actor, "beginSubjectiveView");
    }
    svTime = std::fmin(svTime + dt, svInterpTotal);
    if (svTime > svToggleTime) {
      if (svActorShown) {
        svActorShown = false;
        if (svBinoculars) svBinoculars->hideActor();
      }
      if (!svOverlayShown) {
        svOverlayShown = true;
        if (svBinoculars) svBinoculars->show();
      }
    }
  } else if (svTime > 0) {
    svTime = std::fmax(svTime - dt, 0.0f);
    if (svTime == 0) {
      if (actor) sendv(actor, "endSubjectiveView");
      setPerspFov(tpFov);
      if (svBinoculars) svBinoculars->disable();
    }
    if (svTime < 20 && svOverlayShown) {
      svOverlayShown = false;
      if (svBinoculars) svBinoculars->hide();
    }
    if (svTime < 3 && !svActorShown) {
      svActorShown = true;
      if (svBinoculars) svBinoculars->showActor();
      // The hero turns to face where the player looked.
      if (camera) faceAlong(camera->dir);
    }
  }
  svBlend = 1 - ease(svTime / svInterpTotal, 0.2f * svEaseFrom, 0.2f * svEaseTo);
}

void eFollowCameraCtrl::update(eAnimate*) {
  if (!forceSubjectiveView || !actor || !theMPGame.isMPServer()) return;
  if (const eObserver* view = getObserverFromActor(actor)) faceAlong(view->dir);
}

void eFollowCameraCtrl::faceAlong(const ePoint3& d) {
  const float length = d.length();
  if (!actor || !(length > 0 && std::fabs(1 - std::fabs(d.z / length)) > 0.001f)) return;
  const eQuat q = quantizedYaw(std::atan2(-d.x, -d.y) * (180.0f / ePI));
  actor->setRot(q);  // dirties the bounds
  eSRP world = actor->getWorldSRP();
  world.rotation = q;
  actor->setWorldSRP(world);
}

void eFollowCameraCtrl::svReset(bool quiet) {
  if (!quiet) {
    if (svTime != 0 && actor) sendv(actor, "endSubjectiveView");
    if (!svActorShown && svBinoculars) svBinoculars->showActor();
    if (svOverlayShown && svBinoculars) {
      svBinoculars->disable();
      setPerspFov(tpFov);
    }
  }
  svTime = 0;
  svActorShown = true;
  svOverlayShown = false;
  svBlend = 1;
}

void eFollowCameraCtrl::applyLookAtPoint(eGameCamera* cam, ePoint3 lookAt, float roll) {
  if (zLocked) lookAt.x = zLockTarget.x, lookAt.y = zLockTarget.y;
  if (!updated) svUpdate(false);
  eCameraTarget::applyLookAtPoint(cam, lookAt, roll);
  if (svTime > 0 && cam) {
    const float d = (lookAt - eye).length();
    ePoint3 dir = cam->dir.normalize();
    const float p0 = std::asin(std::fmax(-1.0f, std::fmin(dir.z, 1.0f)));
    const float p1 = std::atan2(svPitchSum, 200.0f);
    const float s = 1 - svBlend;
    setPitchToVec(dir, p0 + s * (p1 - p0));
    const float e = ease(s, 0.5f, 1.0f);
    const float z = eye.z + e * (lookAt.z - offsetZ.computeValue() + svOffsetZ - eye.z);
    cam->setDir(dir);
    cam->setPos(ePoint3(lookAt.x - svBlend * d * dir.x, lookAt.y - svBlend * d * dir.y, z));
  }
  updated = false;
}
