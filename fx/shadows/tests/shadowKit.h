// Meshes for the shadow tests: a closed box and tetrahedron wound outward,
// a flat quad, and the checks that an adjacency table is consistent.
#pragma once
#include <vector>

#include "engine/scene/geometry/tests/geoKit.h"
#include "fx/shadows/buildVolumeData.h"

namespace shadowKit {

// The eight corners of a box of the given size at origin o, corner i having
// x = bit 0, y = bit 1, z = bit 2; its twelve triangles wound outward.
inline std::vector<ePoint3> boxCorners(const ePoint3& o, const ePoint3& size) {
  std::vector<ePoint3> p;
  for (int i = 0; i < 8; ++i)
    p.push_back(o + ePoint3(i & 1 ? size.x : 0, i & 2 ? size.y : 0, i & 4 ? size.z : 0));
  return p;
}
inline std::vector<u16> boxIndices() {
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<u16> idx;
  for (const auto& f : kFaces)
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) idx.push_back(u16(k));
  return idx;
}
inline eRef<eGeoSet> box(const ePoint3& o = {0, 0, 0}, const ePoint3& size = {10, 10, 10}) {
  return geoKit::geoSet(boxCorners(o, size), boxIndices());
}

// Every partner names this triangle back across the same edge, reversed.
inline testing::AssertionResult consistent(const eBVTri* t, int n) {
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const int j = t[i].na[k];
      if (j == i) continue;
      bool back = false;
      for (int b = 0; b < 3; ++b)
        back |= t[j].na[b] == i && t[j].ia[b] == t[i].ia[(k + 1) % 3] && t[j].ia[(b + 1) % 3] == t[i].ia[k];
      if (!back) return testing::AssertionFailure() << "triangle " << i << " edge " << k << " -> " << j;
    }
  return testing::AssertionSuccess();
}

inline int openEdges(const eBVTri* t, int n) {
  int open = 0;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) open += t[i].na[k] == i;
  return open;
}

}  // namespace shadowKit
