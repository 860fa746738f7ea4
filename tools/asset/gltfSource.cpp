#include "tools/asset/gltfSource.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace asset {

namespace {

namespace fs = std::filesystem;

// glTF axes to the engine's: (x, y, z) -> (x, -z, y).
ePoint3 axes(double x, double y, double z) { return {float(x), float(-z), float(y)}; }
eQuat axesQuat(double x, double y, double z, double w) { return {float(x), float(-z), float(y), float(w)}; }

// The engine-axes matrix of a glTF column-major matrix: C M C^-1.
eMatrix4 axesMatrix(const double* m) {
  // Column j of the result is C times column j' of M, with the columns
  // permuted as the axes: new x = x, new y = -z, new z = y.
  const auto col = [&](int j) { return axes(m[4 * j], m[4 * j + 1], m[4 * j + 2]); };
  const ePoint3 cx = col(0), cy = col(2) * -1.0f, cz = col(1), ct = col(3);
  eMatrix4 r;
  r.set(cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, ct.x, ct.y, ct.z, 1);
  return r;
}

struct Reader {
  const tinygltf::Model& m;
  Source& out;

  [[noreturn]] void refuse(const std::string& reason) const { throw SourceError(out.file + ": " + reason); }

  template <class V>
  void index(int i, const V& list, const std::string& what) const {
    if (i < 0 || size_t(i) >= list.size()) refuse(what + " " + std::to_string(i) + " does not exist");
  }

