// A two-bone limb in a small tree, for the IK tests and benchmark: root (a
// transform) holds the limb upper > lower > end and the target. The chain
// (rest frame the identity) lives in the upper bone's visibility slot, the
// twist is a constant controller, and each bone's controller knows all three.
#pragma once
#include "engine/anim/eAnimate.h"
#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/scene/eTransform.h"

namespace ikKit {

struct Limb {
  eRef<eTransform> root = new eTransform("root", nullptr);
  eTransform* upper = new eTransform("upper", root);
  eTransform* lower = new eTransform("lower", upper);
  eTransform* end = new eTransform("end", lower);
  eTransform* target = new eTransform("target", root);
  eIKLimbChainProxy* chain = new eIKLimbChainProxy;
  eIKLimbSlaveCtrl* ctrl[3] = {new eIKLimbSlaveCtrl, new eIKLimbSlaveCtrl, new eIKLimbSlaveCtrl};
  eLeafCtrl<eFloatKey>* twist = new eLeafCtrl<eFloatKey>;
  eAnimate player;

  explicit Limb(float upperLength = 1, float lowerLength = 1) {
    player.addTrack(new eTrack("idle", 0, 30, REPEAT));
    chain->solver.upperLength = upperLength;
    chain->solver.lowerLength = lowerLength;
    chain->deriveFrame();
    twist->constValue = 0;
    chain->twistCtrl = twist;
    upper->setVisCtrl(chain);
    eTransform* nodes[3] = {upper, lower, end};
    for (int i = 0; i < 3; ++i) {
      ctrl[i]->chain = chain;
      ctrl[i]->follower = i;
      ctrl[i]->target = target;
      ctrl[i]->upperNode = upper;
      for (int b = 0; b < 3; ++b) ctrl[i]->bones[b] = ctrl[b];
      nodes[i]->setSRPCtrl(ctrl[i]);
    }
  }
  // Two scene updates: the second solves against the target's current world
  // transform (the target comes after the limb).
  void update() {
    const eSRP identity(eCtorIDENTITY);
    root->update(&player, 1, 0, &identity, false);
    root->update(&player, 1, 0, &identity, false);
  }
};

}  // namespace ikKit
