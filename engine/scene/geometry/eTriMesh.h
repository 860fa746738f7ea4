// eTriMesh: the scene node that draws and collides as a triangle mesh. It
// holds one geo set (shared between copies until something must change it)
// and an optional modifier that rewrites the vertices before each draw. A
// mesh culls its box, lets the modifier run, binds the material once per
// texture pass, points GX at the geo set's arrays and replays the geo set's
// display list, which holds indices only (compileDList must have run).
#pragma once
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eGeometry.h"

class eTriMesh : public eGeometry {
 public:
  E_CLASS(eTriMesh)

  // Node flags of meshes.
  enum : u32 {
    kCollisionOnly = 0x10000,    // never drawn
    kNoMaterialColour = 0x40000, // the colour source set before stays
    kRefByChecker = 0x80000,     // plain collision queries skip the mesh
    kVertexAlpha = 0x100000,
  };

  static int _InstanceCount;

  eTriMesh();
  // Attached to parent, with the material and a broadphase box over box.
  eTriMesh(const eString& name, eGroup* parent, eMaterial* material, eBox3 box);
  // The modifier is copied; a copy of a modifier that cannot reuse the geo
  // set gets its own positions and normals, else the geo set is shared.
  eTriMesh(eTriMesh& source, eCloner& cloner);
  ~eTriMesh() override;

  eObject* clone(eCloner& cloner) override { return new eTriMesh(*this, cloner); }
  // A 32-bit 1 and the geo set. Loading makes meshes of "invisible"
  // textures collision-only and takes over the geo set's legacy modifier.
  void serialize(eArchive& ar) override;
  eString toString() const override { return eNode::toString(); }
  void dump(std::ostream& os, int indent) override;
  void innerDraw(eDrawContext* dc) override;
  void recomputeSphBound() override;
  int isect(eIsectAction& action) override;
  // A mesh whose archive held no geo set stays in the scene, empty: no bound,
  // no draw, no hits.
  void compileDList() override {
    if (geoSet) geoSet->compileDList(this, modifier);
  }
  void deleteDList() override {}
  void recomputeBoxBound() override {
    if (geoSet)
      geoSet->getBound(boxBound);
    else
      boxBound = eBox3({1, 1, 1}, {0, 0, 0});
  }

  virtual int computeSize() { return geoSet ? geoSet->computeSize() : 0; }
  virtual bool isValid() { return true; }
  virtual void drawGeoSets(eDrawContext* dc);
  // Bakes the nearest transform's world SRP into a private geo set.
  virtual void resetXform();
  virtual void deindex() {
    if (geoSet) geoSet->deindex();
  }
  virtual void stripify() {
    if (geoSet) geoSet->stripify(material);
  }
  virtual void discard() { geoSet = nullptr; }

  eGeoSet* getGeoSet() const { return geoSet; }
  void setGeoSet(eGeoSet* gs) { geoSet = gs; }
  eModifier* getModifier() const { return modifier; }
  void setModifier(eModifier* m) { modifier = m; }
  // 1 without a material or texture coordinates, else one per texture map
  // (none for a material without maps).
  int getNumPasses() const { return numPasses(material, geoSet); }
  // The same count for any mesh of that material and geometry set.
  static int numPasses(const eMaterial* material, const eGeoSet* geoSet);
  void setCollisionOnly(bool on) { setFlags(kCollisionOnly, on); }
  void setRefByChecker(bool on) { setFlags(kRefByChecker, on); }
  void setVertexAlphaEnable(bool on) { setFlags(kVertexAlpha, on); }
  void disableMXPath() { setFlags(kNoMaterialColour, true); }

 protected:
  eRef<eGeoSet> geoSet;
  eRef<eModifier> modifier;
};

extern u32 eTriMesh_ClassID;

// The one hardware draw of a geo set: its arrays for texture pass `pass`,
// then its display list (environment mapping for sets that generate their
// coordinates from the normals).
void drawGeoSet(eDrawContext* dc, eGeoSet* gs, int pass);
// Texture coordinate 0 from the view-space normal, mapped into 0.01 .. 0.99.
void gcn_enableScreenEnv(eDrawContext* dc);
// The vertex layout of every mesh draw: position, colour 0, colour 1 (with
// the colour-clip flag), texture coordinate 0 and normal, all indexed by one
// index (8-bit up to 255 vertices), over the geo set's arrays for the given
// texture pass. A missing array is stood in for by the positions.
void setGeoSetArrays(eGeoSet* gs, int pass);

// Meshes that build their own geometry. They register no class: archives
// store them as plain meshes.
namespace egeo {

enum eAxisType { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };

// A rectangle with corners at +-a and +-b across the plane facing the axis,
// two triangles with the axis normal, corner colours when asked, and texSets
// equal texture-coordinate sets.
class Plane : public eTriMesh {
 public:
  Plane(eString name, eGroup* parent, eMaterial* material, float a, float b, bool colours, int texSets,
        eAxisType axis);
};

// The closed surface of a box: twelve triangles, one texture-coordinate set.
class Box : public eTriMesh {
 public:
  Box(eString name, eGroup* parent, eMaterial* material, eBox3 b);
};

class Tri : public eTriMesh {
 public:
  using eTriMesh::eTriMesh;
};

}  // namespace egeo
