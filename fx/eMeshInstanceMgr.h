// eMeshInstanceMgr: the manager of instanced meshes (the global gadget
// theMeshInstanceMgr). Many actors may show one small model: scripts call
// "attach" (a group, a model name) and get under their group one light
// triangle mesh per mesh of the model "build/actors/<name>.ar", each sharing
// the model's vertex arrays through a geo set of its own (createFakeGeoSet),
// with no broadphase box and no collision. The manager loads each model once
// (names compare with letter case), keeps it as a scene of its own and poses
// it once per frame (preFrame), running each source mesh's modifier
// (skinning, morphing) into the shared arrays, so every instance shows the
// same pose.
//
// The engine package registers it after theMPGame; the players' draw runs
// preFrame and postFrame around the viewports (theMeshInstanceLink); the
// level load compiles the models after a level is loaded (compileMgr) and
// drops them when it is freed (purge). A model first attached after
// compileMgr (a script's launch, during play) is compiled at once: its
// instances would otherwise be drawn without display lists.
//
//   theMeshInstanceMgr.attach(group, "crate");   // the script's "attach"
//   theMeshInstanceMgr.compileMgr();             // once the level is loaded
//   theMeshInstanceMgr.preFrame(dc);             // each frame
//   theMeshInstanceMgr.purge();                  // the level is freed
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArray.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

class eDrawContext;
class eMaterialProcessor;

// One model: its name as "attach" gave it, its scene, its meshes and one
// shared geo set per mesh (same order). Copies share the scene and the geo
// sets.
struct eMeshInstanceInfo {
  eString name;
  eRef<eScene> scene;
  eArray<eTriMesh*> meshes;  // held by the scene
  eArray<eRef<eGeoSet>> geoSets;
  bool compiled = false;  // begun, compiled and launched
};

class eMeshInstanceMgr : public Gadget {
 public:
  E_CLASS(eMeshInstanceMgr)
  E_HANDLER()

  static constexpr const char* kFolder = "build/actors/";

  eMeshInstanceMgr();
  // Releases the models without ending their scenes.
  ~eMeshInstanceMgr() override = default;

  // The model of that exact name, loaded on first use.
  eMeshInstanceInfo& uploadScene(const eString& name);
  // A geo set over the very vertex arrays of the mesh's own (and its skin
  // data), nothing copied.
  static eGeoSet* createFakeGeoSet(eTriMesh* mesh);
  // One instance mesh per mesh of the model under the group; nothing (and
  // nothing loaded) when the node is missing or no group.
  void attach(eNode* node, const eString& name);
  // Before the viewports are drawn: every model updated once with the
  // current scene's step (unless the application is frozen) and its
  // modifiers run into the shared arrays. The current scene stays current.
  void preFrame(eDrawContext* dc);
  // After them.
  void postFrame(eDrawContext*) {}
  // Every source mesh gets the processor's material for its own; instances
  // keep theirs.
  void processMaterials(eMaterialProcessor* processor);
  // After a level's load: each model not compiled yet begun, compiled,
  // restarted and launched; later models are compiled as they come.
  void compileMgr();
  // When the level is freed: each model's scene ended, every model dropped.
  void purge();
  bool isCompiled() const { return compiledLevel; }

  int getNumInfos() const { return infos.length(); }
  const eMeshInstanceInfo& getInfo(int i) const { return infos[i]; }

  // The script's "attach": a group node, then a model name.
  Cell* attachT(Cell* top);

 private:
  static void compile(eMeshInstanceInfo& info);

  eArray<eMeshInstanceInfo> infos;
  bool compiledLevel = false;  // compileMgr ran since the last purge
};

extern u32 eMeshInstanceMgr_ClassID;
// Constructed at start-up; it holds a reference to itself, so it is never freed.
extern eMeshInstanceMgr theMeshInstanceMgr;
