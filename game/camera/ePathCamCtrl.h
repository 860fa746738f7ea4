// ePathCamCtrl: the controller of a placed camera (eCamera) whose position
// track rides a spline (an eSRPCombineCtrl whose position is an
// ePathConstrainCtrl). While the game camera has the placed camera in its
// blend queue it evaluates this controller on itself: the eye slides along
// the path so that it stays the master's optimalDist from the camera
// target's look-at point, moving at most maxPathSpeed of path length per
// frame, then is moved sideways and in height by the eye mode. On a cut or
// blend reset2 finds a first position: the first optimal point along the
// path (PST_FWD), the last (PST_BKW), the one nearest the game camera
// (PST_BIDIR) or the path's start (PST_NONE). Without a spline the
// controller is a fixed camera that looks at the master's target node, or
// along the master's own axis.
//
//   auto* c = new ePathCamCtrl(placed);     // finds the spline
//   placed->attachCtrl(c);
//   c->setCameraTarget(follow);             // the game camera does both
//   c->reset2(gameCamera, PST_FWD);
//   c->eval(gameCamera, 1, 0);              // one frame
//
// The path parameter runs from 0 at the first knot to 1 at the last.
// Distances ignore height unless distUseZ; with distMode other than 1 they
// are measured along the path's direction. A path camera evaluated without
// a camera target is fatal ("< NOT implemented!!! >").
#pragma once
#include "engine/anim/eBezierSplineNode.h"
#include "engine/render/eObserver.h"
#include "game/camera/eCamera.h"

class eCameraTarget;

class ePathCamCtrl : public eCameraCtrl {
 public:
  E_CLASS(ePathCamCtrl)
  E_HANDLER()
  static constexpr int kVersionEyeHeight = 124;
  static constexpr int kMaxHalvings = 100;

  // How deep the first-position search has nested.
  static int _RecursionDepth;

  ePathCamCtrl() : ePathCamCtrl(nullptr) {}
  explicit ePathCamCtrl(eCamera* master);
  ePathCamCtrl(ePathCamCtrl& source, eCloner& cloner);

  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override;
  void eval(eObserver* observer, float dt, float time) override;
  // The placed camera aims through the game camera's follow target only.
  void setTarget(ePivot* target) override;
  void reset(eObserver* observer) override { reset2(observer, PST_NONE); }
  // The path parameter and the camera target, valid within one run.
  void swapState(eArchive& ar) override;

  void reset2(eObserver* observer, ePathSearchType type);
  bool canDetach() const;
  void setCameraTarget(eCameraTarget* t) { cameraTarget = t; }
  eCamera* masterCma() const { return master; }
  void setMaster(eCamera* camera) { master = camera; }
  ePoint3 targetPos() const;
  ePoint3 getWSPathPoint(float t) const;
  ePoint3 getWSPathDeriv(float t) const;

  float targetDistance(const ePoint3& a, const ePoint3& b, float t) const;
  float findNextOptimal(eObserver* observer, float dt);
  float binarySearch(float bound, bool increasing);
  float findFirstOptimal(eObserver* observer);
  float findFirstOptimalInRange(eObserver* observer, float lo, float hi, float step);
  bool acceptBetterRoot(eObserver* observer, float& bestT, float& bestDist, float t) const;
  void updateEyeOnPath(eObserver* observer);

  eCamera* master = nullptr;          // not counted
  eRef<eBezierSplineNode> path;  // counted: a copy of the controller alone owns its path's copy
  ePoint3 fixedEye{0, 0, 0};
  int distMode = 0;
  bool distUseZ = false;
  bool canDetachAtEnd = true;
  bool openStart = false;
  bool openEnd = true;
  int eyeMode = 0;
  float heightOffset = 180;
  float sideMoveMin = -9999, sideMoveMax = 9999;
  eCameraTarget* cameraTarget = nullptr;  // not counted
  float actPathPos = 0;
  ePathSearchType searchType = PST_NONE;

 private:
  // The distance at t from the target point held for one search.
  float distAt(float t) const { return targetDistance(searchTarget, getWSPathPoint(t), t); }
  // The developer overlay and plot of one per-frame search.
  void publishSearch(float opt, float actDist, int scanSteps) const;
  ePoint3 searchTarget{0, 0, 0};
  int halvings = 0;  // midpoints the last bisection took
};

extern u32 ePathCamCtrl_ClassID;
