// The test level's pool as the water modifier sways it: its two water
// surfaces as the level places them in the world, flat at rest (the pool's
// own and the sheet of its water effect), and the lowest and highest the
// waves move them at any of their frames. The surfaces are single flat
// quads, so no point of them goes beyond their corners.
//
//   const poolWaves::Range waves = poolWaves::range();
//   EXPECT_LT(fishZ, waves.lowest);
#pragma once
#include <algorithm>

#include "engine/render/tests/roomKit.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "fx/effects/eWaterTexGen.h"

namespace poolWaves {

inline const roomKit::Quad kWaterSurfaces[] = {{{-320, -385, 47}, {160, 0, 0}, {0, 110, 0}},
                                               {{-315, -380, 48}, {150, 0, 0}, {0, 100, 0}}};

struct Range {
  float lowest, highest;
};

inline Range range() {
  eRef<eGroup> root = new eGroup;
  eRef<eMaterial> water = roomKit::material(false);
  water->physicProp().surfaceType = ePhysicProp::GIRAFFE_WATER;
  Range r{1e9f, -1e9f};
  for (const roomKit::Quad& q : kWaterSurfaces) {
    eTriMesh* mesh = roomKit::mesh("water", root, water, {q}, {255, 255, 255, 255});
    eRef<eWaterTexGen> waves = new eWaterTexGen(mesh, mesh->getGeoSet(), 0);
    for (const auto& frame : waves->frames)
      for (int k = 0; k < frame->count; ++k) {
        const float z = waves->basePositions->data[k].z + frame->data[k].w;
        r.lowest = std::min(r.lowest, z);
        r.highest = std::max(r.highest, z);
      }
  }
  return r;
}

}  // namespace poolWaves
