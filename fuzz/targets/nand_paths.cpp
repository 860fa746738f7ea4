// NAND paths: whatever path a save or the game hands the NAND calls, nothing
// outside the title's home directory is created, written, read or removed.
// The first byte picks the call, the rest (to a NUL) is the path.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/harness.h"
#include "sdk/host/host.h"
#include "sdk/nand/nand.h"

namespace fs = std::filesystem;

namespace {

struct Sentinel {
  const char* rel;  // below the NAND folder
  const char* text;
};
const Sentinel kSentinels[] = {
    {"title/00010000/4252534b/secret.bin", "beside the home"},
    {"title/00010000/00000000/data/other.bin", "another title's save"},
    {"outside.bin", "the NAND folder itself"},
};

fs::path home() {
  char path[NAND_MAX_PATH];
  NANDGetHomeDir(path);
  return fs::path(host::settings().nandDir) / (path + 1);
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void layOut() {
  std::error_code ec;
  fs::remove_all(fuzz::disc().nandDir(), ec);
  for (const Sentinel& s : kSentinels) fuzz::disc().writeRaw(fs::path("nand") / s.rel, s.text);
  fuzz::disc().writeRaw(home() / "save.bin", "save");
  fuzz::disc().writeRaw(home() / "sub" / "a.bin", "a");
}

// Everything outside the home is what it was.
void checkConfined() {
  const fs::path root = fuzz::disc().nandDir(), h = home();
  for (const Sentinel& s : kSentinels) FUZZ_CHECK(contents(root / s.rel) == s.text);
  int outside = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const fs::path& p = e.path();
    if (std::mismatch(h.begin(), h.end(), p.begin(), p.end()).first == h.end()) continue;  // in the home
    if (e.is_regular_file()) ++outside;
  }
  FUZZ_CHECK(outside == int(std::size(kSentinels)));
}

void one(fuzz::Input in) {
  FUZZ_CHECK(host::settings().titleId == 0x4252534B);
  layOut();
  NANDInit();
  const u8 op = in.empty() ? 0 : in[0];
  const std::string_view rest = fuzz::text(in).substr(in.empty() ? 0 : 1);
  const std::string path(rest.substr(0, rest.find('\0')));
  alignas(32) u8 buf[64] = {1, 2, 3};
  NANDFileInfo info;
  u32 length = 0;
  switch (op % 5) {
    case 0:
      NANDCreate(path.c_str(), NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0);
      break;
    case 1:
      NANDDelete(path.c_str());
      break;
    default:
      NANDCreate(path.c_str(), NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0);
      if (NANDOpen(path.c_str(), &info, u8(op % 5 - 1)) != NAND_RESULT_OK) break;
      NANDGetLength(&info, &length);
      if (op % 5 == 2) NANDRead(&info, buf, 32);
      else NANDWrite(&info, buf, 32);
      NANDClose(&info);
  }
  checkConfined();
}

void seeds(fuzz::Seeds& out) {
  int i = 0;
  for (const char* path : {"save.bin", "sub/a.bin", "/title/00010000/4252534b/data/save.bin", "new.bin",
                           "../secret.bin", "/title/00010000/00000000/data/other.bin", "sub/../save.bin",
                           "./save.bin", "sub//a.bin", "sub/", "abcdefghijklm.bin"})
    for (char op : {'\0', '\1', '\2', '\3'}) out.seed("path-" + std::to_string(i++), std::string(1, op) + path);
}

}  // namespace

FUZZ_TARGET("nand_paths", seeds, one)
