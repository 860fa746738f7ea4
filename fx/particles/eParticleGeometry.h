// eParticleGeometry: a geometry node that draws camera-facing textured quads,
// one per particle, from three parallel arrays: colour (r, g, b, a), rotation
// (z = sine, w = cosine of the quad's angle) and position (x, y, z and w =
// half size). It simulates nothing: eParticleSet fills the arrays from live
// particles, eSnow and the flake fields in closed form.
//
// The arrays always have the same length, the total count; activeCount of
// them are drawn, as one GX quad batch per drawing, in world space (or in
// the space of a local-space emitter, through currentWorldMatrix).
//
//   g->setTotalCount(4);          // every entry reset: colour (0, 0, 1, 1)
//   g->positions[0] = {x, y, z, 8};
//   g->activeCount = 1;
#pragma once
#include <iosfwd>

#include "engine/scene/geometry/eGeoArray.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eMatrix.h"

class eParticleGeometry : public eGeometry {
 public:
  E_CLASS(eParticleGeometry)

  eParticleGeometry() = default;
  // The geometry part; the arrays start empty, activeCount and compiled 0.
  eParticleGeometry(eParticleGeometry& source, eCloner& cloner) : eGeometry(source, cloner) {}

  eObject* clone(eCloner& cloner) override { return new eParticleGeometry(*this, cloner); }
  void dump(std::ostream& os, int indent) override;
  // The active particles as one quad batch (nothing while activeCount ≤ 0).
  void innerDraw(eDrawContext* dc) override;
  void compileDList() override { compiled = 1; }

  virtual void drawArrays() {}
  // activeCount = min(activeCount, n); the arrays sized n (n ≤ 0 frees
  // them), every entry reset: colour (0, 0, 1, 1), position 0, angle 0.
  virtual void setTotalCount(int n);
  // 16 bytes for every entry of the three arrays.
  virtual int computeSize();

  int getTotalCount() const { return positions.length(); }
  void convertPCBuffers(int) {}

  // The world matrix of the local-space emitter being drawn (null: the
  // positions are in world space). Set by eParticleEmiter::innerDraw.
  static const eMatrix4* currentWorldMatrix;
  // GX takes at most 65535 vertices in one primitive: larger batches split.
  static constexpr int kQuadsPerBatch = 16383;

  int compiled = 0;
  eGeoArray<ePoint4> colors, rotations, positions;
  int activeCount = 0;
  int lastPreparedFrame = -1;
};

extern u32 eParticleGeometry_ClassID;
