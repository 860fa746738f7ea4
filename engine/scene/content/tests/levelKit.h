// Helpers of the level-content tests (proxies, external references,
// instancing, billboards): a disc to write archives and text files on, a fake
// actor loader that counts what it builds, and a registered probe node that
// logs its draws and scene passes.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/collision/tests/actorDouble.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "foundation/eFS.h"
#include "foundation/tests/archive_bytes.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace levelKit {

// A node with a sphere of the given radius at its origin, never culled by
// itself, drawn in the given pass. Its draws log "<name>@<opacity>", its
// begin and end "begin:<name>" and "end:<name>"; its updates are counted.
class DrawProbe : public eNode {
 public:
  E_CLASS(DrawProbe)
  DrawProbe() : DrawProbe("probe", nullptr) {}
  DrawProbe(const char* name, eGroup* parent, u32 pass = kDrawPass1, float radius = 10.0f);
  DrawProbe(DrawProbe& source, eCloner& cloner) : eNode(source, cloner), radius(source.radius) {}
  eObject* clone(eCloner& cloner) override { return new DrawProbe(*this, cloner); }
  void innerDraw(eDrawContext*) override;
  void recomputeSphBound() override { sphBound = eSphere({0, 0, 0}, radius); }
  void begin() override;
  void end() override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override {
    ++updates;
    eNode::update(anim, dt, time, parentSRP, parentMoved);
  }

  float radius;
  static std::vector<std::string> log;
  static inline int updates = 0;
};

// What the fake actor loader built, by name.
inline std::map<std::string, int> actorLoads;
// A TestActor named after the file, of script class "Enemy".
eRef<eRefCounter> loadTestActor(const char* name);

// The fake actor loader is installed for the scope.
struct ActorLoaderOn {
  ActorLoaderOn() : saved(proxyScriptLink().loadActor) { setProxyScriptLink({.loadActor = loadTestActor}); }
  ~ActorLoaderOn() { setProxyScriptLink({.loadActor = saved}); }
  eFactory::Loader saved;
};

// A proxy of the category and target, appended to parent when given.
inline eProxy* proxy(const char* name, eGroup* parent, s32 category, const char* target) {
  eProxy* p = new eProxy;
  p->setName(name);
  p->setCategory(category);
  p->setTargetName(target);
  if (parent) parent->attachChild(p, -1);
  return p;
}

// A test disc in a temporary folder, and writers of its files.
struct DiscFiles {
  TempDir tmp;

  // The folder becomes the disc, "media/" its media path.
  void mount() {
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  // A file under the media path.
  void write(const std::string& name, std::string_view bytes) {
    tmp.write("disc/media/" + name, bytes);
    host::dvd::refresh();
  }
  // The object graph as an archive file under the media path.
  void writeArchive(const std::string& name, eObject* root) {
    const std::vector<u8> bytes = saveToMemory(root);
    write(name, std::string(bytes.begin(), bytes.end()));
  }
  // A scene holding probes of the given names, as the object archive
  // build/<file>. The current scene stays current.
  void writeObject(const std::string& file, std::vector<const char*> probes) {
    eCurrentSceneKeeper keep;
    eRef<eScene> root = new eScene;
    for (const char* p : probes) new DrawProbe(p, root);
    writeArchive("build/" + file, root);
  }
  // Empty cache, loads and probe log; the fake actor loader is installed.
  void fresh() {
    theFactory.purge();
    actorLoads.clear();
    DrawProbe::log.clear();
    DrawProbe::updates = 0;
  }
  ActorLoaderOn loader;
};

// A fresh disc.
struct LevelDisc : ::testing::Test, DiscFiles {
  void SetUp() override {
    host::reset();
    mount();
    fresh();
  }
  void TearDown() override {
    fresh();
    host::reset();
  }
};

// A fresh disc and the renderer with a scene seen from the origin along +y
// (sceneDrawKit::SceneTest).
struct LevelDraw : sceneDrawKit::SceneTest, DiscFiles {
  void SetUp() override {
    SceneTest::SetUp();
    mount();
    fresh();
  }
  void TearDown() override {
    fresh();
    SceneTest::TearDown();
  }
};

// The log joined by spaces, then emptied.
std::string takeLog();

}  // namespace levelKit
