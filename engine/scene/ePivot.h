// ePivot: a transform that owns an animation player. Its local transform
// comes from its SRP controller (as a value, or accumulated frame by frame from
// the controller's delta), or from an outer controller evaluated at the
// player's outer time. It can ignore its parent's transform (a world-space
// pivot) and let its children animate with its parent's player. A restart
// returns it to its initial transform, unless a checkpoint made it terminal.
#pragma once
#include "engine/anim/eAnimate.h"
#include "engine/scene/eTransform.h"
#include "foundation/eLinkTable.h"

// What a pivot needs of the geometry folder, set whole by it: releasing the
// bone references that the skinned meshes of a subtree hold
// (ePhyTriMesh::unrefPhysiqueBones), which the pivot and the scene do before
// they release their trees.
struct ePivotLink {
  void (*unrefPhysiqueBones)(eNode* root) = [](eNode*) {};
};
const ePivotLink& pivotLink();
void setPivotLink(const ePivotLink& link);
E_LINK_TABLE(ePivotLink, pivotLink, setPivotLink, E_SLOT(unrefPhysiqueBones));

class ePivot : public eTransform {
 public:
  E_CLASS(ePivot)
  E_HANDLER()

  // Pivot bits of the node flags.
  enum : u32 {
    kSRPInheritance = 0x1000,   // world = local + parent world
    kAnimInheritance = 0x4000,  // children use the player passed to the pivot
    kCtrlEval = 0x10000,        // the controllers set local during update
    kRelativeCtrl = 0x20000,    // the SRP controller's delta accumulates into local
    kBlendedDelta = 0x40000,    // the delta of all blend states, not only the current one
    kTerminal = 0x80000,        // restart leaves the pivot alone
    kPivotDefaults = 0x71000,
  };

  ePivot();
  ePivot(const eString& name, eGroup* parent);
  ePivot(ePivot& source, eCloner& cloner);
  ~ePivot() override;

  eObject* clone(eCloner& cloner) override;
  void serialize(eArchive& ar) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void restart(eAnimate* anim) override;
  void commit() override;
  void begin() override;
  void recomputeSphBound() override;
  int isect(eIsectAction& action) override;
  void postLoadLocalSRP() override;
  void applyTransformToModelviewStack(eMatrixStack& stack) override;
  void dump(std::ostream& os, int indent) override;

  virtual void updatePivot(float /*dt*/) {}
  // Terminal when the player's state changed since the last restart.
  virtual void commitPivot();
  virtual void pause();
  virtual void resume();

  // ---- What the scene asks of actors ----
  // The script runtime's actor (a pivot that runs a script) overrides these;
  // every other pivot answers as no actor.
  virtual bool isActor() const { return false; }
  // The pivot runs the named script class or one that extends it.
  virtual bool isKindOf(const char* /*scriptClass*/) const { return false; }
  // The pivot's collision gadgets against a query; 0 lets the query test its
  // node subtree.
  virtual int isectCollisions(eIsectAction&) { return 0; }
  // The scene's launch and post-restart passes (launchScene, postRestartScene).
  virtual void launch() {}
  virtual void postRestart() {}
  // Sends msg to every gadget the actor's script declares: for each state,
  // its own declarations in order, then those of the states it inherits
  // from. Nothing without a script (eTraverseAction2 reaches gadgets' nodes
  // this way).
  virtual void sendToGadgets(eMsg*) {}
  // The proxy upload and the external references: whether a script is
  // installed, compiling and installing the named one, and the script name.
  virtual bool hasScript() const { return false; }
  virtual void reloadScript() {}
  virtual void setScriptName(const eString&) {}

  void terminalize() { flags |= kTerminal; }
  bool isTerminal() const { return hasFlags(kTerminal); }
  const eSRP& getInitialSRP() const { return initial; }
  void setInitialSRP(const eSRP& t) { initial = t; }
  eCtrl<eSRP>* getOuterSRPCtrl() const { return outerCtrl; }
  void setOuterSRPCtrl(eCtrl<eSRP>* c) { outerCtrl = c; }
  // The heading of the world rotation in degrees.
  float getRotZ() const;
  // Identity without an SRP controller; else its delta for the whole player
  // (blended delta) or for the current blend state.
  eSRP getSRPCtrlDelta();

  eAnimate& getPlayer() { return player; }
  int numTracks() const { return player.numTracks(); }
  bool isAtEndOfTrack() const { return player.isAtEndOfTrack(); }
  void setOuterTime(float t) { player.setOuterTime(t); }
  void restartOuterAnim() { player.restartOuterAnim(); }
  void pauseOuterAnim() { player.pauseOuterAnim(); }
  void resumeOuterAnim() { player.resumeOuterAnim(); }

  // Script procedures on the value stack (see eTransform): the initial SRP's parts.
  Cell* setInitialPosT(Cell* top) { return popCell(top, initial.position); }
  Cell* setInitialRotT(Cell* top) { return popCell(top, initial.rotation); }
  Cell* setInitialSclT(Cell* top) { return popCell(top, initial.scale); }
  Cell* getInitialPosT(Cell* top) { return pushCell(top, initial.position); }
  Cell* getInitialRotT(Cell* top) { return pushCell(top, initial.rotation); }
  Cell* getInitialSclT(Cell* top) { return pushCell(top, initial.scale); }

 protected:
  // "play" with a track index, a name or nothing.
  void playMsg(eMsg* msg);

  eAnimate player;
  eRef<eCtrl<eSRP>> outerCtrl;
  eSRP initial{eCtorIDENTITY};
};

extern u32 ePivot_ClassID;

// The node as an actor (ePivot::isActor), or null when it is none.
ePivot* asActor(eNode* node);

// The scene passes that reach the actors of a subtree, root first and then
// depth first in child order: launch (after a restart) and post-restart.
// The pivots are collected before the first runs, so script code that
// changes the tree meanwhile does not disturb the walk.
void launchScene(eNode* root);
void postRestartScene(eNode* root);
