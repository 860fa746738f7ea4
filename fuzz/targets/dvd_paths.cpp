// Disc names: whatever name the game is given (through a file name in a
// broken archive, list or script), the drive opens nothing outside the disc
// folder, symbolic links included. The scratch disc holds files inside and
// links that lead inside and outside; every file inside starts with "in:".
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/eFS.h"
#include "fuzz/harness.h"
#include "sdk/dvd/dvd.h"

namespace {

void layOut() {
  static bool done = false;
  if (done) return;
  done = true;
  const fuzz::Scratch& s = fuzz::disc();
  s.writeRaw("disc/top.txt", "in:top");
  s.writeRaw("disc/media/inside.txt", "in:inside");
  s.writeRaw("disc/media/Sub/Deep.TXT", "in:deep");
  s.writeRaw("outside/secret.txt", "OUT:secret");
  const std::string media = (s.discDir() / "media").string();
  FUZZ_CHECK(::symlink("inside.txt", (media + "/link-in").c_str()) == 0);
  FUZZ_CHECK(::symlink("../../outside/secret.txt", (media + "/link-out").c_str()) == 0);
  FUZZ_CHECK(::symlink((s.root() / "outside" / "secret.txt").c_str(), (media + "/link-abs").c_str()) == 0);
  FUZZ_CHECK(::symlink("../../outside", (media + "/dir-out").c_str()) == 0);
  FUZZ_CHECK(::symlink("Sub", (media + "/dir-in").c_str()) == 0);
}

// The first bytes of what was opened must come from the disc.
void checkInside(const u8* data, u32 size) { FUZZ_CHECK(size >= 3 && std::memcmp(data, "in:", 3) == 0); }

void one(fuzz::Input in) {
  layOut();
  const std::string name(fuzz::text(in).substr(0, fuzz::text(in).find('\0')));
  DVDFileInfo fi;
  if (DVDOpen(name.c_str(), &fi)) {
    alignas(32) u8 head[32];
    FUZZ_CHECK(DVDRead(&fi, head, 32, 0) >= 3);
    checkInside(head, fi.length);
    DVDClose(&fi);
  }
  u32 size = 0;
  u8* data = static_cast<u8*>(eFS::loadFile(name.c_str(), size, 0));
  checkInside(data, size);
  eFS::freeBuffer(data);
}

void seeds(fuzz::Seeds& out) {
  int i = 0;
  for (const char* name : {"inside.txt", "INSIDE.TXT", "sub\\deep.txt", "/media/Sub/Deep.TXT", "link-in", "link-out",
                           "link-abs", "dir-out/secret.txt", "dir-in/deep.txt", "../top.txt",
                           "media/../../outside/secret.txt", "./inside.txt", "sub//deep.txt"})
    out.seed("name-" + std::to_string(i++), name);
}

}  // namespace

FUZZ_TARGET("dvd_paths", seeds, one)
