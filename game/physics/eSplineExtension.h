// eSplineExtension: ties the movement physics to a spline. While the physics
// holds one, each horizontal displacement of the actor becomes a movement
// along the spline (translate), and a blocked actor steps back along it
// (rollBack). The spline position is saved at every checkpoint commit (the
// gadget registers with the current scene as a commitable) and restored on a
// restart, which also switches movement off.
//
//   ePoint3 P = actor->getWorldSRP().position + delta;
//   ext->translate(P, delta);   // P's x and y now lie on the spline
//   if (blocked) ext->rollBack(P);
//
// translate measures the displacement horizontally and walks the spline by
// that distance in the direction the displacement runs along it; a
// displacement almost across the spline (|cos| < 0.1) or shorter than 1e-6
// moves nothing. The end of the spline stops the walk at parameter 1; before
// its start the walk goes on along the straight continuation. After a
// translate the previous parameter lies just behind the current one, and a
// roll back returns there; a second roll back in a row stays there.
#pragma once
#include "engine/scene/eScene.h"
#include "game/world/eSplineBase.h"

class eSplineExtension : public eSplineBase, public eCommitable {
 public:
  E_CLASS(eSplineExtension)
  E_HANDLER()

  // The base's begin, then registered with the current scene; the committed
  // values start at 0.00001, 0, 0.
  void begin(Actor* actor, State* state) override;
  // Unregistered from the current scene.
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate*) override {}
  // The base's restart, movement off, the committed position restored and
  // the actor put there.
  void restart() override;
  // The checkpoint: the live parameters become the committed ones.
  void commit() override;

  void restoreCommited();
  void translate(ePoint3& P, const ePoint3& delta);
  void rollBack(ePoint3& P);
  // The parameter reached by walking the horizontal length of delta from t;
  // out = the spline point there (node space).
  float integrateSplineToGetOffset(ePoint3& out, float t, const ePoint3& delta);

  float committedT = 0.00001f;
  float committedPrevT = 0.0f;
  float committedRollBackT = 0.0f;
  float rollBackT = 0.0f;
  bool movementEnabled = false;
};

extern u32 eSplineExtension_ClassID;
