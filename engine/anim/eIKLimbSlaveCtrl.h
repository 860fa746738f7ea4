// Two-bone limb inverse kinematics: an arm or a leg (upper, lower and end
// bone) bent so that its end reaches a target node, whatever the animation
// does.
//
// eIKLimbChainProxy holds the limb's data: the two bone lengths, the rest
// frame of the limb in the upper bone's parent space, a twist controller and
// the embedded solver. As a float controller it is the constant 1 (it sits in
// a node's visibility controller slot, which keeps it alive).
//
// Each bone's node has an eIKLimbSlaveCtrl as its transform controller,
// wrapping the bone's own animation controller. The upper bone's controller
// solves: evaluating it animates all bones of the limb, solves towards the
// target and writes the bones' transforms; the other bones' controllers
// (followers) return what was written. The scene updates the upper bone
// before its children, so followers read the values of the same update:
//
//   upper->setSRPCtrl(solving);    // follower 0, bones {solving, lower, end}
//   lower->setSRPCtrl(lowerCtrl);  // follower 1
//   end->setSRPCtrl(endCtrl);      // follower 1
//
// Solving leaves the chain's stored frame as it was. A solving controller
// whose limb is incomplete (no chain, twist controller, target, upper node or
// bone that it needs) only animates its bones.
//
// sortIKChains reorders sibling branches after a scene is loaded so that each
// target is updated before the limb that reaches for it.
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eNode;
class eTransform;

// The two-bone solver: the target in the limb's frame turned into a heading,
// an elevation and the bends of the two joints.
struct eIKLimbSolver {
  enum : u8 {
    kFollowTargetParent = 1,  // the frame turns with the target's parent
    kSingleBone = 2,          // aim the upper bone only, no bending
  };

  // Scales multiply the bone lengths: the upper bone's scales both, the
  // lower bone's only the lower length. Out of reach the limb is straight;
  // closer than the bones can fold it is folded (lowerBend pi).
  void solve(float upperScale, float lowerScale);

  float upperLength = 0.0f;
  float lowerLength = 0.0f;
  ePoint3 frameX{1, 0, 0}, frameY{0, 1, 0}, frameZ{0, 0, 1};  // rows; frameY = unit(frameZ x frameX)
  eQuat frameRotation{0, 0, 0, 1};
  u8 flags = 0;
  ePoint3 target{0, 0, 0};  // from the upper joint, in the upper bone's parent space
  float twist = 0.0f;       // radians
  // Results.
  float yaw = 0.0f;
  float upperBend = 0.0f;
  float lowerBend = 0.0f;
  float pitch = 0.0f;
};

class eIKLimbChainProxy : public eCtrl<float> {
 public:
  E_CLASS(eIKLimbChainProxy)
  using eCtrl<float>::getDelta;

  eIKLimbChainProxy() = default;
  eIKLimbChainProxy(eIKLimbChainProxy& source, eCloner& cloner);

  // Lengths, frameZ, frameX, flags, twist controller, spare reference;
  // reading derives frameY and frameRotation.
  void serialize(eArchive& ar) override;
  // Shares the twist controller, copies the spare reference within the pass.
  eObject* clone(eCloner& cloner) override;
  bool isAnimated() override { return true; }
  float getValue(float) override { return 1.0f; }
  float getValue(eAnimate*) override { return 1.0f; }

  // frameY and frameRotation from frameX and frameZ.
  void deriveFrame();

  eRef<eCtrl<float>> twistCtrl;
  eRef<eRefCounter> spareRef;  // stored and copied, read by nothing
  eIKLimbSolver solver;
};

class eIKLimbSlaveCtrl : public eCtrl<eSRP> {
 public:
  E_CLASS(eIKLimbSlaveCtrl)
  using eCtrl<eSRP>::getDelta;

  eIKLimbSlaveCtrl() = default;
  // Chain, target, upper node and bones are the pass's copies; the wrapped
  // controller is shared when the cloner shares and it is not an IK one.
  eIKLimbSlaveCtrl(eIKLimbSlaveCtrl& source, eCloner& cloner);

  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override;
  bool isAnimated() override { return true; }
  // A follower returns srp; the solving controller animates the bones, solves
  // and returns srp.
  eSRP getValue(float time) override;
  eSRP getValue(eAnimate* player) override;
  // Writes the limb's bone transforms for the target and the twist.
  void solve(float twist);
  // Everything a solve reads is there.
  bool canSolve() const;

  eIKLimbChainProxy* chain = nullptr;  // not counted
  s32 follower = 0;
  eTransform* target = nullptr;  // not counted
  eRef<eCtrl<eSRP>> srpCtrl;
  eSRP srp{eCtorIDENTITY};
  eNode* upperNode = nullptr;  // not counted
  eIKLimbSlaveCtrl* bones[3] = {nullptr, nullptr, nullptr};  // not counted

 private:
  // The bones used: 2 for a single-bone chain, else 3.
  int numBones() const;
  template <class Eval>
  eSRP evaluate(Eval eval);
};

// Collects every transform whose controller is an eIKLimbSlaveCtrl.
class eIKLimbSortAction : public eTraverseAction {
 public:
  int action(eNode* node) override;
  eArray<eNode*> nodes;
};

// Moves each limb's target branch in front of the limb's branch among their
// common siblings; a target that is updated first already stays where it is.
void sortIKChains(eNode* root);

extern u32 eIKLimbChainProxy_ClassID;
extern u32 eIKLimbSlaveCtrl_ClassID;
