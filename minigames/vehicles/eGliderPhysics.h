// eGliderPhysics: the movement physics of the balloon glider, declared by the
// hero's state for the canyon race. The course is a tube of radius 1100
// around the level's spline node "rura_spline"; the glider starts 2000 along
// it (in a two-player race the heroes 600 apart across the tube), flies with
// thrust along the tube up to a speed limit, is steered toward a point on the
// tube's rim by the remote's tilt (or the stick), meets a soft and then a
// hard wall at the rim, a sphere below it against the level, and after the
// tube parameter 0.998 ("raceFinished") falls, slides and lands:
//
//   state race { gadget eGliderPhysics physics; gadget eGliderCameraCtrl cam; ... }
//   // the actor needs "rot1", "rot2", "rot3" (balloon and rigging); optional
//   // "+rot_pojazd" (the hanging vehicle) and "+rot_balon" (the balloon)
//
// A script holds the glider in place with maxVelocityXY at 0.1 or less (it
// falls at 0.1 per frame², its vehicle swinging); once raised, the flight
// runs until the next restart. Each frame is cut into one to four substeps
// by the update rate (one at 50 updates a second and more, four below 17.5);
// a zero step runs none. Events to the own actor: "raceFinished" (once per
// restart), "hitPoduszka", "hitBeczka" (touched by a cushion or barrel
// actor), "hitEnemyBaloon" (a hard contact within half a frame of a touch by
// a "canyon_woz01" actor).
//
// Secondary motion that does not feed back: the balloon sways with the tilt
// (rot2 the sway, rot3 its inverse, rot1 twice its angle, the balloon turned
// about the point 230 below it) and the vehicle swings under it as a damped
// pendulum driven by the glider's accelerations, with a bounce of at most 20.
#pragma once
#include "foundation/eGeom.h"
#include "foundation/natives/Cell.h"
#include "game/collision/eSphereResponseIA.h"
#include "game/physics/eBasePhysics.h"

class eBezierSplineNode;
class eTransform;

class eGliderPhysics : public ePhysics {
 public:
  E_CLASS(eGliderPhysics)
  E_HANDLER()

  static constexpr float kTubeRadius = 1100.0f;
  static constexpr float kStartDistance = 2000.0f;
  static constexpr float kFinish = 0.998f;
  // The vehicle's start displacement about Y, in radians (68.06 degrees).
  static constexpr float kVehicleStartAngle = 572.958f;

  // The sphere queries' shared query, built when the program starts.
  static eSphereResponseIA _ia2;
  static eSphereResponseIA& ia2();

  void begin(Actor* actor, State* state) override;
  void restart() override;
  ePoint3 padResponse() override;

  // A child transform of the actor; missing, fatal unless silent, then an
  // empty one is made. Its transform controller is dropped either way.
  eTransform* findChild(const eString& name, const eTypeInfo* type, bool silent);
  static int touchHandler(eObject* self, eMsg* msg);

  // ---- Script interface ----
  void setVelocityXYExtra(float v) { _velocityXYExtra = v; }
  float getLocVelocityY() const;
  float getPojazdDeviation() const;
  bool isGlue() const { return _glue; }
  Cell* getSplinePtT(Cell* top);
  Cell* getLightPtT(Cell* top);
  ePoint3 getLightPt() const;

  // ---- The substep (dt: the scene step over _numQuants) ----
  void padSingleQuantResponse(float dt);
  void computeParaGlider(float dt);
  void computeLanding(float dt);
  eQuat integrateGliderRotation(const eQuat& cur, const eQuat& target, float dt);
  eQuat getQuatNormalToGround() const;
  ePoint3 computeSphereResponse(const ePoint3& offset, float radius);
  void dumpResponse(const ePoint3& r, const ePoint3& p, float dt);
  void compResVelocityInLanding(const ePoint3& r);
  // ---- Secondary motion ----
  void integrateAnimRoatation(const ePoint3& acceleration, float dt);
  void integratePojazdRoatation(float dt);
  // The rotation about q's axis by twice its angle, counted in whole 16-bit
  // angle units; the identity for an axis of length 1e-6 or less.
  static eQuat doubledAngle(const eQuat& q);

  bool _glue = false;
  int _numQuants = 1;
  ePoint3 _tubeDir{0, -1, 0};
  ePoint3 _prevTubeDir{0, -1, 0};
  eBezierSplineNode* _tubeSpline = nullptr;
  float _tubeTime = 0.0f;
  ePoint3 _tubePoint{0, 0, 0};
  float lightDist = 4096.0f;
  bool _outsideTube = false;
  ePoint3 _prevVelocity{0, 0, 0};
  float _velocityXYExtra = 0.0f;
  bool _raceFinished = false;
  eTransform* _vehicle = nullptr;
  eTransform* _balloon = nullptr;
  eQuat _vehicleRestRot{0, 0, 0, 1};
  eQuat _vehicleRot{0, 0, 0, 1};
  ePoint3 _vehiclePrevWorldPos{0, 0, 0};
  ePoint3 _vehicleRate{0, 0, 0};
  ePoint3 _vehicleRestPos{0, 0, 0};
  float _bounceRate = 0.0f;
  float _bounceOffset = 0.0f;
  eTransform *_rot1 = nullptr, *_rot2 = nullptr, *_rot3 = nullptr;
  eQuat _poseRot{0, 0, 0, 1};
  ePoint3 _poseRate{0, 0, 0};
  eQuat _rot1Rot{0, 0, 0, 1}, _rot2Rot{0, 0, 0, 1}, _rot3Rot{0, 0, 0, 1};
  Actor* _enemyActor = nullptr;
  Actor* _cushionActor = nullptr;
  Actor* _barrelActor = nullptr;
  float _enemyTimer = 0.0f;
  bool _flightStarted = false;

 private:
  bool tubeLooped() const;
  // _tubeTime moved to X's normal plane; _tubePoint and _tubeDir read there.
  void trackTube(const ePoint3& X);
  void readTube();
  void sendToActor(const char* event);
  // The body rate (about X, Y, Z) of the history.
  ePoint3 bodyRate() const;
};

extern u32 eGliderPhysics_ClassID;
