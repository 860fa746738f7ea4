// One menu frame: the menu node's update and draw of an open 12-item panel
// with its background, selection bar and title, into the GX rasteriser at
// 640 x 480, in microseconds per frame. The menus' pictures are written to a
// disc in a temporary folder first, as tools/menudisc writes them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/gle.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "sound/eDspWriter.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/menuPictures.h"
#include "ui/text/eFont.h"

namespace {

struct Silent : eMenuListener {
  void menuActivated(unsigned int) override {}
  void menuPassivated(unsigned int) override {}
  void menuCallback(int) override {}
};

void BM_MenuFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  host::reset();
  host::ScopedOSMemory memory;
  const fs::path disc = fs::temp_directory_path() / ("bench_menu_" + std::to_string(::getpid()));
  for (const menuPictures::Picture& p : menuPictures::all())
    writeHostFile((disc / "media/menu" / menuPictures::archiveName(p.name)).string(), sceneArchiveBytes(p.bitmap.get()));
  host::settings().discDir = disc.string();
  DVDInit();
  eFS::setLocalCommonPath("media/");
  DEMOInitCW(nullptr);
  drawInit();
  {
    eRef<eDrawContext> dc = new eDrawContext;
    createTheFont(false);
    Silent listener;
    eMenuItemGroup panel;
    panel.setTitle(eStringW("Options"));
    std::vector<eMenuItem> items(12);
    for (int i = 0; i < 12; ++i) {
      items[i].set(eStringW(("Option number " + std::to_string(i + 1)).c_str()), i + 1, nullptr);
      panel.addItem(&items[i]);
    }
    eRef<eMenu> menu = new eMenu(&listener, true);
    menu->setItemGroup(1, &panel, false, false);
    menu->setActive(true, true);
    for (int i = 0; i < 60; ++i) menu->update(nullptr, 1.0f, float(i), nullptr, false);
    for (auto _ : state) {
      menu->update(nullptr, 1.0f, 0.0f, nullptr, false);
      dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
      menu->innerDraw(dc);
      dc->endOrtho2D();
      GXDrawDone();
    }
    menu = nullptr;
    releaseTheFonts();
    theFactory.purge();
  }
  fs::remove_all(disc);
  host::reset();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
