#include "engine/scene/content/eXRef.h"

#include <iostream>

#include "engine/anim/eMultiCtrl.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(eXRefTarget, eRefCounter, 0x87ef0001);
E_REGISTER(eXRefProxy, eNode, 0x87ef0002);
E_REGISTER(eXRefManager, eNode, 0x87ef0003);

const eMatrix4* _currentWorldMatrix = nullptr;

namespace {

eXRefManager* theXRefManger = nullptr;

// Referenced scenes keep no sound emitters: each one found is announced
// (message, then its full name) and detached; while ar reads them, it drops them.
void detachEmitters(eNode* root, const eString& message, eArchive* ar = nullptr) {
  const eTypeInfo* emitter = proxySoundLink().emitterType;
  if (!emitter) return;
  while (eNode* e = findNode(root, emitter)) {
    if (e == root) return;
    std::cout << message << e->getFullName() << std::endl;
    if (ar) ar->drop(e);
    e->detach();
  }
}

// Runs f with the scene current, the current scene kept.
template <class F>
void withScene(eScene* scene, F f) {
  eCurrentSceneKeeper keep;
  scene->setAsCurrent();
  f();
}

float sceneTime(eScene* scene) { return scene ? scene->getPlayer().newest().time : 0.0f; }

}  // namespace

// ---- eXRefTarget ----

eXRefTarget::~eXRefTarget() = default;

void eXRefTarget::serialize(eArchive& ar) {
  eCurrentSceneKeeper keep;  // reading a scene makes it current
  ar << name;
  if (!ar.isLoading() && scene) scene->setAsCurrent();
  ar << scene;
  if (!ar.isLoading()) return;
  if (!scene) ar.broken("external reference \"%s\" without a scene.", *name);
  // The scene being read (the level holding this reference, say) is not
  // whole yet, and counting it here would make a loop of counts.
  if (ar.isBeingRead(scene))
    ar.broken("external reference \"%s\" names the scene \"%s\", which is still being read.", *name,
              *scene->getName());
  lastUpdateFrame = -1;
  idleDrawCount = 0;
  if (scene) detachEmitters(scene, "WARNING: killing eSndEmiter: ", &ar);
}

eRef<eXRefProxy> eXRefTarget::factoryProxy() { return new eXRefProxy(this); }

void eXRefTarget::registerInstance(const eMatrix4& modelview, const eMatrix4& world) {
  if (instanceCount + 2 > 2 * proxyCount) return;
  while (instances.length() < instanceCount + 2) instances.add(eMatrix4(eCtorIDENTITY));
  instances[instanceCount++] = modelview;
  instances[instanceCount++] = world;
}

void eXRefTarget::compile() {
  compileScene(scene);
  const int bones = findMaxBonesInSkinning(scene);
  if (bones > kMaxBones) errorf("%s: too many matrices for xref scene.", *name);
  boneCount = static_cast<u8>(bones);
  findSingleMaterials(singleMaterials, scene);
  billboard = static_cast<eBillboard*>(scene->findNode(&eBillboard::_TypeInfo));
  instances.empty();
  instances.resize(2 * proxyCount);
  for (int i = 0; i < 2 * proxyCount; ++i) instances.add(eMatrix4(eCtorIDENTITY));
  instanceCount = 0;
}

void eXRefTarget::innerDraw(eDrawContext* dc, bool mayUpdate) {
  if (!scene || !scene->hasFlags(dc->drawPassMask)) return;
  if (instanceCount <= 0) {
    ++idleDrawCount;
    return;
  }
  idleDrawCount = 0;
  eCurrentSceneKeeper keep;
  eScene* const outer = keep.getPrevious();
  scene->setAsCurrent();
  if (lastUpdateFrame != dc->frameCount && mayUpdate) {
    const float dt = outer ? outer->getPlayer().delta : 0.0f;
    scene->update(dt, sceneTime(scene) + dt);
    lastUpdateFrame = dc->frameCount;
  }
  dc->matrixStack.push();
  for (int i = 0; i + 1 < instanceCount; i += 2) {
    dc->matrixStack.load(instances[i], columnScale(instances[i]));
    _currentWorldMatrix = &instances[i + 1];
    scene->outerDraw(dc);
    _currentWorldMatrix = nullptr;
    dc->dirtyTransform();
  }
  dc->matrixStack.pop();
}

