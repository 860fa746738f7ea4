// eObserver: the camera node. A transform whose local SRP is the camera's
// position and orientation, with a perspective or orthographic projection, a
// near and far range, a direction given by pitch and yaw, the six frustum and
// four guard-band planes of its view (in view space: the camera at the origin
// looking along -Z, Y up; p is inside when n·p + d >= 0), two cached billboard
// rotations and a camera controller evaluated every update.
//
// Angles are degrees: pitch 0 and yaw 0 look along +Y with +Z up, positive
// pitch looks down, positive yaw turns clockwise seen from above.
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/eLinkTable.h"
#include "foundation/ePlane.h"

class eDrawContext;
class eObserver;
class ePivot;

// A camera controller: moves and turns its observer every update.
class eCameraCtrl : public eRefCounter {
 public:
  E_CLASS(eCameraCtrl)

  eCameraCtrl() = default;
  eCameraCtrl(eCameraCtrl& source, eCloner& cloner) : eRefCounter(source, cloner) {}
  // step and time are the node update's, in frames of 1/30 s.
  virtual void eval(eObserver* observer, float step, float time) = 0;
  virtual void setTarget(ePivot* target) = 0;
  // Brings the controller's own state back to the observer's.
  virtual void reset(eObserver* observer) = 0;
  // The controller's live state alone, for a snapshot taken and restored
  // within one run; nothing by default.
  virtual void swapState(eArchive&) {}
};

// What the observer needs of the application, set whole by it.
struct eObserverLink {
  // The factor by which the players' viewports change the 4/3 aspect (the
  // multiplayer game answers it; 1 without one).
  float (*aspectFactor)() = [] { return 1.0f; };
  // The observer the running application shows the scene from (its
  // getObserver), or null.
  eObserver* (*applicationObserver)() = []() -> eObserver* { return nullptr; };
};
const eObserverLink& observerLink();
void setObserverLink(const eObserverLink& link);
E_LINK_TABLE(eObserverLink, observerLink, setObserverLink, E_SLOT(aspectFactor), E_SLOT(applicationObserver));

class eObserver : public eTransform {
 public:
  E_CLASS(eObserver)

  // Node flags: the billboard caches are valid.
  enum : u32 { kZBindRotValid = 0x10000, kFullBillboardValid = 0x20000 };
  static constexpr int kVersionNode = 20, kVersionLookAtOrigin = 19, kVersionCtrl = 24, kVersionSRPCtrl = 66;

  eObserver() : eObserver("observer", {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f) {}
  // The node is named "Observer" whatever name says.
  eObserver(const eString& name, const ePoint3& pos, float pitch, float yaw);
  eObserver(eObserver& other, eCloner& cloner);
  ~eObserver() override;

  void serialize(eArchive& ar) override;
  // Clears the billboard caches and evaluates the controller (unless the player is paused).
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext* dc) override { eGroup::innerDraw(dc); }

  virtual void attachCtrl(eCameraCtrl* c);
  virtual void detachCtrl() { ctrl = nullptr; }
  virtual eCameraCtrl* getCtrl() { return ctrl; }
  virtual void setLookAtTarget(ePivot*) {}
  virtual void evalAttachedCtrl(float step, float time);
  virtual void preRestart() {}

  void setPersp(float f) {
    fov = f;
    isOrtho = false;
  }
  void setOrtho(float left, float right, float bottom, float top);
  void setRange(float n, float f) { rangeNear = n, rangeFar = f; }

  void setPitchYaw(float pitch, float yaw);
  // Pitch stays within -89 … 89, yaw within (-360, 360).
  void rotate(float dPitch, float dYaw);
  // Pitch and yaw from the direction alone; up and right follow from them.
  void setDirUpRight(const ePoint3& d, const ePoint3& up, const ePoint3& right);
  // As setDirUpRight, then dir = d as given.
  void setDir(const ePoint3& d);

  // The frame start: projection, the view on the stack's base, the planes.
  void apply(eDrawContext* dc);
  void applyProjection();
  void setupFrustumClipPlanes();
  const eQuat& getZBindBillboardRot();
  const eQuat& getFullBillboard();
  void drawStats(int, int) {}

  // The application's observer (eObserverLink); while it answers null, the
  // observer of the current draw context's last frame (null when there is
  // none).
  static eObserver* current();

  ePlane clipPlanes[10];  // bottom, top, left, right, near, far, then the guard planes bottom, top, left, right
  eRef<eCameraCtrl> ctrl;
  bool lookAtOrigin = false;
  bool isOrtho = false;
  float orthoRight = 0, orthoLeft = 0, orthoBottom = 0, orthoTop = 0;
  float fov = 0;
  float rangeNear = 0, rangeFar = 0;
  ePoint3 dir{0, 1, 0}, up{0, 0, 1}, right{1, 0, 0};
  float pitch = 0, yaw = 0;
  eQuat zBindRot{0, 0, 0, 1};
  eQuat fullBillboardRot{0, 0, 0, 1};

 private:
  float aspect() const;
};

extern u32 eObserver_ClassID;
extern u32 eCameraCtrl_ClassID;

// The 3D projection the last applied observer loaded, in the engine's column layout.
extern eMatrix4 _ProjectionMatrix;
// The perspective field of view is fov × this.
extern float _FovMultiplier;
// Seconds the last controller evaluation took.
extern float lastObserverTime;
