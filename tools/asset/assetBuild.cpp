#include "tools/asset/assetBuild.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/eKey.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "game/collision/eHShape.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiterShapes.h"

namespace asset {

namespace {

[[noreturn]] void refuse(const Source& s, const std::string& reason) { throw SourceError(s.file + ": " + reason); }

ePoint3 xformPoint(const eMatrix4& m, const ePoint3& p) { return m.xform43(p); }
ePoint3 xformDir(const eMatrix4& m, const ePoint3& d) {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}
ePoint3 cross(const ePoint3& a, const ePoint3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
ePoint3 unit(const ePoint3& v) {
  const float l = v.length();
  return l > 0 ? v * (1.0f / l) : ePoint3(0, 0, 1);
}
// Normals through m: by the cofactor matrix (the inverse transpose up to scale).
ePoint3 xformNormal(const eMatrix4& m, const ePoint3& n) {
  const ePoint3 c0{m[0], m[1], m[2]}, c1{m[4], m[5], m[6]}, c2{m[8], m[9], m[10]};
  const ePoint3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
  float det = c0 % r0;
  const ePoint3 v = r0 * n.x + r1 * n.y + r2 * n.z;
  return unit(det < 0 ? v * -1.0f : v);
}

u8 byte(float v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The engine's materials of the source's, each made once.
struct Materials {
  const Source& s;
  std::vector<eRef<eMaterial>> made;
  eRef<eMaterial> plain;

  explicit Materials(const Source& s) : s(s), made(s.materials.size()) {}

  eMaterial* get(int i) {
    if (i < 0) {
      if (!plain) plain = make(Material{});
      return plain;
    }
    if (!made[size_t(i)]) made[size_t(i)] = make(s.materials[size_t(i)]);
    return made[size_t(i)];
  }

  eRef<eMaterial> make(const Material& m) {
    eTexture* map = nullptr;
    if (m.picture >= 0) {
      const Picture& p = s.pictures[size_t(m.picture)];
      eBitmap* b = new eBitmap(p.width, p.height, eBitmap::RGBA8);
      std::copy(p.rgba.begin(), p.rgba.end(), b->pixels);
      map = new eTexture(b);
      map->setWrap(eTexture::WRAP_REPEAT);
      if (m.scroll) map->texTransform = new eTexTransform;
    }
    if (!m.image.empty()) {
      if (!map) {
        eBitmap* b = new eBitmap(4, 4, eBitmap::RGBA8);
        for (int k = 0; k < 16; ++k)
          for (int c = 0; c < 4; ++c) b->pixels[4 * k + c] = byte(m.colour[c]);
        map = new eTexture(b);
      }
      map->bitmap->name = m.image.c_str();
    }
    eRef<eMaterial> r = new eMaterial(map);
    r->name = m.name.c_str();
    r->setMaterialState(new eMaterialState);
    r->getMaterialState()->setA3DEnabled(true);
    r->setTwoSided(m.twoSided);
    r->setTranspMode(m.blend ? eMaterial::TM_BLEND : eMaterial::TM_OPAQUE);
    r->physicProp() = m.physic;
    return r;
  }
};

// A stored geo set of the primitive's vertices, placed by `place` (identity
// for model meshes); with its box tree for the collision queries when asked.
// Texture coordinates only under a material with a map: a mesh with
// coordinates draws one pass per map of its material, none without.
eStoredGeoSet* geoSet(const Source& s, const Primitive& p, const eMatrix4& place, bool boxTree = false) {
  const int n = int(p.points.size());
  const Material* m = p.material >= 0 ? &s.materials[size_t(p.material)] : nullptr;
  const bool uvs = !p.uvs.empty() && m && (m->picture >= 0 || !m->image.empty());
  eStoredGeoSet* gs = new eStoredGeoSet;
  gs->setNumTexCoordArrays(uvs ? 1 : 0);
  u32 edit = eGeoSet::kPoints | eGeoSet::kColors;
  if (!p.normals.empty()) edit |= eGeoSet::kNormals;
  if (uvs) edit |= eGeoSet::kTexCoords;
  if (boxTree) edit |= eGeoSet::kABTree;
  gs->setVertexCount(n);
  gs->beginEdit(edit);
  gs->setVertexCount(n);
  gs->setTriangleCount(int(p.indices.size() / 3));
  static const Material kPlain;
  const float* colour = p.material >= 0 ? s.materials[size_t(p.material)].colour : kPlain.colour;
  const eRGBAColor c{byte(colour[0]), byte(colour[1]), byte(colour[2]), byte(colour[3])};
  for (int k = 0; k < n; ++k) {
    gs->getPointArray()->data[k] = xformPoint(place, p.points[size_t(k)]);
    if (!p.normals.empty()) gs->getNormalArray()->data[k] = xformNormal(place, p.normals[size_t(k)]);
    if (uvs) gs->getTexCoordArray(0)->data[k] = p.uvs[size_t(k)];
    gs->getColorArray()->data[k] = c;
  }
  // A mirroring placement turns the triangles over: keep them facing out.
  const ePoint3 c0{place[0], place[1], place[2]}, c1{place[4], place[5], place[6]}, c2{place[8], place[9], place[10]};
  const bool mirrored = c0 % cross(c1, c2) < 0;
  for (size_t i = 0; i < p.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const int corner = mirrored && k > 0 ? 3 - k : k;
      gs->getIndexArray()->data[i + size_t(k)] = p.indices[i + size_t(corner)];
    }
  gs->endEdit();
  return gs;
}

eTriMesh* triMesh(const std::string& name, eGroup* parent, eGeoSet* gs, eMaterial* m) {
  eTriMesh* mesh = new eTriMesh;
  mesh->setName(name.c_str());
  mesh->setGeoSet(gs);
  mesh->setMaterial(m);
  mesh->setFlags(eNode::kVisible | eNode::kEnabled, true);
  parent->attachChild(mesh, -1);
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  return mesh;
}

std::string partName(const Node& n, size_t k) { return k == 0 ? n.name : n.name + "#" + std::to_string(k); }

void linearScale(std::vector<eFloatKey>& keys, const std::vector<std::pair<float, float>>& v);

// The lights of the source, placed in level space, listed by the environment;
// a light's day curve becomes its animated multiplier.
void addLights(const Source& s, eEnvironment* env) {
  for (const Node& n : s.nodes) {
    if (n.light < 0 || !n.inScene) continue;
    const Light& l = s.lights[size_t(n.light)];
    const ePoint3 c = l.colour * std::min(l.intensity, 1.0f);
    eLight* light;
    if (l.kind == Light::Directional) {
      eDirectionalLight* d = new eDirectionalLight;
      // A glTF light shines down its local -z, the engine's local +y: the
      // light lies towards -y.
      d->direction = unit(xformDir(n.world, {0, -1, 0}));
      d->ambient = ePoint4(c.x * 0.25f, c.y * 0.25f, c.z * 0.25f, 1);
      light = d;
    } else {
      eOmniLight* o = new eOmniLight;
      o->position = xformPoint(n.world, {0, 0, 0});
      // Down to a tenth at the range's end.
      if (l.range > 0) o->attenuation[2] = 9.0f / (l.range * l.range);
      o->ambient = ePoint4(0, 0, 0, 1);
      light = o;
    }
    light->setName(n.name.c_str());
    light->diffuse = ePoint4(c.x, c.y, c.z, 1);
    if (!n.daylight.empty()) {
      std::vector<eFloatKey> keys;
      linearScale(keys, n.daylight);
      eLeafCtrl<eFloatKey>* curve = new eLeafCtrl<eFloatKey>;
      for (const eFloatKey& k : keys) curve->keys.add(k);
      light->setVisCtrl(curve);
    }
    env->attachChild(light, -1);
    env->lights.add(light);
  }
}

// The nearest node at or above node that `is`, or -1; the search stops at a room.
template <class Is>
int nearest(const Source& s, int node, Is is) {
  for (int p = node; p >= 0; p = s.nodes[size_t(p)].parent) {
    if (is(p)) return p;
    for (const Room& r : s.rooms)
      if (r.node == p) return -1;
  }
  return -1;
}

int roomOf(const Source& s, int node) {
  for (int p = node; p >= 0; p = s.nodes[size_t(p)].parent)
    for (size_t r = 0; r < s.rooms.size(); ++r)
      if (s.rooms[r].node == p) return int(r);
  return -1;
}

// The planes of the box, facing in: n.p + d >= 0 inside.
ePlaneSet boxPlanes(const eBox3& b) {
  ePlaneSet set;
  for (int k = 0; k < 3; ++k) {
    ePoint3 n{0, 0, 0};
    n[k] = 1;
    set.planes.add(ePlane(n, -b.min[k]));
    n[k] = -1;
    set.planes.add(ePlane(n, b.max[k]));
  }
  return set;
}

// The placement of a node whose world matrix turns, moves and scales evenly.
// `what` names the node in messages ("proxy 'start'").
eSRP srpOfMatrix(const Source& s, const std::string& what, const eMatrix4& m) {
  const ePoint3 c0{m[0], m[1], m[2]}, c1{m[4], m[5], m[6]}, c2{m[8], m[9], m[10]};
  const float scale = c0.length();
  const auto near = [&](float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b)); };
  if (!(scale > 0) || !near(c1.length(), scale) || !near(c2.length(), scale) || !near(c0 % c1, 0) ||
      !near(c1 % c2, 0) || !near(c0 % c2, 0) || cross(c0, c1) % c2 < 0)
    refuse(s, what + " is placed by a scale that differs between axes or mirrors");
  // The rotation of the columns over the scale, in the usual convention.
  const float r[3][3] = {{c0.x / scale, c1.x / scale, c2.x / scale},
                         {c0.y / scale, c1.y / scale, c2.y / scale},
                         {c0.z / scale, c1.z / scale, c2.z / scale}};
  eQuat q;
  const float trace = r[0][0] + r[1][1] + r[2][2];
  if (trace > 0) {
    const float k = 0.5f / std::sqrt(trace + 1.0f);
    q = {(r[2][1] - r[1][2]) * k, (r[0][2] - r[2][0]) * k, (r[1][0] - r[0][1]) * k, 0.25f / k};
  } else {
    int i = 0;
    if (r[1][1] > r[i][i]) i = 1;
    if (r[2][2] > r[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const float t = std::sqrt(r[i][i] - r[j][j] - r[k][k] + 1.0f) * 2.0f;
    float v[3];
    v[i] = 0.25f * t;
    v[j] = (r[j][i] + r[i][j]) / t;
    v[k] = (r[k][i] + r[i][k]) / t;
    q = {v[0], v[1], v[2], (r[k][j] - r[j][k]) / t};
  }
  q.unify();
  return eSRP(engineQuat(q), {m[12], m[13], m[14]}, scale);
}

// The engine's spline of a source spline, its points moved by place (the
// node's matrix relative to what holds it). A knot without handles gets
// smooth ones, a sixth of the way between its neighbours (a third of the way
// to its one neighbour at an end of an open spline); its length is measured
// along the curve.
eRef<eSpline3D> engineSpline(const std::vector<SplineKnot>& knots, const eMatrix4& place) {
  const size_t n = knots.size();
  std::vector<ePoint3> at;
  for (const SplineKnot& k : knots) at.push_back(xformPoint(place, k.at));
  const bool looped = n > 2 && at.front() == at.back();
  eRef<eSpline3D> r = new eSpline3D;
  for (size_t k = 0; k < n; ++k) {
    eSplineKnot knot;
    knot.pos = at[k];
    knot.name = knots[k].name.c_str();
    if (knots[k].handles) {
      knot.inHandle = xformPoint(place, knots[k].in);
      knot.outHandle = xformPoint(place, knots[k].out);
    } else {
      ePoint3 tangent;
      if (k > 0 && k + 1 < n) tangent = (at[k + 1] - at[k - 1]) * (1.0f / 6.0f);
      else if (looped) tangent = (at[1] - at[n - 2]) * (1.0f / 6.0f);
      else tangent = (k == 0 ? at[1] - at[0] : at[n - 1] - at[n - 2]) * (1.0f / 3.0f);
      knot.inHandle = at[k] - tangent;
      knot.outHandle = at[k] + tangent;
    }
    r->knots.add(knot);
  }
  const int steps = 32 * int(n - 1);
  ePoint3 last = r->getValue(0.0f);
  for (int i = 1; i <= steps; ++i) {
    const ePoint3 p = r->getValue(float(i) / float(steps));
    r->length += (p - last).length();
    last = p;
  }
  return r;
}

// The drawn rails of a spline's track, in the spline's space: two rails
// `gauge` apart across the curve, their tops on it, and the sleepers under
// them down to the rail bed, as one primitive each (rails first). The
// curve's sideways is level (across it and the engine's up); its up tilts
// with the slope.
constexpr float kRailWidth = 10, kRailHeight = 14;
constexpr float kSleeperEvery = 100, kSleeperLength = 24, kSleeperOverhang = 24, kRailBed = 50;

std::vector<Primitive> trackPrimitives(const Source& s, const std::string& name, const eSpline3D& sp,
                                       const Spline::Track& track) {
  // The curve as a polyline of 32 points a stretch, with each point's
  // distance along it and the curve's frame there.
  struct Sample {
    ePoint3 at, along, side, up;
    float distance;
  };
  std::vector<Sample> samples;
  const int steps = 32 * (sp.knots.length() - 1);
  ePoint3 side{0, -1, 0};
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    Sample k;
    k.at = sp.getValue(t);
    k.along = sp.derivative(t);
    if (k.along.length() == 0) k.along = i > 0 ? samples.back().along : sp.getValue(1.0f / float(steps)) - k.at;
    k.along = unit(k.along);
    const ePoint3 level = cross(k.along, {0, 0, 1});
    if (level.length() > 1e-3f) side = unit(level);  // a vertical stretch keeps the sideways before it
    k.side = side;
    k.up = unit(cross(side, k.along));
    k.distance = i > 0 ? samples.back().distance + (k.at - samples.back().at).length() : 0;
    samples.push_back(k);
  }

  Primitive rails, sleepers;
  rails.material = track.rail;
  sleepers.material = track.sleeper;
  // A quad a, b, c, d (counter-clockwise seen from outside) facing `normal`.
  const auto quad = [](Primitive& p, const ePoint3 (&q)[4], const ePoint3& normal, const ePoint2 (&uv)[4]) {
    const u16 first = u16(p.points.size());
    for (int k = 0; k < 4; ++k) {
      p.points.push_back(q[k]);
      p.normals.push_back(normal);
      p.uvs.push_back(uv[k]);
    }
    for (int k : {0, 1, 2, 0, 2, 3}) p.indices.push_back(u16(first + k));
  };

  // Each rail: its top and its two sides, a quad per stretch of the polyline.
  for (float across : {-track.gauge / 2, track.gauge / 2})
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
      const Sample &a = samples[i], &b = samples[i + 1];
      const auto corner = [&](const Sample& k, float x, float y) { return k.at + k.side * (across + x) + k.up * y; };
      const float w = kRailWidth / 2, u0 = a.distance / kSleeperEvery, u1 = b.distance / kSleeperEvery;
      const ePoint2 uv[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
      quad(rails, {corner(a, -w, 0), corner(a, w, 0), corner(b, w, 0), corner(b, -w, 0)}, a.up, uv);
      quad(rails, {corner(a, w, 0), corner(a, w, -kRailHeight), corner(b, w, -kRailHeight), corner(b, w, 0)}, a.side, uv);
      quad(rails, {corner(a, -w, -kRailHeight), corner(a, -w, 0), corner(b, -w, 0), corner(b, -w, -kRailHeight)},
           a.side * -1.0f, uv);
    }

  // A sleeper every kSleeperEvery along the curve, the first half that far
  // from its start: a box under both rails, its top and four sides.
  size_t at = 0;
  for (float d = kSleeperEvery / 2; d < samples.back().distance; d += kSleeperEvery) {
    while (samples[at + 1].distance < d) ++at;
    const Sample &a = samples[at], &b = samples[at + 1];
    const float f = b.distance > a.distance ? (d - a.distance) / (b.distance - a.distance) : 0;
    const ePoint3 centre = a.at + (b.at - a.at) * f;
    const ePoint3 along = unit(b.at - a.at), side = a.side, up = unit(cross(side, along));
    const float x = track.gauge / 2 + kSleeperOverhang, y = kSleeperLength / 2;
    const auto corner = [&](float sx, float sy, float sz) { return centre + side * (sx * x) + along * (sy * y) + up * sz; };
    const float top = -kRailHeight, bed = -kRailBed;
    const ePoint2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad(sleepers, {corner(-1, -1, top), corner(1, -1, top), corner(1, 1, top), corner(-1, 1, top)}, up, uv);
    quad(sleepers, {corner(-1, -1, bed), corner(1, -1, bed), corner(1, -1, top), corner(-1, -1, top)}, along * -1.0f, uv);
    quad(sleepers, {corner(1, 1, bed), corner(-1, 1, bed), corner(-1, 1, top), corner(1, 1, top)}, along, uv);
    quad(sleepers, {corner(1, -1, bed), corner(1, 1, bed), corner(1, 1, top), corner(1, -1, top)}, side, uv);
    quad(sleepers, {corner(-1, 1, bed), corner(-1, -1, bed), corner(-1, -1, top), corner(-1, 1, top)}, side * -1.0f, uv);
  }
  for (const Primitive* p : {&rails, &sleepers})
    if (p->points.size() > 65536) refuse(s, "spline '" + name + "': its track is too long for one mesh; split it");
  return {rails, sleepers};
}

// The refusals of a level source that need nothing built.
void checkLevelSource(const Source& s) {
  if (!s.skins.empty()) refuse(s, "a level holds no skins; skinned models are actor sources");
  if (!s.animations.empty()) refuse(s, "a level holds no animations");
  for (const Node& n : s.nodes)
    if (n.motion) refuse(s, "node '" + n.name + "' carries a model's own motion; a level has none");
  if (s.rooms.size() > size_t(kMaxVisSets)) refuse(s, "more than " + std::to_string(kMaxVisSets) + " rooms");
  if (s.portals.size() > size_t(kMaxPortals)) refuse(s, "more than " + std::to_string(kMaxPortals) + " portals");
  for (const Room& r : s.rooms)
    if (roomOf(s, s.nodes[size_t(r.node)].parent) >= 0) refuse(s, "room '" + r.name + "' lies in another room");
}

// A level under construction: the scene, its global environment, the rooms'
// groups and the transforms and proxies made so far (by node).
struct LevelBuild {
  const Source& s;
  eRef<eScene> level;
  eEnvironment* env;
  std::vector<eGroup*> roomGroups{};
  std::map<int, eGroup*> holders{};
  // Whether a proxy stands at a node.
  struct IsProxy {
    const Source& s;
    bool operator()(int node) const {
      return std::any_of(s.proxies.begin(), s.proxies.end(), [&](const Proxy& p) { return p.node == node; });
    }
  } isProxy{s};

  // The rooms' groups, an environment of its own for a room with fog.
  void addRooms();
  // Transforms, then the proxies in them (or in their room, or in the
  // level), each placed relative to what holds it.
  void addTransforms();
  void addProxies();
  // What holds a node that stands where a proxy would (the transform above
  // it, else its room, else the level) and the node's place in the holder's
  // space; a node inside a proxy is refused with `inProxy`.
  eGroup* standIn(int node, const std::string& inProxy, eMatrix4& place);
  // Splines, like proxies, in the transform or room above them.
  void addSplines();
  // Sound emitters, placed as proxies are; each repeats its one key every
  // second from the level's start, and the emitter does not restart the loop
  // its sample plays while it plays.
  void addEmitters();
  // Markers (eNaviPoint), placed as proxies are.
  void addMarkers();
  // Box zones, placed as proxies are: the box bounds the node's unit cube
  // in the holder's space.
  void addZones();
  // Meshes: in the proxy above them (in its space), else in their room, else
  // in the level's environment; all of them collide. The box around each
  // room's meshes.
  std::vector<eBox3> addMeshes();
  // The drawn tracks of the splines that have one, in the level's space, in
  // the spline's room (its box grows by them), else in the level's
  // environment; they do not collide (the floors under them do).
  void addTracks(Materials& materials, std::vector<eBox3>& roomBoxes);
  // Inside a proxy, a plain node named "#..." (a sky's layer) holds the
  // meshes below it as a group of its name, in the proxy's space; layers nest.
  std::map<int, eGroup*> layers{};
  eGroup* layerOf(int node, int owner);
  // The stored world transforms of the transforms and proxies: start points
  // are read before any update.
  void storeWorldTransforms();
  // Each room's visibility set and broadphase box.
  void addRoomVolumes(const std::vector<eBox3>& roomBoxes);
  void addPortals();
};

void LevelBuild::addRooms() {
  for (const Room& r : s.rooms) {
    eGroup* g;
    if (r.fog) {
      eEnvironment* e = new eEnvironment(r.name.c_str());
      eFogEnv* fog = new eFogEnv;
      fog->color = r.fogColour;
      fog->start = r.fogStart;
      fog->end = r.fogEnd;
      e->setFog(fog);
      g = e;
    } else {
      g = new eGroup(r.name.c_str(), nullptr);
    }
    g->setName(r.name.c_str());
    env->attachChild(g, -1);
    roomGroups.push_back(g);
  }
}

void LevelBuild::addTransforms() {
  for (size_t i = 0; i < s.nodes.size(); ++i) {
    const Node& n = s.nodes[i];
    if (!n.transform || !n.inScene) continue;
    if (nearest(s, n.parent, [&](int p) { return s.nodes[size_t(p)].transform || isProxy(p); }) >= 0)
      refuse(s, "transform '" + n.name + "' lies in another transform or a proxy");
    const int room = roomOf(s, int(i));
    eTransform* t = new eTransform(eString(n.name.c_str()), room >= 0 ? roomGroups[size_t(room)] : level.get());
    t->setName(n.name.c_str());
    t->setLocalSRP(srpOfMatrix(s, "transform '" + n.name + "'", n.world));
    t->setNoCollisionFlags(0);
    holders[int(i)] = t;
  }
}

void LevelBuild::addProxies() {
  for (const Proxy& p : s.proxies) {
    const Node& n = s.nodes[size_t(p.node)];
    if (!n.inScene) continue;
    eMatrix4 local;
    eGroup* holder = standIn(p.node, "proxy '" + p.name + "' lies in another proxy", local);
    const eSRP place = srpOfMatrix(s, "proxy '" + p.name + "'", local);
    eProxy* proxy = new eProxy;
    proxy->setName(p.name.c_str());
    proxy->setCategory(p.category);
    proxy->setTargetName(p.target.c_str());
    proxy->setLocalSRP(place);
    holder->attachChild(proxy, -1);
    holders[p.node] = proxy;
  }
}

eGroup* LevelBuild::standIn(int node, const std::string& inProxy, eMatrix4& place) {
  const Node& n = s.nodes[size_t(node)];
  if (nearest(s, n.parent, isProxy) >= 0) refuse(s, inProxy);
  const int t = nearest(s, n.parent, [&](int p) { return s.nodes[size_t(p)].transform; });
  const int room = roomOf(s, node);
  place = t >= 0 ? s.nodes[size_t(t)].world.getInverse() * n.world : n.world;
  return t >= 0 ? holders.at(t) : room >= 0 ? roomGroups[size_t(room)] : level.get();
}

void LevelBuild::addSplines() {
  for (const Spline& sp : s.splines) {
    const Node& n = s.nodes[size_t(sp.node)];
    if (!n.inScene) continue;
    eMatrix4 local;
    eGroup* holder = standIn(sp.node, "spline '" + sp.name + "' lies in a proxy", local);
    eBezierSplineNode* node = new eBezierSplineNode;
    node->setName(sp.name.c_str());
    node->splines.add(engineSpline(sp.knots, local));
    for (const std::vector<SplineKnot>& more : sp.more) node->splines.add(engineSpline(more, local));
    holder->attachChild(node, -1);
  }
}

void LevelBuild::addEmitters() {
  for (const Emitter& e : s.emitters) {
    const Node& n = s.nodes[size_t(e.node)];
    if (!n.inScene) continue;
    eMatrix4 local;
    eGroup* holder = standIn(e.node, "sound '" + e.name + "' lies in a proxy", local);
    eSndEmiterOmni* emitter = new eSndEmiterOmni(e.inner, e.outer);
    emitter->setName(e.name.c_str());
    emitter->setLocalSRP(srpOfMatrix(s, "sound '" + e.name + "'", local));
    eSoundCtrl* track = new eSoundCtrl;
    track->oortBefore = track->oortAfter = OORT_LOOP;
    track->end = kFramesPerSecond;
    eSoundKey key;
    key.sampleName = e.sample.c_str();
    key.param = 1.0f;
    track->keys.add(key);
    emitter->soundTracks.tracks.add(track);
    holder->attachChild(emitter, -1);
  }
}

void LevelBuild::addMarkers() {
  for (const Marker& m : s.markers) {
    if (!s.nodes[size_t(m.node)].inScene) continue;
    eMatrix4 local;
    eGroup* holder = standIn(m.node, "marker '" + m.name + "' lies in a proxy", local);
    eNaviPoint* point = new eNaviPoint(eString(m.name.c_str()), holder);
    point->setLocalSRP(srpOfMatrix(s, "marker '" + m.name + "'", local));
  }
}

void LevelBuild::addZones() {
  for (const Zone& z : s.zones) {
    if (!s.nodes[size_t(z.node)].inScene) continue;
    eMatrix4 local;
    eGroup* holder = standIn(z.node, "zone '" + z.name + "' lies in a proxy", local);
    eBox3 box({1, 0, 0}, {0, 0, 0});  // empty
    for (int corner = 0; corner < 8; ++corner) {
      const ePoint3 c(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
      const ePoint3 w = xformPoint(local, c);
      box.extendBy(eBox3(w, w));
    }
    eBoxZone* zone = new eBoxZone(box);
    zone->setName(z.name.c_str());
    holder->attachChild(zone, -1);
  }
}

std::vector<eBox3> LevelBuild::addMeshes() {
  Materials materials(s);
  std::vector<eBox3> roomBoxes(s.rooms.size(), eBox3({1, 0, 0}, {0, 0, 0}));  // empty
  for (size_t i = 0; i < s.nodes.size(); ++i) {
    const Node& n = s.nodes[i];
    if (n.mesh < 0 || !n.inScene) continue;
    const int room = roomOf(s, int(i));
    const int owner = nearest(s, int(i), isProxy);
    eGroup* parent = room >= 0 ? roomGroups[size_t(room)] : static_cast<eGroup*>(env);
    eMatrix4 place = n.world;
    if (owner >= 0) {
      parent = layerOf(int(i), owner);
      place = s.nodes[size_t(owner)].world.getInverse() * n.world;
    }
    const Mesh& mesh = s.meshes[size_t(n.mesh)];
    for (size_t k = 0; k < mesh.primitives.size(); ++k) {
      const Primitive& p = mesh.primitives[k];
      eTriMesh* m = triMesh(partName(n, k), parent, geoSet(s, p, place, true), materials.get(p.material));
      m->setNoCollisionFlags(0);
      if (room < 0) continue;
      enableVisMaskBit(m, 1u << room);
      for (const ePoint3& q : p.points) {
        const ePoint3 w = xformPoint(n.world, q);
        roomBoxes[size_t(room)].extendBy(eBox3(w, w));
      }
    }
  }
  addTracks(materials, roomBoxes);
  return roomBoxes;
}

void LevelBuild::addTracks(Materials& materials, std::vector<eBox3>& roomBoxes) {
  const eMatrix4 identity(eCtorIDENTITY);
  for (const Spline& sp : s.splines) {
    const Node& n = s.nodes[size_t(sp.node)];
    if (!n.inScene || sp.track.gauge <= 0) continue;
    const int room = roomOf(s, sp.node);
    eGroup* parent = room >= 0 ? roomGroups[size_t(room)] : static_cast<eGroup*>(env);
    std::vector<const std::vector<SplineKnot>*> curves{&sp.knots};
    for (const std::vector<SplineKnot>& more : sp.more) curves.push_back(&more);
    for (size_t c = 0; c < curves.size(); ++c) {
      const eRef<eSpline3D> curve = engineSpline(*curves[c], n.world);
      const std::vector<Primitive> parts = trackPrimitives(s, sp.name, *curve, sp.track);
      for (size_t k = 0; k < parts.size(); ++k) {
        const std::string name = sp.name + (k == 0 ? " rails" : " sleepers") + (c > 0 ? "#" + std::to_string(c) : "");
        eTriMesh* m = triMesh(name, parent, geoSet(s, parts[k], identity), materials.get(parts[k].material));
        m->setNoCollisionFlags(eNode::kNoCollision);
        if (room < 0) continue;
        enableVisMaskBit(m, 1u << room);
        for (const ePoint3& q : parts[k].points) roomBoxes[size_t(room)].extendBy(eBox3(q, q));
      }
    }
  }
}

eGroup* LevelBuild::layerOf(int node, int owner) {
  const int p = node == owner ? -1 : s.nodes[size_t(node)].parent;
  if (p < 0 || p == owner) return holders.at(owner);
  const Node& n = s.nodes[size_t(p)];
  if (n.mesh >= 0 || n.name.empty() || n.name[0] != '#') return layerOf(p, owner);
  eGroup*& layer = layers[p];
  if (!layer) layer = new eGroup(n.name.c_str(), layerOf(p, owner));
  return layer;
}

void LevelBuild::storeWorldTransforms() {
  const eSRP identity(eCtorIDENTITY);
  for (bool proxies : {false, true})
    for (const auto& [node, holder] : holders) {
      if (isProxy(node) != proxies) continue;
      eGroup* parent = holder->getParent();
      const bool inTransform = std::any_of(holders.begin(), holders.end(), [&](const auto& h) { return h.second == parent; });
      const eSRP& world = inTransform ? static_cast<eTransform*>(parent)->getWorldSRP() : identity;
      static_cast<eTransform*>(holder)->update(nullptr, 0, 0, &world, false);
    }
}

void LevelBuild::addRoomVolumes(const std::vector<eBox3>& roomBoxes) {
  for (size_t r = 0; r < s.rooms.size(); ++r) {
    if (roomBoxes[r].isEmpty()) refuse(s, "room '" + s.rooms[r].name + "' holds no meshes");
    eVisSet set;
    set.id = u32(r);
    set.name = s.rooms[r].name.c_str();
    set.localizer.sets.add(boxPlanes(roomBoxes[r]));
    level->visSets.add(set);
    // The room's broadphase box, with head room for what moves and jumps in it.
    eGroup* room = roomGroups[r];
    room->setNoCollisionFlags(0);
    const ePoint3 margin(50, 50, 200);
    new eALBox(room, eBox3(roomBoxes[r].min - margin, roomBoxes[r].max + margin));
  }
}

void LevelBuild::addPortals() {
  for (size_t i = 0; i < s.portals.size(); ++i) {
    const Portal& p = s.portals[i];
    ePortal portal;
    portal.name = p.name.c_str();
    s8* sides[2] = {&portal.side0, &portal.side1};
    for (int k = 0; k < 2; ++k) {
      const auto it = std::find_if(s.rooms.begin(), s.rooms.end(), [&](const Room& r) { return r.name == p.rooms[k]; });
      if (it == s.rooms.end()) refuse(s, "portal '" + p.name + "' opens onto room '" + p.rooms[k] + "', which does not exist");
      *sides[k] = s8(it - s.rooms.begin());
      level->visSets[*sides[k]].portals.add(u8(i));
    }
    if (portal.side0 == portal.side1) refuse(s, "portal '" + p.name + "' joins room '" + p.rooms[0] + "' with itself");
    // The unit square of the node's x-y plane (glTF), the engine's x-z.
    const ePoint3 corners[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    for (int k = 0; k < 4; ++k) portal.corners[k] = xformPoint(s.nodes[size_t(p.node)].world, corners[k]);
    level->portals.add(portal);
  }
}

}  // namespace

eRef<eScene> buildLevel(const Source& s) {
  checkLevelSource(s);
  eCurrentSceneKeeper keep;
  eRef<eScene> level = new eScene;
  const char* envName = s.heroes ? "global_env" : "level_env";
  eEnvironment* env = new eEnvironment(envName);
  env->setName(envName);
  level->attachChild(env, -1);
  addLights(s, env);

  LevelBuild b{s, level, env};
  b.addRooms();
  b.addTransforms();
  b.addProxies();
  b.addSplines();
  b.addEmitters();
  b.addMarkers();
  b.addZones();
  const std::vector<eBox3> roomBoxes = b.addMeshes();
  b.storeWorldTransforms();
  b.addRoomVolumes(roomBoxes);
  b.addPortals();
  return level;
}

namespace {

// The node's local transform as the engine's, whose scale is one number.
eSRP srpOf(const Source& s, const Node& n) {
  if (n.byMatrix) refuse(s, "node '" + n.name + "' of a model is placed by a matrix; give it translation, rotation and scale");
  const ePoint3& sc = n.local.s;
  if (std::fabs(sc.x - sc.y) > 1e-4f * std::fabs(sc.x) || std::fabs(sc.x - sc.z) > 1e-4f * std::fabs(sc.x))
    refuse(s, "node '" + n.name + "' of a model has a scale that differs between axes");
  return eSRP(engineQuat(n.local.r), n.local.t, sc.x);
}

// The keys of one node over all animations, laid end to end.
struct NodeKeys {
  std::vector<ePoint3Key> pos;
  std::vector<eRotationKey> rot;
  std::vector<eFloatKey> scale;
};

void linearPos(std::vector<ePoint3Key>& keys, const std::vector<std::pair<float, ePoint3>>& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    const ePoint3 in = i > 0 ? v[i].second - v[i - 1].second : ePoint3(0, 0, 0);
    const ePoint3 out = i + 1 < v.size() ? v[i + 1].second - v[i].second : ePoint3(0, 0, 0);
    keys.emplace_back(v[i].first, v[i].second, in, out);
  }
}
void linearScale(std::vector<eFloatKey>& keys, const std::vector<std::pair<float, float>>& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    const float in = i > 0 ? v[i].second - v[i - 1].second : 0.0f;
    const float out = i + 1 < v.size() ? v[i + 1].second - v[i].second : 0.0f;
    keys.emplace_back(v[i].first, v[i].second, in, out);
  }
}
eQuat lerp(const eQuat& a, const eQuat& b, float t) { return a * (1 - t) + b * t; }
// Control points a third of the way along each segment: the curve runs
// straight between the keys (normalised on the way), along the shorter arc.
void linearRot(std::vector<eRotationKey>& keys, std::vector<std::pair<float, eQuat>> v) {
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i].second.dot(v[i - 1].second) < 0) v[i].second = v[i].second * -1.0f;
  for (size_t i = 0; i < v.size(); ++i) {
    const eQuat q = v[i].second;
    const eQuat in = i > 0 ? lerp(v[i - 1].second, q, 2.0f / 3.0f) : q;
    const eQuat out = i + 1 < v.size() ? lerp(q, v[i + 1].second, 1.0f / 3.0f) : q;
    keys.emplace_back(v[i].first, q, in, out);
  }
}

template <class K>
eLeafCtrl<K>* leaf(const std::vector<K>& keys) {
  eLeafCtrl<K>* c = new eLeafCtrl<K>;
  for (const K& k : keys) c->keys.add(k);
  return c;
}

// The refusals of a model source that need nothing built.
void checkModelSource(const Source& s) {
  if (!s.rooms.empty() || !s.portals.empty()) refuse(s, "a model holds no rooms or portals");
  if (!s.lights.empty()) refuse(s, "a model holds no lights");
  if (!s.proxies.empty()) refuse(s, "a model holds no proxies");
  if (!s.emitters.empty()) refuse(s, "a model holds no sound emitters; its animations carry its sounds");
  if (!s.markers.empty()) refuse(s, "a model holds no markers");
  if (!s.zones.empty()) refuse(s, "a model holds no zones");
}

// A model under construction: the pivot, the time line's start frame of
// each animation and the transform made for each node.
struct ModelBuild {
  const Source& s;
  ePivot* pivot;
  Materials materials{s};
  std::vector<float> start{};
  std::vector<eTransform*> xforms = std::vector<eTransform*>(s.nodes.size(), nullptr);

