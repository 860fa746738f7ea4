// The builders of the disc tool: checked glTF sources (gltfSource.h) turned
// into the engine's records, written with the engine's own writer
// (eGeoWriter.h) and read back by the game's readers.
//
// A level ("build/levels/<name>.ar") is a scene whose environment
// "global_env" ("level_env" when the scene's extras say "heroes": false, a
// level the game loads no hero into) holds the source's lights, and whose meshes are flattened
// into the level's space. A mesh below a room node belongs to that room: the
// room is a visibility set (its volume the box around its meshes), drawn in an
// environment of its own when it has fog; portals join rooms. Every mesh
// collides; each room holds a broadphase box around its meshes (grown by 50
// sideways and 200 up and down). Materials keep their names, their pictures
// (as textures), and the surface codes of their tags for the collision
// queries. Proxies stand in the scene itself, placed by their nodes, or in
// the transform or room above them (placed relative to a transform); the
// meshes below a proxy node hang under the proxy, in its space. Splines
// become spline nodes standing where proxies would, their knots in the
// space of what holds them; a spline with a track adds the meshes of its
// rails and sleepers along each of its curves, in its room in the level's
// space, colliding with nothing. Sound emitters stand where proxies would (an
// omnidirectional emitter of the node's radii, whose one sound track repeats
// its looping sample).
//
// A model ("build/actors/<name>.ar") is a scene holding the pivot
// "xref-pivot": one transform per node of the source, the skinned meshes
// with their joints, and one track per animation, laid end to end on the
// time line at 30 frames a second (an animation whose extras say
// "loop": false plays once, the others repeat). A source whose scene says
// "actor": true gets an actor as that root, so that a script's "misc.mesh"
// loads it with its named nodes and its tracks. When animations carry sound
// keys, the pivot also holds the model's sound emitter ("sounds", omni, radii
// 500 and 2000) with one sound track per animation over the same frames.
//
//   asset::Source s = asset::readGltf(path);
//   std::vector<u8> bytes = asset::levelArchive(s);   // or modelArchive
#pragma once
#include <vector>

#include "engine/scene/eScene.h"
#include "tools/asset/gltfSource.h"

namespace asset {

constexpr float kFramesPerSecond = 30.0f;

// The level of the source; refused (SourceError) when it holds skins,
// animations, more rooms or portals than the scene keeps, or portals naming
// rooms it lacks.
eRef<eScene> buildLevel(const Source& s);
// The model of the source; refused when a joint or an animated node has a
// scale that differs between axes, or a skinned vertex has no weight.
eRef<eScene> buildModel(const Source& s);

std::vector<u8> levelArchive(const Source& s);
std::vector<u8> modelArchive(const Source& s);

}  // namespace asset
