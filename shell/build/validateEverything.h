// The scene's validation at load: world transforms computed once, controllers
// that do not animate baked into the local transform, broadphase boxes of
// static geometry and zones placed in world space, zone camera actions
// retargeted to the player's camera, and the updatable flag (0x400) left only
// on nodes whose subtree needs the per-frame update.
#pragma once

class eActionTable;
class eBoxZone;
class eGeometry;
class eGroup;
class eNode;
class eScene;
class eTransform;
struct eSRP;

class eValidateEverything {
 public:
  virtual ~eValidateEverything() = default;
  // Each visit takes the node, its parent's world SRP and whether an ancestor
  // moves; true: the node's subtree needs the per-frame update.
  virtual void process(eScene* scene);
  virtual bool process_eNode(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eALBox(eGeometry* g, const eSRP& parentWorld);
  virtual bool process_eSphNode(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eCylNode(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eGeometry(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eSRPCtrl(eTransform* t);
  virtual bool process_ePivot(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_Actor(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eObserver(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eListener(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eMenu(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eWSGroup(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eSndEmiter(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eGroundTest(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eLight(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eParticleEmiter(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eBillboard(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eTransform(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eHShape(eBoxZone* z, const eSRP& parentWorld, bool dynamic);
  virtual void convertCameraActions(eActionTable& table);
  virtual bool process_eBoxZone(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eBezierSplineNode(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eProxy(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_targetProxy(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eXRefProxy(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eAnimBillboardProxy(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eXRefManager(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eModelProxy(eNode* n, const eSRP& parentWorld, bool dynamic);
  virtual bool process_eGroup(eNode* n, const eSRP& parentWorld, bool dynamic);

  eScene* scene = nullptr;
};

void validateEverything(eScene* scene);
