// Small builders for the geometry tests: geo sets from point and index lists,
// and their triangles as plain tuples.
#pragma once
#include <array>
#include <vector>

#include "engine/scene/eGeoSet.h"
#include "foundation/tests/archive_bytes.h"

namespace geoKit {

using Tri = std::array<int, 3>;
using Tris = std::vector<Tri>;

template <class A, class T>
A* array(const std::vector<T>& v) {
  A* a = new A(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a->data[i] = v[i];
  return a;
}

// Positions (and zero normals); indices and strips only when given.
inline eRef<eGeoSet> geoSet(const std::vector<ePoint3>& points, const std::vector<u16>& indices = {},
                            const std::vector<u16>& strips = {}) {
  eRef<eGeoSet> gs = new eGeoSet;
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
  gs->setVertexCount(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    gs->getPointArray()->data[i] = points[i];
    gs->getNormalArray()->data[i] = ePoint3(0, 0, 1);
  }
  if (!indices.empty()) gs->setIndexArray(array<eGeoArray<u16>>(indices));
  if (!strips.empty()) gs->setStripArray(array<eGeoArray<u16>>(strips));
  return gs;
}

// n vertices spread along x (enough for index-only tests).
inline std::vector<ePoint3> line(int n) {
  std::vector<ePoint3> p;
  for (int i = 0; i < n; ++i) p.push_back(ePoint3(float(i), float(i % 2), 0));
  return p;
}

inline Tris tris(const eGeoSet* gs) {
  Tris t;
  gs->forEachTri([&](int a, int b, int c) { t.push_back({a, b, c}); });
  return t;
}

// The same triangle whatever corner it starts at: rotated to its smallest.
inline Tri canonical(Tri t) {
  while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
  return t;
}

template <class T>
std::vector<T> values(const eGeoArray<T>* a) {
  return a ? std::vector<T>(a->data, a->data + a->count) : std::vector<T>{};
}

// Values written straight after an archive header, and read back the same way.
template <class F>
std::vector<u8> saveRaw(int version, F&& write) {
  eArchive ar;
  ar.saveBegin(version, false);
  write(ar);
  ar.saveClose();
  return archiveBytes(ar);
}
template <class F>
void loadRaw(const std::vector<u8>& bytes, F&& read) {
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive ar;
  ar.load(block.name());
  ar.loadBegin(0, 1000, false);
  read(ar);
  ar.loadClose();
}

}  // namespace geoKit
