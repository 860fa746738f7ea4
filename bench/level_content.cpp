// Level content at scale, drawn headless at 640 x 480:
//  - one external reference (a quad prop) at 500 places: instances drawn per
//    second, and the heap bytes each place costs (its proxy and its two
//    matrices in the target's instance table);
//  - one multi-transform of 5,000 slots over the same quad: instances drawn
//    per second and heap bytes per slot;
//  - the upload pass over 1,000 geoproxies of one object file: the first read
//    from the disc, the others copies from the resource cache.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/render/ngl.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/platform/demoInit.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"

namespace {

namespace fs = std::filesystem;

size_t heapInUse() { return mallinfo2().uordblks; }

// A small quad prop of one colour.
eTriMesh* quad() { return storedQuad("prop", 8, 8, {200, 180, 120, 255}); }

// A disc in a temporary folder holding the prop as "build/actors/prop.ar" and
// "build/objects/prop.ar"; the renderer started.
struct Stage {
  struct HostReset {
    HostReset() { host::reset(); }
  } hostReset;
  fs::path root;
  host::ScopedOSMemory memory;
  eDrawContext dc;
  eRef<eScene> scene;
  eRef<eObserver> obs = new eObserver;

  Stage() {
    std::string pattern = (fs::temp_directory_path() / "brisko-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    DEMOInitCW(nullptr);
    drawInit();
    {
      eRef<eScene> prop = new eScene;
      prop->attachChild1(quad());
      eArchive ar;
      ar.saveBegin(eScene::AR_VERSION_CURRENT, false);
      eObject* r = prop;
      ar.serializeObject(r);
      ar.saveClose();
      for (const char* dir : {"actors", "objects"}) {
        fs::create_directories(root / "media/build" / dir);
        std::ofstream(root / "media/build" / dir / "prop.ar", std::ios::binary)
            .write(reinterpret_cast<const char*>(ar.data()), std::streamsize(ar.size()));
      }
    }
    host::settings().discDir = root.string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    scene = new eScene;
  }
  ~Stage() {
    scene = nullptr;
    theFactory.purge();
    fs::remove_all(root);
    host::reset();
  }
  void frame() {
    scene->draw(&dc, obs);
    GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
    GXDrawDone();
  }
};

// Instance i on a grid 25 wide in front of the observer (who looks along +y),
// all in view.
ePoint3 placeOf(int i) { return {-150.0f + 12.0f * float(i % 25), 300.0f + 12.0f * float(i / 25), 0}; }

void BM_XRefPlaces(benchmark::State& st) {
  const int n = int(st.range(0));
  {
    Stage stage;
    std::vector<eTransform*> places;
    for (int i = 0; i < n; ++i) {
      places.push_back(new eTransform("place", stage.scene));
      places.back()->setPos(placeOf(i));
    }
    // The first place loads the prop's scene; the others cost their proxy
    // and their share of the instance table (and of the prop's compile).
    places[0]->attachChild1(eXRefManager::factoryXRefScene("build/actors/prop.ar"));
    const size_t before = heapInUse();
    for (int i = 1; i < n; ++i) places[i]->attachChild1(eXRefManager::factoryXRefScene("build/actors/prop.ar"));
    eXRefManager::compileMgr();
    const size_t after = heapInUse();
    beginScene(stage.scene);
    stage.scene->update(1, 0);
    for (auto _ : st) stage.frame();
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
    st.counters["bytes_per_instance"] = double(after - before) / double(n - 1);
    st.counters["meshes_drawn"] = stage.dc.numVisibleObjects;
    endScene(stage.scene);
  }
}
BENCHMARK(BM_XRefPlaces)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_MultiTransformSlots(benchmark::State& st) {
  const int n = int(st.range(0));
  {
    Stage stage;
    eMultiTransform* mt = new eMultiTransform;
    mt->attachChild1(quad());
    const size_t before = heapInUse();
    mt->setMatrixCount(n);
    const size_t after = heapInUse();
    for (int i = 0; i < n; ++i) {
      eMatrix4 m(eCtorIDENTITY);
      const ePoint3 p = placeOf(i);
      m.e[12] = p.x, m.e[13] = p.y, m.e[14] = p.z;
      mt->setMatrix(i, m);
      mt->setColor(i, 0x80808000u | u32(i & 0xFF));
    }
    mt->preProcess();
    stage.scene->attachChild1(mt);
    compileScene(stage.scene);
    stage.scene->update(1, 0);
    for (auto _ : st) stage.frame();
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
    st.counters["bytes_per_instance"] = double(after - before) / double(n);
    st.counters["meshes_drawn"] = stage.dc.numVisibleObjects;
  }
}
BENCHMARK(BM_MultiTransformSlots)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_UploadProxies(benchmark::State& st) {
  const int n = int(st.range(0));
  Stage stage;
  for (auto _ : st) {
    st.PauseTiming();
    theFactory.purge();
    eRef<eScene> level = new eScene;
    for (int i = 0; i < n; ++i) {
      eProxy* p = new eProxy;
      p->setCategory(eProxy::kGeoProxy);
      p->setTargetName("prop.ar");
      p->setPos(placeOf(i));
      level->attachChild1(p);
    }
    st.ResumeTiming();
    eProxy::uploadProxies(level, 0xFFFFFFFF, false);
    st.PauseTiming();
    level = nullptr;
    st.ResumeTiming();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * n);
}
BENCHMARK(BM_UploadProxies)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
