// One frame of the mini-game screen: the tutorial page (background, bar, box
// with the scrolling coloured text, mask, title) then the statistics page of
// two players, each drawn into the GX rasteriser at 640 x 480, in
// microseconds per frame. The screen's pictures are written to a disc in a
// temporary folder first, as tools/flowdisc writes them; the language is the
// source tree's English table; the hero and dog of the 3D view are the
// disc's tutorial models, built from their glTF sources as tools/assetdisc
// builds them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "foundation/platform/demoInit.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/screen/screenPictures.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "script/runtime/Actor.h"
#include "sound/eDspWriter.h"
#include "tools/asset/assetDisc.h"
#include "ui/hud/eUIManager.h"
#include "ui/text/eFont.h"

namespace {

namespace fs = std::filesystem;

std::vector<u8> sourceFile(const std::string& name) {
  std::ifstream in(fs::path(BRISKO_SOURCE_DIR) / "disc/media" / name, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), {});
}

void BM_MiniGameScreenFrame(benchmark::State& state) {
  host::reset();
  host::ScopedOSMemory memory;
  const fs::path disc = fs::temp_directory_path() / ("bench_screen_" + std::to_string(::getpid()));
  for (const flowPictures::File& f : screenPictures::all()) writeHostFile((disc / "media" / f.path).string(), f.bytes);
  writeHostFile((disc / "media/menu/UserInterface/cursors/comics.ebt").string(), screenPictures::all()[0].bytes);
  const std::string levels = "dash\n";
  writeHostFile((disc / "media/levels.ini").string(), std::vector<u8>(levels.begin(), levels.end()));
  const std::string items = "; none\n";
  writeHostFile((disc / "media/items.ini").string(), std::vector<u8>(items.begin(), items.end()));
  for (const char* def : {"characters/dorvo_quib/scripts/dorvoTutorial.def",
                          "characters/Quarbendil/scripts/quarbendilTutorial.def"})
    writeHostFile((disc / "media" / def).string(), sourceFile(def));
  fs::create_directories(disc / "sources");
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc/sources/actors", disc / "sources/actors", fs::copy_options::recursive);
  asset::buildDisc(disc);
  host::settings().discDir = disc.string();
  DVDInit();
  eFS::setLocalCommonPath("media/");
  DEMOInitCW(nullptr);
  drawInit();
  {
    eRef<eDrawContext> dc = new eDrawContext;
    createTheFont(false);
    theLang.free();
    for (const char* name : {"localization/en/lang_en.ini", "localization/lang_extra.ini"}) {
      const std::vector<u8> bytes = sourceFile(name);
      theLang.parseBuffer(name, bytes.data(), u32(bytes.size()));
    }
    theLang.sortAndCheck();
    theGame.initialize();
    theGame.setActiveLevel(-1);
    theMetaGame.startMultiplayer();
    theMetaGame.addPlayer(u"ANN");
    theMetaGame.addPlayer(u"BOB");
    theMetaGame.playMultiplayerSequence();
    for (int j = 0; j < 2; ++j) {
      ePlayerStatistic* sheet = theMetaGame.getPlayerStatistic(j);
      sheet->addTag("statistic_points", TAG_TYPE_INT);
      sheet->addTag("statistic_total_time", TAG_TYPE_TIME);
      sheet->setTagValue("statistic_points", float(10 + j));
      sheet->setTagValue("statistic_total_time", 60.5f + j);
    }
    eRef<eScene> scene = new eScene;
    scene->setAsCurrent();
    eOrtho2D* ortho = new eOrtho2D;
    ortho->setName(eString("OrthoNode"));
    scene->attachChild(ortho, -1);
    eRef<Actor> hero = new Actor;
    scene->attachChild(hero.get(), -1);
    theUIManager.begin(nullptr, nullptr);
    theUIManager.restart();
    eApplication_tick_delta = 1.0f / 30.0f;
    eRef<eMiniTutorial> screen = new eMiniTutorial;
    screen->gameName = "dash";
    screen->begin(hero.get(), nullptr);
    screen->restart();
    screen->forceShow();
    for (auto _ : state) {
      screen->statisticsMode = false;
      screen->draw(dc.get());
      screen->statisticsMode = true;
      screen->draw(dc.get());
      GXDrawDone();
    }
    screen->end(hero.get(), nullptr);
    screen = nullptr;
    theUIManager.end(nullptr, nullptr);
    theUIManager.unregisterAllItems();
    hero = nullptr;
    scene = nullptr;
    theLang.free();
    releaseTheFonts();
    theFactory.purge();
  }
  fs::remove_all(disc);
  host::reset();
}
BENCHMARK(BM_MiniGameScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