  // The accessor's elements as doubles, components each; normalised integers
  // become 0 .. 1, other integers their value.
  std::vector<double> read(int a, int components, const std::string& what, bool integersOnly = false) const {
    index(a, m.accessors, what + ": accessor");
    const tinygltf::Accessor& acc = m.accessors[size_t(a)];
    const int n = tinygltf::GetNumComponentsInType(u32(acc.type));
    if (n != components) refuse(what + ": accessor " + std::to_string(a) + " has " + std::to_string(n) +
                                " components, not " + std::to_string(components));
    if (acc.sparse.isSparse) refuse(what + ": sparse accessors are not read");
    const int size = tinygltf::GetComponentSizeInBytes(u32(acc.componentType));
    if (size <= 0) refuse(what + ": accessor " + std::to_string(a) + " has an unknown component type");
    const bool isFloat = acc.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    if (integersOnly && isFloat) refuse(what + ": accessor " + std::to_string(a) + " must hold integers");
    index(acc.bufferView, m.bufferViews, what + ": buffer view");
    const tinygltf::BufferView& view = m.bufferViews[size_t(acc.bufferView)];
    index(view.buffer, m.buffers, what + ": buffer");
    const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
    const size_t element = size_t(size) * size_t(n);
    const size_t stride = view.byteStride ? view.byteStride : element;
    const size_t count = acc.count;
    if (count > 1u << 20) refuse(what + ": accessor " + std::to_string(a) + " holds too many elements");
    const size_t start = view.byteOffset + acc.byteOffset;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
        (count > 0 && (acc.byteOffset + (count - 1) * stride + element > view.byteLength)) || stride < element)
      refuse(what + ": accessor " + std::to_string(a) + " runs past its buffer");
    std::vector<double> values(count * size_t(n));
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < n; ++c) {
        const unsigned char* p = data.data() + start + i * stride + size_t(c) * size_t(size);
        double v = 0;
        switch (acc.componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); v = f; break; }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = p[0]; if (acc.normalized) v /= 255.0; break;
          case TINYGLTF_COMPONENT_TYPE_BYTE: v = double(s8(p[0])); if (acc.normalized) v = std::max(v / 127.0, -1.0); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { u16 s; std::memcpy(&s, p, 2); v = s; if (acc.normalized) v /= 65535.0; break; }
          case TINYGLTF_COMPONENT_TYPE_SHORT: { s16 s; std::memcpy(&s, p, 2); v = s; if (acc.normalized) v = std::max(v / 32767.0, -1.0); break; }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { u32 s; std::memcpy(&s, p, 4); v = s; break; }
          default: refuse(what + ": accessor " + std::to_string(a) + " has an unknown component type");
        }
        if (!std::isfinite(v)) refuse(what + ": accessor " + std::to_string(a) + " holds a number that is not finite");
        values[i * size_t(n) + size_t(c)] = v;
      }
    return values;
  }

  void pictures() {
    for (const tinygltf::Image& img : m.images) {
      if (img.image.empty()) refuse("picture '" + img.name + img.uri + "' holds no texels");
      Picture p;
      p.width = img.width;
      p.height = img.height;
      p.rgba = img.image;
      out.pictures.push_back(std::move(p));
    }
  }

  void materials() {
    for (const tinygltf::Material& mat : m.materials) {
      Material r;
      r.name = mat.name;
      const std::vector<double>& c = mat.pbrMetallicRoughness.baseColorFactor;
      for (size_t k = 0; k < 4 && k < c.size(); ++k) r.colour[k] = float(std::clamp(c[k], 0.0, 1.0));
      r.twoSided = mat.doubleSided;
      r.blend = mat.alphaMode == "BLEND";
      const int t = mat.pbrMetallicRoughness.baseColorTexture.index;
      if (t >= 0) {
        index(t, m.textures, "material '" + mat.name + "': texture");
        const int source = m.textures[size_t(t)].source;
        index(source, m.images, "material '" + mat.name + "': picture");
        r.picture = source;
      }
      r.scroll = flag(mat.extras, "scroll", "material '" + mat.name + "'", false);
      if (r.scroll && r.picture < 0) refuse("material '" + mat.name + "': a scrolling material needs a texture");
      if (const tinygltf::Value* image = member(mat.extras, "image")) {
        if (!image->IsString() || image->Get<std::string>().empty())
          refuse("material '" + mat.name + "': \"image\" names a picture or an image list on the disc");
        r.image = image->Get<std::string>();
      }
      r.physic = physicOfName(mat.name, out.file);
      out.materials.push_back(r);
    }
  }

  void meshes() {
    for (const tinygltf::Mesh& mesh : m.meshes) {
      Mesh r;
      r.name = mesh.name;
      const std::string where = "mesh '" + mesh.name + "'";
      for (const tinygltf::Primitive& prim : mesh.primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
          refuse(where + ": only triangle lists are read (mode " + std::to_string(prim.mode) + ")");
        if (!prim.targets.empty()) refuse(where + ": morph targets are not read");
        Primitive p;
        p.material = prim.material;
        if (p.material >= 0) index(p.material, m.materials, where + ": material");
        const auto attribute = [&](const char* name) {
          auto it = prim.attributes.find(name);
          return it == prim.attributes.end() ? -1 : it->second;
        };
        const int position = attribute("POSITION");
        if (position < 0) refuse(where + ": a primitive has no POSITION");
        const std::vector<double> pos = read(position, 3, where + " POSITION");
        const size_t n = pos.size() / 3;
        if (n == 0) refuse(where + ": a primitive has no vertices");
        if (n > 65536) refuse(where + ": a primitive has " + std::to_string(n) + " vertices (65536 at most)");
        for (size_t i = 0; i < n; ++i) p.points.push_back(axes(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]));
        const auto sameCount = [&](const std::vector<double>& v, int comps, const char* what) {
          if (v.size() != n * size_t(comps)) refuse(where + ": " + what + " has another count than POSITION");
        };
        if (const int a = attribute("NORMAL"); a >= 0) {
          const std::vector<double> v = read(a, 3, where + " NORMAL");
          sameCount(v, 3, "NORMAL");
          for (size_t i = 0; i < n; ++i) p.normals.push_back(axes(v[3 * i], v[3 * i + 1], v[3 * i + 2]));
        }
        if (const int a = attribute("TEXCOORD_0"); a >= 0) {
          const std::vector<double> v = read(a, 2, where + " TEXCOORD_0");
          sameCount(v, 2, "TEXCOORD_0");
          for (size_t i = 0; i < n; ++i) p.uvs.push_back({float(v[2 * i]), float(v[2 * i + 1])});
        }
        const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
        if ((joints >= 0) != (weights >= 0)) refuse(where + ": JOINTS_0 and WEIGHTS_0 come together");
        if (joints >= 0) {
          const std::vector<double> j = read(joints, 4, where + " JOINTS_0", true);
          const std::vector<double> w = read(weights, 4, where + " WEIGHTS_0");
          sameCount(j, 4, "JOINTS_0");
          sameCount(w, 4, "WEIGHTS_0");
          for (size_t i = 0; i < n; ++i) {
            std::array<u8, 4> js{};
            std::array<float, 4> ws{};
            for (int k = 0; k < 4; ++k) {
              if (j[4 * i + size_t(k)] > 255) refuse(where + ": a joint slot beyond 255");
              js[size_t(k)] = u8(j[4 * i + size_t(k)]);
              ws[size_t(k)] = float(w[4 * i + size_t(k)]);
            }
            p.joints.push_back(js);
            p.weights.push_back(ws);
          }
        }
        if (prim.indices >= 0) {
          const std::vector<double> idx = read(prim.indices, 1, where + " indices", true);
          for (double v : idx) {
            if (v >= double(n)) refuse(where + ": index " + std::to_string(u32(v)) + " is past the " +
                                       std::to_string(n) + " vertices");
            p.indices.push_back(u16(v));
          }
        } else {
          for (size_t i = 0; i < n; ++i) p.indices.push_back(u16(i));
        }
        if (p.indices.size() % 3 != 0 || p.indices.empty())
          refuse(where + ": a triangle list of " + std::to_string(p.indices.size()) + " indices");
        r.primitives.push_back(std::move(p));
      }
      if (r.primitives.empty()) refuse(where + " has no primitives");
      out.meshes.push_back(std::move(r));
    }
  }

  void lights() {
    for (const tinygltf::Light& l : m.lights) {
      Light r;
      r.name = l.name;
      if (l.type == "directional") r.kind = Light::Directional;
      else if (l.type == "point") r.kind = Light::Point;
      else refuse("light '" + l.name + "': a " + l.type + " light; directional and point lights are read");
      if (l.color.size() == 3) r.colour = ePoint3(float(l.color[0]), float(l.color[1]), float(l.color[2]));
      r.intensity = float(l.intensity);
      r.range = float(l.range);
      if (!std::isfinite(r.intensity) || r.intensity < 0 || !std::isfinite(r.range) || r.range < 0)
        refuse("light '" + l.name + "': intensity and range are positive numbers");
      out.lights.push_back(r);
    }
  }

  static const tinygltf::Value* member(const tinygltf::Value& v, const char* key) {
    return v.IsObject() && v.Has(key) ? &v.Get(key) : nullptr;
  }
  // The flag `key` of v (true or false), `otherwise` when v has none.
  bool flag(const tinygltf::Value& v, const char* key, const std::string& where, bool otherwise) const {
    const tinygltf::Value* f = member(v, key);
    if (!f) return otherwise;
    if (!f->IsBool()) refuse(where + ": \"" + key + "\" is true or false");
    return f->Get<bool>();
  }
  float number(const tinygltf::Value* v, const std::string& what) const {
    if (!v || !v->IsNumber()) refuse(what + " is not a number");
    const double d = v->GetNumberAsDouble();
    if (!std::isfinite(d)) refuse(what + " is not finite");
    return float(d);
  }

  ePoint3 point(const tinygltf::Value* v, const std::string& what) const {
    if (!v || !v->IsArray() || v->ArrayLen() != 3) refuse(what + " is three numbers");
    return axes(number(&v->Get(0), what), number(&v->Get(1), what), number(&v->Get(2), what));
  }

  std::vector<SplineKnot> knotList(const tinygltf::Value* knots, const std::string& where) const {
    if (!knots || !knots->IsArray()) refuse(where + ": \"knots\" is a list of knots");
    if (knots->ArrayLen() < 2) refuse(where + " has fewer than two knots");
    std::vector<SplineKnot> r;
    for (size_t k = 0; k < knots->ArrayLen(); ++k) {
      const tinygltf::Value& v = knots->Get(int(k));
      const std::string what = where + ": knot " + std::to_string(k);
      SplineKnot knot;
      knot.at = point(member(v, "at"), what + "'s \"at\"");
      const tinygltf::Value *in = member(v, "in"), *out = member(v, "out");
      if (bool(in) != bool(out)) refuse(what + " gives one handle; \"in\" and \"out\" come together");
      if (in) {
        knot.handles = true;
        knot.in = point(in, what + "'s \"in\"");
        knot.out = point(out, what + "'s \"out\"");
      }
      if (const tinygltf::Value* name = member(v, "name")) {
        if (!name->IsString()) refuse(what + "'s name is not a string");
        knot.name = name->Get<std::string>();
      }
      if (k > 0 && knot.at == r.back().at) refuse(what + " lies on the knot before it");
      r.push_back(knot);
    }
    return r;
  }

  Spline spline(const tinygltf::Value& path, const tinygltf::Node& n, const Node& node, int index) const {
    const std::string where = "spline '" + node.name + "'";
    if (n.mesh >= 0 || !n.children.empty()) refuse(where + " holds a mesh or children");
    for (const char* other : {"room", "portal", "transform", "proxy"})
      if (member(n.extras, other)) refuse(where + " is also a " + other);
    Spline r;
    r.name = node.name;
    r.node = index;
    r.knots = knotList(member(path, "knots"), where);
    if (const tinygltf::Value* more = member(path, "subsplines")) {
      if (!more->IsArray()) refuse(where + ": \"subsplines\" is a list of subsplines");
      for (size_t i = 0; i < more->ArrayLen(); ++i) {
        const tinygltf::Value& sub = more->Get(int(i));
        r.more.push_back(knotList(sub.IsObject() ? member(sub, "knots") : nullptr,
                                  where + ": subspline " + std::to_string(i + 1)));
      }
    }
    if (const tinygltf::Value* track = member(path, "track")) {
      if (!track->IsObject()) refuse(where + ": \"track\" gives its gauge and its rails' and sleepers' materials");
      r.track.gauge = number(member(*track, "gauge"), where + ": the track's gauge");
      if (!(r.track.gauge > 0)) refuse(where + ": the track's gauge is more than 0");
      const auto material = [&](const char* key) {
        const tinygltf::Value* v = member(*track, key);
        if (!v || !v->IsInt()) refuse(where + ": the track's \"" + key + "\" is a material's number");
        this->index(v->Get<int>(), m.materials, where + ": the track's " + key + " material");
        return v->Get<int>();
      };
      r.track.rail = material("rail");
      r.track.sleeper = material("sleeper");
    }
    return r;
  }

  // A sample name the cache can read: a relative path of plain names under
  // the disc's "sound" folder.
  std::string sampleName(const tinygltf::Value* v, const std::string& what) const {
    if (!v || !v->IsString() || v->Get<std::string>().empty()) refuse(what + ": the sample is a name");
    const std::string name = v->Get<std::string>();
    if (name.size() > 200) refuse(what + ": the sample name '" + name.substr(0, 40) + "...' is too long");
    size_t from = 0;
    for (size_t at = 0; at <= name.size(); ++at) {
      if (at < name.size() && name[at] != '/' && name[at] != '\\') {
        const unsigned char c = static_cast<unsigned char>(name[at]);
        if (c < 0x20 || c >= 0x7F || c == ':') refuse(what + ": the sample name '" + name + "' holds a character no file name has");
        continue;
      }
      const std::string part = name.substr(from, at - from);
      if (part.empty() || part == "." || part == "..")
        refuse(what + ": the sample name '" + name + "' is no relative path of file names");
      from = at + 1;
    }
    if (name.find('.') == std::string::npos) refuse(what + ": the sample name '" + name + "' has no extension");
    return name;
  }

  void nodes() {
    for (size_t i = 0; i < m.nodes.size(); ++i) {
      const tinygltf::Node& n = m.nodes[i];
      Node r;
      r.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
      const std::string where = "node '" + r.name + "'";
      if (n.mesh >= 0) index(n.mesh, m.meshes, where + ": mesh");
      if (n.skin >= 0) index(n.skin, m.skins, where + ": skin");
      r.mesh = n.mesh;
      r.skin = n.skin;
      if (n.skin >= 0 && n.mesh < 0) refuse(where + " has a skin but no mesh");
      if (auto it = n.extensions.find("KHR_lights_punctual"); it != n.extensions.end()) {
        const int l = int(number(member(it->second, "light"), where + ": light"));
        index(l, out.lights, where + ": light");
        r.light = l;
      }
      if (n.matrix.size() == 16) {
        for (double d : n.matrix)
          if (!std::isfinite(d)) refuse(where + ": its matrix holds a number that is not finite");
        r.byMatrix = true;
        r.localMatrix = axesMatrix(n.matrix.data());
      } else {
        const auto finite = [&](const std::vector<double>& v) {
          for (double d : v)
            if (!std::isfinite(d)) refuse(where + ": its placement holds a number that is not finite");
        };
        finite(n.translation);
        finite(n.rotation);
        finite(n.scale);
        if (n.translation.size() == 3) r.local.t = axes(n.translation[0], n.translation[1], n.translation[2]);
        if (n.rotation.size() == 4) {
          r.local.r = axesQuat(n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]);
          r.local.r.unify();
          if (r.local.r.dot(r.local.r) == 0) refuse(where + ": a zero rotation");
        }
        if (n.scale.size() == 3) r.local.s = ePoint3(float(n.scale[0]), float(n.scale[2]), float(n.scale[1]));
        r.localMatrix = r.local.matrix();
      }
      for (int c : n.children) {
        index(c, m.nodes, where + ": child");
        r.children.push_back(c);
      }
      if (const tinygltf::Value* room = member(n.extras, "room")) {
        if (!room->IsObject() && !(room->IsBool() && room->Get<bool>()))
          refuse(where + ": \"room\" is true or an object");
        Room rm;
        rm.name = r.name;
        rm.node = int(i);
        if (const tinygltf::Value* fog = member(*room, "fog")) {
          rm.fog = true;
          const tinygltf::Value* c = member(*fog, "colour");
          if (!c || !c->IsArray() || c->ArrayLen() != 3) refuse(where + ": the fog's colour is three numbers");
          rm.fogColour = ePoint3(number(&c->Get(0), where + ": fog colour"), number(&c->Get(1), where + ": fog colour"),
                                 number(&c->Get(2), where + ": fog colour"));
          rm.fogStart = number(member(*fog, "start"), where + ": the fog's start");
          rm.fogEnd = number(member(*fog, "end"), where + ": the fog's end");
          if (!(rm.fogStart >= 0 && rm.fogEnd > rm.fogStart)) refuse(where + ": the fog ends before it starts");
        }
        out.rooms.push_back(rm);
      }
      if (const tinygltf::Value* portal = member(n.extras, "portal")) {
        if (!portal->IsArray() || portal->ArrayLen() != 2 || !portal->Get(0).IsString() || !portal->Get(1).IsString())
          refuse(where + ": a portal names two rooms");
        Portal p;
        p.name = r.name;
        p.node = int(i);
        p.rooms[0] = portal->Get(0).Get<std::string>();
        p.rooms[1] = portal->Get(1).Get<std::string>();
        out.portals.push_back(p);
      }
      if (const tinygltf::Value* day = member(n.extras, "daylight")) {
        if (r.light < 0) refuse(where + ": only a light has a day curve");
        if (!day->IsArray() || day->ArrayLen() < 2) refuse(where + ": \"daylight\" keys the multiplier at two times or more");
        for (size_t k = 0; k < day->ArrayLen(); ++k) {
          const tinygltf::Value& key = day->Get(int(k));
          if (!key.IsArray() || key.ArrayLen() != 2) refuse(where + ": a day key is [time, multiplier]");
          const float t = number(&key.Get(0), where + ": a day key's time");
          if (!r.daylight.empty() && !(t > r.daylight.back().first)) refuse(where + ": the day keys' times rise");
          r.daylight.emplace_back(t, number(&key.Get(1), where + ": a day key's multiplier"));
        }
      }
      r.transform = flag(n.extras, "transform", where, r.transform);
      r.motion = flag(n.extras, "motion", where, r.motion);
      if (r.motion && (n.mesh >= 0 || n.skin >= 0 || !n.children.empty()))
        refuse(where + ": the model's own motion holds no mesh, skin or children");
      if (const tinygltf::Value* proxy = member(n.extras, "proxy")) {
        static const char* const kCategories[] = {"particle", "hero", "", "enemy", "fluff", "geoproxy", "object"};
        const tinygltf::Value* category = member(*proxy, "category");
        const tinygltf::Value* target = member(*proxy, "target");
        if (!category || !category->IsString() || !target || !target->IsString() || target->Get<std::string>().empty())
          refuse(where + ": a proxy names its category and its target");
        Proxy p;
        p.name = r.name;
        p.node = int(i);
        p.target = target->Get<std::string>();
        const std::string c = category->Get<std::string>();
        const auto it = std::find_if(std::begin(kCategories), std::end(kCategories),
                                     [&](const char* k) { return *k && c == k; });
        if (it == std::end(kCategories)) refuse(where + ": no proxy category is called '" + c + "'");
        p.category = s32(it - std::begin(kCategories));
        out.proxies.push_back(p);
      }
      if (const tinygltf::Value* path = member(n.extras, "spline")) out.splines.push_back(spline(*path, n, r, int(i)));
      if (const tinygltf::Value* sound = member(n.extras, "sound")) {
        if (!sound->IsObject()) refuse(where + ": \"sound\" names its sample and radii");
        Emitter e;
        e.name = r.name;
        e.node = int(i);
        e.sample = sampleName(member(*sound, "sample"), where);
        e.inner = number(member(*sound, "inner"), where + ": the sound's inner radius");
        e.outer = number(member(*sound, "outer"), where + ": the sound's outer radius");
        if (!(e.inner >= 0 && e.outer > e.inner)) refuse(where + ": the sound's radii are 0 <= inner < outer");
        out.emitters.push_back(e);
      }
      if (flag(n.extras, "navi", where, false)) {
        if (n.mesh >= 0 || !n.children.empty()) refuse(where + ": a marker holds no mesh or children");
        out.markers.push_back({r.name, int(i)});
      }
      if (flag(n.extras, "zone", where, false)) {
        if (n.mesh >= 0 || !n.children.empty()) refuse(where + ": a zone holds no mesh or children");
        out.zones.push_back({r.name, int(i)});
      }
      out.nodes.push_back(std::move(r));
    }
    // Parents: a node is the child of one node at most, and no node its own ancestor.
    for (size_t i = 0; i < out.nodes.size(); ++i)
      for (int c : out.nodes[i].children) {
        if (out.nodes[size_t(c)].parent >= 0) refuse("node '" + out.nodes[size_t(c)].name + "' has two parents");
        out.nodes[size_t(c)].parent = int(i);
      }
    for (size_t i = 0; i < out.nodes.size(); ++i) {
      size_t steps = 0;
      for (int p = out.nodes[i].parent; p >= 0; p = out.nodes[size_t(p)].parent)
        if (++steps > out.nodes.size()) refuse("node '" + out.nodes[i].name + "' is its own ancestor");
    }
    const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (m.scenes.empty()) {
      for (size_t i = 0; i < out.nodes.size(); ++i)
        if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
    } else {
      index(scene, m.scenes, "scene");
      out.actor = flag(m.scenes[size_t(scene)].extras, "actor", "scene", false);
      out.heroes = flag(m.scenes[size_t(scene)].extras, "heroes", "scene", true);
      for (int r : m.scenes[size_t(scene)].nodes) {
        index(r, m.nodes, "scene: node");
        if (out.nodes[size_t(r)].parent >= 0) refuse("scene: node '" + out.nodes[size_t(r)].name + "' is a child");
        if (std::find(out.roots.begin(), out.roots.end(), r) != out.roots.end())
          refuse("scene: node '" + out.nodes[size_t(r)].name + "' is listed twice");
        out.roots.push_back(r);
      }
    }
    std::vector<int> stack(out.roots.rbegin(), out.roots.rend());
    for (int r : out.roots) {
      out.nodes[size_t(r)].world = out.nodes[size_t(r)].localMatrix;
      out.nodes[size_t(r)].inScene = true;
    }
    while (!stack.empty()) {
      const Node& n = out.nodes[size_t(stack.back())];
      stack.pop_back();
      for (int c : n.children) {
        out.nodes[size_t(c)].world = n.world * out.nodes[size_t(c)].localMatrix;
        out.nodes[size_t(c)].inScene = true;
        stack.push_back(c);
      }
    }
  }

  void skins() {
    for (const tinygltf::Skin& s : m.skins) {
      Skin r;
      r.name = s.name;
      const std::string where = "skin '" + s.name + "'";
      if (s.joints.empty()) refuse(where + " has no joints");
      for (int j : s.joints) {
        index(j, out.nodes, where + ": joint");
        if (out.nodes[size_t(j)].byMatrix) refuse(where + ": joint '" + out.nodes[size_t(j)].name +
                                                  "' is placed by a matrix; give it translation, rotation and scale");
        r.joints.push_back(j);
      }
      if (s.inverseBindMatrices >= 0) {
        const std::vector<double> v = read(s.inverseBindMatrices, 16, where + " inverse bind matrices");
        if (v.size() != 16 * s.joints.size()) refuse(where + ": one inverse bind matrix per joint");
        for (size_t j = 0; j < s.joints.size(); ++j) r.inverseBind.push_back(axesMatrix(&v[16 * j]));
      } else {
        r.inverseBind.assign(s.joints.size(), eMatrix4(eCtorIDENTITY));
      }
      out.skins.push_back(std::move(r));
    }
  }

  void animations() {
    for (const tinygltf::Animation& a : m.animations) {
      Animation r;
      r.name = a.name;
      const std::string where = "animation '" + a.name + "'";
      if (a.name.empty()) refuse("an animation without a name");
      r.loop = flag(a.extras, "loop", where, r.loop);
      for (const tinygltf::AnimationChannel& c : a.channels) {
        Channel ch;
        index(c.target_node, out.nodes, where + ": node");
        ch.node = c.target_node;
        index(c.sampler, a.samplers, where + ": sampler");
        const tinygltf::AnimationSampler& s = a.samplers[size_t(c.sampler)];
        if (s.interpolation != "LINEAR" && !s.interpolation.empty())
          refuse(where + ": " + s.interpolation + " keys; linear keys are read");
        int comps = 3;
        if (c.target_path == "translation") ch.path = Channel::Translation;
        else if (c.target_path == "rotation") ch.path = Channel::Rotation, comps = 4;
        else if (c.target_path == "scale") ch.path = Channel::Scale;
        else refuse(where + ": " + c.target_path + " is not animated here");
        const std::vector<double> t = read(s.input, 1, where + " times");
        const std::vector<double> v = read(s.output, comps, where + " values");
        if (t.empty() || v.size() != t.size() * size_t(comps)) refuse(where + ": one value per key time");
        for (size_t k = 0; k < t.size(); ++k) {
          if (t[k] < 0 || (k > 0 && t[k] <= t[k - 1])) refuse(where + ": key times must rise from 0");
          ch.times.push_back(float(t[k]));
          const double* p = &v[k * size_t(comps)];
          if (ch.path == Channel::Rotation) {
            eQuat q = axesQuat(p[0], p[1], p[2], p[3]);
            q.unify();
            ch.values.push_back(ePoint4(q.x, q.y, q.z, q.w));
          } else if (ch.path == Channel::Scale) {
            ch.values.push_back(ePoint4(float(p[0]), float(p[2]), float(p[1]), 0));
          } else {
            const ePoint3 q = axes(p[0], p[1], p[2]);
            ch.values.push_back(ePoint4(q.x, q.y, q.z, 0));
          }
        }
        r.length = std::max(r.length, ch.times.back());
        r.channels.push_back(std::move(ch));
      }
      if (const tinygltf::Value* sounds = member(a.extras, "sounds")) {
        if (!sounds->IsArray()) refuse(where + ": \"sounds\" is a list of keys");
        for (size_t k = 0; k < sounds->ArrayLen(); ++k) {
          const tinygltf::Value& key = sounds->Get(int(k));
          const std::string what = where + ": sound key " + std::to_string(k);
          if (!key.IsObject()) refuse(what + " is no object");
          SoundKey sk;
          sk.time = number(member(key, "time"), what + ": the time");
          if (!(sk.time >= 0 && sk.time <= r.length))
            refuse(what + ": the time " + std::to_string(sk.time) + " lies outside the animation's " +
                   std::to_string(r.length) + " seconds");
          sk.sample = sampleName(member(key, "sample"), what);
          if (const tinygltf::Value* volume = member(key, "volume")) {
            sk.volume = number(volume, what + ": the volume");
            if (!(sk.volume >= 0 && sk.volume <= 1)) refuse(what + ": the volume lies outside 0 .. 1");
          }
          sk.vary = flag(key, "vary", what, sk.vary);
          r.sounds.push_back(sk);
        }
        std::stable_sort(r.sounds.begin(), r.sounds.end(), [](const SoundKey& x, const SoundKey& y) { return x.time < y.time; });
      }
      out.animations.push_back(std::move(r));
    }
  }
};

