// Particle effects: an archive (versions 139 to 149) whose root, when it is
// a scene node, is placed under a transform in a scene, updated for a few
// seconds of frames (one-shots started, looping effects advanced as they are
// drawn) and drawn once through the rasteriser from a camera beside it.
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "fuzz/harness.h"
#include "fuzz/particleSeeds.h"
#include "fx/particleRegistration.h"

namespace {

void one(fuzz::Input in) {
  particleRegistration();
  eArchive::MemoryBlock block{0, in.data(), u32(in.size())};
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  eObject* loaded;
  {
    eArchive ar;
    loaded = ar.load(block.name(), eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
  }
  if (loaded && !loaded->instanceOf(&eRefCounter::_TypeInfo)) {
    delete loaded;  // a plain object (a curve) as the root
    return;
  }
  const eRef<eRefCounter> root = static_cast<eRefCounter*>(loaded);
  if (!root || !root->instanceOf(&eNode::_TypeInfo) || root->instanceOf(&eScene::_TypeInfo)) return;
  eNode* node = static_cast<eNode*>(root.get());
  if (node->getParent()) return;
  eTransform* carrier = new eTransform("carrier", scene);
  carrier->setPos({0, 300, 0});
  carrier->attachChild1(node);
  node->restart(&scene->getPlayer());
  if (node->instanceOf(&eParticleEmiter::_TypeInfo)) static_cast<eParticleEmiter*>(node)->restartThenPlay();
  eRef<eObserver> obs = new eObserver;
  drawInit();
  eDrawContext dc;
  const eSRP identity(eCtorIDENTITY);
  for (int frame = 1; frame <= 90; ++frame) {
    scene->getPlayer().setDelta(1.0f);
    carrier->update(&scene->getPlayer(), 1.0f, float(frame), &identity, false);
    if (node->instanceOf(&eParticleEmiter::_TypeInfo)) {
      auto* e = static_cast<eParticleEmiter*>(node);
      if (e->getGlobalCtrl()->loop) e->calculateUpdate(float(frame), carrier);
    }
  }
  dc.time = 91.0f;
  scene->draw(&dc, obs);
  carrier->detachChild(node);
}

void seeds(fuzz::Seeds& out) { particleSeeds::add(out); }

}  // namespace

FUZZ_TARGET("particles", seeds, one)
