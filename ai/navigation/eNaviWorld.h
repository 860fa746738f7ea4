// eNaviWorld: the one navigation world of the program, theNaviWorld, a global
// gadget in the static pool that owns the current level's navigation meshes
// and answers the AI's questions about them.
//
// A level gets its meshes either from its cache file
// "build/naviMeshes/<level>.enw" (loadCache) or by generation from the
// level's "naviMesh" meshes (genData; level 51 always generates). Either way
// the source meshes leave the scene and the navigation meshes hang under a
// hidden group "#theNaviWorld" of the scene, and in the world's list.
//
//   theNaviWorld_genData(true, "testlevel");   // the level's compile phase
//   bool onGround;
//   eNaviInfo info = theNaviWorld.testGround(onGround, p, false);
//   theNaviWorld.setPassage(1, true);          // NMESH_B passages open
//
// Queries: moveToBoundary moves a point to the nearest standing place
// through the box trees (a linear search when every tree misses), over the
// meshes whose bit mask is not 0, with the passage set _currentNaviTable or,
// while no passage was set since the reset, the boundary bits with the
// first-passage bit, masked to the table count. A query without meshes gives
// no mesh, triangle -1 and the point unchanged.
//
// The cache file: an archive header (versions 139 to 149), then u8
// navigation version 12, u32 table count (at most 8), u32 mesh count, then
// the meshes as tagged objects (eNaviMesh.h); version and table count are
// checked before anything else, a null or repeated mesh is refused, and
// portal and spring targets must name a triangle of a listed mesh. The game
// only reads it; tools/navidisc writes it through eNaviWriter.h.
#pragma once
#include <utility>
#include <vector>

#include "ai/navigation/eNaviMesh.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eScene.h"
#include "foundation/natives/Gadget.h"
#include "fx/shadows/buildVolumeData.h"

namespace host {
struct OptionTable;
}

struct eNaviInfo {
  eNaviMesh* mesh = nullptr;
  int tri = -1;
  // The triangle's surface type as a signed byte; -1 without a mesh.
  int getSurfaceType8() const { return mesh ? static_cast<s8>(mesh->tris[tri].surface) : -1; }
};