// ---- eXRefProxy ----

eXRefProxy::eXRefProxy() {
  flags = (flags | kDrawPass1 | kDrawAnyPass | kSphBoundStatic) & ~kUpdated;
}

eXRefProxy::eXRefProxy(eXRefTarget* t) : eXRefProxy() { setTarget(t); }

eXRefProxy::eXRefProxy(eXRefProxy& source, eCloner& cloner) : eNode(source, cloner), target(source.target) {
  updateStaticSphBound();
  if (target) ++target->proxyCount;
}

eXRefProxy::~eXRefProxy() { setTarget(nullptr); }

void eXRefProxy::setTarget(eXRefTarget* t) {
  if (t == target.get()) return;
  if (target) {
    --target->proxyCount;
    target->freeInstances();
  }
  target = t;
  updateStaticSphBound();
  if (target) ++target->proxyCount;
}

void eXRefProxy::updateStaticSphBound() {
  setSphBoundStatic(true);
  eScene* scene = target ? target->getScene() : nullptr;
  sphBound = scene ? scene->getSphBound() : eSphere({0, 0, 0}, -1.0f);
  flags &= ~kSphBoundDirty;
  if (parent) parent->dirtySphBound();
}

void eXRefProxy::serialize(eArchive& ar) {
  eNode::serialize(ar);
  eXRefTarget* t = target;
  ar.serializeObject(t);
  if (!ar.isLoading()) return;
  target = t;
  if (t) ++t->proxyCount;
}

void eXRefProxy::begin() {
  eNode::begin();
  updateStaticSphBound();
}

void eXRefProxy::innerDraw(eDrawContext* dc) {
  if (!target) return;
  eTransform* above = getParentTransform();
  const eMatrix4 world = above ? above->getWorldSRP().toMatrix4() : eMatrix4(eCtorIDENTITY);
  target->registerInstance(dc->matrixStack.getTop(), world);
}

void eXRefProxy::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "& eXRefProxy" << getName()
     << ", target: " << (target ? *target->getName() : "<broken>") << '\n';
  eNode::dump(os, indent);
}

// ---- eXRefManager ----

eXRefManager::eXRefManager() {
  setName(XREF_MANAGER_NAME);
  flags = (flags | kDrawPasses | kDrawAnyPass | kSphBoundStatic) & ~(kUpdated | kSphBoundDirty);
  sphBound = eSphere({0, 0, 0}, 1000000000.0f);
  theXRefManger = this;
}

eXRefManager::~eXRefManager() {
  if (theXRefManger == this) theXRefManger = nullptr;
}

eXRefManager* eXRefManager::get() { return theXRefManger; }

void eXRefManager::serialize(eArchive& ar) {
  eNode::serialize(ar);
  ar << targets;
}

eRef<eXRefProxy> eXRefManager::factoryXRefScene(const eString& path) { return getXRefManager()->factory(path); }

eRef<eXRefProxy> eXRefManager::factory(const eString& path) {
  eXRefTarget* t = findTarget(path);
  if (!t) {
    t = new eXRefTarget(path, loadXrefScene(path));
    targets.add(t);
  }
  return t->factoryProxy();
}

eXRefTarget* eXRefManager::findTarget(const eString& path) const {
  for (eXRefTarget* t : targets)
    if (t->getName() == path) return t;
  return nullptr;
}

eEnvironment* eXRefManager::getXRefEnv() {
  eScene* scene = eScene::current();
  if (!scene) errorf("eXRefManager::getXRefEnv(): no current scene.");
  eNode* env = scene->getChild(XREF_ENV_NAME);
  if (!env) {
    env = createLightScope();
    scene->attachChild(env, -1);
  }
  if (!env->instanceOf(&eEnvironment::_TypeInfo))
    errorf("eXRefManager::getXRefManager(): %s: invalid node type.", *env->getFullName());
  return static_cast<eEnvironment*>(env);
}

