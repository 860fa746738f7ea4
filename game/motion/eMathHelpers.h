// eMathHelpers: operations on the script's point, vector and rotation values,
// as stack procedures of the one global gadget theMath, which scripts reach
// in the static pool under the name "math". Angles are radians; quaternion
// products rotate by the left operand first.
//
//   quatf q = math.buildQuat(0, 0, 1, 3.14159);
//   float yaw = math.computeYaw(q);
//   if (math.convert3DPointInto2DScreenSpace(p)) { ... }
//
// rand draws from the shared generator (eRnd): any other draw between two
// calls changes what the script sees. invertQuat of a zero quaternion gives
// zero.
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

// Whether a world point lies within the virtual 2D frame, |x| and |y| within
// limit times its size; set whole by the game's installer from the targeting
// helper's projection.
// The default: nothing is on screen.
struct eMathLink {
  bool (*isOnScreen)(const ePoint3& p, float limit) = [](const ePoint3&, float) { return false; };
};
const eMathLink& mathLink();
void setMathLink(const eMathLink& link);
E_LINK_TABLE(eMathLink, mathLink, setMathLink, E_SLOT(isOnScreen));

class eMathHelpers : public Gadget {
 public:
  E_CLASS(eMathHelpers)
  E_HANDLER()
  eMathHelpers();

  static float computeYaw(const eQuat& q);
  static eQuat invertQuat(const eQuat& q);
  static eQuat buildYawQuatFromHeadingVec(const ePoint3& v);

  Cell* computeYawT(Cell* top);
  Cell* slerpT(Cell* top);
  Cell* randT(Cell* top);
  Cell* getXT(Cell* top);
  Cell* getYT(Cell* top);
  Cell* getZT(Cell* top);
  Cell* setXT(Cell* top);
  Cell* setYT(Cell* top);
  Cell* setZT(Cell* top);
  Cell* invertQuatT(Cell* top);
  Cell* mulQuatT(Cell* top);
  Cell* buildYawQuatFromHeadingVecT(Cell* top);
  Cell* buildQuatT(Cell* top);
  Cell* convert3DPointInto2DScreenSpaceT(Cell* top);
};

extern eMathHelpers theMath;
extern u32 eMathHelpers_ClassID;
