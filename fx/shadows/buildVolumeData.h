// Shadow volume data: for every triangle of a mesh, the triangle across each
// of its three edges. buildVolumeData rewrites the geo set in place into an
// indexed triangle list whose vertices within `tolerance` of each other on
// every axis are welded (whatever their normals, colours and texture
// coordinates), then pairs the edges. It runs at level begin (a shadow caster
// begins, the navigation generation combines its source mesh), never per frame.
//
// Edge k of a triangle runs from ia[k] to ia[(k + 1) % 3]. Two triangles are
// neighbours across an edge when they hold its two vertices in opposite
// directions; an edge without a partner, or shared in the same direction (a
// flipped face), names the triangle itself. An edge that a third triangle
// claims is fatal, with the edge's vertices and positions and advice for the
// artists.
//
//   eBVTri* tris = buildVolumeData(mesh->getGeoSet(), mesh->getModifier(), "box");
//   ... tris[t].na[k] ...
//   delete[] tris;                      // the caller owns the array
//
// Indices are signed 16-bit: a geo set of more than kMaxVolumeTris triangles
// or vertices is refused before anything is built.
#pragma once
#include "engine/scene/geometry/eGeoSet.h"

struct eBVTri {
  s16 ia[3];  // vertex indices, in the winding of the index list
  s16 na[3];  // the triangle across edge k, or this triangle's own index
  u32 r;      // zero from the builder; the caller's per-triangle flag
};

inline constexpr int kMaxVolumeTris = 32767;

// n = computeNumTris records; the geo set ends welded and indexed.
eBVTri* buildVolumeData(eGeoSet* gs, eModifier* modifier, const char* meshName);

// Joins each index to the lowest-numbered vertex it may replace, then drops
// and renumbers the vertices no index uses. A skinned mesh (an ePhyTriMesh
// modifier) compares and rewrites its bind pose; one whose skinning has a
// chained modifier is left alone.
void weldVertices(eGeoSet* gs, eModifier* modifier, float tolerance, bool matchAttributes);
// Whether vertex j may be replaced by vertex i: positions within tolerance on
// each axis, equal skin bones and counts with weights within 0.001, and with
// matchAttributes also normals, colours and texture coordinates.
bool canWeldVerts(const e3fXArray* points, eGeoSet* gs, int i, int j, float tolerance, bool matchAttributes);

// A fresh array of n elements, element k being source[oldIndex[k]]; null for null.
template <class T>
eGeoArray<T>* remapArray(const eGeoArray<T>* source, eArray<int>& oldIndex, int n) {
  if (!source) return nullptr;
  auto* out = new eGeoArray<T>(n);
  for (int k = 0; k < n; ++k) out->data[k] = source->data[oldIndex[k]];
  return out;
}
e3fXArray* remap3fXArray(const e3fXArray* source, eArray<int>& oldIndex, int n);
