// zEzadoVE: the hero intersection action, the query that tells a character
// where it touches the world. A movement physics embeds one, places it at a
// candidate position of the character and runs it over the colliders of the
// character's broadphase box. It sweeps the character's eHShape (three
// upright slices: lower cone, cylinder, upper cone) and leaves
//
// - a vertical trace through the position (from traceDown to traceUp),
//   classified into a ground point (at most 30 above the position), a middle
//   point (30 to 60) and a ceiling point (60 and up), each with its surface
//   type, normal and geometry;
// - wall edges: horizontal segments where meshes, collision cylinders and
//   spheres and collision gadgets cut the slices, merged after the sweep,
//   the edge whose line lies farthest from the position first;
// - contacts: touched surface types, touch messages through the notifier's
//   box, "decrease_energy_position" to the character near hurting walls,
//   "destroy" to destroyable cylinders and spheres that an attack strikes,
//   the actors entered added to the character's eEnemyKiller, collision
//   gadgets marked as the hero's collision.
//
// From these it composes a ground, a ceiling and a wall response:
//
//   zEzadoVE ia;                      // one per movement physics
//   ia.initialize(actor);             // shape, notifier, enemy killer, history
//   ia.setWaterDetect(0, 110);
//   ia.setPosition(p);
//   ia.collectAll = 1;
//   ia.beginIsect();
//   ia.iterateColliders(actor->getALBox());
//   ia.closeIsect(0);
//   ia.computeGroundResponse(p, step, direction, snap);
//   ia.computeCeilResponse(p);
//   ia.computeWallResponse(p, horizontal part of the ground response);
//   p += ia.getGroundResponse() + ia.getCeilResponse() + ia.getResponse();
//
// Traced points are relative to the position until closeIsect, world points
// after it. Geometry is horizontal-first: edges and pushes live in x and y.
//
// All instances share one store of 112 edges (96 wall edges, three blocks of
// 32 for the three slices, then 16 actor edges) and eEdge::centerCompare: a
// sweep and the wall response after it finish before another instance
// sweeps. A sweep allocates nothing. A sweep without a shape, or before the
// shape's first endEdit, or at a position that is not a finite number, finds
// nothing, so no NaN leaves the action.
#pragma once
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/eLinkTable.h"
#include "foundation/eMatrix.h"
#include "game/collision/eMaterialService.h"
#include "game/collision/eHShape.h"

class Actor;
class eEnemyKiller;
struct eSRP;

// A piece of wall within reach of the shape, in x and y (z is carried).
struct eEdge {
  enum : u32 { kValid = 1, kLowerCone = 2, kCylinder = 4, kUpperCone = 8 };

  // Fields stay unset: a record means something once filled.
  eEdge() {}  // NOLINT: no initialisation on purpose

  bool isValid() const { return flags & kValid; }
  void setValid(bool v) { flags = v ? flags | kValid : flags & ~u32(kValid); }

  // proj = the foot of c on the edge's line, within = on the segment; an
  // edge shorter than 0.001 keeps proj and is not within.
  void computeProjection(ePoint3 c);
  // Signed distance of c from the edge's line.
  float distance(ePoint3 c) const;
  // The edge's unit normal (x, y, 0) pointing away from c (proj computed).
  ePoint3 getNormal(const ePoint3& c) const;
  // Valid before invalid; among valid ones the line farther from
  // centerCompare first: -1 a first, +1 b first, 0 either.
  static int compare(const eEdge& a, const eEdge& b);
  static int compare(const void* a, const void* b) {
    return compare(*static_cast<const eEdge*>(a), *static_cast<const eEdge*>(b));
  }

  ePoint3 p0, p1;
  u32 flags;
  float radius;  // how far the shape's axis stays from the line
  float proj[2];
  bool within;

  static inline ePoint3 centerCompare{0.0f, 0.0f, 0.0f};
};

// What the character's history gadget says about its sweeps, set whole by the
// hero's folder: it reads the actor's eHistory (the defaults without one).
struct eHeroSweepSettings {
  bool skipWater = true;
  bool skipHurtObject = false;
};
struct eHeroSweepLink {
  eHeroSweepSettings (*settings)(Actor* actor) = [](Actor*) { return eHeroSweepSettings{}; };
};
const eHeroSweepLink& heroSweepLink();
void setHeroSweepLink(const eHeroSweepLink& link);
E_LINK_TABLE(eHeroSweepLink, heroSweepLink, setHeroSweepLink, E_SLOT(settings));

