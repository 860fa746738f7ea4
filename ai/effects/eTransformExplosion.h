// eTransformExplosion: breaks its actor's model into flying pieces. Each
// piece is a plain transform of the model (or, with autoBuildXforms, a mesh
// of the broken look wrapped in a transform "#auto" made for it). "activate"
// hides the intact look (meshes named skinName...), shows the broken one
// (partsPrefix...), lifts every piece into a world-space container
// "_detachXformForActor<owner>" and throws it: away from the hero (from the
// owner when there is no hero), outward on a circle (explodeOnCircle), or
// along a thrown stone's heading (menhirParamters). The flight runs after
// the scene's update (a post-update callback, from begin to end): gravity,
// bounces off the world through one class-wide sphere query, spin, and a
// fade of blendTime frames from the first touch. "restartHierarchy" puts
// every piece back.
//
//   gadget eTransformExplosion boom { partsPrefix = "part_"; skinName = "skin_"; useShaft = true; }
//   send(boom, "activate");
//
// With useShaft, 16 electric beams are made and up to six flicker between
// random pieces as they leave; without a hero then nothing is thrown.
#pragma once
#include "ai/effects/eOneShaft.h"
#include "engine/anim/eCtrl.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eSphereResponseIA;

class ePhysicInfo : public eRefCounter {
 public:
  ~ePhysicInfo() override;

  ePoint3 motion{0, 0, 0};
  ePoint3 spinAxis{0, 0, 1};
  float spinAngle = 0.0f;  // degrees since the last bounce
  eQuat baseRot = eQuat::identityQuat;
  eTransform* partNode = nullptr;
  eGroup* homeParent = nullptr;
  eRef<eCtrl<eSRP>> homeCtrl;
  eSRP homeSRP{eCtorIDENTITY};
  bool flying = false;
  bool detached = false;
  float fade = 1.0f;
  bool touched = false;
};

// The model walk of begin: the pieces, the broken-look and intact-look meshes.
class PrepareLinks : public eTraverseAction {
 public:
  PrepareLinks(eArray<eRef<ePhysicInfo>>& infos, eArray<eTriMesh*>& parts, eArray<eTriMesh*>& skins,
               const eString& partsPrefix, const eString& skinPrefix, bool autoBuild)
      : infos(infos), parts(parts), skins(skins), partsPrefix(partsPrefix), skinPrefix(skinPrefix),
        autoBuild(autoBuild) {}
  int action(eNode* node) override;

 private:
  void record(eTransform* t);
  eArray<eRef<ePhysicInfo>>& infos;
  eArray<eTriMesh*>& parts;
  eArray<eTriMesh*>& skins;
  eString partsPrefix, skinPrefix;
  bool autoBuild;
};

class eTransformExplosion : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eTransformExplosion)
  E_HANDLER()

  static constexpr int kShafts = 16;
  static constexpr int kShaftsFired = 6;
  static constexpr int kShaftsUpdated = 10;
  static constexpr const char* kShaftEmitter = "particle//fx//electricity.ar";
  static constexpr const char* kShaftBitmap = "misc/shaft.bmp";

  ~eTransformExplosion() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  void createShaftStuff();
  void explodeAllNodes();
  void explodeOneNode(eTransform* t);
  void detachOneNode(ePhysicInfo* info);
  void showAllParts();
  void hideSkin();
  void activate();
  bool simulating() const { return detachXform && detachXform->hasFlags(eNode::kEnabled); }
  static eSphereResponseIA& _ia();

  eArray<eRef<ePhysicInfo>> physicInfos;
  eArray<eRef<eOneShaft>> shafts;
  eString hierarchyRoot;
  eGroup* shaftsGroup = nullptr;      // the scene's
  eGroup* detachedGroupEnv = nullptr;  // the scene's
  eTransform* detachXform = nullptr;   // the scene's
  eString skinName = "?????";
  eString partsPrefix = "??????";
  eArray<eTriMesh*> skinMeshes;
  eArray<eTriMesh*> partMeshes;
  bool useShaft = false;
  float dumpFactor = 0.4f;
  float gravityFactor = 5.0f;
  float power = 35.0f;
  float rotationFactor = 2.0f;
  float blendTime = 10.0f;
  float partSize = 32.0f;
  bool menhirParamters = false;
  int circleCount = 0;
  bool autoBuildXforms = false;
  bool explodeOnCircle = false;
  bool canHideSkin = true;

 private:
  eScene* registeredWith = nullptr;  // the scene holding the post-update callback
};

extern u32 eTransformExplosion_ClassID;
