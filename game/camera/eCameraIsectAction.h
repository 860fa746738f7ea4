// Camera collision detection and response (CDR): keeps the follow camera's
// eye from being hidden behind, or buried in, level geometry.
//
// Each update the follow controller proposes an eye E and a look-at target T.
// The one global query, cameraIsectAction, builds a wedge between them (a
// 58 x 58 face 30 behind the eye, 36 with tuning, narrowing to a horizontal
// edge 58 long through T), gathers the colliders' triangles into it clipped
// to small convex polygons (at most 68), records which of the wedge's six
// planes they cut (B T R L N F), picks one of twenty response codes from that
// pattern and runs the response: turning the eye about T, lowering or
// raising it, or pulling it in along the line of sight.
//
//   eCameraResponseContext rc;                // one per controller
//   rc.start();                                // each update
//   ePoint3 out;
//   bool rd = rc.cdr(out, eye, eye, target, target, box, 120, false, true,
//                    600, false, dt);          // out is the corrected eye
//
// Invariants: the camera sphere's radius is 29 (getRADIUS); a call never
// nests (the action is shared); a polygon keeps its vertices in slots
// first .. first + count - 1 of its twelve, and each clip writes from the
// slot below; the eye handed back is always a finite point (the eye passed
// in otherwise). Zero-length view axes, sweeps or normals give RT_NONE or no
// contact.
#pragma once
#include "app/ePostDrawCallback.h"
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/eMatrix.h"

class eALBox;

enum eCameraResponseType : int {
  RT_NONE = 0,
  RT_RD_TUNING = 5,
  RT_YRR_BT = 10,
  RT_YRR_PRU = 15,
  RT_YRR_PRD = 20,
  RT_YRR_SIMPLE = 25,
  RT_YRL_BT = 30,
  RT_YRL_PRU = 35,
  RT_YRL_PRD = 40,
  RT_YRL_SIMPLE = 45,
  RT_PRD_YRL = 50,
  RT_PRD_YRR = 55,
  RT_RD = 60,
  RT_SEP_YRR_RD = 65,
  RT_SEP_YRL_RD = 70,
  RT_SEP_RD = 75,
  RT_PRD = 80,
  RT_PRU = 85,
  RT_FLOOR_DOWN = 90,
  RT_FAIL = 95,
};
// "RT_NONE" ... "RT_FAIL"; "RT_?" for a code that is none of them.
const char* cameraResponseName(int code);

// The per-controller state of the collision response.
class eCameraResponseContext {
 public:
  eCameraResponseContext() { restart(); }
  void restart() {
    _yawVel = 0;
    _response = -1;
    _steerYaw = 0;
  }
  void start() { _steerYaw = 0; }
  static float getRADIUS() { return 29.0f; }
  bool wasRDResponse() const {
    const int r = static_cast<int>(_response);
    return r == RT_RD || r == RT_SEP_YRR_RD || r == RT_SEP_YRL_RD || r == RT_SEP_RD;
  }
  // Raises target (and target2) by heightOffset and corrects eye into
  // outEye; true when a radius-decrease response was chosen. eye2 and
  // target2 take part in nothing.
  bool cdr(ePoint3& outEye, const ePoint3& eye, const ePoint3& eye2, const ePoint3& target, const ePoint3& target2,
           eALBox* colliderBox, float heightOffset, bool rdTuning, bool ignoreWater, float tuningDist,
           bool subjectiveView, float timeStep);

  float _yawVel = 0;    // [-1, 1]: + after R-side yaw responses, - after L-side ones
  float _response = -1;  // the code of the last call's response
  float _steerYaw = 0;   // what the controller turned the eye by in this update
};

class eCameraIsectAction : public eIsectAction, public ePostDrawCallback {
 public:
  enum ClipPlaneEnum { CP_B = 0, CP_T = 1, CP_R = 2, CP_L = 3, CP_N = 4, CP_F = 5 };
  static constexpr int kMaxPolys = 68;
  static constexpr int kSlots = 12;
  static constexpr float kNoContact = 3.37e38f;
  static constexpr const char* _NamesOfClipPlanes = "BTRLNF";

  struct Vert {
    ePoint3 p;
    u32 clipBits;  // the planes whose clipping made the vertex
  };
  struct PolyInfo {
    Vert verts[kSlots];
    ePlane plane;
    int first = kSlots - 3;
    int count = 0;  // 0: clipped away
    u32 clipMask = 0;
    const Vert& v(int k) const { return verts[first + k]; }
  };

  // Console lines given once per program run (a test may clear them).
  struct Warned {
    bool overflow = false;
    bool degenerateEdge = false;
    bool disabled = false;
  };
  static Warned warned;

  eCameraIsectAction();

