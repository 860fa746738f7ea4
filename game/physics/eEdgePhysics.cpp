#include "game/physics/eEdgePhysics.h"

#include <algorithm>
#include <cmath>

#include "app/eMPGame.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/eGeom.h"
#include "game/camera/eCameraTarget.h"
#include "game/hero/eHistory.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eEdgePhysics, ePhysics, 0x2df10);

E_FEATURES(kEdgeFeatures)
  E_BPROP("hanging", eEdgePhysics, hanging, false),
  E_FPROP("d", eEdgePhysics, d, 0.0f),
  E_FPROP("H", eEdgePhysics, H, 0.0f),
  E_STATUS("wasCameraNotified"),
  E_FPROP("interpTotal", eEdgePhysics, interpTotal, 3.0f),
E_FEATURES_END

E_TABLE_HANDLER(eEdgePhysics, eJumpPhysics, kEdgeFeatures)

void eEdgePhysics::begin(Actor* a, State* s) {
  eJumpPhysics::begin(a, s);
  ownState = s;
  cameraTarget = static_cast<eCameraTarget*>(a->findGadget(&eCameraTarget::_TypeInfo));
}

bool eEdgePhysics::getStatus(const eString& name, eObject* param) {
  if (name == "wasCameraNotified") return !cameraTarget || cameraNotifyCount >= 2;
  return eJumpPhysics::getStatus(name, param);
}

void eEdgePhysics::enter(State* entered) {
  eJumpPhysics::enter(entered);
  interpTime = 0.0f;
  entryPos = actor->getLocalSRP().position;
  entryRot = actor->getLocalSRP().rotation;
  if (history && history->edgeOwner) {
    ePoint3 p;
    eQuat q;
    computeWorldEdgeNavy(p, q, kCameraOnly);
  }
}

void eEdgePhysics::leave(State* left) {
  eJumpPhysics::leave(left);
  if (left == ownState && cameraTarget) {
    cameraTarget->disableFixedPivotPt();
    cameraNotifyCount = 0;
  }
}

void eEdgePhysics::restart() {
  eJumpPhysics::restart();
  cameraNotifyCount = 0;
}

void eEdgePhysics::computeWorldEdgeNavy(ePoint3& pos, eQuat& rot, int mode) {
  eGeoEdge* edge = history->edgeOwner;
  const ePoint3 E =
      edge ? eIsectAction::placement(edge).toMatrix4().xform43(history->edgeNavyPoint) : history->edgeNavyPoint;
  if (cameraTarget && mode != kPoseOnly && interpTime >= interpTotal) {
    cameraTarget->enableAndSetFixedPivotPt(E);
    ++cameraNotifyCount;
  }
  if (mode == kCameraOnly) return;
  const ePoint3 n = unitOrZero(ePoint3(history->edgeNormal.x, history->edgeNormal.y, 0.0f));
  rot = quantizedYaw(std::atan2(n.x, n.y) * 180.0f / ePI);
  pos = E - rot * ePoint3(0.0f, -d, H);
}

bool eEdgePhysics::checkCutCollision(const ePoint3& from, const ePoint3& to) {
  const ePoint3 cut = to - from;
  const int n = std::clamp(static_cast<int>(std::ceil(cut.length() / 10.0f)), 1, 10);
  const ePoint3 step = cut / static_cast<float>(n);
  ePoint3 p = from;
  for (int i = 0; i < n; ++i) {
    p += step;
    heroIA.setPosition(p);
    heroIA.collectAll = 1;
    heroIA.ignoredNode = nullptr;
    heroIA.beginIsect();
    heroIA.iterateColliders(actor->getALBox());
    heroIA.closeIsect(0);
    heroIA.computeWallResponse(p, ePoint3(0, 0, 0));
    if (heroIA.getResponse().length() > 0.005f || heroIA.isAcuteEdgesSet() || heroIA.isLocked()) return true;
  }
  return false;
}

ePoint3 eEdgePhysics::padResponse() {
  if (hanging) return ePoint3(0, 0, 0);
  newSRP = animDelta + newSRP;
  if (!history->getGeoParent()) newSRP.position += history->platformVelocity * frameStep;
  return newSRP.position - startSRP.position;
}

void eEdgePhysics::collisionResponse() {
  if (hanging && history->edgeOwner) {
    interpTime += sceneStep();
    ePoint3 pos;
    eQuat rot;
    computeWorldEdgeNavy(pos, rot, kCameraAndPose);
    if (interpTime < interpTotal) {
      const float k = std::min(interpTime / interpTotal, 1.0f);
      rot.slerp(entryRot, rot, k);
      pos = entryPos + (pos - entryPos) * k;
    }
    newSRP.position = pos;
    newSRP.rotation = rot;
    padMove = ePoint3(0, 0, 0);
    ePhysics::collisionResponse();
    newSRP.position = pos;
    history->setParent(history->edgeOwner);
    history->wedged = false;
    return;
  }
  ePhysics::collisionResponse();
  history->setParent(nullptr);
  if (!theMPGame.isMPClient()) history->edgeOwner = nullptr;
}
