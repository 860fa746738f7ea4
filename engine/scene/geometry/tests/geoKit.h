// Small builders for the geometry tests: geo sets from point and index lists,
// and their triangles as plain tuples.
#pragma once
#include <array>
#include <vector>

#include "engine/scene/geometry/eGeoSet.h"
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

// A stored geo set: positions along x, the given indices and strips, one
// texture-coordinate set (null) and a stored box tree.
struct GeoRecord {
  int version = 149;
  int vertices = 4;
  std::vector<u16> indices = {0, 1, 2, 2, 1, 3};
  std::vector<u16> strips;
  int texSets = 1;
  u32 modifier = 0;  // class of a legacy modifier (its record is empty), 0 for none
  bool tree = true;  // false: the flag that asks for a tree, and none stored
  // The object alone, to follow other records.
  ArBytes body() const {
    ArBytes b;
    b.object(eGeoSet_ClassID).u32(eGeoSet::kABTree).u32(vertices);
    const auto shorts = [&](const std::vector<u16>& v) {
      b.object(eGeoArray_ushort_ClassID).u32(u32(v.size()));
      for (u16 x : v) b.v.insert(b.v.end(), {u8(x), u8(x >> 8)});
    };
    shorts(indices);
    b.object(e3fXArray_ClassID).u32(vertices);
    for (int i = 0; i < vertices; ++i) b.f32(float(i)).f32(float(i % 2)).f32(0).f32(0);
    b.u32(1).u32(texSets);
    for (int i = 0; i < texSets; ++i) {
      b.u32(1);
      if (version >= 99) b.u32(1);
    }
    b.u32(1);  // colours
    if (strips.empty())
      b.u32(1);
    else
      shorts(strips);
    if (tree)
      b.object(eGeoArray_eABB_ClassID).u32(0);  // a stored tree, dropped and rebuilt
    else
      b.u32(1);
    if (modifier)
      b.object(modifier);
    else
      b.u32(1);
    return b;
  }
  std::vector<u8> bytes() const {
    ArBytes b;
    const std::vector<u8> rest = body().v;
    b.header(version, 16).v.insert(b.v.end(), rest.begin(), rest.end());
    return b.v;
  }
  eRef<eGeoSet> load() const { return dynamic_cast<eGeoSet*>(loadFromMemory(bytes())); }
};

}  // namespace geoKit
