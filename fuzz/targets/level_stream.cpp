// Level streams (".PAK"): the group "fuzz" is opened in stream mode and read
// as a level load reads it: a scene archive straight from the stream's
// buffers, a terminated text file, then the language part's file.
#include <cstring>

#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/ePakWriter.h"
#include "fuzz/harness.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("fuzz.PAK", in);
  eFS::enableStreamMode();
  eFS::beginGroup("fuzz", "en");
  {
    eArchive ar;
    eObject* root = ar.load("scene.ar", eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
    if (root && root->instanceOf(&eRefCounter::_TypeInfo)) eRef<eRefCounter> release(static_cast<eRefCounter*>(root));
    else delete root;
  }
  u32 size = 0;
  eFS::freeBuffer(eFS::loadFile("misc.ini", size, 1));
  eFS::startLang();
  eFS::freeBuffer(eFS::loadFile("lang.ini", size, 0));
  eFS::endGroup();
}

fuzz::Bytes sceneArchive() {
  fuzz::Bytes bytes;
  fuzz::attempt([&] {
    eRef<eScene> scene(new eScene);
    new eGroup("room", scene);
    eArchive ar;
    ar.saveBegin(eScene::AR_VERSION_CURRENT, false);
    eObject* root = scene;
    ar.serializeObject(root);
    ar.saveClose();
    bytes.assign(ar.data(), ar.data() + ar.size());
    scene = nullptr;
    delete new eScene;
  });
  return bytes;
}

ePakWriter stream(const fuzz::Bytes& scene, bool langs) {
  ePakWriter pak("fuzz");
  pak.add("scene.ar", scene.data(), u32(scene.size()));
  pak.add("misc.ini", "light = 1\n");
  if (langs) {
    pak.beginLang("de");
    pak.add("lang.ini", "de");
    pak.beginLang("en");
    pak.add("lang.ini", std::string(300, 'e'));
  } else {
    pak.add("lang.ini", "common");
  }
  return pak;
}

// The stream with the data-size word of the entry called `name` replaced.
fuzz::Bytes withEntrySize(fuzz::Bytes pak, const char* name, u32 size) {
  for (std::size_t at = 128; at + 128 <= pak.size(); at += 128)
    if (std::memcmp(pak.data() + at, "item", 4) == 0 && std::strcmp(reinterpret_cast<char*>(pak.data() + at + 16), name) == 0)
      for (int i = 0; i < 4; ++i) pak[at + 4 + i] = u8(size >> (8 * i));
  return pak;
}

void seeds(fuzz::Seeds& out) {
  const fuzz::Bytes scene = sceneArchive();
  const fuzz::Bytes withLangs = stream(scene, true).build();
  out.seed("languages", withLangs);
  out.seed("common-only", stream(scene, false).build());
  ePakWriter skipping("fuzz");
  skipping.add("old.ar", "stale entry");
  skipping.add("scene.ar", scene.data(), u32(scene.size()));
  skipping.add("misc.ini", "x = 2\n");
  skipping.add("lang.ini", "l");
  out.seed("skips-an-entry", skipping.build());
  // Fixed findings: entry sizes far beyond the stream.
  out.regression("entry-4gb", withEntrySize(withLangs, "lang.ini", 0xF0000000));
  out.regression("entry-4gb-terminated", withEntrySize(withLangs, "misc.ini", 0xFFFFFFFF));
  out.regression("archive-entry-4gb", withEntrySize(withLangs, "scene.ar", 0xFF000188));
}

}  // namespace

FUZZ_TARGET("level_stream", seeds, one)
