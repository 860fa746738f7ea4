#include "ai/navigation/eNaviAbbTree.h"

#include <cmath>
#include <vector>

#include "ai/navigation/eNaviMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

namespace {

// A float cut to 0..65535 (the leaf boxes lie inside the widened bounds;
// NaN gives 0).
u16 quantised(float v) {
  if (!(v > 0)) return 0;
  if (v >= 65535.0f) return 65535;
  return static_cast<u16>(v);
}

struct Builder {
  std::vector<eNaviAbbNode> leaves;  // boxes only
  std::vector<u16> index;
  eNaviAbbNode* nodes;
  int counter = 0;

  u16 build(int first, int last) {
    if (first == last) return static_cast<u16>(index[first] | eNaviAbbTree::kLeaf);
    const int at = counter++;
    eNaviAbbNode& n = nodes[at];
    n.min[0] = n.min[1] = 0xFFFF;
    n.max[0] = n.max[1] = 0;
    for (int i = first; i <= last; ++i) {
      const eNaviAbbNode& l = leaves[index[i]];
      for (int k = 0; k < 2; ++k) {
        if (l.min[k] < n.min[k]) n.min[k] = l.min[k];
        if (l.max[k] > n.max[k]) n.max[k] = l.max[k];
      }
    }
    const int axis = n.max[1] - n.min[1] > n.max[0] - n.min[0] ? 1 : 0;
    const int centre = (n.min[axis] + n.max[axis] + 1) >> 1;
    int lo = first, hi = last;
    while (lo <= hi) {
      const eNaviAbbNode& l = leaves[index[lo]];
      if (((l.min[axis] + l.max[axis] + 1) >> 1) < centre) {
        ++lo;
      } else {
        std::swap(index[lo], index[hi]);
        --hi;
      }
    }
    int split = lo - 1;
    if (split < first || split >= last) split = (first + last) / 2;
    const u16 a = build(first, split);
    const u16 b = build(split + 1, last);
    nodes[at].child[0] = a;
    nodes[at].child[1] = b;
    return static_cast<u16>(at);
  }
};

}  // namespace

void eNaviAbbTree::build(const eNaviMesh* mesh) {
  const int n = mesh->getTriCount();
  if (n > kMaxTris) errorf("Too many tris (%i) in NaviAbbTree; (E_MAX_NAVI_ABB_TREE_TRIS = %i).", n, kMaxTris);
  nodes.reset();
  if (n <= 0) return;
  std::vector<ePoint3> bmin(n), bmax(n);
  for (int i = 0; i < n; ++i) mesh->getTriangleBndBox(i, bmin[i], bmax[i]);
  min = bmin[0];
  max = bmax[0];
  for (int i = 1; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      min[k] = std::fmin(min[k], bmin[i][k]);
      max[k] = std::fmax(max[k], bmax[i][k]);
    }
  for (int k = 0; k < 2; ++k) {
    min[k] = std::floor(min[k] - kMargin);
    max[k] = std::ceil(max[k] + kMargin);
  }
  const float sx = 65535.0f / (max.x - min.x), sy = 65535.0f / (max.y - min.y);
  Builder b;
  b.leaves.resize(n);
  b.index.resize(n);
  for (int i = 0; i < n; ++i) {
    eNaviAbbNode& l = b.leaves[i];
    l.min[0] = quantised(std::floor(sx * (bmin[i].x - min.x)));
    l.min[1] = quantised(std::floor(sy * (bmin[i].y - min.y)));
    l.max[0] = quantised(std::ceil(sx * (bmax[i].x - min.x)));
    l.max[1] = quantised(std::ceil(sy * (bmax[i].y - min.y)));
    b.index[i] = static_cast<u16>(i);
  }
  if (n == 1) return;
  nodes.reset(new eNaviAbbNode[n - 1]());
  b.nodes = nodes.get();
  b.build(0, n - 1);
}

bool eNaviAbbTree::localize(u16 q[2], const ePoint3& p) const {
  const float fx = 65535.0f * (p.x - min.x) / (max.x - min.x);
  const float fy = 65535.0f * (p.y - min.y) / (max.y - min.y);
  // Truncation toward zero: a point less than one step below the bounds
  // still gives 0; NaN and anything beyond fails.
  if (!(fx > -1.0f && fx < 65536.0f && fy > -1.0f && fy < 65536.0f)) return false;
  q[0] = static_cast<u16>(static_cast<int>(fx));
  q[1] = static_cast<u16>(static_cast<int>(fy));
  return true;
}

void eNaviAbbTree::serialize(eArchive& ar, int triangleCount) {
  ar << min << max;
  const int n = triangleCount - 1;
  if (ar.isLoading()) {
    nodes.reset();
    if (n <= 0) return;
    ar.checkCount(static_cast<u32>(n), sizeof(eNaviAbbNode));
    nodes.reset(new eNaviAbbNode[n]());
  } else if (n > 0 && !nodes) {
    errorf("eNaviAbbTree: no tree to write for %i triangles.", triangleCount);
  }
  for (int i = 0; i < n; ++i) {
    eNaviAbbNode& node = nodes[i];
    ar.fields(node.min, node.max, node.child);
  }
  if (!ar.isLoading() || n <= 0) return;
  // Every inner node reached once from the root, every child in range.
  std::vector<u8> seen(n, 0);
  std::vector<u16> stack{0};
  seen[0] = 1;
  int reached = 1;
  while (!stack.empty()) {
    const eNaviAbbNode& node = nodes[stack.back()];
    stack.pop_back();
    for (u16 c : node.child) {
      if (c & kLeaf) {
        if ((c & ~kLeaf) >= triangleCount) ar.broken("navigation tree: leaf triangle %i of %i.", c & ~kLeaf, triangleCount);
        continue;
      }
      if (c >= n) ar.broken("navigation tree: child node %i of %i.", c, n);
      if (seen[c]) ar.broken("navigation tree: node %i reached twice (a cycle).", c);
      seen[c] = 1;
      ++reached;
      stack.push_back(c);
    }
  }
  if (reached != n) ar.broken("navigation tree: %i of %i nodes unreachable.", n - reached, n);
}