// External files: plain names inside the source's folder only.
struct Files {
  std::string folder;
};

bool fileExists(const std::string& path, void* user) {
  const Files& f = *static_cast<Files*>(user);
  return !f.folder.empty() && fs::is_regular_file(path);
}
std::string expandPath(const std::string& path, void*) { return path; }
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  const Files& f = *static_cast<Files*>(user);
  const fs::path folder = fs::weakly_canonical(f.folder);
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(path, ec);
  const auto rel = p.lexically_relative(folder);
  if (f.folder.empty() || ec || rel.empty() || *rel.begin() == ".." || rel.is_absolute()) {
    *err = "'" + path + "' lies outside the source's folder";
    return false;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    *err = "cannot read '" + path + "'";
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  *err = "the reader writes no files";
  return false;
}

bool loadPicture(tinygltf::Image* image, const int, std::string* err, std::string*, int, int, const unsigned char* bytes,
                 int size, void* user) {
  const std::string& file = *static_cast<const std::string*>(user);
  if (!image->mimeType.empty() && image->mimeType != "image/png") {
    *err = "picture '" + image->name + "' is " + image->mimeType + ", not PNG";
    return false;
  }
  try {
    Picture p = decodePng(bytes, size_t(size), file + " picture '" + image->uri + image->name + "'");
    image->width = p.width;
    image->height = p.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(p.rgba);
    return true;
  } catch (const SourceError& e) {
    *err = e.what();
    return false;
  }
}

