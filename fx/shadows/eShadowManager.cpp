#include "fx/shadows/eShadowManager.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NodeRefLinker.h"
#include "script/runtime/Script.h"
#include "sdk/host/options.h"

E_REGISTER(eShadowCaster, Gadget, 0x54ad0300);
E_REGISTER(eShadowManager, eNode, 0x54ad0307);

eShadowManager* eShadowManager::_Current = nullptr;
bool eShadowManager::_NoSV = false;

namespace {

constexpr u32 kShadowSourceGeoSet = 0x4000;  // geo-set flag of what a volume extrudes

// The shadow source is never drawn itself.
void hideSource(eTriMesh* source) {
  source->setFlags(eNode::kVisible, false);
  source->getGeoSet()->addFlags(kShadowSourceGeoSet);
}

bool visibleAndEnabled(const eNode* n) { return n->hasFlags(eNode::kVisible | eNode::kEnabled); }

bool namesVisibilityNode(const eString& name) { return name.startsWith("VS-") || name.startsWith("#vs"); }

int indexOf(const eArray<eRef<Actor>>& list, const Actor* a) {
  for (int i = 0; i < list.length(); ++i)
    if (list[i].get() == a) return i;
  return -1;
}

// Swap-with-last removal, as the pending list is worked.
void takeAt(eArray<eRef<Actor>>& list, int i) {
  list[i] = list[list.length() - 1];
  list.pop();
}

eGroup* theSortEnvironment = nullptr;  // childIndexCmp's group while configure sorts

}  // namespace

// ---- Helpers ----

void insertNodeAfter(eNode* node, eNode* after) {
  eGroup* g = after->getParent();
  g->attachChild(node, g->indexOfChild(after) + 1);
}

void copyNodeProperties(eNode* dst, eNode* src) {
  dst->setName(src->getName());
  dst->setAlpha(src->getAlpha());
  dst->setVisCtrl(src->getVisCtrl());
  for (u32 f : {eNode::kVisible, eNode::kEnabled, eNode::kUpdated}) dst->setFlags(f, src->hasFlags(f));
  dst->setNoCollisionFlags(src->getNoCollisionFlags());
}

// ---- eShadowCaster ----

namespace {
constexpr host::Option kShadowManagerOptions[] = {
    {"-nosv", false, "no shadow volumes"},
};
constexpr host::OptionTable kShadowManagerOptionTable{"eShadowManager", kShadowManagerOptions};
}  // namespace

const host::OptionTable& eShadowManager::optionTable() { return kShadowManagerOptionTable; }

E_FEATURES(kShadowCasterFeatures)
  E_MSG("enableShadowCaster"),
  E_MSG("disableShadowCaster"),
  E_BPROP("hideMesh", eShadowCaster, hideMesh, false),
  E_SPROP("mesh", eShadowCaster, mesh, ""),
  E_FPROP("sbOffsetX", eShadowCaster, sbOffsetX, 0.0f),
  E_FPROP("sbOffsetY", eShadowCaster, sbOffsetY, 50.0f),
  E_FPROP("sbOffsetZ", eShadowCaster, sbOffsetZ, 0.0f),
  E_FPROP("sbRadius", eShadowCaster, sbRadius, 50.0f),
  E_FPROP("secondSphereDist", eShadowCaster, secondSphereDist, 200.0f),
  E_IPROP("numSimpleVerts", eShadowCaster, numSimpleVerts, 12),
  E_FPROP("simpleRadius", eShadowCaster, simpleRadius, 32.0f),
  E_FPROP("simpleOffset", eShadowCaster, simpleOffset, 32.0f),
  E_SPROP("simpleRoot", eShadowCaster, simpleRoot, "."),
  E_BPROP("forceSimple", eShadowCaster, forceSimple, false),
E_FEATURES_END

int eShadowCaster::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kShadowCasterFeatures, self, eObject::handler);
  auto* c = static_cast<eShadowCaster*>(self);
  if (c && msg->equals("enableShadowCaster")) {
    c->enabled = true;
    return 1;
  }
  if (c && msg->equals("disableShadowCaster")) {
    c->enabled = false;
    return 1;
  }
  return eObject::handler(self, msg);
}

eShadowCaster::eShadowCaster() : simpleRoot(".") {}

eShadowCaster::~eShadowCaster() = default;

eTriMesh* eShadowCaster::cloneMesh(eTriMesh* source) {
  eCloner cloner;
  if (eModifier* m = source->getModifier(); m && m->instanceOf(&ePhyTriMesh::_TypeInfo))
    for (ePhyBone& b : static_cast<ePhyTriMesh*>(m)->getBones()) cloner.addInstance(b.node, b.node);
  eTriMesh* copy = cloner.clone(source);
  copy->setNoCollisionFlags(255);
  return copy;
}

