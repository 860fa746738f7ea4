// levelKit: the kit level of the character-physics and camera tests, built in
// code, and the small geometry builders it is made of.
//
// The level is a row of 13 bays along +X, each 600 x 600 (x and y from -300
// to 300 around its centre), each a transform with a broadphase box of its
// own (z from -400 to 600), so that a hero's box lists only the bays near it.
// Z is up; a character's forward is -Y. Every surface has a material whose
// surface type is given (NORMAL unless said). Bay centres are (600 i, 0, 0);
// `at(bay, x, y, z)` turns bay coordinates into world ones.
//
//   bay         in bay coordinates
//   kFlat       floor z = 0 (the start: the origin)
//   kRamp30     floor; a 30 degree ramp rising along +x from x = -150 to a
//               plateau at z = 100 (y from -150 to 150) that runs to x = 300;
//               on it a wall x 250..300 up to z = 300
//   kRamp40     the same at 40 degrees
//   kStep       floor; a step 40 high over x 0..300 (its face at x = 0)
//   kCorner     floor; walls 200 high whose faces x = 200 (facing -x) and
//               y = 200 (facing -y) meet in a right-angle corner at (200, 200)
//   kLedge      a block x -300..0 with its top at z = 200 and an eGeoEdge on
//               its lip from (0, -300, 200) to (0, 300, 200); floor z = 0
//               over x 0..300 below the lip
//   kCorridor   floor; a corridor along x from x = -100: ceiling underside at
//               z = 100 over y -140..140, side walls with faces y = +-100
//   kPlatform   floor; a moving platform: a 200 x 200 block 20 high under its
//               own transform (Level::platform, at the bay centre, with its
//               own box); move it with Level::movePlatform
//   kWater      floor; a GIRAFFE_WATER surface at z = 60 over x, y -200..200
//   kClimb      floor; a CLIMB wall x 100..140, y -200..200, 400 high (its
//               face x = 100 facing -x)
//   kEarwalk    floor; an EARWALK slab from z = 180 (underside) to 200 over
//               the polygon (-200,-200) (200,-200) (200,0) (0,200) (-200,200):
//               its diagonal edge runs from (200, 0) to (0, 200)
//   kHurt       HURT_GROUND floor; a HURT_OBJECT pillar x, y 100..160, 200 high
//   kPrecipice  floor over x -300..-100 only; a cliff face x = -100 down to
//               z = -300 (facing +x); a PRECIPICE surface at z = -50 over the
//               pit (x -100..300). Beyond the bay the level ends: nothing.
//
// Adjacent floors meet at the bay borders at z = 0, so the ground is
// continuous from kFlat to the cliff. Usage:
//
//   levelKit::Level level;                          // scene current
//   ePoint3 foot = levelKit::at(levelKit::kStep, -100, 0);
//   level.movePlatform({50, 0, 0});                 // then a scene update
//
// The bays' shapes come from the level geometry, which the test disc's level
// shares. Further fixtures are built with the same helpers: `extrude` makes convex
// solids, `mesh` a colliding mesh, `collider` a placed transform with a box.
#pragma once
#include <vector>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "game/levels/levelGeometry.h"

namespace levelKit {

// The solids and bay shapes are the level geometry's (game/levels/levelGeometry.h).
using levelGeometry::append;
using levelGeometry::box;
using levelGeometry::extrude;
using levelGeometry::face;
using levelGeometry::flat;
using levelGeometry::kBaySize;
using levelGeometry::kHalf;
using levelGeometry::Tri;
using levelGeometry::Tris;

// One material per surface type, kept for the life of the process.
eMaterial* surface(u32 type);
// A colliding mesh of the triangles under parent, with its box tree.
eTriMesh* mesh(eGroup* parent, const Tris& tris, eMaterial* material);
// An edge node under parent: consecutive point pairs are edges.
eGeoEdge* edges(eGroup* parent, const std::vector<ePoint3>& points);
// A transform under the scene placed at p (its world SRP computed) with a
// broadphase box over p + [min, max].
eTransform* collider(eScene* scene, const ePoint3& p, const ePoint3& min, const ePoint3& max);

enum Bay {
  kFlat,
  kRamp30,
  kRamp40,
  kStep,
  kCorner,
  kLedge,
  kCorridor,
  kPlatform,
  kWater,
  kClimb,
  kEarwalk,
  kHurt,
  kPrecipice,
  kBays
};
inline ePoint3 centre(Bay b) { return {kBaySize * static_cast<float>(b), 0.0f, 0.0f}; }
inline ePoint3 at(Bay b, float x, float y, float z = 0.0f) { return centre(b) + ePoint3(x, y, z); }

struct Level {
  // A fresh scene, made current, with every bay.
  Level();

  // The platform's local position (from the bay centre); the scene's next
  // update moves it and its box.
  void movePlatform(const ePoint3& offset);

  eRef<eScene> scene;
  eTransform* bay[kBays] = {};
  eTransform* platform = nullptr;
  eTriMesh* platformMesh = nullptr;
  eGeoEdge* ledgeEdge = nullptr;
};

}  // namespace levelKit