  bool main(ePoint3& outEye, u32& clipMaskOut, eCameraResponseContext* context, const ePoint3& eye,
            const ePoint3& eye2, const ePoint3& target, const ePoint3& target2, eALBox* colliderBox, bool rdTuning,
            bool ignoreWater, float tuningDist, bool subjectiveView, float timeStep);

  // ---- The volume and the polygons ----
  // False (and an empty volume) when the eye and target give no view axis.
  bool recomputeClipPlanes(const ePoint3& eye, const ePoint3& target, float f = 0);
  // Clips the polygons (the first n of polys when list is null) in place,
  // keeping plane's non-negative side; crossings get the AND of their ends' bits.
  void clipPolySetToPlane(PolyInfo** list, int n, const ePlane& plane);
  float findMinDistToPlane(PolyInfo** list, int n, const ePlane& plane) const;
  float findMaxDistToPlane(PolyInfo** list, int n, const ePlane& plane) const;
  // One Sutherland-Hodgman pass from the slot below; false (count 0) when the
  // polygon is clipped away or has no slot left.
  static bool clipPoly(PolyInfo& poly, const ePlane& plane, u32 bit);
  // "BTRLNF" with '_' for the clear bits.
  static const char* clipMaskToString(u32 mask);
  // The developer overlay of the last call (counts and clipped planes).
  void printItOut() const;

  // ---- Responses ----
  void responseSpherePoly(float& best, const ePoint3& origin, const ePoint3& dir, const PolyInfo& poly);
  float solveRDEdgeResponse(const ePoint3& origin, const ePoint3& dir, const ePoint3& a, const ePoint3& b) const;
  bool radiusDecreasing(ePoint3& outEye, const ePoint3& eye, const ePoint3& target, PolyInfo** list, int n,
                        bool allowClose, float tuningDist, bool flag = false);
  void yawRotate(ePoint3& outEye, const ePoint3& eye, const ePoint3& target, int plane, PolyInfo** list, int n,
                 bool sweepBehind);
  void pitchRotateDown(ePoint3& outEye, const ePoint3& eye, const ePoint3& target, PolyInfo** list, int n);
  void pitchRotateUp(ePoint3& outEye, const ePoint3& eye, const ePoint3& target, PolyInfo** list, int n);
  bool floorDown(ePoint3& outEye, const ePoint3& eye, const ePoint3& target);
  void drawShape(const ePoint3&, const ePoint3&) {}

  // ---- eIsectAction ----
  int isectMesh(eTriMesh* mesh) override;
  int isectCylNode(eCylNode* node) override;
  int isectSphNode(eSphNode* node) override;
  int isectMeshChecker(eCollisionMesh* c) override;
  eBox3 getBox() override { return queryBox; }
  int processTri(eTriMesh* mesh, int t, int t1, int t2) override;
  void localizeShapeBound() override;
  int processMesh(eTriMesh* mesh) override;
  void postDraw(eDrawContext*) override {}

  // A collision sphere's push on the eye (centre, radius).
  void responseSphere(const ePoint3& centre, float r);

  bool ignoreWater = false;
  bool rdTuning = false;
  ePlane clipPlanes[6]{};
  ePlane splitPlane{};
  ePlane nearOnlyPlane{};
  bool nearOnlyMesh = false;
  ePoint3 viewVec{0, 0, 0};
  ePoint3 viewDir{0, 0, 0};
  ePoint3 side{0, 0, 0};
  ePoint3 camUp{0, 0, 0};
  eBox3 queryBox{{0, 0, 0}, {0, 0, 0}};
  eMatrix4 meshToWorld{eCtorIDENTITY};
  PolyInfo polys[kMaxPolys];
  int polyCount = 0;
  int vertCount = 0;
  u32 clipMaskAll = 0;
  int polysInside = 0;
  int leftCount = 0;
  PolyInfo* leftPolys[kMaxPolys] = {};
  int rightCount = 0;
  PolyInfo* rightPolys[kMaxPolys] = {};
  ePoint3 volumeTarget{0, 0, 0}, volumeEye{0, 0, 0};
  int yawSide = 0;  // 0, CP_R or CP_L: what the last yaw response turned against
  ePlane axisPlane{};
  float eyeDist = 0;
  float sphereYawSum = 0, spherePitchSum = 0;
  bool inSubjectiveView = false;
  float nearBack = 30;
  float timeStep = 0;
  int triCount = 0;
  eCameraResponseContext* context = nullptr;  // not owned

 private:
  // The response chosen from clipMaskAll; false when it failed.
  bool selectResponse(ePoint3& out, const ePoint3& eye, const ePoint3& target);
  void setResponse(eCameraResponseType t) { context->_response = static_cast<float>(t); }
  PolyInfo** listOrAll(PolyInfo** list, int& n);
  PolyInfo* all[kMaxPolys] = {};
};

extern eCameraIsectAction cameraIsectAction;