eTriMesh* eShadowCaster::makeDisc(int n, float radius, float height) {
  n = n < 3 ? 3 : n;
  eGeoSet* gs = new eGeoSet;
  gs->setNumTexCoordArrays(0);
  gs->beginEdit(eGeoSet::kPoints);
  gs->setVertexCount(n);
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * ePI * static_cast<float>(i) / static_cast<float>(n);
    gs->getPointArray()->data[i] = ePoint3(radius * std::cos(a), radius * std::sin(a), height);
  }
  // One strip from both ends inward: p(n-1), p0, p(n-2), p1, ...
  auto* order = new eGeoArray<u16>(n);
  for (int k = 0, lo = 0, hi = n - 1; k < n; ++k) order->data[k] = static_cast<u16>(k % 2 == 0 ? hi-- : lo++);
  gs->setIndexArray(order);
  auto* strip = new eGeoArray<u16>(1);
  strip->data[0] = static_cast<u16>(n);
  gs->setStripArray(strip);
  gs->endEdit();
  eTriMesh* disc = new eTriMesh;
  disc->setName("$simpleShadow");
  disc->setGeoSet(gs);
  disc->setNoCollisionFlags(255);
  return disc;
}

void eShadowCaster::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  configured = false;
  visibilityNode = nullptr;
  volume = nullptr;
  madeSource = nullptr;
  eScene* scene = eScene::current();

  if (mesh == "model" && !forceSimple) {
    if (eModelSet* set = theModelMgr.findModelSet(a)) {
      for (eRef<eModel>& model : set->models) {
        if (model->shadowMesh < 0) {
          model->dump(std::cout);
          error("no shadow mesh in model '%s'.", *model->name);
        }
        if (!model->shadowVolumeData) {
          eGeoSet* gs = model->meshes[model->shadowMesh].geoSet;
          eModifier* skin = model->meshes[model->shadowMesh].skinMod.get();
          model->shadowVolumeData =
              new eModelVolumeData(buildVolumeData(gs, skin, *model->meshNames[model->shadowMesh]));
        }
      }
    }
    // Without a model cache the volume finds no model and draws nothing.
    volume = new eShadowVolume(a->modelCache);
  } else if (mesh.length() > 0 && mesh != "model") {
    eNode* found = NodeRefLinker::link(scene, a, getName() + ".mesh", mesh, &eTriMesh::_TypeInfo, nullptr);
    if (found) {
      eTriMesh* source = static_cast<eTriMesh*>(found);
      if (!hideMesh) {
        eTriMesh* copy = cloneMesh(source);
        insertNodeAfter(copy, source);
        copy->setName("#shadow caster");
        warn("_hideMesh = false");
        source = madeSource = copy;
      }
      hideSource(source);
      if (!forceSimple) volume = new eShadowVolume(source);
    }
  }

  if (!volume) {
    if (simpleRadius <= 0.0f) return;  // casts nothing
    eTriMesh* disc = madeSource = makeDisc(numSimpleVerts, simpleRadius, simpleOffset);
    eNode* root = NodeRefLinker::link(scene, a, getName() + ".simpleRoot", simpleRoot, &eGroup::_TypeInfo, nullptr);
    (root ? static_cast<eGroup*>(root) : static_cast<eGroup*>(a))->attachChild(disc, -1);
    volume = new eShadowVolume(disc);
    hideSource(disc);
  }
  eShadowManager::addCaster(this);
}

void eShadowCaster::end(Actor* a, State* s) {
  if (volume) {
    // What begin made goes with it: the hidden copy or the disc. A mesh the
    // caster hid in place stays in the scene.
    if (madeSource && madeSource->getParent()) madeSource->detach();
    madeSource = nullptr;
    volume = nullptr;
    eShadowManager::removeCaster(this);
  }
  Gadget::end(a, s);
}

void eShadowCaster::restart() {
  enabled = true;
  lightPosition = ePoint3(0.0f, 0.0f, 160000.0f);
}

