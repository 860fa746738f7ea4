// eHistory: a player actor's movement state kept between updates, and the
// script events that its changes raise.
//
// Each update the movement physics write into it (the ground and ceiling
// surface codes, the environment flags, the geometry stood on, the motion,
// the edge held) and end with sendEnviromentEvents, which sends the actor one
// event per change: "ground_ice" when the ground code becomes ICE,
// "intoWaterFall" when the water flag comes on, and so on. A hurting ground
// (and a wall that hurts) is reported again at every dispatch while the
// physics keep reporting it: the gadget's own update forgets it first. Killing
// water counts as hurting only while skipWater is cleared.
//
//   history->setPrevParent(history->getGeoParent());
//   history->setParent(geoUnderFeet);         // or null in the air
//   history->linkToParent(srp);               // carried with a moving platform
//   history->setGroundType(code);
//   history->toggleEnvFlagOn(eHistory::kInWater);
//   history->sendEnviromentEvents();
//
// The state travels to other machines as the history record (big-endian):
// motionV, yawRate, ceilType, groundType, envState, the edge-set index
// (0xFFFF without an edge) and four edge vectors with an edge: 30 or 78
// bytes, then for each attached client (at most kMaxClients) a length byte
// and its record. Unpacking takes the values as already reported, so the
// receiving side raises no events for them.
#pragma once
#include "app/net/eReplicationClient.h"
#include "foundation/eQuat.h"
#include "foundation/eSRP.h"
#include "foundation/natives/Gadget.h"
#include "sound/eSoundCtrl.h"

class eCameraTarget;
class eEnemyKiller;
class eGeometry;
class eGeoEdge;
class eNode;
class eRefMsg;
class eSndEmiter;
class eTransform;
struct ePhysicProp;

// What the vertical probe knows of its ground hit: the geometry and its
// triangle (null and -1 without one; -1 too for a cylinder or a sphere).
struct eCVBTriInfo {
  eGeometry* geo = nullptr;
  s32 triangle = -1;
};

class eHistory : public Gadget, public eReplicationClient {
 public:
  E_CLASS(eHistory)
  E_HANDLER()

  // Environment flags (envState).
  enum : u32 {
    kInKillWater = 0x1, kInGiraffeWater = 0x2, kInWater = 0x4, kOverPrecipice = 0x8, kAtEdge = 0x20, kClimbWall = 0x40,
    kWallHurtObject = 0x200, kWallHurtLava = 0x400, kWallKillObject = 0x800, kWallBits = 0xF00,
  };
  static constexpr int kNoSurface = -1, kNoGroundAlt = -5;
  static constexpr int kMaxClients = 8;
  static constexpr int kRecordSize = 30, kEdgeRecordSize = 48;

  // The probes the physics ask: ceiling above and ground below a point.
  struct VerticalHits {
    int ceilType = kNoSurface;
    ePoint3 ceilPoint{0, 0, 0}, ceilNormal{0, 0, -1};
    int groundType = kNoSurface;
    ePoint3 groundPoint{0, 0, 0}, groundNormal{0, 0, 1};
  };

