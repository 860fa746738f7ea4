// Particle effects: an archive (versions 139 to 149) whose root, when it is
// a scene node, is placed under a transform in a scene and compiled, updated for a few
// seconds of frames (one-shots started, looping effects advanced as they are
// drawn) and drawn once, both passes, through GX from a camera before it.
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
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
  compileScene(carrier);  // as a level's load prepares what it draws
  node->restart(&scene->getPlayer());
  if (node->instanceOf(&eParticleEmiter::_TypeInfo)) static_cast<eParticleEmiter*>(node)->restartThenPlay();
  eRef<eObserver> obs = new eObserver;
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
  // Both draw passes, as a scene draws them, from a camera at the origin
  // looking at the carrier (the viewport set-up of a whole frame is not
  // needed to send the particles through GX).
  dc.observer = obs;
  dc.time = 91.0f;
  ++dc.frameCount;
  for (u32 pass : {eNode::kDrawPass1, eNode::kDrawPass2}) {
    dc.drawPassMask = eNode::kVisible | eNode::kEnabled | pass;
    carrier->outerDraw(&dc);
  }
  carrier->detachChild(node);
}

void seeds(fuzz::Seeds& out) { particleSeeds::add(out); }

}  // namespace

FUZZ_TARGET("particles", seeds, one)
