// The disc's asset sources built into the engine's files: what the disc
// tool assetdisc does, for the tool and its tests.
//
// Under <disc>/sources:
//   *.picture          text pictures (picture.h), each written as the PNG
//                      file of the same name beside it, for the glTF
//                      sources to use
//   levels/<n>.gltf    a level, written as media/build/levels/<n>.ar
//   actors/<n>.gltf    a model, written as media/build/actors/<n>.ar
//   fx/<n>.gltf        an effect object (a model the game loads from the
//                      effects folder), written as media/build/fx/<n>.ar
//   objects/<n>.gltf   a level object (what a level's geoproxies load, the
//                      grass tufts), written as media/build/objects/<n>.ar
// A refused source stops the build with its SourceError (file and reason).
//
//   for (const auto& f : asset::buildDisc(disc)) std::printf("%s\n", f.c_str());
#pragma once
#include <filesystem>
#include <vector>

namespace asset {

// The files written, in order: pictures, levels, models, effect objects,
// level objects.
std::vector<std::filesystem::path> buildDisc(const std::filesystem::path& disc);

}  // namespace asset