  eHistory();
  ~eHistory() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* state) override { currentState = state; }
  void update(eAnimate* player) override;
  void restart() override;
  // Kind 1: a replicated landing sound, index and half the volume in one float.
  int dispatch(int kind, eObject* value) override;

  int packBytes(u8* out) override;
  bool unpackBytes(const u8* in, int length) override;
  void dumpBytes(std::ostream& os, const u8* in, int length) override;
  // False (and nothing attached) when the table is full.
  bool attachRplClient(eReplicationClient* client);
  int getRplClientCount() const { return rplClientCount; }

  // ---- Written by the movement physics ----
  void setParent(eGeometry* geo);
  void setPrevParent(eGeometry* geo);
  eGeometry* getGeoParent() const { return parentGeo; }
  void setGroundType(int code) { groundType = code == static_cast<int>(0x80000000u) ? 0 : code; }
  void setCeilType(int code) { ceilType = code; }
  void toggleEnvFlagOn(u32 bits) { envState |= bits; }
  bool wasEnvFlagToggledOn(u32 bit) const { return !(lastEnvState & bit) && (envState & bit); }
  bool wasEnvFlagToggledOff(u32 bit) const { return (lastEnvState & bit) && !(envState & bit); }
  bool isLastEnvFlagToggledOn(u32 bit) const { return lastEnvState & bit; }
  void sendEnviromentEvents();
  // Carries srp with the parent geometry's move since the last frame.
  void linkToParent(eSRP& srp);
  void unlinkFromParent();
  bool getSkipWater() const { return skipWater; }
  bool getSkipHurtObject() const { return skipHurtObject; }

  // ---- Probes and placement ----
  // While the actor attacks (its eEnemyKiller says so) hurting ground is not
  // ground. triInfo, when given, receives the ground hit's triangle.
  VerticalHits checkVerticalBounding(const ePoint3& pt, Actor* ignore, eCVBTriInfo* triInfo = nullptr) const;
  VerticalHits checkVerticalBoundingForTracker(const ePoint3& pt) const;
  void putActorAtGround();
  void putMeOnTracePoint();
  // The player's start point "zubNN"; fatal when the level has none.
  void chooseStartPoint();
  // The world position and rotation of node, then onto the ground.
  void setPos(eTransform* node);

  // ---- Sounds ----
  // The emitter of the actor's model when it has a model cache (the ground's
  // material is set there, for the model's footsteps), else the first one below it.
  eSndEmiter* getSndEmiter() const;
  void emitLandingSound(int which);
  void emitLandingSound(int which, float volume);

  static eArray<eGeoEdge*> _EdgeSets;
  static int _BeginCount;
  // Numbers every edge node of the tree in depth-first order.
  static void collectAndNumerizeEdges(eNode* root);

  u32 lastEnvState = 0;
  u32 envState = 0;
  int groundType = 0;
  int reportedGroundType = 0;
  int ceilType = 0;
  int reportedCeilType = 0;
  float slopeTimer = 0.0f;
  float maxSlopeTime = 30.0f;
  eNode* waterTop = nullptr;
  eString waterPointName;
  float detectWaterStart = 0.0f, detectWaterEnd = 110.0f;
  bool skipWater = true, skipHurtObject = false, isSwimming = false;
  float ceilingHeight = 70.0f, actorHeight = 100.0f;
  float lowerConeH = 25.0f, upperConeH = 20.0f, cyliderH = 55.0f, traceH = 15.0f, shapeR = 30.0f;
  eGeometry* parentGeo = nullptr;
  eGeometry* prevParentGeo = nullptr;
  Actor* parentActor = nullptr;
  Actor* prevParentActor = nullptr;
  ePoint3 platformVelocity{0, 0, 0};
  ePoint3 restartPos{0, 0, 0};
  eQuat restartRot{0, 0, 0, 1};
  State* currentState = nullptr;
  eSndEmiter* sndEmiterNode = nullptr;
  const ePhysicProp* groundMaterial = nullptr;
  eString landingSound0, landingSound1, intoWaterFallingSound;
  int landingSoundID = -1;
  int gadgetIndex = -1;
  eCameraTarget* cameraTarget = nullptr;  // the actor's, found at begin; told of platform carries
  eEnemyKiller* enemyKiller = nullptr;    // the actor's, found at begin
  bool putOnTracePointEnabled = true;
  eNode* naviPoint = nullptr;
  eObject* naviPointSender = nullptr;
  eReplicationClient* rplClients[kMaxClients] = {};
  int rplClientCount = 0;
  // The footstep tracks' recent choices; in a network game the actor's
  // model (or its own emitter) plays through it, so that replicated steps
  // repeat the same choices.
  eMultiSoundCtrlHistory soundCtrlHistory;
  bool permuteActivePlayersOnly = false;
  float safeAreaRadius = 1024.0f;
  ePoint3 motionV{0, 0, 0};
  float yawRate = 0.0f;
  ePoint3 edgeNormal{0, 0, 0}, edgeNavyPoint{0, 0, 0}, edgeLocalBegin{0, 0, 0}, edgeLocalEnd{0, 0, 0};
  eGeoEdge* edgeOwner = nullptr;
  // What the movement physics keep between frames, cleared by restart: the
  // wedged and locked flags of the collision response, the tilt rates beside
  // yawRate (about X, about Y), the water top, the last ground point stood
  // on, the climbable wall found ahead.
  bool wedged = false, locked = false;
  float pitchRate = 0.0f, rollRate = 0.0f;
  float waterTopZ = 0.0f;
  ePoint3 lastGroundPoint{0, 0, 0};
  ePoint3 climbWallPoint{0, 0, 0};
  eQuat climbWallRot{0, 0, 0, 1};

  // The actor listeners "setPos" and "jumpToNaviPoint".
  static int onSetPos(eObject* self, eMsg* msg);
  static int onJumpToNaviPoint(eObject* self, eMsg* msg);

 private:
  void resetHurtGround(int& code) const;
  int edgeSetIndex() const;
  const eString* landingSample(int which) const;
};

// The ground and ceiling events of a surface code, in table order; null
// names for a code that is in no table row.
struct eSurfaceEvents {
  s32 code;
  const char* ground;
  const char* ceil;
};
const eSurfaceEvents* surfaceEventsOf(s32 code);

extern u32 eHistory_ClassID;