eXRefManager* eXRefManager::getXRefManager() {
  eEnvironment* env = getXRefEnv();
  if (eNode* m = env->getChild(XREF_MANAGER_NAME)) {
    if (!m->instanceOf(&eXRefManager::_TypeInfo))
      errorf("eXRefManager::getXRefManager(): %s: invalid node type.", *m->getFullName());
    return static_cast<eXRefManager*>(m);
  }
  eXRefManager* m = new eXRefManager;
  env->attachChild(m, -1);
  return m;
}

eEnvironment* eXRefManager::createLightScope() {
  eEnvironment* env = new eEnvironment("UntitledEnvironment");
  env->setName(XREF_ENV_NAME);
  auto light = [](const char* name, eGroup* parent, const ePoint3& dir, const ePoint4& diffuse) {
    eDirectionalLight* l = new eDirectionalLight(name, parent);
    l->direction = dir;
    l->diffuse = diffuse;
    l->ambient = ePoint4(0, 0, 0, 1);
    return l;
  };
  eDirectionalLight* one = light("worldspace light #1", env, {1, 0, 0.3f}, {0.7f, 0.7f, 0.7f, 1});
  eDirectionalLight* two = light("worldspace light #2", env, {0, -1, 0.3f}, {0.2f, 0.2f, 0.5f, 1});
  eBillboard* full = new eBillboard("fullbillboard");
  full->setMode(eBillboard::kFull);
  env->attachChild(full, -1);
  eDirectionalLight* eye = light("eyespace light", full, {0, -1, 0.2f}, {0.6f, 0.6f, 0.4f, 1});
  env->lights.add(one);
  env->lights.add(two);
  env->lights.add(eye);
  return env;
}

void eXRefManager::compileMgr() {
  if (!theXRefManger) return;
  for (eXRefTarget* t : theXRefManger->targets) withScene(t->getScene(), [t] { t->compile(); });
}

void eXRefManager::begin() {
  eNode::begin();
  eScene* scene = eScene::current();
  eNode* global = scene ? scene->getChild("global_env") : nullptr;
  if (global && global->instanceOf(&eEnvironment::_TypeInfo)) {
    eEnvironment* from = static_cast<eEnvironment*>(global);
    eEnvironment* env = getXRefEnv();
    env->setFlags(eEnvironment::kHasFog, from->hasFog());
    env->fog = from->fog;
  }
  for (eXRefTarget* t : targets) {
    t->lastUpdateFrame = -1;
    withScene(t->getScene(), [t] { beginScene(t->getScene()); });
  }
}

void eXRefManager::restart(eAnimate* anim) {
  eNode::restart(anim);
  for (eXRefTarget* t : targets)
    withScene(t->getScene(), [t] {
      t->idleDrawCount = 0;
      t->lastUpdateFrame = -1;
      t->getScene()->restart(&t->getScene()->getPlayer());
    });
}

void eXRefManager::end() {
  for (eXRefTarget* t : targets) withScene(t->getScene(), [t] { endScene(t->getScene()); });
  eNode::end();
}

void eXRefManager::innerDraw(eDrawContext* dc) {
  const float time = sceneTime(eScene::current());
  const bool mayUpdate = time != lastDrawnTime;
  for (eXRefTarget* t : targets) t->innerDraw(dc, mayUpdate);
  if (dc->drawPassMask & kDrawPass2) {
    lastDrawnTime = time;
    for (eXRefTarget* t : targets) t->cleanup();
  }
  theAnimBillboardMgr.draw(dc);
}

void eXRefManager::dump(std::ostream& os, int indent) {
  eNode::dump(os, indent);
  const eString pad = eString::printf("%*s", indent, "");
  os << pad << " ----------------- \n";
  for (eXRefTarget* t : targets) {
    os << pad << "XRefTarget: " << t->getName() << '\n';
    if (t->getScene()) t->getScene()->dump(os, indent);
  }
  os << pad << " ----------------- \n";
}

// ---- Loading and clean-up passes ----

