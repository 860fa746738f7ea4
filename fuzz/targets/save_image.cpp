// The save image on NAND as a start finds it: "dorvo.sav" (its directory and
// slots) and, when the first input byte is odd, the same bytes as the side
// file "dorvo.new" of an interrupted save. The storage starts, loads every
// slot, the hall of fame reads slot 6, and a commit writes the image back;
// nothing outside the image is trusted.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/harness.h"
#include "game/progress/eHOF.h"
#include "game/progress/eMemoryCard.h"
#include "sdk/host/host.h"
#include "sdk/nand/nand.h"

namespace {

namespace fs = std::filesystem;

fs::path home() {
  char path[NAND_MAX_PATH];
  NANDGetHomeDir(path);
  return fuzz::disc().nandDir() / (path + 1);
}

// The title's home as a fresh NAND leaves it, empty. Only its files go: the
// whole tree removed and made again for every input cost more than the image
// (each folder walked takes a buffer the sanitizer's allocator pages in).
void emptyHome() {
  NANDInit();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(home(), ec)) fs::remove_all(e.path(), ec);
}

void one(fuzz::Input in) {
  emptyHome();
  const std::string_view image = fuzz::text(in).substr(in.empty() ? 0 : 1);
  const bool side = !in.empty() && (in[0] & 1);
  fuzz::disc().writeRaw(fs::relative(home(), fuzz::disc().root()) / (side ? "dorvo.new" : "dorvo.sav"), image);
  if (side) fuzz::disc().writeRaw(fs::relative(home(), fuzz::disc().root()) / "dorvo.sav", std::string(eMemoryCard::kImageSize, '\0'));

  const auto mc = std::make_unique<eMemoryCard>();
  mc->init();
  FUZZ_CHECK(!fs::exists(home() / "dorvo.new"));
  static eSaveGame record;
  for (int i = 0; i < eMemoryCard::kSlots; ++i) {
    char name[eSaveSlotInfo::kNameSize];
    mc->getSlotName(i, name);
    FUZZ_CHECK(std::strlen(name) < size_t(eSaveSlotInfo::kNameSize));
    int length = 0;
    if (name[0] && mc->loadFile(name, record.data(), length) && record.beginLoad(length)) {
      u8 scratch;
      while (record.getPos() < length) record.swap(&scratch, 1);
      record.endLoad();
    }
  }
  const int slotSix = mc->getFileLength(eHOF::kFileName);
  int length = 0;
  if (slotSix > 0 && mc->loadFile(eHOF::kFileName, record.data(), length)) record.beginLoad(length);
  const int state = mc->commitSave();
  FUZZ_CHECK(state == eMemoryCard::kReady || !mc->holdsImage());
}

// A sound image: two records in their slots.
fuzz::Bytes soundImage() {
  fuzz::Bytes image(eMemoryCard::kImageSize, 0);
  static eSaveGame sg;
  for (int slot : {2, 6}) {
    sg.beginSave();
    sg.setProfileName(u"Seed");
    u32 word = 0x01020304u * u32(slot);
    for (int i = 0; i < 10; ++i) sg.swap(word);
    sg.endSave();
    eSaveSlotInfo info;
    std::strcpy(info.name, slot == 6 ? "6highscore.sav" : "2.sav");
    info.size = u32(sg.getPos());
    info.encode(image.data() + slot * eSaveSlotInfo::kEncodedSize);
    std::memcpy(image.data() + eMemoryCard::kDirectorySize + slot * eMemoryCard::kSlotSize, sg.data(), eMemoryCard::kSlotSize);
  }
  return image;
}

void seeds(fuzz::Seeds& out) {
  const fuzz::Bytes image = soundImage();
  for (u8 first : {0, 1}) {
    fuzz::Bytes s{first};
    s.insert(s.end(), image.begin(), image.end());
    out.seed(first ? "side-sound" : "image-sound", s);
    fuzz::Bytes torn = s;
    torn.resize(1 + 0x1C0);
    out.seed(first ? "side-torn" : "image-directory-only", torn);
  }
  fuzz::Bytes bad{0};
  bad.insert(bad.end(), image.begin(), image.end());
  bad[1 + 2 * eSaveSlotInfo::kEncodedSize + 59] = 0xFF;  // slot 2 longer than its area
  out.seed("image-long-slot", bad);
}

}  // namespace

FUZZ_TARGET("save_image", seeds, one)
