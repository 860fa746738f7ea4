// glTF sources of the disc tool: the text read and checked by tinygltf and the
// source reader, then built into a level, or a model when it has skins or
// animations. External files are never opened (the buffers must be data URIs).
#include <nlohmann/json.hpp>

#include "fuzz/harness.h"
#include "tools/asset/assetBuild.h"

namespace {

void one(fuzz::Input in) {
  try {
    const asset::Source s = asset::readGltfText(std::string(fuzz::text(in)), "fuzz.gltf", "");
    if (s.skins.empty() && s.animations.empty())
      asset::levelArchive(s);
    else
      asset::modelArchive(s);
  } catch (const asset::SourceError&) {
    // Refused with its reason: what the tool prints.
  }
}

#ifdef BRISKO_SOURCE_DIR
// The disc's own sources without their pictures (files beside the source).
std::string withoutPictures(const char* path) {
  const fuzz::Bytes b = fuzz::readFile(std::string(BRISKO_SOURCE_DIR) + "/disc/sources/" + path);
  nlohmann::json j = nlohmann::json::parse(b.begin(), b.end());
  j.erase("images");
  j.erase("textures");
  for (auto& m : j["materials"]) m["pbrMetallicRoughness"].erase("baseColorTexture");
  return j.dump(1);
}
#endif

void seeds(fuzz::Seeds& out) {
#ifdef BRISKO_SOURCE_DIR
  out.seed("level", withoutPictures("levels/twinrooms.gltf"));
  out.seed("testlevel", withoutPictures("levels/testlevel.gltf"));  // transforms, proxies, a spline
  out.seed("model", withoutPictures("actors/hero.gltf"));
#endif
  out.seed("triangle", R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})");
}

}  // namespace

FUZZ_TARGET("gltf", seeds, one)
