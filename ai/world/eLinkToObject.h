// eLinkToObject: the actor follows another transform without being
// reparented (a crate on a lift, a prop in a hand). While linked the actor's
// SRP inheritance is off, so its local SRP is its world SRP.
//
//   state ride { eLinkToObject link { posOffset.z = 40; rotationMaxInterpTime = 30; }
//     enter { send(link, "linkTo", lift); } }
//
// The follow step runs after the whole scene has updated (a post-update
// callback of the current scene, registered at begin, removed at end), or,
// with useUpdate, inside the actor's own update. Each step places the actor
// at the target's world position plus posOffset (world axes), keeps the
// actor's own world scale and takes a rotation:
//   ignoreRotation      the rotation at linkTo, and posOffset is not used;
//   keepStartRotation   the target's turn since linkTo applied to the actor's
//                       local rotation at linkTo;
//   otherwise           the target's rotation, reached from the rotation at
//                       linkTo over rotationMaxInterpTime frames when above 0.
// unlink (and restart) drop the target and switch inheritance back on unless
// disableSRPInheritance keeps the actor in world space for its whole life.
// The target is not counted: it must live while linked.
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eTransform;

class eLinkToObject : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eLinkToObject)
  E_HANDLER()
  ~eLinkToObject() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  void postUpdate() override;

  void link(eTransform* t);
  void unlink();

  eTransform* target = nullptr;  // not counted
  float posOffsetX = 0.0f, posOffsetY = 0.0f, posOffsetZ = 0.0f;
  bool ignoreRotation = false;
  eQuat startRotation = eQuat::identityQuat;
  float rotationMaxInterpTime = -1.0f;
  float timer = 0.0f;
  bool disableSRPInheritance = false;
  eQuat targetStartRotation = eQuat::identityQuat;
  eQuat actorLocalStartRotation = eQuat::identityQuat;
  bool keepStartRotation = false;
  bool useUpdate = false;

 private:
  void follow();
  void inheritAgain();
  static int linkToListener(eObject* self, eMsg* msg);
  eScene* registeredWith = nullptr;  // the scene holding the post-update callback
};

extern u32 eLinkToObject_ClassID;
