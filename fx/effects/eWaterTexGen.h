// Water surface animation: slow waves on the meshes whose material carries
// the water flag (ePhysicProp::kWater, as on KILL_WATER and GIRAFFE_WATER).
//
// attachWaterModifiers walks a loaded level once and gives every such mesh
// that has no modifier yet an eWaterTexGen. The modifier keeps copies of the
// mesh's positions and normals as they were, and sixteen frames of wave data
// made from three-dimensional Perlin noise over the mesh's world position
// (frame f at noise time f / 4): per vertex a wave normal and a height. Before
// each draw it blends two neighbouring frames by the draw context's time (one
// frame every 8 time frames, a loop every 128; frame 15 blends into frame 0)
// and rewrites the geo set:
//   position  base position + base normal × height
//   normal    (0.6 Nx + 0.4 Nz, Ny, 0.6 Nz + 0.4 Nx)
//   colour    brightness s = 0.4 + normal.x, times the mesh's own colours
//             when it had any (else grey 255 s), each channel kept as its
//             low byte; a flat wave normal (0, 0, 1) gives 204.
// A mesh that had no normals gets flat (0, 0, 1) ones and is displaced along
// them. The class factory makes an inert modifier (no mesh, nothing drawn
// differently); only attachWaterModifiers makes working ones.
//
//   if (theMiscINI.getBoolProp("useWaterModifier", true)) attachWaterModifiers(scene);
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eGeoSet.h"

class eNode;
class eTriMesh;

class eWaterTexGen : public eModifier {
 public:
  E_CLASS(eWaterTexGen)

  static constexpr int kFrames = 16;

  // Inert: evalState leaves the geo set alone.
  eWaterTexGen() = default;
  // Takes over the geo set's normals and colours and computes the frames.
  eWaterTexGen(eTriMesh* mesh, eGeoSet* geoSet, int texIndex);

  void evalState(eGeoSet* gs) override;
  // The frames are per vertex of the indexed form; water meshes stay indexed.
  void deindex(const eGeoArray<u16>*) override {}

  // The sixteen frames of wave normals (xyz) and heights (w).
  void prepareFrames();
  // The animation at time t (frames of 1/30 s): what evalState does with the
  // draw context's time.
  void evalAt(eGeoSet* gs, float t);

  eTriMesh* mesh = nullptr;  // not counted: the mesh holds the modifier
  eGeoSet* geoSet = nullptr;
  eRef<eGeoArray<ePoint2>> texCoords;
  eRef<eGeoArray<eRGBAColor>> baseColours;
  eRef<e3fXArray> baseNormals;
  eRef<e3fXArray> basePositions;
  int texIndex = 0;
  eRef<eGeoArray<ePoint4>> frames[kFrames];
};

extern u32 eWaterTexGen_ClassID;

// The level-load action: every triangle mesh with a water material and no
// modifier gets an eWaterTexGen; every node answers kContinue.
class AttachWaterModifiers : public eTraverseAction {
 public:
  int action(eNode* node) override;
  int attached = 0;
};

// Runs AttachWaterModifiers over the tree; answers the number of meshes given
// a modifier.
int attachWaterModifiers(eNode* root);
