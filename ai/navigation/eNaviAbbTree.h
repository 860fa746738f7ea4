// eNaviAbbTree: a binary tree of 2D boxes over the triangles of one
// navigation mesh, quantised to 16 bits a coordinate, that lets a point query
// visit only the triangles whose horizontal reach holds the point.
//
// Only inner nodes are stored: n - 1 of them for n triangles (none for one
// triangle), 12 bytes each; node 0 is the root. A child with bit 15 set is a
// leaf (bits 0-14: the triangle), else an inner node. A triangle's box holds
// its corners and, for each of its outer edges, the region 300 units beyond
// the edge that its boundary answers, so a point beside the mesh still finds
// the edge. x and y are widened by 8 units and rounded outward; z is kept.
//
//   tree.build(mesh);                       // at most kMaxTris triangles
//   tree.walk(p, [&](int tri) { ... });     // every leaf whose boxes hold p
//
// A loaded tree is checked whole: child indices in range, every inner node
// reached exactly once from the root; anything else is refused (the walk
// relies on it to stay within its stack).
#pragma once
#include <memory>

#include "foundation/ePoint.h"
#include "sdk/types.h"

class eArchive;
class eNaviMesh;

struct eNaviAbbNode {
  u16 min[2];  // x, y
  u16 max[2];
  u16 child[2];  // bit 15: a leaf (a triangle), else an inner node
};
static_assert(sizeof(eNaviAbbNode) == 12, "eNaviAbbNode is 12 bytes in memory and in the file");

class eNaviAbbTree {
 public:
  static constexpr int kMaxTris = 1024;  // E_MAX_NAVI_ABB_TREE_TRIS
  static constexpr u16 kLeaf = 0x8000;
  static constexpr float kMargin = 8.0f;
  static constexpr float kEdgeReach = 300.0f;

  eNaviAbbTree() = default;
  eNaviAbbTree(const eNaviAbbTree&) = delete;
  eNaviAbbTree& operator=(const eNaviAbbTree&) = delete;

  // Fatal for more than kMaxTris triangles.
  void build(const eNaviMesh* mesh);
  // The record: the bounds' six floats, then triangleCount - 1 nodes.
  void serialize(eArchive& ar, int triangleCount);
  // The 16-bit fields are decoded little-endian one by one on reading, so
  // nothing is left to swap on any host.
  static void correctNaviTriEndianess(eNaviAbbNode*, int) {}

  // q = the quantised point; whether it lies inside the bounds.
  bool localize(u16 q[2], const ePoint3& p) const;
  // Calls leaf(tri) for every triangle whose boxes on the way hold p
  // (nothing when p lies outside the bounds).
  template <class F>
  void walk(const ePoint3& p, int triangleCount, F&& leaf) const;

  ePoint3 min{0, 0, 0}, max{0, 0, 0};
  std::unique_ptr<eNaviAbbNode[]> nodes;  // triangleCount - 1; null for one triangle
};

template <class F>
void eNaviAbbTree::walk(const ePoint3& p, int triangleCount, F&& leaf) const {
  u16 q[2];
  if (triangleCount <= 0 || !localize(q, p)) return;
  if (triangleCount == 1 || !nodes) {
    if (triangleCount == 1) leaf(0);
    return;
  }
  // Each inner node is reached once (checked on load, true by construction),
  // so the stack never holds more than the node count.
  u16 stack[kMaxTris];
  int top = 0;
  u16 at = 0;
  for (;;) {
    if (at & kLeaf) {
      leaf(at & ~kLeaf);
    } else {
      const eNaviAbbNode& n = nodes[at];
      if (n.min[0] <= q[0] && q[0] <= n.max[0] && n.min[1] <= q[1] && q[1] <= n.max[1]) {
        stack[top++] = n.child[1];
        at = n.child[0];
        continue;
      }
    }
    if (top == 0) return;
    at = stack[--top];
  }
}
