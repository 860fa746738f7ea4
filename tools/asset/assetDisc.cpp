#include "tools/asset/assetDisc.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/asset/assetBuild.h"

namespace asset {

namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::vector<u8>& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.good()) throw SourceError(path.string() + ": cannot be written");
}

// The files of the folder with the ending, sorted (none without the folder).
std::vector<fs::path> filesOf(const fs::path& folder, const char* ending, bool recursive) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  const auto take = [&](const fs::directory_entry& e) {
    if (e.is_regular_file() && e.path().extension() == ending) out.push_back(e.path());
  };
  if (recursive)
    for (const auto& e : fs::recursive_directory_iterator(folder)) take(e);
  else
    for (const auto& e : fs::directory_iterator(folder)) take(e);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<fs::path> buildDisc(const fs::path& disc) {
  const fs::path sources = disc / "sources", build = disc / "media" / "build";
  std::vector<fs::path> written;
  for (const fs::path& p : filesOf(sources, ".picture", true)) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    fs::path png = p;
    png.replace_extension(".png");
    put(png, pngBytes(readTextPicture(text.str(), p.string())));
    written.push_back(png);
  }
  for (const fs::path& p : filesOf(sources / "levels", ".gltf", false)) {
    const fs::path out = build / "levels" / (p.stem().string() + ".ar");
    put(out, levelArchive(readGltf(p.string())));
    written.push_back(out);
  }
  for (const fs::path& p : filesOf(sources / "actors", ".gltf", false)) {
    const fs::path out = build / "actors" / (p.stem().string() + ".ar");
    put(out, modelArchive(readGltf(p.string())));
    written.push_back(out);
  }
  for (const char* folder : {"fx", "objects"})
    for (const fs::path& p : filesOf(sources / folder, ".gltf", false)) {
      const fs::path out = build / folder / (p.stem().string() + ".ar");
      put(out, modelArchive(readGltf(p.string())));
      written.push_back(out);
    }
  return written;
}

}  // namespace asset
