// The shadow pass: stencil shadow volumes counted in the frame buffer's
// destination alpha (the hardware has no stencil buffer).
//
// The counter: the frame clear leaves destination alpha 127; every volume
// vertex carries (4, 4, 4, 4); front faces that pass the depth test add 4,
// back faces subtract 4 (saturating at 0 and 255). A pixel inside at least
// one volume ends at 131 or more, so bit 7 marks it; up to 32 nested volumes
// stay below saturation. The closing control keeps bit 7 alone (logic AND
// with 128) and multiplies every pixel's colour by 1 - dstA / 255: 127/255
// inside a shadow, 1 elsewhere. Colour writes are off while volumes draw.
//
// Draw order inside one viewport's scene draw (the shadow manager keeps it):
//   bgnShadowPass (eShadowCtrl, begin flag)   opens the pass; fatal when open
//   eSimpleShadow / eShadowVolume nodes      count themselves into the alpha
//   endShadowPass (eShadowCtrl)               darkens; fatal when not open
//
// eShadowVolume extrudes the silhouette of a mesh (or of an actor's model)
// away from theViewLightPos, which the caster sets before the volume draws.
// Vertices go to GX in eye space under the identity matrix, built on the CPU
// every frame from the edge table of buildVolumeData.
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/eNode.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/ePlane.h"
#include "fx/shadows/buildVolumeData.h"

class eModelCache;

// Eye-space position of the light of the caster being drawn.
extern ePoint3 theViewLightPos;

// Opens or closes the pass.
class eShadowCtrl : public eNode {
 public:
  E_CLASS(eShadowCtrl)

  static bool _WasBegin;  // an opening control ran and its closing one not yet

  explicit eShadowCtrl(bool begin = false, eMaterial* material = nullptr);
  void innerDraw(eDrawContext* dc) override;
  void recomputeSphBound() override { setSphBound({{0, 0, 0}, 1000000.0f}); }

  bool beginFlag;
  eRef<eMaterial> material;  // the opening control's: untextured, additive
};

// The GX state of the pass. beginShadowPass: alpha writes only, depth test
// without writes, blend add, back faces culled, position and colour 0 sent
// direct. applyShadowPass: the darkening when a shadow node drew since the
// pass opened, then colour writes on and alpha writes off.
void beginShadowPass(eDrawContext* dc, eMaterial* material);
void applyShadowPass(eDrawContext* dc);
// Blend type 1 adds, 3 subtracts (source and destination factors ONE); the
// colour is not used.
void stencilColor(float r, float g, float b, int type);
// One triangle strip over (x, y) .. (x + w, y + h) at z 0.5, coloured
// (0, 0, 0, alpha).
void drawRect(float x, float y, float w, float h, u8 alpha);
// One triangle, each vertex coloured (4, 4, 4, 4).
void drawStrip3(const ePoint3& a, const ePoint3& b, const ePoint3& c);

// A fixed truncated cone below its node (radius 40 at z 30, radius 20 at
// z -2500, 16 segments); the base of the volumes.
class eSimpleShadow : public eNode {
 public:
  E_CLASS(eSimpleShadow)

  static u8 _ShadowCount;  // 1 once a shadow node drew in the open pass

  eSimpleShadow();
  // Front faces add, then back faces subtract.
  void innerDraw(eDrawContext* dc) override;
  void recomputeSphBound() override { setSphBound({{0, 0, 0}, 1000000.0f}); }

  // A strip over n points alternating between the list's two ends:
  // p(n-1), p0, p(n-2), p1, ... (reversed: p0, p(n-1), p1, ...).
  virtual void drawCap(ePoint3* points, int n, bool reversed);
  virtual void drawShadowVolume(eDrawContext* dc);
  virtual void preDrawShadowVolume(eDrawContext*) {}
  virtual void postDrawShadowVolume(eDrawContext*) {}
};

class eShadowVolume : public eSimpleShadow, public eTriAction {
 public:
  E_CLASS(eShadowVolume)

  static constexpr int kMaxQwc = 1650;  // triangles + 2 x vertices + 2

  // What the type registry makes: no mesh, draws nothing.
  eShadowVolume();
  // On a mesh: welds its geo set and builds the edge table, then refuses a
  // mesh too large for a volume.
  explicit eShadowVolume(eTriMesh* mesh);
  // On an actor's model: the model's shadow mesh and edge table, taken from
  // the cache's current model at every draw, placed by the cache's view-space
  // matrices (the model root's for a skinned mesh).
  explicit eShadowVolume(eModelCache* cache);
  ~eShadowVolume() override;

  void preDrawShadowVolume(eDrawContext* dc) override;
  void drawShadowVolume(eDrawContext* dc) override;
  void postDrawShadowVolume(eDrawContext* dc) override;
  void recomputeSphBound() override { setSphBound({{0, 0, 0}, 1000000000.0f}); }
  // The developer view that extrudes every edge.
  void process(eGeoSet* gs, const ePoint3& a, const ePoint3& b, const ePoint3& c) override;

  // Fatal "qwc = %i (max %i), reduce shadow complexity." beyond kMaxQwc.
  static void checkSize(int tris, int verts);

  eTriMesh* sourceMesh = nullptr;  // null in model mode
  eGeoSet* geoSet = nullptr;
  eMatrix4 transform{eCtorIDENTITY};  // object to eye space, this frame
  eBVTri* volumeData = nullptr;       // the node's own, except in model mode
  eModelCache* modelCache = nullptr;
  eModifier* modifier = nullptr;
  int numSideQuads = 0;  // emitted by the last drawShadowVolume, for the developer readouts

 private:
  // Where the ray from the light through p enters and leaves the view;
  // false when it never enters.
  bool clipEdge(ePoint3& nearP, ePoint3& farP, const ePoint3& p, const ePoint3& light) const;
  void extrudeEdge(const ePoint3& p1, const ePoint3& p2, const ePoint3& p3, const ePoint3& p4, int neighbour,
                   int self, bool lit);
  // One triangle: facing, clipping, caps and the side quads `edges` asks for.
  void drawTri(int t, const ePoint3 (&v)[3], const ePoint3& light, bool allEdges);

  const ePlane* planes = nullptr;  // the observer's six, eye space
  u32 views = 0;                   // developer views this draw
};

// An edge table kept with a model (the shadow mesh's), shared by every actor
// using the model.
class eModelVolumeData : public eRefCounter {
 public:
  explicit eModelVolumeData(eBVTri* tris) : tris(tris) {}
  ~eModelVolumeData() override { delete[] tris; }
  eBVTri* tris;
};

extern u32 eShadowCtrl_ClassID;
extern u32 eSimpleShadow_ClassID;
extern u32 eShadowVolume_ClassID;
