// One world map frame: the map's update (pointer over the level strip, A
// up) and its whole 2D drawing (background, clouds, carriages, both strips,
// the board with a level's preview) into the GX rasteriser at 640 x 480, in
// microseconds per frame. The map's pictures and a list of the front end and
// 40 levels are written to a disc in a temporary folder first.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/anim/eAnimate.h"
#include "engine/render/eDrawContext.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "minigames/worldmap/eWorldMap.h"
#include "minigames/worldmap/worldMapPictures.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "sound/eDspWriter.h"
#include "ui/text/eFont.h"

namespace {

std::vector<u8> texts(std::initializer_list<const char*> tags) {
  std::u16string file = u"\xFEFF";
  for (const char* t : tags) file += std::u16string(t, t + std::strlen(t)) + u",0,\"x\"\r\n";
  std::vector<u8> bytes;
  for (char16_t c : file) bytes.push_back(u8(c & 0xFF)), bytes.push_back(u8(c >> 8));
  return bytes;
}

void BM_WorldMapFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  host::reset();
  host::ScopedOSMemory memory;
  const fs::path disc = fs::temp_directory_path() / ("bench_worldmap_" + std::to_string(::getpid()));
  for (const flowPictures::File& f : worldMapPictures::all()) writeHostFile((disc / "media" / f.path).string(), f.bytes);
  std::string levels = "frontend\n";
  for (int i = 1; i <= 40; ++i) levels += "level" + std::to_string(i) + "\n";
  writeHostFile((disc / "media/levels.ini").string(), std::vector<u8>(levels.begin(), levels.end()));
  const std::string items = "; none\n";
  writeHostFile((disc / "media/items.ini").string(), std::vector<u8>(items.begin(), items.end()));
  host::settings().discDir = disc.string();
  DVDInit();
  eFS::setLocalCommonPath("media/");
  DEMOInitCW(nullptr);
  drawInit();
  {
    const std::vector<u8> lang = texts({"play", "back", "press_minus_to_back_to_level_selection"});
    theLang.free();
    theLang.parseBuffer("texts", lang.data(), u32(lang.size()));
    theLang.sortAndCheck();
    theGame.initialize();
    theGame.newGame();
    for (eLevelDesc* d : theGame.getActiveList()) d->_accessible = true;
    theGame._lastVisitedLevel = 5;
    eRef<eDrawContext> dc = new eDrawContext;
    createTheFont(false);
    eRef<eWorldMap> map = new eWorldMap;
    map->begin(nullptr, nullptr);
    map->restart();
    eInputManager::pad[0].current.cursorX = 0.85f;
    eInputManager::pad[0].current.cursorY = 0.4f;
    eAnimate anim;
    for (auto _ : state) {
      anim.outerTime += 1.0f;
      map->update(&anim);
      dc->time = anim.outerTime;
      map->draw(dc);
      GXDrawDone();
    }
    map->end(nullptr, nullptr);
    map = nullptr;
    releaseTheFonts();
    theLang.free();
    theFactory.purge();
  }
  fs::remove_all(disc);
  host::reset();
}
BENCHMARK(BM_WorldMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
