// Dynamic shadows of actors. An actor casts one by carrying an eShadowCaster
// gadget; the caster builds a shadow volume (eShadowVolume) from the actor's
// model set ("model"), from a named triangle mesh, or from a flat disc it
// generates, and registers with the one shadow manager ("$ShadowManager").
//
// After the level has begun (postBegin, from the game's begin phase) the
// manager reorders the scene's environment so that everything that casts no
// shadow draws before the pass and the groups holding casters after it (a
// caster never shadows itself): the groups are split where they hold both,
// into sibling clones ("UntitledEnvironment", a group, a transform or a proxy).
// Draw order afterwards:
//   ... opaque children ..., $ShadowManager, caster groups, ... the rest
// and the manager draws bgnShadowPass, every caster's volume in registration
// order, endShadowPass. "-nosv" switches the pass off.
//
//   eShadowManager::addCaster(caster);   // a caster's begin
//   eShadowManager::postBegin();         // once the level's actors have begun
//
// A caster begun after configure (an actor spawned later) is drawn, and
// without a visibility node counts as visible.
#pragma once
#include "foundation/natives/Gadget.h"
#include "fx/shadows/eShadowVolume.h"

namespace host {
struct OptionTable;
}
class Actor;
class eShadowManager;

class eShadowCaster : public Gadget {
 public:
  E_CLASS(eShadowCaster)
  E_HANDLER()

  eShadowCaster();
  ~eShadowCaster() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  // Inside the pass: the volume, unless disabled, hidden, too close to the
  // camera or outside the view together with its second sphere.
  void draw(eDrawContext* dc);
  // A deep copy; a skinned copy deforms with the source's bones.
  static eTriMesh* cloneMesh(eTriMesh* mesh);
  // A flat ring of max(n, 3) points at the height, as one strip, parent
  // unset, positions only; "$simpleShadow".
  static eTriMesh* makeDisc(int n, float radius, float height);

  bool enabled = true;
  bool configured = false;
  bool hideMesh = false;
  eString mesh;
  eRef<eShadowVolume> volume;  // null when none was built
  eTriMesh* madeSource = nullptr;  // the copy or disc begin put in the scene, for end to take out
  float sbOffsetX = 0.0f, sbOffsetY = 50.0f, sbOffsetZ = 0.0f;
  float sbRadius = 50.0f;
  float secondSphereDist = 200.0f;
  int numSimpleVerts = 12;
  float simpleRadius = 32.0f;
  float simpleOffset = 32.0f;
  eNode* visibilityNode = nullptr;  // set by the manager's configure
  ePoint3 lightPosition{0.0f, 0.0f, 160000.0f};
  bool forceSimple = false;
  eString simpleRoot;
};

class eShadowManager : public eNode {
 public:
  E_CLASS(eShadowManager)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  static eShadowManager* _Current;  // the one manager, null when none
  static bool _NoSV;                // "-nosv"

  eShadowManager();
  ~eShadowManager() override;

  static void addCaster(eShadowCaster* caster);
  static void removeCaster(eShadowCaster* caster);
  static void postBegin();
  void configure();

  void innerDraw(eDrawContext* dc) override;
  u32 vfCull(eDrawContext*) override;

  eRef<eShadowCtrl> opening, closing;
  eArray<eRef<eShadowCaster>> casters;

  // Helpers of configure.
  static eGroup* cloneGroup(eGroup* g, Actor* actor);
  static void collectCasters(Actor* actor, eGroup* g, eArray<eRef<Actor>>& pending, eNode* onPath);
  static bool searchCasters(eGroup* g, eArray<eRef<Actor>>& pending);
  static int childIndexCmp(const void* a, const void* b);
};

// The node goes to after's group, directly behind it.
void insertNodeAfter(eNode* node, eNode* after);
// Name, alpha, visibility controller, flags visible, enabled and updated, and
// the no-collision flags.
void copyNodeProperties(eNode* dst, eNode* src);

extern u32 eShadowCaster_ClassID;
extern u32 eShadowManager_ClassID;
