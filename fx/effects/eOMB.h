// eOMB: object motion blur made of ghost copies. At begin the gadget moves
// the children of the blurred node (the actor, its one eEnvironment child,
// or the first group or geometry whose name starts with rootNode) under a
// new transform "#original" and puts numSteps − 1 invisible, non-colliding,
// blended copies "#copy#1" ... beside it. After every scene update each copy
// k of the `filled` used ones stands where "#original" was k updates before
// the newest record's oldest end (a ring of world transforms), at alpha
// masterAlpha·k/(filled+1), the oldest faintest; with useScale the copies
// also shrink by the fourth root of that weight.
//
// The trail empties (copies hidden) while the actor is hidden or disabled,
// masterAlpha is 0 or less, the master actor is parked in an object pool,
// on "clear" and on restart. end restores the hierarchy exactly. numSteps 1
// or less leaves the gadget off; values above 20 are refused.
//
//   gadget eOMB blur { numSteps = 6  rootNode = "sword" }
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/eFloatValue.h"

class eGeometry;
class eGroup;
class eTransform;

class eOMB : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eOMB)
  E_HANDLER()

  static constexpr int kMaxSteps = 20;

  // Opaque materials below a node become blended copies without alpha test.
  class Converter : public eTraverseAction {
   public:
    int action(eNode* node) override;
    bool alphaTestOff = true;
  };

  eOMB();
  ~eOMB() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;
  // Forgets the history and hides the copies.
  void clear();

  eTransform* original() const;
  eNode* copy(int k) const;  // 1 .. numSteps − 1

  int numSteps = 10;
  int filled = 0;
  int counter = 0;
  eString rootNode;
  eGroup* group = nullptr;
  eGeometry* wrapped = nullptr;
  Actor* master = nullptr;
  eTransform* follow = nullptr;
  eSRP history[kMaxSteps - 1];
  eFloatValue masterAlpha;
  bool useScale = false;
  bool slaveMode = false;

 private:
  eSRP composedOriginal() const;
  eScene* registeredScene = nullptr;
};

extern u32 eOMB_ClassID;