  // The time line: each animation from its start frame, one frame apart.
  void layTimeLine();
  // Keyed sounds (footsteps): the model's emitter with one sound track per
  // animation, over the animation's frames, repeating as it repeats.
  void addKeyedSounds();
  // The nodes from the roots down: a transform each (the pivot for the
  // model's own motion), its keys and its meshes.
  void addNodes();
  // The keys of node i (its rest pose where an animation leaves it) as t's
  // controller, when an animation moves it.
  void animate(int i, const Node& n, const eSRP& rest, eTransform* t);
  void addMeshes(const Node& n, eTransform* t);
  // Skinned meshes, once every joint has its transform.
  void addSkinnedMeshes();
  // The skin record of each vertex of p.
  std::vector<ePhyVertex> skinRecords(const Skin& skin, const Mesh& mesh, const Primitive& p) const;
};

void ModelBuild::layTimeLine() {
  float at = 0;
  for (const Animation& a : s.animations) {
    start.push_back(at);
    const float end = at + a.length * kFramesPerSecond;
    pivot->getPlayer().addTrack(new eTrack(a.name.c_str(), at, end, a.loop ? REPEAT : SINGLE));
    at = end + 1;
  }
}

void ModelBuild::addKeyedSounds() {
  if (std::any_of(s.animations.begin(), s.animations.end(), [](const Animation& a) { return !a.sounds.empty(); })) {
    eSndEmiterOmni* emitter = new eSndEmiterOmni(500.0f, 2000.0f);
    emitter->setName("sounds");
    for (size_t a = 0; a < s.animations.size(); ++a) {
      const Animation& anim = s.animations[a];
      eSoundCtrl* track = new eSoundCtrl;
      track->oortBefore = track->oortAfter = anim.loop ? OORT_LOOP : OORT_NONE;
      track->start = start[a];
      track->end = start[a] + anim.length * kFramesPerSecond;
      for (const SoundKey& k : anim.sounds) {
        eSoundKey key;
        key.time = start[a] + k.time * kFramesPerSecond;
        key.sampleName = k.sample.c_str();
        key.param = k.volume;
        key.flag = k.vary;
        track->keys.add(key);
      }
      emitter->soundTracks.tracks.add(track);
    }
    pivot->attachChild(emitter, -1);
  }
}

void ModelBuild::addNodes() {
  std::vector<int> stack(s.roots.rbegin(), s.roots.rend());
  bool motionSeen = false;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const Node& n = s.nodes[size_t(i)];
    eGroup* parent = n.parent >= 0 ? static_cast<eGroup*>(xforms[size_t(n.parent)]) : pivot;
    if (n.skin >= 0) {
      // Skinned meshes lie in the model's space; their joints place them.
      if (!n.children.empty()) refuse(s, "skinned mesh node '" + n.name + "' has children");
      continue;
    }
    const eSRP rest = srpOf(s, n);
    eTransform* t = pivot;
    if (n.motion) {
      // The actor's own motion: the pivot's keys, which the actor reads
      // as its root motion (the model's xform 0, never drawn).
      if (n.parent >= 0) refuse(s, "node '" + n.name + "' carries the model's own motion but is no scene root");
      if (motionSeen) refuse(s, "two nodes carry the model's own motion");
      motionSeen = true;
    } else {
      t = new eTransform(n.name.c_str(), parent);
      t->setLocalSRP(rest);
      xforms[size_t(i)] = t;
    }
    animate(i, n, rest, t);
    addMeshes(n, t);
    for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back(*c);
  }
}

