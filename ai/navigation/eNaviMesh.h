// eNaviMesh: one connected piece of a level's walkable ground for the AI.
//
// Its triangles index a vertex array that every mesh of one generation
// shares; edge i of a triangle runs from its vertex i to vertex (i + 1) % 3,
// counter-clockwise seen from above. Across an edge lies the neighbour
// triangle (a local index), or the triangle itself for an outer edge, which
// then names its eNaviBoundary. Portals leave the mesh towards drops and
// jumps, springs are the designer's jump links, one routing table a passage
// set gives the first hop from each triangle to every triangle of the world,
// and the box tree finds the triangles near a point.
//
// Surface types (the low byte of the source material's): SWAMP_FLOOR makes a
// triangle sloping, as does a normal below SLOPE_NORMAL_Z; GIRAFFE_WATER is
// water (level ground to testGround, a hundredth of its vertical distance
// counts); NMESH_FAT costs ten times as much to route through; NMESH_SLIM,
// NMESH_B and NMESH_C are passages, open per passage bit 1, 2 and 4.
//
// The cache record (read by serialize; written only by the tools' writer in
// eNaviWriter.h, since the vertex array cannot be saved here):
//   vertex array (tagged; later meshes back-reference the first), u32
//   triangles t, u32 table stride s, u32 first node, u32 mesh index, name
//   (tagged string), t x 16 bytes of triangles, u32 + 69-byte portals, u32 +
//   springs (name, 10 words), u32 + 19-word boundaries, one t x s table per
//   navigation table, the box tree.
// Every count is checked against its limit and the bytes left before
// anything is allocated, and every index against what it indexes; a broken
// record stops with the archive's message naming the file and the offset.
#pragma once
#include <memory>
#include <vector>

#include "ai/navigation/eNaviAbbTree.h"
#include "engine/scene/eNode.h"
#include "engine/scene/geometry/eGeoArray.h"
#include "foundation/ePlane.h"
#include "foundation/eString.h"

class eArchive;

// Surface types (low bytes) with a meaning to navigation.
namespace naviSurface {
constexpr u8 kSwampFloor = 4;
constexpr u8 kWater = 10;
constexpr u8 kFat = 21;
constexpr u8 kSlim = 22;
constexpr u8 kB = 23;
constexpr u8 kC = 24;
}  // namespace naviSurface

struct eNaviTri {
  u16 v[3];    // vertex indices
  u16 adj[3];  // neighbour across edge i; the triangle's own index: none
  u8 surface;
  u8 boundary[3];  // the outer edge's boundary, 0xFF otherwise
};
static_assert(sizeof(eNaviTri) == 16, "eNaviTri is 16 bytes in memory and in the file");

struct eNaviPortal {
  s32 targetMesh = 0, targetTri = 0, targetEdge = 0;
  ePoint3 targetPt{0, 0, 0};
  s32 sourceTri = 0, sourceEdge = 0;
  ePoint3 sourcePt{0, 0, 0};
  ePoint3 sourceEdgeStart{0, 0, 0}, sourceEdgeEnd{0, 0, 0};
  u8 used = 0;
  void serialize(eArchive& ar);
};

enum eWaypointJump : s32 { kJumpPoint = 1, kSpring = 2, kTeleporter = 3 };

struct eNaviSpring {
  eString name;
  s32 targetMesh = 0, targetTri = 0;
  ePoint3 targetPt{0, 0, 0};
  s32 startTri = 0;
  ePoint3 startPt{0, 0, 0};
  s32 kind = kJumpPoint;
  void serialize(eArchive& ar);
};

// A vertical line a x + b y + d = 0.
struct eNaviLine {
  float a = 0, b = 0, d = 0;
  float eval(const ePoint3& p) const { return a * p.x + b * p.y + d; }
  eNaviLine operator-() const { return {-a, -b, -d}; }
};

struct eNaviBoundary {
  s32 start = 0, end = 0;
  eNaviLine startLine;  // through the start vertex, positive on this edge's side
  float unused0[3] = {};
  eNaviLine endLine;  // through the end vertex, likewise
  float unused1[3] = {};
  s32 prev = -1, next = -1;
  s32 tri = 0, edge = 0;
  s32 wi = -1;  // the wall triangle's vertex beyond the edge, or -1
  void serialize(eArchive& ar);
  // out = the nearest point near this edge to p, pulled 0.5 into the owning
  // triangle; false when p lies outside the edge's region.
  bool moveTo(ePoint3& out, const ePoint3& p, const e3fXArray* vertices, const eNaviTri* tris, bool simple) const;
};

