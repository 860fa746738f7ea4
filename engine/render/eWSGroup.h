// World-space batching. Static level geometry lit only by its vertex colours
// is regrouped at level load into world-space groups (eWSGroup). Drawn in
// pass 1, a group does not draw its meshes: it hands itself to the
// scheduler, which culls the meshes one by one, sorts them by a key of their
// materials and textures, and draws them in material runs through two
// controller nodes (eWSGroupCtrl) in the global environment: one in pass 1
// (opaque meshes), one in pass 2 (blended and additive meshes). Batched
// meshes draw with the colour-clip workaround of the texture stages.
//
// Level load (the game shell):
//   createWSGroups(scene);     // after loading; nothing when groups exist
//   eWSGroup::postBegin();     // when the level begins: the controllers
//
// Per drawn viewport the group list and both mesh lists end empty, so split
// screens batch independently.
#pragma once
#include "engine/scene/eGroup.h"

class eTriMesh;

class eWSGroup : public eGroup {
 public:
  E_CLASS(eWSGroup)

  static int _InstanceCount;

  // Always in draw pass 1, whatever its children.
  eWSGroup();
  ~eWSGroup() override;

  // World-space groups are not copied: null.
  eObject* clone(eCloner&) override { return nullptr; }
  // The group, then childPassBits.
  void serialize(eArchive& ar) override;
  // Schedules itself (with debug key 'R': draws as a plain group).
  void innerDraw(eDrawContext* dc) override;
  // Keeps the children's pass bits in childPassBits; its own flags stay.
  void notifyChildDrawPassChanged() override;

  // Installs the two controllers in the current scene's global environment
  // and prepares groups that came from the archive. Nothing without groups.
  static void postBegin();

  u32 cullState = 0;      // the context's cull state when last drawn
  u32 childPassBits = 0;  // OR of the children's draw-pass bits
};

class eWSGroupCtrl : public eNode {
 public:
  E_CLASS(eWSGroupCtrl)

  // Drawn in pass 1 (the pass-2 controller gets its bit from postBegin);
  // not updated by its group.
  eWSGroupCtrl();

  // Pass 1: sorts the scheduled meshes and draws the opaque list; otherwise
  // draws the blended list.
  void innerDraw(eDrawContext* dc) override;
  // Never culled.
  u32 vfCull(eDrawContext*) override { return 0xC0; }
};

extern u32 eWSGroup_ClassID, eWSGroupCtrl_ClassID;

constexpr const char* WS_GROUP_NAME = "#ws";

// Moves the batchable meshes of the tree into world-space groups: meshes
// directly under plain groups and environments (not under transforms), about
// opaque, without a broadphase box, with a material state that is not lit.
void createWSGroups(eNode* root);

// One scheduled mesh and its sort key.
struct eWSMeshInfo {
  eTriMesh* mesh;
  u32 key;
};

// The scheduler's buffers (one set, reused every pass).
struct eWSBatches {
  static constexpr int kMaxGroups = 128;
  static constexpr int kMaxMeshes = 0x2000;
  eWSGroup* groups[kMaxGroups];
  int numGroups = 0;
  eWSMeshInfo meshes[2][kMaxMeshes];  // list 0: pass 1, list 1: pass 2
  int numMeshes[2] = {0, 0};
};
eWSBatches& wsBatches();

// Sort key of a mesh: bit 30 clear for water surfaces; bits 17-29 and 4-16
// the texture identities of maps 0 and 1 (map 0 in 4-16 when it is the only
// one); bit 3 needs clipping; bit 2 alpha test; bits 0-1 transparency mode.
u32 wsSortKey(const eTriMesh* mesh, bool needsClip);

// Fatal beyond 128 groups in one pass.
void eDrawContext_scheduleWS(eWSGroup* group);
// Culls the scheduled groups' meshes into the two lists and sorts them.
void eDrawContext_sortWS(eDrawContext* ctx);
// Fatal beyond 0x2000 meshes of one pass.
void insertMesh(eTriMesh* mesh, int needsClip);
// Ascending key, then ascending mesh address.
int eWSMeshInfo_compare(const void* a, const void* b);
// Draws list 0 or 1 in material runs and empties it.
void eDrawContext_flushWS(eDrawContext* ctx, int list);
// Forgets whatever is still scheduled (the end of a frame).
void eDrawContext_discardWS();
