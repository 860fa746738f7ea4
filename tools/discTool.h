// What the disc tools share: each runs as "<tool> <disc folder>" from
// `make run` and writes its files into the disc's media folder.
//
//   int main(int argc, char** argv) {
//     std::filesystem::path media;
//     if (int code = discTool::mediaFolder("objectdisc", argc, argv, media)) return code;
//     if (!discTool::write("objectdisc", media / "objects/crate.ar", bytes)) return 1;
#pragma once
#include <cstdio>
#include <filesystem>
#include <vector>

#include "sound/eDspWriter.h"

namespace discTool {

// The media folder of the disc named on the command line, and 0; else a
// message and the exit code (2 for a wrong command line, 1 for no disc).
inline int mediaFolder(const char* tool, int argc, char** argv, std::filesystem::path& media) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <disc folder>\n", tool);
    return 2;
  }
  media = std::filesystem::path(argv[1]) / "media";
  if (std::filesystem::is_directory(media)) return 0;
  std::fprintf(stderr, "%s: '%s' is no disc: it has no media folder\n", tool, argv[1]);
  return 1;
}

// Writes bytes to path, making its folders; false after a message.
inline bool write(const char* tool, const std::filesystem::path& path, const std::vector<u8>& bytes) {
  if (writeHostFile(path.string(), bytes)) return true;
  std::fprintf(stderr, "%s: cannot write '%s'\n", tool, path.string().c_str());
  return false;
}

}  // namespace discTool
