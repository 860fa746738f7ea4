// Writing geometry, for the test-disc tools and the benchmarks. The engine
// reads positions, normals and colours only in compact stored forms that
// eGeoSet refuses to save (the game never writes geometry); an eStoredGeoSet
// saves itself in the very record eGeoSet reads: its indices, strips,
// positions, normals, texture coordinates, colours and skinning modifier (a
// skin's ePhyTriMesh set with setModifierDpr) and box tree (loading rebuilds
// the tree).
//
//   eRef<eScene> prop = new eScene;
//   prop->attachChild1(storedQuad("crate", 40, 40, {120, 90, 60, 255}));
//   ar.serializeObject(root);   // loads back as an eTriMesh over an eGeoSet
#pragma once
#include <vector>

#include "engine/scene/geometry/eGeoSet.h"

#include "engine/scene/geometry/eTriMesh.h"

class eMaterial;

class eStoredGeoSet : public eGeoSet {
 public:
  // Saving only: a stored geo set is read back as an eGeoSet.
  void serialize(eArchive& ar) override;

 private:
  // The stored forms live as long as the geo set: the archive tells objects
  // apart by address, so none may be freed (and its memory reused) while it
  // writes.
  eRef<e3fXArray> storedPoints, storedNormals;
  eRef<eGeoArray<eRGBAColor>> storedColours;
};

// A mesh named name: an upright quad w x h of one vertex colour standing on
// the origin and facing -y, untextured and two-sided, over an eStoredGeoSet.
eTriMesh* storedQuad(const char* name, float w, float h, eRGBAColor colour);

// A colliding mesh named name over an eStoredGeoSet: the triangles whose
// corners come three by three, of one vertex colour, with the material
// (which carries the surface's physical properties).
eTriMesh* storedMesh(const char* name, const std::vector<ePoint3>& corners, eRGBAColor colour, eMaterial* material);

// The bytes of the archive holding root, written at the current scene version.
std::vector<u8> sceneArchiveBytes(eObject* root);
