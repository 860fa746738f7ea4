// eStaticSwitch: a group that shows one child per split-screen view. While a
// view is drawn (_childIndex >= 0) only the child of that index is updated
// and drawn, without visibility-mask or frustum tests; between views it is a
// plain group. Its record is the group record.
#pragma once
#include "engine/scene/eGroup.h"

class eStaticSwitch : public eGroup {
 public:
  E_CLASS(eStaticSwitch)

  // The view being drawn; -1 between views. The multiplayer game sets it.
  static inline int _childIndex = -1;

  using eGroup::eGroup;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext* dc) override;
};

extern u32 eStaticSwitch_ClassID;
