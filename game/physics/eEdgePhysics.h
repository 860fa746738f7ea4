// eEdgePhysics: the movement physics of a character's ledge states: grabbing
// a ledge, hanging from it, and climbing up or dropping down by animation.
//
// The ledge is the edge the ledge detection recorded in the history
// (edgeOwner, edgeNavyPoint local to the edge node, the horizontal
// edgeNormal pointing back to the character). While `hanging` is set the
// character is carried from its pose at entering the state to the hanging
// pose -- d back from the edge, H below it, facing the ledge -- over
// interpTotal frames, then held there, riding the edge node (a moving ledge
// carries it). With hanging clear it moves by the animation's root motion
// only, carried on by the platform velocity when it has no ground parent.
//
//   state hang { gadget eEdgePhysics physics;
//                prop physics.hanging = true; prop physics.d = 30; prop physics.H = 110; ... }
//   if (physics.wasCameraNotified) ...   // the camera target is pinned to the edge
//
// Every movement physics' ledge detection asks the actor's eEdgePhysics for
// the hanging pose of a detected edge (computeWorldEdgeNavy, mode 1) and
// whether the character's shape reaches it unobstructed (checkCutCollision).
// Once the pose is reached the camera target's pivot is pinned at the edge
// every frame; leaving the own state releases it (a restart only zeroes the
// count: the camera's cut at a restart frees the pivot).
#pragma once
#include "game/physics/eJumpPhysics.h"

class eCameraTarget;

class eEdgePhysics : public eJumpPhysics {
 public:
  E_CLASS(eEdgePhysics)
  E_HANDLER()

  // What computeWorldEdgeNavy does.
  enum NavyMode { kCameraOnly = 0, kPoseOnly = 1, kCameraAndPose = 2 };

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* entered) override;
  void leave(State* left) override;
  void restart() override;
  void collisionResponse() override;
  ePoint3 padResponse() override;

  // The hanging pose for the history's edge: the edge point E in world
  // space; rot faces the ledge, pos = E - rot (0, -d, H). With a camera
  // target, once the pose is reached and mode is not kPoseOnly, the camera's
  // pivot is pinned at E. Mode kCameraOnly leaves pos and rot.
  void computeWorldEdgeNavy(ePoint3& pos, eQuat& rot, int mode);
  // Whether the character's shape meets anything on the way from `from` to
  // `to`, probed in at most 10 steps of about 10.
  bool checkCutCollision(const ePoint3& from, const ePoint3& to);

  eCameraTarget* cameraTarget = nullptr;
  State* ownState = nullptr;
  bool hanging = false;
  float d = 0.0f;
  float H = 0.0f;
  float interpTime = 0.0f;
  float interpTotal = 3.0f;
  ePoint3 entryPos{0, 0, 0};
  eQuat entryRot = eQuat::identityQuat;
  int cameraNotifyCount = 0;
};

extern u32 eEdgePhysics_ClassID;