void eShadowCaster::draw(eDrawContext* dc) {
  if (!volume || !enabled || !actor || !visibleAndEnabled(actor)) return;
  if (visibilityNode && !visibleAndEnabled(visibilityNode)) return;
  const eMatrix4& view = dc->matrixStack.getView();
  theViewLightPos = view.xform43(lightPosition);
  if (sbRadius > 0.0f) {
    const ePoint3 c = actor->getWorldSRP().toMatrix4().xform43(ePoint3(sbOffsetX, sbOffsetY, sbOffsetZ));
    eObserver* obs = dc->observer;
    if (obs && (c - obs->getWorldSRP().position).norm() < 4.0f * sbRadius * sbRadius) return;
    const ePoint3 cv = view.xform43(c);
    ePoint3 d = cv - theViewLightPos;
    const float len = d.length();
    if (len != 0.0f) d = d * (1.0f / len);
    const ePoint3 c2 = cv + d * secondSphereDist;
    const float r2 = len != 0.0f ? sbRadius * (len + secondSphereDist) / len : sbRadius;
    if (obs)
      for (int i = 0; i < 6; ++i) {
        const ePlane& p = obs->clipPlanes[i];
        if (p.n % cv + p.d < -sbRadius && p.n % c2 + p.d < -r2) return;
      }
  }
  volume->innerDraw(dc);
}

// ---- eShadowManager ----

eShadowManager::eShadowManager() {
  setName("$ShadowManager");
  flags |= kDrawPass1 | kNoVFC;
  _Current = this;  // the factory's too
}

eShadowManager::~eShadowManager() {
  if (_Current == this) _Current = nullptr;
}

u32 eShadowManager::vfCull(eDrawContext*) { return eDrawContext::kCullInside; }

int eShadowManager::handler(eObject* self, eMsg* msg) {
  if (const eString* option = optionOf(msg, kShadowManagerOptionTable); option && *option == "-nosv") {
    _NoSV = true;
    return 1;
  }
  return eNode::handler(self, msg);
}

void eShadowManager::addCaster(eShadowCaster* caster) {
  if (!_Current) (new eShadowManager)->mkRef();  // held until configure puts it in the scene
  _Current->casters.add(caster);
}

void eShadowManager::removeCaster(eShadowCaster* caster) {
  if (_Current) _Current->casters.removeOrdered(caster);
}

void eShadowManager::postBegin() {
  if (_Current) _Current->configure();
}

void eShadowManager::innerDraw(eDrawContext* dc) {
  if (_NoSV || casters.length() == 0 || !opening || !closing) return;
  opening->innerDraw(dc);
  for (eRef<eShadowCaster>& c : casters) c->draw(dc);
  closing->innerDraw(dc);
}

int eShadowManager::childIndexCmp(const void* a, const void* b) {
  const int ia = theSortEnvironment->indexOfChild(*static_cast<eNode* const*>(a));
  const int ib = theSortEnvironment->indexOfChild(*static_cast<eNode* const*>(b));
  return ia - ib;
}

bool eShadowManager::searchCasters(eGroup* g, eArray<eRef<Actor>>& pending) {
  for (int i = 0; i < g->numChildren(); ++i) {
    eNode* c = g->getIthChild(i);
    if (c->instanceOf(&Actor::_TypeInfo)) {
      if (indexOf(pending, static_cast<Actor*>(c)) >= 0) return true;
    } else if (c->instanceOf(&eGroup::_TypeInfo) && searchCasters(static_cast<eGroup*>(c), pending)) {
      return true;
    }
  }
  return false;
}

void eShadowManager::collectCasters(Actor* actor, eGroup* g, eArray<eRef<Actor>>& pending, eNode* onPath) {
  eArray<eRef<eNode>> marked;
  for (int i = 0; i < g->numChildren(); ++i) {
    eNode* c = g->getIthChild(i);
    if (c == onPath) continue;
    if (c->instanceOf(&Actor::_TypeInfo)) {
      const int p = indexOf(pending, static_cast<Actor*>(c));
      if (p >= 0)
        takeAt(pending, p);  // it travels with this one
      else if (c->hasFlags(kDrawPass1))
        marked.add(c);
    } else if (c->instanceOf(&eGroup::_TypeInfo) && searchCasters(static_cast<eGroup*>(c), pending)) {
      collectCasters(actor, static_cast<eGroup*>(c), pending, g);
    } else if (c->hasFlags(kDrawPass1)) {
      marked.add(c);
    }
  }
  if (marked.length() == 0 || marked.length() == g->numChildren()) return;
  eGroup* rest = cloneGroup(g, actor);
  insertNodeAfter(rest, g);
  for (eRef<eNode>& n : marked) rest->attachChild(n, -1);
}

