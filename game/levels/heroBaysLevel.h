// The hero bays: the test disc's level for the heroes, built in code with
// the bay shapes of levelGeometry.h and written by the disc tool as
// "build/levels/bays.ar" under the media path ("levels.ini" lists it as
// "bays"; the level word "bays" plays it).
//
// A row of bays along +x, each a transform "bay<i>" at (kBaySize i, 0, 0)
// with a broadphase box over its square (z from -400 to 600); every surface
// is a colliding mesh whose material carries its surface code:
//
//   0 start     floor; the hero proxies "zub01" (0, -100, 0) and "zub02"
//               (0, 100, 0), facing -y
//   1 ramp      floor; the 30 degree ramp with its plateau and wall
//   2 step      floor; a step 40 high, the checkpoint "checkpoint01" on top
//               at (150, 0, 40)
//   3 corner    floor; two walls meeting in a right angle
//   4 ledge     a block with its ledge at z = 200 (an edge along its lip)
//               and the floor below
//   5 ceiling   floor; a corridor under a ceiling at z = 100
//   6 platform  floor; "platform", an object proxy of "scripts/platform.def"
//               holding a block 20 high, at the bay's centre
//   7 ice       an ICE floor
//
//   std::vector<u8> bytes = heroBaysArchive();
#pragma once
#include <vector>

#include "engine/scene/eScene.h"
#include "foundation/eRef.h"
#include "sdk/types.h"

namespace heroBays {

enum Bay { kStart, kRamp, kStep, kCorner, kLedge, kCeiling, kPlatform, kIce, kBays };

constexpr const char* kLevelName = "bays";
// Where the tool writes it, under the media path.
constexpr const char* kArchivePath = "build/levels/bays.ar";
// The hero script "make run" plays it with.
constexpr const char* kHeroScript = "scripts/hero";

// The level's scene, made with the current scene kept.
eRef<eScene> level();
// The level as an archive at the current scene version.
std::vector<u8> archive();

}  // namespace heroBays
