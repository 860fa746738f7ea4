// Helpers of the level-content tests (proxies, external references,
// instancing, billboards): a disc to write archives and text files on, a fake
// actor loader that counts what it builds, and a registered probe node that
// logs its draws and scene passes.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/scene/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/tests/actorDouble.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/configDisc.h"

namespace levelKit {

// A node with a sphere of the given radius at its origin, never culled by
// itself, drawn in the given pass. Its draws log "<name>@<opacity>", its
// begin and end "begin:<name>" and "end:<name>".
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

  float radius;
  static std::vector<std::string> log;
};

// What the fake actor loader built, by name.
inline std::map<std::string, int> actorLoads;
// A TestActor named after the file, of script class "Enemy".
eRef<eRefCounter> loadTestActor(const char* name);

// The fake actor loader is installed for the scope.
struct ActorLoaderOn {
  ActorLoaderOn() : saved(theProxyLink.loadActor) { theProxyLink.loadActor = loadTestActor; }
  ~ActorLoaderOn() { theProxyLink.loadActor = saved; }
  eFactory::Loader saved;
};

// A fresh disc, an empty resource cache and probe log, the fake actor loader.
struct LevelDisc : ConfigDiscTest {
  void SetUp() override {
    ConfigDiscTest::SetUp();
    theFactory.purge();
    actorLoads.clear();
    DrawProbe::log.clear();
  }
  void TearDown() override {
    theFactory.purge();
    ConfigDiscTest::TearDown();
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
  // A proxy of the category and target under parent.
  static eProxy* proxy(const char* name, eGroup* parent, s32 category, const char* target) {
    eProxy* p = new eProxy;
    p->setName(name);
    p->setCategory(category);
    p->setTargetName(target);
    if (parent) parent->attachChild(p, -1);
    return p;
  }

  ActorLoaderOn loader;
};

// The log joined by spaces, then emptied.
std::string takeLog();

}  // namespace levelKit
