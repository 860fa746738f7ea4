// eCylinderIsectGadget and eSphereIsectGadget: an actor's script hits the
// world with a shape of its own on demand. The shape is a collision node
// below the actor (an eCylNode, or an eSphNode), found at begin by the start
// of its name ("cylinderName", "sphereName") or set later ("setCylinder",
// "setSphere"). On "isectAll" the shape, at its parent transform's world
// place and scale, is tested against everything that overlaps the actor's
// broadphase box: the actor sends "destroy" to each destroyable piece it hits
// (material flag ePhysicProp::DESTROYABLE), and actors it hits are touched.
//
//   actor Boulder { state root {
//     eCylinderIsectGadget crush { cylinderName = "crushCyl"; }
//     when (landed) { send(crush, "isectAll"); } } }
//
// The cylinder tests destroyable meshes only; the sphere tests every mesh
// when "isectOnlyDestroyable" is false and then destroys whatever it hits.
// Cylinder nodes are tested by both whatever their material (their actors
// may be touched) but only destroyable ones receive "destroy".
#pragma once
#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "foundation/natives/Gadget.h"

class eCylNode;
class eGeometry;
class eSphNode;

// Geometry whose material's surface carries ePhysicProp::DESTROYABLE (null: no).
bool isDestroyable(eGeometry* geo);

class eCylinderIsectGadget : public Gadget {
 public:
  E_CLASS(eCylinderIsectGadget)
  E_HANDLER()

  // The intersection of one "isectAll".
  class CylinderActorIA : public eCylinderIsectAction {
   public:
    int isectMesh(eTriMesh* mesh) override;
    int isectCylNode(eCylNode* node) override;
  };

  void begin(Actor* actor, State* state) override;
  void isectAll();

  eCylNode* node = nullptr;  // not owned
  eString cylinderName{"<none>"};
};

class eSphereIsectGadget : public Gadget {
 public:
  E_CLASS(eSphereIsectGadget)
  E_HANDLER()

  class SphereActorIA : public eSphereIsectAction {
   public:
    int isectMesh(eTriMesh* mesh) override;
    int isectCylNode(eCylNode* node) override;
    bool isectOnlyDestroyable = true;
  };

  void begin(Actor* actor, State* state) override;
  void isectAll();

  eSphNode* node = nullptr;  // not owned
  eString sphereName{"<none>"};
  bool isectOnlyDestroyable = true;
};

extern u32 eCylinderIsectGadget_ClassID;
extern u32 eSphereIsectGadget_ClassID;
