// The glTF 2.0 reader of the disc sources: a text glTF file (buffers in data
// URIs or files beside it, pictures as PNG files beside it) read with tinygltf
// and checked into plain records in the engine's axes.
//
// glTF is y-up, the engine z-up: every position, direction and rotation is
// turned so that glTF's (x, y, z) is the engine's (x, -z, y). Rotations are
// kept as glTF writes them (the usual quaternion convention); `engineQuat`
// gives the engine's form of one.
//
// What the records hold, beyond the glTF core:
//  - lights from KHR_lights_punctual (directional and point; spots refused),
//    a light's node extras "daylight": [[t, m], ...] keying its multiplier
//    over the day (at least two keys, times rising);
//  - scrolling textures: a material whose extras hold "scroll": true (it
//    needs a base colour texture) gets a texture transform on its map, for
//    a level script to slide the texture with;
//  - pictures on the disc: a material whose extras hold "image":
//    "fx/skin1/coat.tga" has a map that names that picture of the disc (or
//    an ".ifl" list of pictures, which loads as its first), which the game
//    loads by name (skins swap it, an image-list gadget plays the list);
//  - rooms: a node whose extras hold "room" (true, or an object with
//    "fog": {"colour": [r, g, b], "start": s, "end": e}) groups the meshes of
//    one room of the level;
//  - portals: a node whose extras hold "portal": ["room a", "room b"] is the
//    opening between two rooms, the unit square of its local x-y plane placed
//    by the node;
//  - proxies: a node whose extras hold "proxy": {"category": c, "target":
//    "name"} places what the level loads there (c one of "particle", "hero",
//    "enemy", "fluff", "geoproxy", "object"), turned and moved by the node;
//    the meshes below a proxy node belong to what it loads;
//  - transforms: a node whose extras hold "transform": true is a transform
//    of the level; the proxies below it stand in it (their scripts move
//    them relative to it);
//  - splines: a node whose extras hold "spline": {"knots": [{"at": [x, y, z],
//    "name": "far end", "in": [x, y, z], "out": [x, y, z]}, ...]} is a path
//    through its knots (points in the node's own space; "name" optional;
//    "in" and "out", the handles, given together or left to the builder);
//    it stands in the transform or room above it, like a proxy. At least two
//    knots, no two in a row at one point, no mesh and no children. A rail
//    network's spline adds "track": {"gauge": g, "rail": i, "sleeper": j}
//    (g more than 0, i and j the numbers of the source's materials): the
//    level draws its rails along the spline and its subsplines, g apart,
//    their tops on the curve, on sleepers;
//  - markers: a node whose extras hold "navi": true is a named point of the
//    level (a navigation point: a race's end) that scripts and physics find
//    by its name; it stands where a proxy would. No mesh and no children;
//  - trigger zones: a node whose extras hold "zone": true is a box zone
//    named as the node, over the node's unit cube (-0.5 .. 0.5 on each
//    axis) as the node's scale and place make it, turned to the engine's
//    axes and kept axis-aligned; a hero entering or leaving it runs the
//    zone's actions (the level build's visibility switches add them). It
//    stands where a proxy would. No mesh and no children;
//  - sound emitters: a node whose extras hold "sound": {"sample": s,
//    "inner": r, "outer": R} plays the looping sample s there, at full
//    volume within r / 2 and fading out to nothing at R / 2 (the radii are
//    the emitter's own, measured against twice the distance);
//  - a model's own motion: a scene root of a model whose extras hold
//    "motion": true (no mesh, skin or children) is drawn by nothing; its
//    animation keys move the actor that wears the model, as the root
//    motion its movement physics read each frame (a jump's lift);
//  - sound keys: an animation whose extras hold "sounds": [{"time": t,
//    "sample": s, "volume": v, "vary": b}, ...] plays sample s as the
//    animation passes t seconds (volume 0 .. 1, 1 when left out; "vary":
//    true varies volume and pitch at random). Footsteps name the sample for
//    soft ground ("zub\\stepSoft1.wav"); the game swaps it for the surface.
// A sample is named as the game's sample cache names it: a relative path
// under the disc's "sound" folder, with '\' or '/' between folders.
// Anything the builders could not use is refused, with the file and the
// reason, as a SourceError: references out of range, accessors of the wrong
// type, indices past the vertex count, more than 65536 vertices a primitive,
// primitives other than triangle lists, node cycles, external files outside
// the source's folder, pictures other than PNG.
//
//   asset::Source s = asset::readGltf("disc/sources/levels/twinrooms.gltf");
//   for (const asset::Node& n : s.nodes) if (n.mesh >= 0) ...
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eMatrix.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/eSRP.h"
#include "tools/asset/picture.h"

