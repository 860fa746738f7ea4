// eWaterEffect: the first triangle mesh under its actor sways like a water
// surface. At every draw eWaterEffectModyfier recomputes the mesh from the
// geometry recorded at begin: each vertex swings by deformationPower in a
// sine (x) and cosine (y) pattern travelling with the wave clock (or, with
// deformUsingTextCoords, its texture coordinates swing by deformationPower
// thousandths instead), and its opacity pulses between blendMin and
// blendMax in a wave running along X. Angles are degrees.
//
//   gadget eWaterEffect water { deformationPower = 12; blendMin = 0.4; }
//
// The clock advances by twice the scene's frame delta at every evaluation,
// that is at every draw: a mesh seen in two viewports moves twice as fast.
// Properties reach the modifier at restart.
#pragma once
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/Gadget.h"

class eWaterEffectModyfier : public eModifier {
 public:
  ~eWaterEffectModyfier() override;
  // Becomes the mesh's modifier and records its geometry (fatal for a mesh
  // without colours).
  void setUp(eTriMesh* mesh);
  // Fatal for a geo set whose position, colour and recorded vertex counts
  // differ.
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}

  eArray<ePoint2> baseTexCoords;
  eArray<ePoint4> basePositions;
  eArray<float> baseAlphas;
  float time = 0.0f;
  bool useAlpha = true;
  float blendMin = 0.2f, blendMax = 0.8f;
  float deformationPower = 64.0f, deformationSpeed = 1.0f, blendingSpeed = 1.0f;
  bool deformUsingTextCoords = false;
};

class eWaterEffect : public Gadget {
 public:
  E_CLASS(eWaterEffect)
  E_HANDLER()

  ~eWaterEffect() override;
  void begin(Actor* actor, State* state) override;
  void restart() override;

  eRef<eWaterEffectModyfier> modifier;
  eRef<eTriMesh> waterMesh;
  float phase = 0.0f;
  bool useAlphaMulitplication = true;
  float blendMin = 0.2f, blendMax = 0.8f;
  float deformationPower = 64.0f, deformationSpeed = 1.0f, blendingSpeed = 1.0f;
  bool deformUsingTextCoords = false;
};

extern u32 eWaterEffect_ClassID;
