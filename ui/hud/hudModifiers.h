// The HUD mesh modifiers: small eModifiers that shape the triangle meshes of
// HUD bars, rings and fans each time the mesh draws (eTriMesh::drawGeoSets
// runs updateGeometry, so a value set during the update shows in the next
// drawn frame). Items change the parameters; the modifier turns them into
// positions, colours and texture coordinates of the geo set's current buffer.
//
//   modifier                 geo set              rebuilt
//   eBarMeshModyfier         its own quad         when dirty (setValue)
//   eVerticalBarModifier     its own quad         when dirty
//   eCircularMeshModifier    its own ring strip   every draw
//   eFanMeshModyfier         3 x triangleCount    when dirty
//   eTrivialMeshModifier     somebody's quad      every draw
//   eScoreCounterModifier    its own quad         never (evalState is empty)
//
// Local coordinates are the mesh node's: under the HUD's 2D frame x grows to
// the right and y downwards. Angles are degrees. Colours are written as bytes
// (int)(255 x component), truncated; components are the callers' to keep in
// 0 .. 1. Nothing here is archived or scripted.
//
//   eBarMeshModyfier* bar = new eBarMeshModyfier;
//   bar->width = 200, bar->height = 16;
//   eTriMesh* mesh = new eTriMesh;
//   mesh->setGeoSet(bar->createGeoSet());
//   eUIItemBase::setupTriMeshFlags(mesh, nullptr, true, bar, "bar");
//   bar->setValue(75);     // three quarters full at the next draw
#pragma once
#include "engine/scene/geometry/eGeoSet.h"
#include "foundation/ePoint.h"

// A fan of triangles around the origin covering sweepAngle degrees from
// (0, radius), coloured between colorMin (sweep 0) and colorMax (360) through
// HSV. The geo set (built by its owner) holds 3 x triangleCount vertices and a
// colour array; triangles it has no room for are left out.
class eFanMeshModyfier : public eModifier {
 public:
  E_CLASS(eFanMeshModyfier)
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}
  virtual void calculateColor(eGeoSet* gs);
  // Colours and positions rebuilt.
  void setupMesh(eGeoSet* gs);

  int triangleCount = 32;
  float sweepAngle = 0.0f;
  float radius = 51.2f;
  bool dirty = true;
  ePoint4 colorMin{0.0f, 1.0f, 0.1f, 1.0f};
  ePoint4 colorMax{1.0f, 0.0f, 0.0f, 1.0f};
};

// A horizontal bar filled to value percent of width, centred on the origin
// (cornerAnchored 0; the offset uses the full width, so the bar always starts
// at the same left edge) or with its first corner there. Vertices 0 and 2 are
// the empty end in colorMin, 1 and 3 the filled end in the colour of the fill.
class eBarMeshModyfier : public eModifier {
 public:
  E_CLASS(eBarMeshModyfier)
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}
  virtual void calculateColor(eGeoSet* gs);

  // A four-vertex strip with positions and colours; the caller holds it.
  eGeoSet* createGeoSet();
  void setValue(float percent) { value = percent, dirty = true; }
  // Kept for the next setValue: they do not make the bar dirty.
  void setColorMin(const ePoint4& c) { colorMin = c; }
  void setColorMax(const ePoint4& c) { colorMax = c; }

  float width = 128.0f, height = 48.0f;
  bool dirty = true;
  int cornerAnchored = 0;
  float value = 0.0f;
  ePoint4 colorMin{1.0f, 0.0f, 0.0f, 1.0f};
  ePoint4 colorMax{0.0f, 1.0f, 0.0f, 1.0f};

 protected:
  // The corners plus the anchoring offset, then the colours; dirty cleared.
  void writeQuad(eGeoSet* gs, const ePoint3 (&corners)[4]);
};

// A bar filled to value / maxValue (full whenever maxValue truncates to 0),
// growing to the right (horizontal) or upwards from y = height.
class eVerticalBarModifier : public eBarMeshModyfier {
 public:
  E_CLASS(eVerticalBarModifier)
  void evalState(eGeoSet* gs) override;

  bool horizontal = false;
  float maxValue = 0.0f;
};

// A ring of `segments` quads from startAngle to currentAngle between the two
// radii, angle 0 on +y growing towards +x; texture u runs over the part of
// startAngle .. endAngle shown. Rebuilt at every draw; colours stay white.
class eCircularMeshModifier : public eBarMeshModyfier {
 public:
  E_CLASS(eCircularMeshModifier)
  void evalState(eGeoSet* gs) override;

  // segments = 16: a strip of 34 vertices with one texture-coordinate set.
  eGeoSet* createGeoSet();
  void setRadii(float inner, float outer) { innerRadius = inner, outerRadius = outer; }
  void setAngles(float start, float end) { startAngle = start, endAngle = end; }
  void setCurrentAngle(float a) { currentAngle = a; }
  // The outer vertex at currentAngle after the last evaluation.
  ePoint3 getBarEnding() const { return {barEnding.x, barEnding.y, barEnding.z}; }

  int segments = 16;
  float innerRadius = 0.0f, outerRadius = 0.0f;
  float startAngle = 0.0f, endAngle = 0.0f, currentAngle = 0.0f;
  ePoint4 barEnding{0.0f, 0.0f, 0.0f, 1.0f};
  bool debugPrint = false;
};

// The four corners of a width x height quad, centred or corner-anchored, at
// every draw; colours and texture coordinates untouched.
class eTrivialMeshModifier : public eModifier {
 public:
  E_CLASS(eTrivialMeshModifier)
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}

  float width = 128.0f, height = 48.0f;
  bool dirty = true;
  int cornerAnchored = 0;
};

// Base of modifiers that build their own geo set (abstract).
class eUIModifierBase : public eModifier {
 public:
  E_CLASS(eUIModifierBase)
  void deindex(const eGeoArray<u16>*) override {}
  virtual eGeoSet* createGeoSet() = 0;
};

// The score counter's: a quad geo set that nothing draws.
class eScoreCounterModifier : public eUIModifierBase {
 public:
  E_CLASS(eScoreCounterModifier)
  void evalState(eGeoSet*) override {}
  eGeoSet* createGeoSet() override;

  bool dirty = false;
};

extern u32 eFanMeshModyfier_ClassID, eBarMeshModyfier_ClassID, eVerticalBarModifier_ClassID,
    eTrivialMeshModifier_ClassID, eCircularMeshModifier_ClassID, eUIModifierBase_ClassID,
    eScoreCounterModifier_ClassID;