class eNaviWorld : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eNaviWorld)
  E_HANDLER()
  // The command-line options the class claims ("-n2c": _CheckDistToCollision).
  static const host::OptionTable& optionTable();
  static constexpr u8 kVersion = 12;
  static constexpr int kMaxTris = 1024;  // MAX_TRIS of the routing graph
  static constexpr int kMaxSourceTris = 4096, kMaxSourceVerts = 4096;
  static constexpr int kMaxBVTris = 16;
  static constexpr int kGeneratedLevel = 51;
  static constexpr const char* kMeshPrefix = "naviMesh";
  static constexpr const char* kJumpPointPrefix = "JumpPoint";
  static constexpr const char* kSpringStartClass = "springTrunk2";
  static constexpr const char* kSpringTargetSuffix = ".Target";
  static constexpr const char* kCacheExt = ".enw";
  static constexpr const char* kGroupName = "#theNaviWorld";

  eNaviWorld();
  ~eNaviWorld() override;

  // ---- Gadget ----
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;
  // The world's record (the cache file's body).
  void serialize(eArchive& ar) override;

  // ---- The routing graph over meshes and their portals ----
  virtual int getNumNodes() { return static_cast<int>(meshes.size()); }
  virtual int getNumAdjs(int mesh) { return static_cast<int>(meshes[mesh]->portals.size()); }
  virtual int getAdj(int mesh, int i) { return meshes[mesh]->portals[i].targetMesh; }
  virtual int getCost(int, int) { return 1; }

  // ---- Cache ----
  static eString cachePath(const eString& level);
  void loadCache(eString path) { loadCache(*path); }
  // The same from a name eArchive::load takes (a memory block's too).
  void loadCache(const char* name);

  // ---- Queries ----
  eNaviInfo testGround(bool& onGround, const ePoint3& p, bool tall);
  eNaviInfo moveToBoundary(ePoint3& out, ePoint3 p, bool openFirstPassage, bool simpleEdges);
  eNaviInfo moveToBoundaryS(ePoint3& out, ePoint3 p, int passages, bool simpleEdges);
  eNaviInfo moveToBoundaryLogS(ePoint3& out, ePoint3 p, int passages, bool simpleEdges);
  eNaviInfo moveToBoundaryLinS(ePoint3& out, ePoint3 p, int passages, bool simpleEdges);
  // The passage set moveToBoundary uses.
  int queryPassages(bool openFirstPassage) const;

  // ---- Script procedures ----
  void setPassage(int index, bool open);
  Cell* setPassageT(Cell* top);  // the script's stack procedure (int, bool)
  void setMoveToBoundaryBitsBC(int bits);
  void setGenWaypointBitsBC(int bits);
  void setDefaultNaviTableSettings();

  // ---- Generation ----
  void genData(bool useCache, eString level);
  // The source meshes, springs and jump points of the current scene; the
  // meshes combined and detached. Returns the number of source meshes.
  int collectSourceMeshes();
  void gen();
  // The time each step of gen took, in the adjacency graph's verbose mode
  // only (which nothing switches on).
  void dumpStats() const;
  void markWalls();
  int fixSlopeForNaviMeshShrinking();
  void splitElements();
  void genConnectedPortals();
  bool findSecondPortalR(eNaviPortal& portal, int wallTri, int fromTri, const ePlane& wallPlane,
                         const ePlane& edgePlane, int depth);
  void genTracedPortals();
  void optimizePortals();
  void configureSprings();
  bool moveSpringPtToBoundary(eNaviInfo& info, ePoint3& point, bool& printed, const eString& name, s32 kind,
                              bool isTarget);
  void checkNegativeNormals();
  void buildMetaGraph();
  eGroup* createNaviWorldGroup();
  float checkDistToCollision();
  static bool canJumpFromPtToPtCP(const ePoint3& p, const ePoint3& q, bool water);
  static bool canJumpFromPtToPtTP(const ePoint3& p, const ePoint3& q);
  static bool edgeVisibility(const ePoint3& a0, const ePoint3& a1, const ePoint3& b0, const ePoint3& b1);

  // Drops the meshes and the build data (a level's end; tests).
  void freeMeshes();

  // ---- State ----
  std::vector<eRef<eNaviMesh>> meshes;
  int numNaviTables = 1;
  int _currentNaviTable = -1;
  int genWaypointBits = 0;
  int moveToBoundaryBits = 6;
  int invertedCount = 0;
  ePoint3 invertedPos{0, 0, 0};
  int frameValue = 0;  // cleared by the post-update callback; nothing reads it
  static bool _CheckDistToCollision;

  // Generation's working data (empty outside genData).
  struct Build {
    eRef<e3fXArray> vertices;
    std::vector<eBVTri> tris;
    std::vector<u8> surface;     // per combined triangle
    std::vector<u8> sourceMesh;  // per combined triangle
    std::vector<int> meshOf;     // per combined triangle after the split: its mesh, or -1
    std::vector<eString> sourceNames;
    std::vector<eNaviSpring> springs;
    eRef<eGeoSet> combined;  // the source meshes' triangles, welded by buildVolumeData
    int elementCount = 0;
    std::vector<std::pair<const char*, double>> stepTimes;  // gen's steps, for dumpStats
  } build;
  // Named views of a build triangle's r field.
  static bool isWall(const eBVTri& t) { return t.r >> 16 & 1; }
  static int localOf(const eBVTri& t) { return t.r >> 17 & 0x7FFF; }

 private:
  eScene* scene = nullptr;  // the scene it listens to, between begin and end
  eRef<eGroup> group;  // "#theNaviWorld" of the current generation or load
};

extern u32 eNaviWorld_ClassID;
extern eNaviWorld theNaviWorld;

// The rail graph's debug arrow between two points (colours and a style);
// the debug drawing of arrows draws nothing.
inline void drawArrow(const ePoint3&, const ePoint3&, float, float, float, float, float, float, int) {}

// The shell's compile-phase entry: forwards to theNaviWorld.genData.
void theNaviWorld_genData(bool useCache, eString level);