// The ranking of candidate standing points (moveToBoundary).
struct eMoveToBoundaryScore {
  bool water = false;
  float dist = 3.37e38f;  // squared, the vertical part a hundredth for water
  float dxy = 3.37e38f;   // squared horizontal distance
  float dz = 3.37e38f;    // absolute vertical distance
  static eMoveToBoundaryScore of(const ePoint3& p, const ePoint3& q, bool water);
  // Whether this candidate ranks before best.
  bool beats(const eMoveToBoundaryScore& best) const;
};

class eNaviMesh : public eNode {
 public:
  E_CLASS(eNaviMesh)
  E_HANDLER()
  static constexpr int kMaxTables = 8;       // MAX_NAVI_TABLES
  static constexpr int kMaxBoundaries = 255;
  static constexpr u8 kNoBoundary = 0xFF;

  eNaviMesh();
  ~eNaviMesh() override;

  eObject* clone(eCloner&) override { return nullptr; }
  void serialize(eArchive& ar) override;
  // The record after the vertex array, both directions (the tools' writer
  // puts its own vertex array ahead of it).
  void serializeBody(eArchive& ar);
  void restart(eAnimate* anim) override;
  static void correctNaviTriEndianess(eNaviTri*, int) {}  // decoded field by field

  // ---- Triangles ----
  int getTriCount() const { return static_cast<int>(tris.size()); }
  const ePoint3& vertex(int i) const { return vertices->data[i]; }
  const ePoint3& corner(int tri, int k) const { return vertex(tris[tri].v[k]); }
  bool isOuter(int tri, int e) const { return tris[tri].adj[e] == tri; }
  ePlane getPlane(int tri) const;
  ePoint3 getCenterPt(int tri) const;
  ePoint3 getEdgeMiddlePt(int tri, int e) const;
  ePoint3 getBoundaryMiddlePt(int b) const;
  bool isSloping(int tri) const;
  // The triangle's corners and its outer edges' reach (the box tree's box).
  void getTriangleBndBox(int tri, ePoint3& min, ePoint3& max) const;
  static int getGraphBitFromPP8(u8 surface);
  static bool canUseTri(const eNaviTri& t, int passages);
  bool testEdge(int tri, int e, int table) const;
  bool hasPortalTo(int targetMesh, int targetTri, int targetEdge, int sourceTri, int sourceEdge) const;

  // ---- Queries (theNaviWorld's moveToBoundary over one mesh) ----
  // out = p moved vertically onto the triangle when p lies over it.
  bool traceSingleTri(ePoint3& out, const ePoint3& p, int tri) const;
  void moveToBoundaryLeafTri(eMoveToBoundaryScore& score, ePoint3& out, int& bestTri, const ePoint3& p, int tri,
                             int passages, bool simpleEdges) const;
  // The best triangle or -1: through the box tree, or over every triangle.
  int moveToBoundaryLog(ePoint3& out, const ePoint3& p, int passages, bool simpleEdges) const;
  int moveToBoundaryLin(ePoint3& out, const ePoint3& p, int passages, bool simpleEdges) const;

  // ---- Generation ----
  // Shrinks the boundary corners into the shared vertex array and makes
  // the limit lines.
  void genBoundaries();
  // The corner b between boundary edges a->b (previous) and b->c (next)
  // pulled in by each side's shrink distance.
  static ePoint3 movePt(const ePoint3& c, const ePoint3& b, const ePoint3& a, const ePlane& nextPlane, u8 nextSurface,
                        const ePlane& prevPlane, u8 prevSurface);
  static eNaviLine genLine(const ePoint3& a, const ePoint3& b, const ePoint3& c);
  static float shrinkDistance(u8 surface);
  // Reads "forceDefaultShrinkingNaviMeshBC" of the level's misc.ini.
  static void configureShrinkingNaviMeshBC();
  static bool _ForceDefaultShrinkingNaviMeshBC;

  void setBitMask(unsigned int mask);
  // The script's "setBitMask": its int taken as the mask's bits.
  void setBitMaskT(int mask) { setBitMask(static_cast<unsigned int>(mask)); }

  eRef<e3fXArray> vertices;
  std::vector<eNaviTri> tris;
  std::vector<eNaviPortal> portals;
  std::vector<eNaviSpring> springs;
  std::vector<eNaviBoundary> boundaries;
  s32 meshIndex = 0;
  unsigned int bitMask = 1;
  std::unique_ptr<u8[]> tables[kMaxTables];
  s32 tableStride = 0;
  s32 firstNode = 0;
  eNaviAbbTree tree;
};

extern u32 eNaviMesh_ClassID;

// The cosine of 40 degrees, from the game (a normal z below it: a slope).
float naviSlopeNormalZ();
