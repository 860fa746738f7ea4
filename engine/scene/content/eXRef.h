// External references: a scene archive on disc (a model, a prop) loaded once
// per level and drawn at any number of places.
//
//   eXRefTarget   one per distinct archive path: a private copy of the loaded
//                 scene and, per frame, the places where it is to be drawn
//                 (two matrices per instance: modelview and world).
//   eXRefProxy    a small node standing where one instance is; drawn in pass
//                 1, it only registers its matrices with its target.
//   eXRefManager  the one node per level ("$XRefManager") that owns the
//                 targets, draws each target once per registered instance in
//                 every pass, and begins, restarts and ends the target scenes.
//
// The manager hangs under its own lighting environment ("$XRefEnv", appended
// to the scene root), so referenced scenes are lit by a fixed rig of three
// lights rather than their own (those are removed at load), and proxies
// drawn earlier in pass 1 have registered before the targets draw. The same
// registrations serve pass 2 and are then dropped. A target scene advances at
// most once per frame, only in frames in which it is drawn.
//
// Invariant: a target's instance table never holds more than two matrices per
// proxy attached to it; registrations beyond that are skipped.
//
//   eRef<eXRefProxy> p = eXRefManager::factoryXRefScene("build/actors/lamp.ar");
//   actor->attachChild1(p);           // drawn wherever actor is
//   ...                               // level load: compileMgr, beginScene
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eMatrix.h"

class eBillboard;
class eEnvironment;
class eMaterial;
class eXRefProxy;

// The world matrix of the external-reference instance being drawn (particle
// emitters place themselves in world space by it); null otherwise.
extern const eMatrix4* _currentWorldMatrix;

class eXRefTarget : public eRefCounter {
 public:
  E_CLASS(eXRefTarget)

  static constexpr int kMaxBones = 38;  // skinning matrices a referenced scene may use

  eXRefTarget() = default;
  eXRefTarget(const eString& name, eScene* scene) : scene(scene), name(name) {}
  ~eXRefTarget() override;

  // The name, then the scene (a reference of another class, or to a scene
  // still being read, is refused).
  // Reading detaches the scene's sound emitters; both directions keep the
  // current scene.
  void serialize(eArchive& ar) override;

  eRef<eXRefProxy> factoryProxy();
  // Draws the scene once per registered instance, when its draw passes hold
  // the context's pass; advances it first at most once per frame.
  void innerDraw(eDrawContext* dc, bool mayUpdate);
  // Forgets the registered instances (for callers that draw a target themselves).
  void cleanup() { instanceCount = 0; }
  // Two matrices of one instance; skipped once every proxy has registered.
  void registerInstance(const eMatrix4& modelview, const eMatrix4& world);
  // compileScene, bone count, single materials, billboard, instance table.
  void compile();

  eScene* getScene() const { return scene; }
  const eString& getName() const { return name; }
  int getProxyCount() const { return proxyCount; }
  int getInstanceCount() const { return instanceCount; }
  const eMatrix4& getInstance(int i) const { return instances[i]; }
  int getIdleDrawCount() const { return idleDrawCount; }
  int getLastUpdateFrame() const { return lastUpdateFrame; }
  int getBoneCount() const { return boneCount; }
  eMaterial* getSingleMaterial(int pass) const { return singleMaterials[pass]; }
  eBillboard* getBillboard() const { return billboard; }

 private:
  friend class eXRefManager;
  friend class eXRefProxy;
  void freeInstances() {
    instances.empty();
    instanceCount = 0;
  }

  int lastUpdateFrame = -1;  // the draw-context frame the scene last advanced in
  int idleDrawCount = 0;     // draws that found no instance since the last that did
  u8 boneCount = 0;
  int proxyCount = 0;        // proxies attached; not archived
  eRef<eScene> scene;
  eString name;
  eArray<eMatrix4> instances;  // made at compile; freed when a proxy leaves
  int instanceCount = 0;       // matrices registered since the last reset (even)
  eMaterial* singleMaterials[2] = {nullptr, nullptr};  // not counted: the scene holds them
  eBillboard* billboard = nullptr;                      // the scene's first billboard
};

extern u32 eXRefTarget_ClassID;

class eXRefProxy : public eNode {
 public:
  E_CLASS(eXRefProxy)

  eXRefProxy();
  explicit eXRefProxy(eXRefTarget* target);
  // The same target (targets are never copied), counted once more.
  eXRefProxy(eXRefProxy& source, eCloner& cloner);
  ~eXRefProxy() override;

  eObject* clone(eCloner& cloner) override { return new eXRefProxy(*this, cloner); }
  // The node record, then the target; reading counts the proxy with it.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  void innerDraw(eDrawContext* dc) override;
  void begin() override;

  eXRefTarget* getTarget() const { return target; }
  // The old target loses the proxy (and its instance table), the new one
  // gains it; the static sphere follows the target's scene.
  void setTarget(eXRefTarget* t);
  void updateStaticSphBound();

 private:
  eRef<eXRefTarget> target;  // the proxy keeps its target alive
};

extern u32 eXRefProxy_ClassID;

class eXRefManager : public eNode {
 public:
  E_CLASS(eXRefManager)

  static constexpr const char* XREF_MANAGER_NAME = "$XRefManager";
  static constexpr const char* XREF_ENV_NAME = "$XRefEnv";

  eXRefManager();
  ~eXRefManager() override;

  // The node record, then the targets.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  void innerDraw(eDrawContext* dc) override;
  void begin() override;
  void end() override;
  void restart(eAnimate* anim) override;

  // A new proxy of the scene at path, through the current scene's manager.
  static eRef<eXRefProxy> factoryXRefScene(const eString& path);
  // The target of the path (loaded on first request), then a new proxy of it.
  eRef<eXRefProxy> factory(const eString& path);
  // The target named exactly path (letter case counts), or null.
  eXRefTarget* findTarget(const eString& path) const;
  // The current scene's manager, created (with its environment) when missing.
  static eXRefManager* getXRefManager();
  // The current scene's "$XRefEnv", created when missing.
  static eEnvironment* getXRefEnv();
  // A new, unattached "$XRefEnv" with the light rig.
  static eEnvironment* createLightScope();
  // Prepares every target of the manager for drawing, once per level load.
  static void compileMgr();
  // The manager constructed last (null once it is gone).
  static eXRefManager* get();

  const eArray<eRef<eXRefTarget>>& getTargets() const { return targets; }

 private:
  eArray<eRef<eXRefTarget>> targets;
  float lastDrawnTime = 0.0f;  // the current scene's time after the last pass-2 draw
};

extern u32 eXRefManager_ClassID;

// A private copy of the scene at path, through the resource cache: proxies
// loaded, lights removed, collision off, only the first track's controllers.
// The current scene stays current.
eRef<eScene> loadXrefScene(const eString& path);
// Environments give their children to their parents; lights go, and so do the
// orphaned target chains of directional lights. path is quoted in messages.
void removeLighting(eNode* root, const eString& path);
// Multi-track controllers give way to their first track's.
void removeMultiCtrls(eNode* root);
// The largest bone count of the subtree's skinned meshes; 0 without any.
int findMaxBonesInSkinning(eNode* root);