void ModelBuild::animate(int i, const Node& n, const eSRP& rest, eTransform* t) {
  NodeKeys keys;
  bool animated = false;
  for (size_t a = 0; a < s.animations.size(); ++a) {
    const Animation& anim = s.animations[a];
    const float first = start[a], last = start[a] + anim.length * kFramesPerSecond;
    std::vector<std::pair<float, ePoint3>> pos{{first, rest.position}, {last, rest.position}};
    std::vector<std::pair<float, eQuat>> rot{{first, rest.rotation}, {last, rest.rotation}};
    std::vector<std::pair<float, float>> scl{{first, rest.scale}, {last, rest.scale}};
    for (const Channel& c : anim.channels) {
      if (c.node != i) continue;
      animated = true;
      const auto frame = [&](size_t k) { return first + c.times[k] * kFramesPerSecond; };
      if (c.path == Channel::Translation) {
        pos.clear();
        for (size_t k = 0; k < c.times.size(); ++k) pos.push_back({frame(k), {c.values[k].x, c.values[k].y, c.values[k].z}});
      } else if (c.path == Channel::Rotation) {
        rot.clear();
        for (size_t k = 0; k < c.times.size(); ++k)
          rot.push_back({frame(k), engineQuat({c.values[k].x, c.values[k].y, c.values[k].z, c.values[k].w})});
      } else {
        scl.clear();
        for (size_t k = 0; k < c.times.size(); ++k) {
          const ePoint4& v = c.values[k];
          if (std::fabs(v.x - v.y) > 1e-4f * std::fabs(v.x) || std::fabs(v.x - v.z) > 1e-4f * std::fabs(v.x))
            refuse(s, "animation '" + anim.name + "' scales node '" + n.name + "' differently between axes");
          scl.push_back({frame(k), v.x});
        }
      }
    }
    linearPos(keys.pos, pos);
    linearRot(keys.rot, rot);
    linearScale(keys.scale, scl);
  }
  if (animated) {
    eSRPCombineCtrl* ctrl = new eSRPCombineCtrl;
    ctrl->posCtrl = leaf(keys.pos);
    ctrl->rotCtrl = leaf(keys.rot);
    ctrl->sclCtrl = leaf(keys.scale);
    t->setSRPCtrl(ctrl);
  }
}