eRef<eScene> loadXrefScene(const eString& path) {
  eCurrentSceneKeeper keep;
  eRef<eRefCounter> loaded = theFactory.clone(path, loadArchive);
  if (!loaded || !loaded->instanceOf(&eScene::_TypeInfo))
    errorf("loadXrefScene(): '%s' holds no scene (%s).", *path, loaded ? loaded->getType()->getName() : "nothing");
  eRef<eScene> scene = static_cast<eScene*>(loaded.get());
  scene->setAsCurrent();
  if (scene->numChildren() == 1)
    if (ePivot* actor = asActor(scene->getIthChild(0))) actor->setScriptName("");
  detachEmitters(scene, "WARNING: eXRefManager::factory( " + path + " ): sound emiter present,");
  scene->setName("$root of " + path);
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  removeLighting(scene, path);
  turnCollisionOff(scene, false, true);
  removeMultiCtrls(scene);
  return scene;
}

void removeLighting(eNode* root, const eString& path) {
  walkNodes(root, [&path](eNode* n) {
    if (n->instanceOf(&eEnvironment::_TypeInfo)) {
      eEnvironment* env = static_cast<eEnvironment*>(n);
      if (eGroup* parent = env->getParent()) {
        int at = parent->indexOfChild(env);
        while (env->numChildren() > 0) parent->attachChild(env->getIthChild(0), at++);
      }
      std::cout << "ta_killing " << env->getFullName() << " from " << path << std::endl;
      return eTraverseAction::kDetach;
    }
    if (n->instanceOf(&eDirectionalLight::_TypeInfo)) {
      eDirectionalLight* light = static_cast<eDirectionalLight*>(n);
      eNode* former = light->target;
      const bool placed = former && former->getParent();
      light->target = nullptr;  // a target nobody else holds goes here
      // Its chain of otherwise empty, unreferenced ancestors goes too.
      for (eNode* node = placed ? former : nullptr; node;) {
        const bool childless = !node->instanceOf(&eGroup::_TypeInfo) || static_cast<eGroup*>(node)->numChildren() == 0;
        if (!childless || node->getRefCount() != 1 || node->instanceOf(&eScene::_TypeInfo)) break;
        eGroup* up = node->getParent();
        if (!up) break;
        std::cout << "detaching " << node->getFullName() << std::endl;
        node->detach();
        node = up;
      }
      return eTraverseAction::kDetach;
    }
    if (n->instanceOf(&eLight::_TypeInfo)) return eTraverseAction::kDetach;
    return eTraverseAction::kContinue;
  });
}

void removeMultiCtrls(eNode* root) {
  walkNodes(root, [](eNode* n) {
    if (n->instanceOf(&eScene::_TypeInfo)) return eTraverseAction::kContinue;
    if (n->instanceOf(&eTransform::_TypeInfo)) {
      eTransform* t = static_cast<eTransform*>(n);
      eCtrl<eSRP>* c = t->getSRPCtrl();
      if (c && c->instanceOf(&eMultiCtrl<eCtrl<eSRP>>::_TypeInfo)) {
        auto* multi = static_cast<eMultiCtrl<eCtrl<eSRP>>*>(c);
        if (multi->numTracks() > 0) t->setSRPCtrl(multi->getTrack(0));
      }
    }
    eCtrl<float>* v = n->getVisCtrl();
    if (v && v->instanceOf(&eMultiCtrl<eCtrl<float>>::_TypeInfo)) {
      auto* multi = static_cast<eMultiCtrl<eCtrl<float>>*>(v);
      if (multi->numTracks() > 0) n->setVisCtrl(multi->getTrack(0));
    }
    return eTraverseAction::kContinue;
  });
}

int findMaxBonesInSkinning(eNode* root) {
  int most = 0;
  walkNodes(root, [&most](eNode* n) {
    if (n->instanceOf(&eTriMesh::_TypeInfo))
      if (auto* skin = dynamic_cast<ePhyTriMesh*>(static_cast<eTriMesh*>(n)->getModifier()))
        if (skin->getBones().length() > most) most = skin->getBones().length();
    return eTraverseAction::kContinue;
  });
  return most;
}
