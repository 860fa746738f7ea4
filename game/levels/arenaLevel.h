// The arena: the test disc's level for network duels, built in code and
// written by the disc tool arenadisc as "build/levels/arena.ar" under the
// media path ("levels.ini" lists it as "mp:arena"; the level word "arena" plays it).
//
// An open ring on the ground plane, centred on the origin:
//
//   floor   an octagon of radius kRadius at z = 0, facing up
//   ring    eight wall segments kWallHeight high along its rim
//   zub01   the first player's hero proxy at (-kStartX, 0, 0)
//   zub02   the second player's at (kStartX, 0, 0); both face -y, the
//           hero's forward, with no turn
//   mover   an object proxy of "scripts/platform.def" holding a block 20
//           high at the centre: it glides along y on the server, so that
//           every client sees an actor move that no player drives
//   scorpion1..4  object proxies of "scripts/scorpion.def" across the far
//           side (y = 350): a swarm that runs at the heroes
//   scorpionMark1, 2  flat marks ("scripts/scorpionMark.def?_hero=n")
//           before each hero's start (x = -+240, y = 60): they hear the
//           swarm come
//
// A broadphase box covers the ring (z from -400 to 600).
//
// The multiplayer duel's avatars (characters/zub/scripts/DuelistMP.def, "misc.mesh =
// duelist") are drawn by the actor archive "build/actors/duelist.ar" the
// same tool writes: an actor "duelist" holding
//
//   body     a box 50 square and 100 tall standing on the actor's origin,
//            drawn only (it collides with nothing)
//   hand     a transform kHandHeight up, where the gloves leave from
//   +waterGun  the same, where the water gun's stream leaves from
//   aimEast  a transform there turned so that the actor's forward (-y)
//   aimWest  points along +x, and one along -x: the two avatars throw
//            along their own, towards each other across the ring
//
//   std::vector<u8> bytes = arena::archive();
#pragma once
#include <vector>

#include "engine/scene/eScene.h"
#include "foundation/eRef.h"
#include "sdk/types.h"

namespace arena {

constexpr const char* kLevelName = "arena";
// Where the tool writes it, under the media path.
constexpr const char* kArchivePath = "build/levels/arena.ar";
constexpr float kRadius = 600.0f, kWallHeight = 60.0f, kStartX = 300.0f;
// The avatars' actor archive, under the media path.
constexpr const char* kDuelistPath = "build/actors/duelist.ar";
constexpr float kHandHeight = 70.0f;
// The avatars' one weapon pool (DuelistMP.def's), whose picture and sample the
// disc tools add.
constexpr const char* kDuelWeapon = "Glove";

// The level's scene, made with the current scene kept.
eRef<eScene> level();
// The level as an archive at the current scene version.
std::vector<u8> archive();
// The avatars' actor as a scene archive at the current scene version.
std::vector<u8> duelistArchive();

// The multiplayer avatars' magnet horn (scripts/magnetHorn.def, "misc.mesh =
// magnetHorn"), written by the same tool: an actor "magnetHorn" holding the
// chain the magnet folds, "+Traba" kHornLink ahead (-y) of the actor's
// origin at kHandHeight, then "+BoneTraba1_01" .. "+BoneTraba1_06", each a
// child of the one before and kHornLink further ahead, each link drawn as a
// small box.
constexpr const char* kHornPath = "build/actors/magnetHorn.ar";
constexpr float kHornLink = 12.0f;
std::vector<u8> hornArchive();

}  // namespace arena