void ModelBuild::addMeshes(const Node& n, eTransform* t) {
  if (n.mesh >= 0) {
    const Mesh& mesh = s.meshes[size_t(n.mesh)];
    for (size_t k = 0; k < mesh.primitives.size(); ++k) {
      const Primitive& p = mesh.primitives[k];
      if (!p.joints.empty()) refuse(s, "mesh node '" + n.name + "' has joint weights but no skin");
      triMesh(partName(n, k), t, geoSet(s, p, eMatrix4(eCtorIDENTITY)),
              materials.get(p.material));
    }
  }
}

void ModelBuild::addSkinnedMeshes() {
  for (const Node& n : s.nodes) {
    if (n.skin < 0 || !n.inScene) continue;
    const Skin& skin = s.skins[size_t(n.skin)];
    if (skin.joints.size() > size_t(ePhyTriMesh::kMaxBones))
      refuse(s, "skin '" + skin.name + "' has more than " + std::to_string(ePhyTriMesh::kMaxBones) + " joints");
    for (int j : skin.joints)
      if (!xforms[size_t(j)]) refuse(s, "skin '" + skin.name + "': joint '" + s.nodes[size_t(j)].name + "' is not in the scene");
    const Mesh& mesh = s.meshes[size_t(n.mesh)];
    for (size_t k = 0; k < mesh.primitives.size(); ++k) {
      const Primitive& p = mesh.primitives[k];
      if (p.joints.empty()) refuse(s, "skinned mesh '" + mesh.name + "' has no joint weights");
      // Up to three influences a vertex, the heaviest, weights summing to 1.
      const std::vector<ePhyVertex> records = skinRecords(skin, mesh, p);
      // Loading orders the skin records by their influence count.
      eStoredGeoSet* gs = geoSet(s, p, eMatrix4(eCtorIDENTITY));
      eTriMesh* m = triMesh(partName(n, k), pivot, gs, materials.get(p.material));
      ePhyTriMesh* phy = new ePhyTriMesh(m);
      for (size_t j = 0; j < skin.joints.size(); ++j) phy->getBones().add({xforms[size_t(skin.joints[j])], skin.inverseBind[j]});
      const int count = int(records.size());
      eGeoArray<ePhyVertex>* v = new eGeoArray<ePhyVertex>(count);
      e3fXArray* points = new e3fXArray(count);
      e3fXArray* normals = gs->getNormalArray() ? new e3fXArray(count) : nullptr;
      for (int q = 0; q < count; ++q) {
        v->data[q] = records[size_t(q)];
        points->data[q] = gs->getPointArray()->data[q];
        if (normals) normals->data[q] = gs->getNormalArray()->data[q];
      }
      phy->setSkinData(v, points, normals);
      gs->setModifierDpr(phy);
    }
  }
}

