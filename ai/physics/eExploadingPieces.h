// eExploadingPieces: the throwable of one piece of something that bursts.
// Each throw sends the piece along baseThrowVector turned about +Z by the
// class-wide angle, which then advances by angleStep (so consecutive pieces
// of all actors spread around a circle), with a little randomness in height
// (kept in baseThrowVector, so it drifts from throw to throw) and in speed:
// two draws of the shared generator per throw. The piece faces its flight.
// Any piece's restart sets the angle back to 0.
//
//   state Burst { gadget eExploadingPieces piece { angleStep = 72; useRigidBodyDynamics = false; } }
//   sendf(piece, "throw", 12);   // 0, 72, 144 ... degrees for the pieces thrown in turn
//
// With useRigidBodyDynamics (the default) the rigid body starts from the
// velocity in the piece's own turned frame.
#pragma once
#include "ai/physics/eThrowableObject.h"

class eExploadingPieces : public eThrowableObject {
 public:
  E_CLASS(eExploadingPieces)
  E_HANDLER()

  static float angle;  // degrees: the turn of the next piece

  void restart() override;
  void throwObject(float power) override;

  float angleStep = 95.0f;
};

extern u32 eExploadingPieces_ClassID;
