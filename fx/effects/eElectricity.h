// eElectricity: an electric arc between two corners of a box in its actor's
// space, with an optional looping sound, switched on and off in a timed
// rhythm announced to the script ("isActive" when an inactive phase ends,
// "isNotActive" when an active one does). The phases only send events:
// "enableElectricity" and "disableElectricity" show and hide the arc.
//
// The arc is a triangle mesh ("Electricity", a child of the actor) whose
// positions eElectricityModyfier rewrites at every draw: four strips of 2n
// vertices (two crossed ribbon pairs) following the path from start towards
// end, pushed sideways by one-dimensional noise that changes once per whole
// frame, both ends pinned. The noise is a fixed integer hash: the same input
// always gives the same value, so every setUp fills the same lookup table.
//
// Timeline: after restart nothing counts for preDelay frames; then each
// phase ends on the first update whose timer exceeds its length (activeTime,
// notActiveTime). With alwaysActive nothing counts and entering the state
// shows the arc.
//
//   gadget eElectricity arc { minX = -100  maxX = 100  textureName =
//   "fx\\arc.tga" } arc.enableElectricity();
#pragma once
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/Gadget.h"

class eSndEmiterOmni;
class eSound;

class eElectricityModyfier : public eModifier {
 public:
  E_CLASS(eElectricityModyfier)

  static constexpr int kLookUp = 256;
  static float perlinNoiseLookUp[kLookUp];

  // The mesh gets createGeoSet(n, strips) and this modifier; texture
  // coordinates and grey colours written once; timeOffset from one draw of
  // the shared generator; the lookup table filled.
  void setUp(eTriMesh* mesh, int n, ePoint4* points, float amplitude, float width, ePoint4 start, ePoint4 end,
             int strips);
  // 2n vertices in each of `strips` strips, positions, colours, one set of
  // texture coordinates.
  static eGeoSet* createGeoSet(int n, int strips);
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}
  // The positions at time t (frames): what evalState does with the scene's
  // time.
  void evalAt(eGeoSet* gs, float t);

  // Six octaves of smoothed hash noise; the last octave's integer part and
  // fraction are kept.
  float perlinNoise(float x);
  // The table entry of (int)x modulo 256.
  static float fastPerlinNoise(float x);

  ePoint4* points = nullptr;  // not owned
  eTriMesh* mesh = nullptr;   // not counted: the mesh holds the modifier
  int count = 0;
  float amplitude = 0.0f;
  float width = 0.0f;
  float timeOffset = 0.0f;
  ePoint4 start{0, 0, 0, 1}, end{0, 0, 0, 1};
  int octaveIndex = 0;
  float octaveFraction = 0.0f;
};

class eElectricity : public Gadget {
 public:
  E_CLASS(eElectricity)
  E_HANDLER()

  static constexpr const char* kSample = "objects//electricity//electr.wav";
  enum { MATERIAL_OPAQUE = 0, MATERIAL_BLEND = 1, MATERIAL_ADDITIVE = 2 };

  eElectricity() = default;
  ~eElectricity() override;
  void begin(Actor* actor, State* state) override;
  void restart() override;
  void enter(State* state) override;
  void update(eAnimate* anim) override;
  // One step of d frames of the timeline.
  void advance(float d);
  void enable();
  void disable();

  eRef<eTriMesh> mesh;
  eRef<eElectricityModyfier> modifier;
  eArray<ePoint4> points;
  ePoint3 start{0, 0, 0}, end{0, 0, 0};
  float timer = 0.0f;
  bool active = false;
  float delay = 0.0f;
  eSndEmiterOmni* soundEmitter = nullptr;  // a child of the actor
  eSound* sound = nullptr;                 // owned by soundEmitter

  bool alwaysActive = false;
  bool emitSound = false;
  int numSegments = 8;
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
  float preDelay = 0.0f;
  int blendMode = MATERIAL_ADDITIVE;
  eString textureName;
  float activeTime = 90.0f;
  float notActiveTime = 30.0f;
  float radius = 32.0f;
  float width = 16.0f;

 private:
  void stopSound();
};

extern u32 eElectricity_ClassID, eElectricityModyfier_ClassID;
