// Level content: a level archive taken through the passes of a level load
// (proxies uploaded from the disc's objects, no-collision flags, begin, the
// animated billboards and external references compiled, the scene compiled,
// two updates), then freed in the order of a level free. The disc holds the
// objects the seeds name: a rock, a lamp referenced from the level, smoke
// frames and the degradation database.
#include <cstring>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/normalizeTexCoords.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/geometry/combineTextures.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/content/tests/hostileLevels.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/eFactory.h"
#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"
#include "fuzz/harness.h"

namespace {

void writeArchive(const std::string& name, eObject* root) {
  fuzz::disc().write(name, saveToMemory(root, eScene::AR_VERSION_CURRENT));
}

// The objects a level may name.
void writeObjects() {
  static bool written = false;
  if (written) return;
  written = true;
  eCurrentSceneKeeper keep;
  fuzz::disc().write(eProxy::kDegradationFile, "500 rock*\n");
  eRef<eScene> rock = new eScene;
  rock->attachChild1(storedQuad("rock", 60, 40, {115, 107, 102, 255}));
  writeArchive("build/objects/rock.ar", rock);
  eRef<eScene> lamp = new eScene;
  new eNode("bulb", lamp);  // the level holds a copy: no meshes, which load only
  new eNode("stand", lamp);
  writeArchive("build/actors/lamp.ar", lamp);
  eRef<ePivot> spark = new ePivot("spark", nullptr);
  writeArchive("particle/spark.ar", spark);
  eRef<eBitmap> frame = new eBitmap(4, 4, eBitmap::RGBA8);
  std::memset(frame->pixels, 1, frame->getImageSize());
  writeArchive("fx/smoke/s1.ebt", frame);
  fuzz::disc().write("fx/smoke/smoke.ifl", "s1.tga\n");
}

void one(fuzz::Input in) {
  writeObjects();
  fuzz::disc().write("build/levels/fuzz.ar", in);
  eProxy::loadDegradationDb();
  // Actor proxies stay unloaded: scripts have a target of their own.
  struct NoActors {
    eProxyScriptLink saved = proxyScriptLink();
    NoActors() { setProxyScriptLink({}); }
    ~NoActors() { setProxyScriptLink(saved); }
  } noActors;
  eRef<eRefCounter> root = loadArchive("build/levels/fuzz.ar");
  if (!root || !root->instanceOf(&eScene::_TypeInfo)) return;
  eScene* scene = static_cast<eScene*>(root.get());
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  combineTextures(scene, false);
  setupNoCollisionFlags(scene);
  normalizeTexCoords(scene);
  setupNoCollisionFlags(scene);
  beginScene(scene);
  theAnimBillboardMgr.postLoadLevel();
  theAnimBillboardMgr.compile();
  eXRefManager::compileMgr();
  compileScene(scene);
  eProxy::freeDegradationDb();
  scene->update(1, 0);
  scene->update(2, 1);
  theFactory.purge();
  endScene(scene);
  theAnimBillboardMgr.purge();
}

// A level with every kind of content: proxies of each category, a zone aimed
// at the enemy, the lamp at two places, a multi-transform, two smoke puffs.
eRef<eScene> level() {
  eRef<eScene> level = new eScene;
  const char* const targets[] = {"spark.ar", "hero.def", "thing.def", "grunt.def", "bird.def", "rock.ar", "crate.def"};
  const s32 categories[] = {eProxy::kParticle, eProxy::kHero, 2, eProxy::kEnemy, eProxy::kFluff, eProxy::kGeoProxy,
                            eProxy::kObject};
  eProxy* enemy = nullptr;
  for (int i = 0; i < 7; ++i) {
    eProxy* p = new eProxy;
    p->setName("p");
    p->setCategory(categories[i]);
    p->setTargetName(targets[i]);
    level->attachChild1(p);
    if (categories[i] == eProxy::kEnemy) enemy = p;
  }
  eBoxZone* zone = new eBoxZone({{0, 0, 0}, {10, 10, 10}});
  level->attachChild1(zone);
  eAction wake(enemy, "wake", nullptr, 0, false);
  zone->addEnterAction(wake);
  eMultiTransform* trees = new eMultiTransform;
  level->attachChild1(trees);
  trees->attachChild1(storedQuad("tree", 20, 50, {40, 120, 40, 255}));
  trees->setMatrixCount(3);
  for (int i = 0; i < 3; ++i) trees->setColor(i, 0x10203040u + u32(i));
  eRef<eAnimBillboardTarget> smoke = new eAnimBillboardTarget;
  smoke->iflName = "fx/smoke/smoke.ifl";
  smoke->extentA = smoke->extentB = 20;
  for (int i = 0; i < 2; ++i) level->attachChild1(new eAnimBillboardProxy(smoke));
  for (int i = 0; i < 2; ++i) {
    eTransform* place = new eTransform("place", level);
    place->attachChild1(eXRefManager::factoryXRefScene("build/actors/lamp.ar"));
  }
  return level;
}

void seeds(fuzz::Seeds& out) {
  fuzz::attempt([&] {
    writeObjects();
    eCurrentSceneKeeper keep;
    out.seed("every-kind", saveToMemory(level(), eScene::AR_VERSION_CURRENT));
    theFactory.purge();
  });
  fuzz::attempt([&] {
    eCurrentSceneKeeper keep;
    eRef<eScene> nested = new eScene;
    eProxy* p = new eProxy;
    p->setCategory(eProxy::kGeoProxy);
    p->setTargetName("rock.ar");
    eTransform* t = new eTransform("t", nested);
    t->attachChild1(p);
    out.seed("nested-geoproxy", saveToMemory(nested, eScene::AR_VERSION_CURRENT));
  });
  // A level that names itself as a geoproxy's object (the input read again
  // as a proxy archive), and a zone's message with a sender.
  fuzz::attempt([&] {
    eCurrentSceneKeeper keep;
    eRef<eScene> level = new eScene;
    eProxy* self = new eProxy;
    self->setName("self");
    self->setCategory(eProxy::kGeoProxy);
    self->setTargetName("../levels/fuzz.ar");
    level->attachChild1(self);
    eBoxZone* zone = new eBoxZone({{0, 0, 0}, {10, 10, 10}});
    level->attachChild1(zone);
    eRef<eRefMsg> msg = new eRefMsg("hello", nullptr);
    msg->setSender(zone);
    eAction hello(new eNode("bell", level), "wake", msg, 0, false);
    zone->addEnterAction(hello);
    out.seed("itself-and-a-message", saveToMemory(level, eScene::AR_VERSION_CURRENT));
  });
  // Fixed findings: a billboard's transparency mode, an external reference
  // into the level being read, a box whose ends lie the wrong way round, a
  // message's sender that holds itself.
  fuzz::attempt([&] {
    for (const hostileLevels::Level& h : hostileLevels::all()) out.regression(h.what, h.bytes);
  });
}

}  // namespace

FUZZ_TARGET("level_content", seeds, one)