namespace asset {

struct Material {
  std::string name;
  float colour[4] = {1, 1, 1, 1};  // base colour factor
  int picture = -1;                // base colour texture's picture
  bool twoSided = false, blend = false;
  bool scroll = false;             // extras "scroll": the map gets a texture transform
  std::string image;               // extras "image": the disc picture its map names
  ePhysicProp physic;              // from the tags of the name, "<ICE><WOOD>"
};

struct Primitive {
  int material = -1;
  std::vector<ePoint3> points, normals;  // normals empty when the source has none
  std::vector<ePoint2> uvs;              // empty when the source has none
  std::vector<u16> indices;              // triangle list; filled in order when unindexed
  std::vector<std::array<u8, 4>> joints; // skin joint slots and weights, empty unless skinned
  std::vector<std::array<float, 4>> weights;
};

struct Mesh {
  std::string name;
  std::vector<Primitive> primitives;
};

struct Light {
  enum Kind { Directional, Point } kind = Point;
  std::string name;
  ePoint3 colour{1, 1, 1};
  float intensity = 1.0f;
  float range = 0.0f;  // 0: unlimited
};

// Translation, rotation (usual convention) and scale per axis, engine axes.
struct TRS {
  ePoint3 t{0, 0, 0};
  eQuat r{0, 0, 0, 1};
  ePoint3 s{1, 1, 1};
  eMatrix4 matrix() const;
};

struct Node {
  std::string name;
  TRS local;
  bool byMatrix = false;  // placed by a matrix: `local` is unused
  eMatrix4 localMatrix;   // the node's matrix either way
  eMatrix4 world;         // the parents' matrices times the local one
  bool inScene = false;   // reached from the default scene's roots (world is set)
  int parent = -1, mesh = -1, skin = -1, light = -1;
  bool transform = false; // extras "transform": true
  bool motion = false;    // extras "motion": true: the model's own motion
  // extras "daylight": [[time, multiplier], ...] on a light's node: the
  // light's multiplier keyed over the day (times rising), for a light
  // control to drive.
  std::vector<std::pair<float, float>> daylight;
  std::vector<int> children;
};

struct Skin {
  std::string name;
  std::vector<int> joints;             // nodes
  std::vector<eMatrix4> inverseBind;   // one per joint, engine axes
};

struct Channel {
  enum Path { Translation, Rotation, Scale } path = Translation;
  int node = -1;
  std::vector<float> times;   // seconds, rising
  std::vector<ePoint4> values; // x y z (w for rotations), engine axes
};

struct SoundKey {
  float time = 0.0f;  // seconds, within the animation
  std::string sample;
  float volume = 1.0f;
  bool vary = false;
};

struct Animation {
  std::string name;
  std::vector<Channel> channels;
  std::vector<SoundKey> sounds;  // by time
  float length = 0.0f;  // seconds: the last key time of all channels
  bool loop = true;     // extras "loop": false plays it once
};

struct Room {
  std::string name;
  int node = -1;
  bool fog = false;
  ePoint3 fogColour{1, 1, 1};
  float fogStart = 0.0f, fogEnd = 0.0f;
};

struct Portal {
  std::string name;
  int node = -1;
  std::string rooms[2];
};

struct Proxy {
  std::string name, target;
  int node = -1;
  s32 category = 0;  // eProxy::Category
};

struct SplineKnot {
  ePoint3 at;
  bool handles = false;  // in and out given
  ePoint3 in, out;
  std::string name;
};

struct Spline {
  std::string name;
  int node = -1;
  std::vector<SplineKnot> knots;  // engine axes, the node's own space
  // Further subsplines of the same node ("subsplines": [{"knots": ...}]),
  // as the rail network of a rail race draws its side tracks.
  std::vector<std::vector<SplineKnot>> more;
  // "track": {"gauge": g, "rail": i, "sleeper": j}: the rails drawn along
  // every subspline, g apart (0: none), of materials i and j.
  struct Track {
    float gauge = 0;
    int rail = -1, sleeper = -1;
  } track;
};

struct Marker {
  std::string name;
  int node = -1;
};

struct Zone {
  std::string name;
  int node = -1;
};

struct Emitter {
  std::string name, sample;
  int node = -1;
  float inner = 0.0f, outer = 0.0f;
};

struct Source {
  std::string file;
  std::vector<Picture> pictures;
  std::vector<Material> materials;
  std::vector<Mesh> meshes;
  std::vector<Light> lights;
  std::vector<Node> nodes;
  std::vector<Skin> skins;
  std::vector<Animation> animations;
  std::vector<Room> rooms;
  std::vector<Portal> portals;
  std::vector<Proxy> proxies;
  std::vector<Spline> splines;
  std::vector<Emitter> emitters;
  std::vector<Marker> markers;
  std::vector<Zone> zones;
  std::vector<int> roots;  // the nodes of the default scene
  // A model whose scene's extras say "actor": true is an actor of its own:
  // its nodes become the actor's nodes and its tracks the actor's tracks.
  bool actor = false;
  // A level whose scene's extras say "heroes": false has no "global_env":
  // its lights and meshes stand in the environment "level_env", and the game
  // loads no hero there (its camera is the free one).
  bool heroes = true;
};

// Whether the pictures are read: a tool that needs no pixels (the sound
// tool) reads a source before its pictures are made.
enum class Pictures { Read, Skip };

// The file; its buffers and pictures are read from its folder.
Source readGltf(const std::string& path, Pictures pictures = Pictures::Read);
// The glTF text; file names it in messages; external files are read from
// folder (none when folder is empty: every buffer must then be a data URI).
// Skipped pictures leave `pictures` empty; materials still name theirs.
Source readGltfText(const std::string& text, const std::string& file, const std::string& folder,
                    Pictures pictures = Pictures::Read);

// The surface code and material kind of the tags in a material name:
// "stone floor <ICE><STONE>"; no tag is NORMAL, GRASS. Unknown tags are refused.
ePhysicProp physicOfName(const std::string& name, const std::string& file);

// The engine's quaternion of a rotation in the usual convention.
inline eQuat engineQuat(const eQuat& q) { return {-q.x, -q.y, -q.z, q.w}; }

}  // namespace asset
