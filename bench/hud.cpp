// HUD: one frame of the HUD manager's work with 40 registered text items on
// two players and 30 count changes (shared and per-player, each reaching the
// items that show its type and the callbacks of its type), then the
// post-update that slides every item, in microseconds per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/eMPGame.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "foundation/platform/demoInit.h"
#include "game/progress/eLevelList.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "script/runtime/Actor.h"
#include "ui/hud/eUIManager.h"
#include "ui/hud/eUITextItems.h"
#include "ui/text/eFont.h"

namespace {

void BM_HudFrame(benchmark::State& state) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  createTheFont(false);
  {
    eRef<eScene> scene = new eScene;
    eOrtho2D* ortho = new eOrtho2D;
    ortho->setName(eString("OrthoNode"));
    scene->attachChild(ortho, -1);
    theGame.setMPMode(false);
    theGame.setPersistentFloat(5, -1.0f);
    Actor* heroes[2] = {new Actor, new Actor};
    for (Actor* a : heroes) {
      scene->attachChild(a, -1);
      theMPGame.attachPlayer(a, nullptr);
    }
    theUIManager.begin(nullptr, nullptr);
    theUIManager.restart();
    std::vector<eRef<eUITextItem>> items;
    for (int i = 0; i < 40; ++i) {
      eRef<eUITextItem> item = new eUITextItem;
      item->prefix = "x";
      item->powerupType0 = i % 2 ? i % 8 : 24 + i % 8;
      item->screenPos = ePoint3(20.0f + 10 * i, 100, 0);
      item->begin(heroes[i % 2], nullptr);
      item->restart();
      items.push_back(item);
    }
    float time = 0;
    for (auto _ : state) {
      for (int k = 0; k < 30; ++k) {
        Actor* who = heroes[k % 2];
        if (k % 3)
          theUIManager.modifyCount(k % 8, 1.0f, nullptr);
        else
          theUIManager.setCount(24 + k % 8, float(k), who);
      }
      scene->update(1.0f, time += 1.0f);
    }
    for (eRef<eUITextItem>& i : items) i->end(nullptr, nullptr);
    items.clear();
    theUIManager.end(nullptr, nullptr);
    theUIManager.unregisterAllItems();
    theMPGame.detachAllPlayers();
  }
  releaseTheFonts();
  host::reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
