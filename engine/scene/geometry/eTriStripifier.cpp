#include "engine/scene/geometry/eTriStripifier.h"

#include <algorithm>
#include <iostream>

#include "engine/scene/geometry/eGeoSet.h"

eTriStripifier::eTriStripifier(const u16* indices, int numTris, int numVerts)
    : indices(indices), numTris(numTris), numVerts(numVerts) {
  tris.resize(numTris);
}

void eTriStripifier::buildAdjacency() {
  // Triangles by vertex, then each triangle's neighbours gathered from its
  // three vertices: the same ascending lists as comparing every pair.
  int vertices = numVerts;
  for (int i = 0; i < 3 * numTris; ++i) vertices = std::max(vertices, indices[i] + 1);
  eArray<eArray<int>> byVertex;
  byVertex.resize(vertices);
  for (int v = 0; v < vertices; ++v) new (byVertex) eArray<int>;
  for (int t = 0; t < numTris; ++t) {
    new (tris) TriInfo;
    for (int k = 0; k < 3; ++k) {
      eArray<int>& list = byVertex[indices[3 * t + k]];
      if (list.isEmpty() || list[list.length() - 1] != t) list.add(t);
    }
  }
  for (int t = 0; t < numTris; ++t) {
    eArray<int>& n = tris[t].neighbours;
    for (int k = 0; k < 3; ++k)
      for (int o : byVertex[indices[3 * t + k]])
        if (o != t) n.add(o);
    std::sort(n.begin(), n.end());
    n.resize(static_cast<int>(std::unique(n.begin(), n.end()) - n.begin()));
  }
}

eRef<eTriStripifier::Strip> eTriStripifier::findTriStrip(int t, int r) {
  eRef<Strip> s = new Strip;
  const u16* v = indices + 3 * t;
  for (int k = 0; k < 3; ++k) s->ring[k] = v[(r + k) % 3];
  s->tris[s->triCount++] = t;
  tris[t].setUsed();

  // Joins the first free neighbour of `current` in one of its rotations that
  // fits (a, b, c); returns false when none fits.
  const auto grow = [&](int& current, const char* direction, auto fits) {
    for (int nb : tris[current].neighbours) {
      if (!tris[nb].isFree()) continue;
      const u16* w = indices + 3 * nb;
      for (int k = 0; k < 3; ++k) {
        const u16 a = w[k], b = w[(k + 1) % 3], c = w[(k + 2) % 3];
        if (!fits(a, b, c, false)) continue;
        if (s->indexCount == kMaxIndices) {
          std::clog << "eTriStripifier::main(): max strip vertices (" << direction << ") " << std::endl;
          break;
        }
        fits(a, b, c, true);
        s->tris[s->triCount++] = nb;
        tris[nb].setUsed();
        current = nb;
        return true;
      }
    }
    return false;
  };

  // Forward: (x, y, z) is the last triangle in the corner order it joined in.
  u16 x = s->ring[0], y = s->ring[1], z = s->ring[2];
  int current = t;
  while (grow(current, "fwd", [&](u16 a, u16 b, u16 c, bool join) {
    if (!join) return s->triCount & 1 ? a == z && b == y : a == x && b == z;
    s->ring[s->indexCount++] = c;
    x = a, y = b, z = c;
    return true;
  })) {
  }

  // Backward from t: (u, w) track the strip's front.
  u16 u = s->at(0), w = s->at(1);
  current = t;
  while (grow(current, "bkw", [&](u16 a, u16 b, u16 c, bool join) {
    const bool even = !(s->front & 1);
    if (!join) return even ? a == u && c == w : b == w && c == u;
    s->ring[kMaxIndices - 1 - s->front] = even ? b : a;
    ++s->front;
    ++s->indexCount;
    u = a, w = b;
    return true;
  })) {
  }

  for (int i = 0; i < s->triCount; ++i) tris[s->tris[i]].used = false;
  // An odd number of prepended indices would turn every triangle over: the
  // outermost one goes (its triangle was the last added).
  if (s->front & 1) {
    --s->front;
    --s->indexCount;
    --s->triCount;
  }
  return s;
}

void eTriStripifier::run() {
  buildAdjacency();
  for (int t = 0; t < numTris; ++t) {
    if (!tris[t].isFree()) continue;
    eRef<Strip> best;
    for (int r = 0; r < 3; ++r) {
      eRef<Strip> s = findTriStrip(t, r);
      if (s->isBeterThan(best)) best = s;
    }
    for (int i = 0; i < best->triCount; ++i) tris[best->tris[i]].setUsed();
    total += best->indexCount;
    strips.add(best);
  }
}

void eGeoSet::stripify(eMaterial*) {
  if (!indices || strips) return;
  beginEdit(0);
  eTriStripifier st(indices->data, computeNumTris(), numVerts);
  st.run();
  eGeoArray<u16>* list = new eGeoArray<u16>(st.stripIndexTotal());
  eGeoArray<u16>* lengths = new eGeoArray<u16>(st.numStrips());
  int k = 0;
  for (int i = 0; i < st.numStrips(); ++i) {
    const eTriStripifier::Strip& s = *st.getStrip(i);
    for (int j = 0; j < s.indexCount; ++j) list->data[k++] = s.at(j);
    lengths->data[i] = static_cast<u16>(s.indexCount);
  }
  indices = list;
  strips = lengths;
  endEdit();
}