std::vector<ePhyVertex> ModelBuild::skinRecords(const Skin& skin, const Mesh& mesh, const Primitive& p) const {
  std::vector<ePhyVertex> records(p.points.size());
  for (size_t v = 0; v < p.points.size(); ++v) {
    std::array<int, 4> slot{0, 1, 2, 3};
    std::stable_sort(slot.begin(), slot.end(), [&](int a, int b) { return p.weights[v][size_t(a)] > p.weights[v][size_t(b)]; });
    ePhyVertex& r = records[v];
    r = {{0, 0, 0}, 0, {0, 0, 0}};
    float sum = 0;
    for (int q = 0; q < 3; ++q) {
      const float w = p.weights[v][size_t(slot[size_t(q)])];
      if (!(w > 1e-4f)) break;
      const u8 joint = p.joints[v][size_t(slot[size_t(q)])];
      if (joint >= skin.joints.size())
        refuse(s, "skinned mesh '" + mesh.name + "': a vertex uses joint slot " + std::to_string(joint) + " of " +
                      std::to_string(skin.joints.size()));
      r.bone[r.influences] = joint;
      r.weight[r.influences] = w;
      ++r.influences;
      sum += w;
    }
    if (r.influences == 0) refuse(s, "skinned mesh '" + mesh.name + "': vertex " + std::to_string(v) + " has no weight");
    for (int q = 0; q < r.influences; ++q) r.weight[q] /= sum;
  }
  return records;
}

}  // namespace

eRef<eScene> buildModel(const Source& s) {
  checkModelSource(s);
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  ePivot* root = nullptr;
  if (s.actor) {
    Actor* actor = new Actor;
    actor->setName(eString("xref-pivot"));
    scene->attachChild(actor, -1);
    root = actor;
  } else {
    root = new ePivot("xref-pivot", scene);
  }
  ModelBuild b{s, root};
  b.layTimeLine();
  b.addKeyedSounds();
  b.addNodes();
  b.addSkinnedMeshes();
  return scene;
}

std::vector<u8> levelArchive(const Source& s) {
  eCurrentSceneKeeper keep;
  return sceneArchiveBytes(buildLevel(s));
}

std::vector<u8> modelArchive(const Source& s) {
  eCurrentSceneKeeper keep;
  return sceneArchiveBytes(buildModel(s));
}

}  // namespace asset