class zEzadoVE : public eIsectAction {
 public:
  static constexpr int kSliceEdges = 32;
  static constexpr int kWallEdges = 3 * kSliceEdges;
  static constexpr int kActorEdges = 16;
  static constexpr int kEdges = kWallEdges + kActorEdges;

  zEzadoVE();
  ~zEzadoVE() override;
  zEzadoVE(const zEzadoVE&) = delete;
  zEzadoVE& operator=(const zEzadoVE&) = delete;

  // ---- Set-up ----
  void initialize(Actor* actor);
  void setShape(eHShape* s, float down, float up);
  void setWaterDetect(float start, float end) {
    waterDetectStart = start;
    waterDetectEnd = end;
  }
  void restart() { response = ePoint3(0, 0, 0); }

  // ---- One sweep ----
  void setPosition(ePoint3 p);
  void beginIsect();
  int iterateColliders(eALBox* box) override;
  void closeIsect(int direction);

  // ---- Responses and results ----
  void computeGroundResponse(const ePoint3& p, const float& step, int direction, float snap);
  const ePoint3& getGroundResponse() const { return groundResponse; }
  void computeCeilResponse(const ePoint3& p, float height);
  void computeCeilResponse(const ePoint3& p);
  const ePoint3& getCeilResponse() const { return ceilResponse; }
  float computeWallResponse(const ePoint3& p, ePoint3 start);
  const ePoint3& getResponse() const { return response; }
  bool isAcuteEdgesSet() const { return acute; }
  bool isLocked() const { return acute && blocked; }
  s32 getGroundType() const { return groundType; }
  s32 getCeilType() const { return ceilType; }
  const ePoint3& getGroundNormal() const { return groundNormal; }
  const ePhysicProp* getGroundProp() const { return groundProp; }
  eGeometry* getGroundOwner() const { return groundType == -1 ? nullptr : groundOwner; }
  bool getCeilPoint(ePoint3& out) const {
    out = ceilPoint;
    return ceilType >= 0;
  }
  int getEdgeCount() const { return edgeCount; }
  // Merged edge i after closeIsect.
  static eEdge& edge(int i) { return store()[i]; }

  // ---- Visitor ----
  eBox3 getBox() override;
  eBox3 getTraceBox() const;
  eBox3 getHShapeBox();
  void localizeShapeBound() override;
  int isectMesh(eTriMesh* mesh) override;
  int isectMeshChecker(eCollisionMesh* checker) override;
  int isectActor(ePivot* actor) override;
  int processActor(ePivot* actor) override;
  int isectForest(eForest* forest) override;
  int isectCylNode(eCylNode* cyl) override;
  int isectSphNode(eSphNode* sph) override;
  int isectCylinderChecker(eCollisionCylinder* chk) override;
  int isectSphereChecker(eCollisionSphere* chk) override;
  int processTri(eTriMesh* mesh, int index, int, int) override;

  // A point P relative to the position on a surface of the current type.
  void checkTracedPoint(eGeometry* g, const ePoint3& P, const ePlane& plane);

  // ---- Triangles and edges ----
  void traceTri(eTriMesh* mesh, const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePlane& plane);
  void hshapeTri(const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePlane& plane);
  void coneTri(const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePlane& plane);
  static bool edgeCylinder(const ePoint3& a, const ePoint3& b, const float& radius);
  static bool edgeLowerCone(float& radiusAt, const ePoint3& a, const ePoint3& b, const float& radius,
                            const float& height);
  static bool edgeUpperCone(float& radiusAt, const ePoint3& a, const ePoint3& b, const float& radius,
                            const float& height);
  bool processEdge(eEdge& e);
  void notifyHurtDirection(eEdge& e);
  void addWallEdge(eEdge& e);
  void addEdge(eEdge& e);
  static eEdge createEdge(const ePoint3& normal, const ePoint3& point, float offset, float radius);

  // ---- Cylinders and spheres ----
  void isectCylinder(eCylNode* cyl);
  void checkCylinderInDirection(const ePoint3& dir, const ePoint3& topNear, const ePoint3& bottomNear,
                                const eSRP& T, float r, float h);
  void coneSphere(float top, float bottom, ePoint3 apex, float height, float radius, eSphNode* sph);