bool skipPicture(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

}  // namespace

eMatrix4 TRS::matrix() const {
  // Rotation in the usual convention: column j is the image of axis j.
  const float x = r.x, y = r.y, z = r.z, w = r.w;
  eMatrix4 m;
  m.set((1 - 2 * (y * y + z * z)) * s.x, 2 * (x * y + z * w) * s.x, 2 * (x * z - y * w) * s.x, 0,
        2 * (x * y - z * w) * s.y, (1 - 2 * (x * x + z * z)) * s.y, 2 * (y * z + x * w) * s.y, 0,
        2 * (x * z + y * w) * s.z, 2 * (y * z - x * w) * s.z, (1 - 2 * (x * x + y * y)) * s.z, 0, t.x, t.y, t.z, 1);
  return m;
}

ePhysicProp physicOfName(const std::string& name, const std::string& file) {
  ePhysicProp p;
  bool surface = false, kind = false;
  for (size_t at = name.find('<'); at != std::string::npos; at = name.find('<', at + 1)) {
    const size_t end = name.find('>', at);
    if (end == std::string::npos) throw SourceError(file + ": material '" + name + "': a tag without its '>'");
    const std::string tag = name.substr(at + 1, end - at - 1);
    static const std::pair<const char*, u16> kKinds[] = {{"GRASS", ePhysicProp::GRASS}, {"SAND", ePhysicProp::SAND},
                                                          {"WOOD", ePhysicProp::WOOD},   {"METAL", ePhysicProp::METAL},
                                                          {"STONE", ePhysicProp::STONE}, {"SNOW", ePhysicProp::SNOW}};
    bool known = false;
    for (const auto& [kname, value] : kKinds)
      if (tag == kname) {
        if (kind) throw SourceError(file + ": material '" + name + "' names two material kinds");
        p.materialKind = value, kind = known = true;
      }
    for (int i = 0; i + 1 < ePhysicProp::NumSurfaceTypes && !known; ++i)
      if (tag == ePhysicProp::SurfaceTypeDesc[i].name) {
        if (surface) throw SourceError(file + ": material '" + name + "' names two surfaces");
        p.surfaceType = ePhysicProp::SurfaceTypeDesc[i].value, surface = known = true;
      }
    if (!known) throw SourceError(file + ": material '" + name + "': unknown tag <" + tag + ">");
  }
  return p;
}

Source readGltfText(const std::string& text, const std::string& file, const std::string& folder, Pictures pictures) {
  Source out;
  out.file = file;
  tinygltf::TinyGLTF loader;
  Files files{folder};
  loader.SetFsCallbacks({fileExists, expandPath, readWholeFile, writeWholeFile, &files});
  if (pictures == Pictures::Read) loader.SetImageLoader(loadPicture, &out.file);
  else loader.SetImageLoader(skipPicture, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadASCIIFromString(&model, &err, &warn, text.data(), unsigned(text.size()), folder)) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    throw SourceError(file + ": " + (err.empty() ? "not a glTF file" : err));
  }
  Reader r{model, out};
  if (pictures == Pictures::Read) r.pictures();
  r.materials();
  r.meshes();
  r.lights();
  r.nodes();
  r.skins();
  r.animations();
  return out;
}

Source readGltf(const std::string& path, Pictures pictures) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  return readGltfText(text.str(), path, folder, pictures);
}

}  // namespace asset
