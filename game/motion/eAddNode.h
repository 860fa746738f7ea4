// eAddNode: attaches a node to its actor, to the hero or to a named group of
// the actor from begin to end. By type: a particle effect archive
// ("particle/" + arName; with createXformForParticle wrapped in a transform
// "prtXFORM"), a new empty transform named arName, an effect object ("fx/",
// under a transform of scale 2.5, collision off) or an object archive
// ("objects/"; when the group already has a child of that name and class,
// that child is re-appended instead of a copy). With sceneNodeName an
// existing scene node is attached instead of anything loaded.
//
// nodeName picks the group: empty the actor, "$hero" the hero, else the
// first eGroup of exactly that name in the actor. Archives come through the
// resource cache (clones); a name that leaves the disc is refused by the
// file system.
//
//   state Burning { eAddNode fire { type = PARTICLE; arName = "fire.ar"; nodeName = "+torch"; } }
#pragma once
#include "engine/scene/eNode.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class eGroup;

class eAddNode : public Gadget {
 public:
  E_CLASS(eAddNode)
  E_HANDLER()
  enum Type { PARTICLE = 0, TRANSFORM = 1, TRIMESH = 2, SCENE = 3 };

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;

  eNode* getTarget() { return node.get(); }

  eRef<eNode> node;
  int type = PARTICLE;
  bool createXformForParticle = false;

 private:
  eGroup* parentGroup(const eString& nodeName);
  eRef<eNode> make(eGroup* group, const eString& arName);
  eRef<eNode> resolve(const eString& sceneNodeName);
};

extern u32 eAddNode_ClassID;