  // ---- Wall response ----
  void computeResponse();
  ePoint3 computeOneEdgeResponse(const eEdge& e);
  ePoint3 computeAcuteEdgesResponse(eEdge& e1, eEdge& e2);

  static inline int _InstanceCount = 0;

  eMaterialService materials;
  eBox3 localTraceBox{{0, 0, 0}, {0, 0, 0}};
  eBox3 localShapeBox{{0, 0, 0}, {0, 0, 0}};
  eMatrix4 meshToWorld{eCtorIDENTITY};
  eBox3 shapeBox{{0, 0, 0}, {0, 0, 0}};
  eBox3 traceBox{{0, 0, 0}, {0, 0, 0}};
  eBox3 queryBox{{0, 0, 0}, {0, 0, 0}};
  ePoint3 traceUp{0, 0, 200};
  ePoint3 traceDown{0, 0, -100};
  eHShape* shape = nullptr;  // not owned
  ePoint3 position{0, 0, 0};
  bool traceEnabled = true;
  bool shapeEnabled = true;
  bool flatEdgesOnly = true;
  bool actorsOnly = false;
  bool inActor = false;
  bool inForest = false;
  bool skipWater = true;
  s32 ceilFound = 0;
  s32 midKind = 0;
  s32 groundKind = 0;
  ePoint3 ceilPoint{0, 0, 0};
  ePoint3 midPoint{0, 0, 0};
  ePoint3 groundPoint{0, 0, 0};
  ePoint3 groundNormal{0, 0, 1};
  float waterDetectEnd = 0.0f;
  float waterDetectStart = 0.0f;
  // One push direction per merged edge: room for all 112.
  ePoint3 edgeDirs[kEdges];
  s32 sliceEdgeCount[3] = {0, 0, 0};
  s32 edgeCount = 0;
  s32 wallBlockBase = 0;
  s32 wallBlockCount = 0;
  bool acute = false;
  bool acuteLower = false;
  bool acuteUpper = false;
  bool blocked = false;
  s32 lockedEdge = -1;
  bool firstPass = false;
  s32 actorEdgeCount = 0;
  s32 currentSlice = 0;
  ePoint3 response{0, 0, 0};
  ePoint3 groundResponse{0, 0, 0};
  ePoint3 ceilResponse{0, 0, 0};
  eGeometry* groundOwner = nullptr;  // not owned
  eEnemyKiller* enemyKiller = nullptr;  // not owned
  const ePhysicProp* groundProp = nullptr;
  s32 groundType = -1;
  s32 ceilType = -1;
  bool respond = true;
  bool snapDown = true;
  s32 sightCache = -1;

  // The store: the merged list after closeIsect; before it the wall blocks
  // (records 0..95) and the actor edges (96..111).
  static eEdge* store();
  static eEdge* _wallEdge() { return store(); }
  static eEdge* _actorEdge() { return store() + kWallEdges; }

 private:
  // Each collider decides its own touched mark and touch message; the flag
  // of the colliders tested before it is kept for the owner's result.
  struct OwnHitScope {
    explicit OwnHitScope(u8& flag) : flag(flag), before(flag) { flag = 0; }
    ~OwnHitScope() { flag |= before; }
    u8& flag;
    const u8 before;
  };

  // The shape has its slice table (edited at least once, not being edited).
  bool shapeReady() const;
  bool sweepable() const { return shapeReady() && finite; }
  u32 currentType() const { return materials.getCurrentMaterial()->surfaceType; }
  bool bothSwitchesOff() const;
  bool jumpAttacking() const;
  // The notifier when it is an actor.
  Actor* notifierActor() const;
  // The clear-sight test of the current sphere (cached).
  bool clearSight(const ePoint3& S);

  bool finite = true;
};

// Statistics: calls of each visitor; nothing reads them.
extern int zEzadoVE_isectMesh, zEzadoVE_isectCylNode, zEzadoVE_isectSphNode, zEzadoVE_iterateColliders;

// Tuning values: cos 35, cos 65 and -cos 30. The walking physics' start-up
// sets the first.
extern float SLOPE_LIMIT_MIN_NORMAL_Z;
extern float SLOPE_LIMIT_FOR_SWAMP_FLOOR;
extern float LOCK_ANGLE_THRESHOLD;