eGroup* eShadowManager::cloneGroup(eGroup* g, Actor* actor) {
  const eTypeInfo* type = g->getType();
  eGroup* made;
  if (type == &eEnvironment::_TypeInfo) {
    auto* from = static_cast<eEnvironment*>(g);
    auto* env = new eEnvironment(eString("UntitledEnvironment"));
    env->setFlags(eEnvironment::kHasFog, from->hasFog());
    env->fog = from->fog;
    env->lights = from->lights;
    made = env;
  } else if (type == &eGroup::_TypeInfo) {
    made = new eGroup;
  } else if (type == &eTransform::_TypeInfo || type == &eProxy::_TypeInfo) {
    auto* from = static_cast<eTransform*>(g);
    eTransform* t;
    if (type == &eProxy::_TypeInfo) {
      auto* proxy = new eProxy;
      proxy->setTargetName(static_cast<eProxy*>(g)->getTargetName());
      proxy->setCategory(static_cast<eProxy*>(g)->getCategory());
      proxy->setFlags(eProxy::kLoaded, true);
      t = proxy;
    } else {
      t = new eTransform;
    }
    t->setLocalSRP(from->getLocalSRP());
    t->setWorldSRP(from->getWorldSRP());
    t->setSRPCtrl(from->getSRPCtrl());
    made = t;
  } else {
    errorf("self shadowing problem. actor: %s (node: %s %s).", *actor->getFullName(), *g->getFullName(),
           type->getName());
  }
  copyNodeProperties(made, g);
  return made;
}

void eShadowManager::configure() {
  eScene* scene = eScene::current();
  if (!scene) return;
  eNode* globalEnv = scene->getChild("global_env");
  eGroup* env = globalEnv && globalEnv->instanceOf(&eGroup::_TypeInfo) ? static_cast<eGroup*>(globalEnv) : scene;

  eArray<eRef<Actor>> pending;
  for (eRef<eShadowCaster>& c : casters) {
    if (c->configured) continue;
    c->configured = true;
    Actor* a = c->actor;
    if (!a || indexOf(pending, a) >= 0) continue;
    if (a->script && a->script->getMiscBoolProp("xref", false)) continue;
    pending.add(a);
  }

  if (pending.length() == 0) return;
  {
    eArray<eNode*> tops;
    while (pending.length() > 0) {
      const eRef<Actor> a = pending[0];
      takeAt(pending, 0);
      eNode* top = a;
      while (top && top->getParent() != env) top = top->getParent();
      if (!top)
        errorf("%s: shadow caster <%s> located outside hierarchy <%s>.", *getName(), *a->getFullName(),
               *env->getFullName());
      eNode* onPath = a;
      for (eGroup* g = a->getParent(); g != env; onPath = g, g = g->getParent())
        collectCasters(a, g, pending, onPath);
      bool known = false;
      for (eNode* t : tops) known |= t == top;
      if (!known) tops.add(top);
    }
    theSortEnvironment = env;
    std::qsort(&tops[0], static_cast<size_t>(tops.length()), sizeof(eNode*), childIndexCmp);
    theSortEnvironment = nullptr;

    // Behind the last opaque child that follows the casters, or the last of them.
    const int last = env->indexOfChild(tops[tops.length() - 1]);
    int anchor = last;
    for (int i = env->numChildren() - 1; i > last; --i)
      if (env->getIthChild(i)->hasFlags(kDrawPass1)) {
        anchor = i;
        break;
      }
    eArray<eRef<eNode>> before, after;
    for (int i = 0; i < env->numChildren(); ++i) {
      eNode* c = env->getIthChild(i);
      bool isTop = false;
      for (eNode* t : tops) isTop |= t == c;
      if (!isTop) (i <= anchor ? before : after).add(c);
    }
    eArray<eRef<eNode>> order = before;
    order.add(this);
    for (eNode* t : tops) order.add(t);
    for (eRef<eNode>& n : after) order.add(n);
    const bool held = getParent() == nullptr;
    for (eRef<eNode>& n : order) n->detach();
    for (eRef<eNode>& n : order) env->attachChild(n, -1);
    if (held) unRef();  // the scene holds it now
  }

  if (!opening) {
    eRef<eMaterial> m = new eMaterial(static_cast<eTexture*>(nullptr));
    m->setTranspMode(eMaterial::TM_ADDITIVE);
    m->upload();
    opening = new eShadowCtrl(true, m);
    opening->setName("bgnShadowPass");
    closing = new eShadowCtrl(false);
    closing->setName("endShadowPass");
  }

  for (eRef<eShadowCaster>& c : casters) {
    if (!c->actor) continue;
    eNode* vis = nullptr;
    eNode* topmost = c->actor;
    for (eGroup* g = c->actor->getParent(); g; g = g->getParent()) {
      topmost = g;
      if (!vis && namesVisibilityNode(g->getName())) vis = g;
    }
    c->visibilityNode = vis ? vis : topmost;
  }
}
