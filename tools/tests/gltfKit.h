// Small glTF level sources for the asset tool's tests.
#pragma once
#include <nlohmann/json.hpp>

namespace gltfKit {

using nlohmann::json;

// A one-triangle level source, its material a stone floor.
inline json triangle() {
  return json::parse(R"({
    "asset": {"version": "2.0"},
    "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "tri", "mesh": 0}],
    "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
    "materials": [{"name": "floor <STONE>"}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "buffers": [{"byteLength": 48, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAABAAUA"}]
  })");
}

// A node added to the source's scene.
inline void addNode(json& j, const char* node) {
  j["nodes"].push_back(json::parse(node));
  j["scenes"][0]["nodes"].push_back(j["nodes"].size() - 1);
}

}  // namespace gltfKit
