#include "script/model/eModelCache.h"

#include <cmath>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "script/compiler/ActorLoad.h"
#include "script/model/eModelMgr.h"
#include "script/model/trackOptimizer.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eModelCache, eRefCounter, eTypeInfo::kNoUID);
E_REGISTER(eXformMsg, eMsg, 0x8083);
E_REGISTER(eModelProxy, eNode, 0x8084);
E_REGISTER(eModelLink, eTransform, 0x8081);
E_REGISTER(eModelLinkCtor, Gadget, 0x8082);

namespace {

eAnimate* playerOf(Actor* a) { return a ? &a->getPlayer() : nullptr; }
eAnimate* scenePlayer() { return eScene::current() ? &eScene::current()->getPlayer() : nullptr; }

}  // namespace

// ---- The cache ----

eModelCache::eModelCache(eModelCache& source, eCloner& cloner)
    : eRefCounter(source, cloner),
      model(source.model),
      lodBits(source.lodBits),
      numXforms(source.numXforms),
      sndEmiterAttenuation(source.sndEmiterAttenuation) {
  matrices.resize(numXforms);
  alphas.resize(numXforms);
  // The actor's copy may still be under construction here (its children are
  // copied before it is an actor): it takes this copy and names itself in it
  // once it is whole (adoptedBy).
  cloner.cloneObject(source.actor);
}

eModelCache* eModelCache::adoptedBy(eCloner& cloner, Actor* copy) {
  eModelCache* mine = cloner.clone(this);
  mine->actor = copy;
  return mine;
}

void eModelCache::link(eModel* m, Actor* a, int n) {
  for (eXformOp*& op : xformOps) op = nullptr;
  matrices.assign(n, eMatrix4(eCtorIDENTITY));
  alphas.assign(n, 1.0f);
  model = m;
  actor = a;
  numXforms = static_cast<u16>(n);
}

eModelSet* eModelCache::getSet() const { return theModelMgr.findModelSet(actor); }

int eModelCache::rebuildStamp(eDrawContext* dc) { return dc->frameCount * 8 + eStaticSwitch::_childIndex; }

void eModelCache::rebuild(eDrawContext* dc) {
  matrices[0] = dc->matrixStack.getTop();
  rootInverse = matrices[0].getInverse();
  alphas[0] = 1.0f;
  const u16 bits = getLodedVisBits();
  eAnimate* own = playerOf(actor);
  for (int i = 1; i < model->xforms.length(); ++i) {
    const eModelXform& r = model->xforms[i];
    if (!(r.visBits & bits)) continue;
    const eSRP value = r.ctrl->getValue(r.independentTime ? scenePlayer() : own);
    eMatrix4& m = matrices[i];
    m.multiply(matrices[r.parent], value.toMatrix4());
    if (r.xformOpSlot != 0xFF && xformOps[r.xformOpSlot]) xformOps[r.xformOpSlot]->apply(m);
    if (r.billboard) {
      const float s = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[3] * m[3]);
      m.set(s, 0, 0, 0, 0, 0, -s, 0, 0, s, 0, 0, m[12], m[13], m[14], m[15]);
    }
    alphas[i] = alphas[r.parent] * (r.alphaCtrl ? r.alphaCtrl->getValue(own) : 1.0f);
  }
}

void eModelCache::rebuildUsingTopAndSRP(eDrawContext* dc) {
  const int now = rebuildStamp(dc);
  if (stamp == now) return;
  stamp = now;
  dc->matrixStack.push();
  dc->matrixStack.mult(actor->getLocalSRP());
  rebuild(dc);
  dc->matrixStack.pop();
}

void eModelCache::innerDraw(eDrawContext* dc) {
  if (!model) return;
  if (const int now = rebuildStamp(dc); stamp != now) {
    stamp = now;
    rebuild(dc);
  }
  eSkinModelMod_ActiveModelCache = this;
  const bool opaque = dc->drawPassMask & 0x10000000;
  const int first = opaque ? 0 : model->numOpaqueMeshes;
  const int last = opaque ? model->numOpaqueMeshes : model->numOpaqueMeshes + model->numTransparentMeshes;
  const u16 bits = getLodedVisBits();
  for (int i = first; i < last; ++i) {
    eModelMesh& m = model->meshes[i];
    if (!(m.visBits & bits)) continue;
    float a = alphas[m.xform];
    if (m.alphaCtrl) a *= m.alphaCtrl->getValue(playerOf(actor));
    if (a >= 1.0f) {
      drawMesh(&m, dc, actor);
    } else if (a > 0.0f) {
      const float previous = dc->pushOpacity(a);
      drawMesh(&m, dc, actor);
      dc->popOpacity(previous);
    }
  }
  dc->dirtyTransform();
}

void eModelCache::drawMesh(eModelMesh* m, eDrawContext* dc, Actor* drawing) {
  eGeoSet* gs = m->geoSet;
  if (!gs) return;
  if (m->skinMod) {
    // The morph is shared by every actor of the model: it follows the
    // animation of the one drawn now.
    if (eMorpherMod* morph = objectAs<eMorpherMod>(m->skinMod->getNext()); morph && morph->controller)
      morph->controller->setOwner(drawing);
    m->skinMod->updateGeometry(gs, dc);
  }
  const int passes = eTriMesh::numPasses(m->material, gs);
  for (int p = 0; p < passes; ++p) {
    dc->setMaterial(m->material, p);
    dc->numTriangles += gs->computeNumTris();
    if (gs->getIndexArray()) dc->numIndices += gs->getIndexArray()->count;
    dc->numVertices += gs->getNumVerts();
    gs->draw(dc, p);
  }
}

void eModelCache::setModel(int i) {
  eModelSet* set = getSet();
  if (!set || set->models.isEmpty()) return;
  model = set->models[static_cast<u32>(i) % static_cast<u32>(set->models.length())];
}

void eModelCache::setHighQualityLodBit(bool high) {
  std::cout << egreen << (actor ? *actor->getName() : "") << " - setHighQualityLodBit: " << (high ? 1 : 0)
            << enormal << eendl;
  lodBits = high ? kHighLod : kLowLod;
}

int eModelCache::findFreeXformOpSlotCheck(const eString& xform) {
  for (int i = 0; i < kXformOpSlots; ++i)
    if (!xformOps[i]) return i;
  errorf("Too many xform ops, max %i, xform '%s'.", kXformOpSlots, *xform);
}

void eModelCache::attachXformOp(eXformOp* op, const eString& xform, Actor* a) {
  eModelSet* set = theModelMgr.findModelSet(a);
  int slot = -1;
  int prev = -1;
  for (int i = 0; set && i < set->models.length(); ++i) {
    eModel* m = set->models[i];
    eModelXform& r = m->xforms[m->findXformChecked(xform)];
    if (r.xformOpSlot == 0xFF) {
      if (slot < 0) slot = findFreeXformOpSlotCheck(xform);
      r.xformOpSlot = static_cast<u8>(slot);
    }
    if (i > 0 && r.xformOpSlot != prev)
      errorf("%s/%s: invalid xform op initialization. i=%i, prevOp=%i, currOp=%i", *m->name, *xform, i, prev,
             r.xformOpSlot);
    prev = r.xformOpSlot;
  }
  if (prev < 0) return;
  op->next = xformOps[prev];
  xformOps[prev] = op;
}

void eModelCache::removeXformOp(eXformOp* op, const eString&, Actor*) {
  for (eXformOp*& head : xformOps)
    for (eXformOp** at = &head; *at; at = &(*at)->next)
      if (*at == op) {
        *at = op->next;
        op->next = nullptr;
        return;
      }
}

u8 eModelCache::attachVirtualXform(const eString& xform, Actor* a) {
  eModelSet* set = theModelMgr.findModelSet(a);
  int prev = 0xFF;
  for (int i = 0; set && i < set->models.length(); ++i) {
    eModel* m = set->models[i];
    const int k = m->findXformChecked(xform);
    int slot = -1;
    for (int s = eModel::kVirtualXforms - 1; s >= 0 && slot < 0; --s)
      if (m->virtualXforms[s] == k) slot = s;
    for (int s = 0; s < eModel::kVirtualXforms && slot < 0; ++s)
      if (m->virtualXforms[s] == 0xFF) slot = s;
    if (slot < 0) errorf("%s/%s: Too many virtual xforms. (max %i)", *m->name, *xform, eModel::kVirtualXforms);
    if (prev != 0xFF && slot != prev)
      errorf("%s/%s: invalid virtual xform initialization. i=%i, prevSlot=%i, currSlot=%i", *m->name, *xform, i, prev,
             slot);
    m->virtualXforms[slot] = static_cast<u8>(k);
    prev = slot;
  }
  return static_cast<u8>(prev);
}

void eModelCache::checkSoundEmiters(Gadget* g) {
  eModelSet* set = getSet();
  for (int i = 0; set && i < set->models.length(); ++i)
    if (!set->models[i]->sndEmiter) {
      if (g) g->error("no sound emiter in model '%s'.", *set->models[i]->name);
      errorf("no sound emiter in model '%s'.", *set->models[i]->name);
    }
}

void eModelCache::updateSoundEmiter(float dt) {
  eSndEmiter* e = model ? model->sndEmiter.get() : nullptr;
  if (!e || !actor) return;
  // The emitter is shared: it plays through this actor's history, or none,
  // never through one another actor left behind.
  e->soundTracks.history = sndHistory;
  e->emitterVolume = sndEmiterAttenuation;
  eAnimate* scene = scenePlayer();
  e->update(&actor->getPlayer(), dt, scene ? scene->outerTime : 0.0f, &actor->getWorldSRP(), true);
}

// ---- The proxy ----

eModelProxy::eModelProxy(eModelCache* c) : cache(c) {
  setSphBound({{0, 0, 50}, 150});
  setSphBoundStatic(true);
  setFlags(0x30800000, true);
}

eModelProxy::eModelProxy(eModelProxy& source, eCloner& cloner)
    : eNode(source, cloner), cache(static_cast<eModelCache*>(cloner.cloneObject(source.cache))) {}

void eModelProxy::innerDraw(eDrawContext* dc) {
  if (eisKeyToggled('i') || !cache) return;
  cache->innerDraw(dc);
}

void eModelProxy::restart(eAnimate*) {
  if (!cache) return;
  cache->visBits = 1;
  cache->stamp = -1;
  cache->sndEmiterAttenuation = 1.0f;
}

void eModelProxy::setModel(const eString& modelName) {
  eModelSet* set = cache ? cache->getSet() : nullptr;
  if (eModel* m = set ? set->findModel(modelName) : nullptr) {
    cache->model = m;
    return;
  }
  std::cout << ered << "WARNING: model " << *modelName << " not found." << enormal << eendl;
}

E_FEATURES(kModelProxyFeatures)
  E_MSG("setModel", eString2),
  E_SIMPLE_PROC("setSndEmiterAttenuation", eModelProxy, setSndEmiterAttenuation),
E_FEATURES_END

int eModelProxy::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kModelProxyFeatures, self, eNode::handler);
  if (msg->equals("setModel"))
    if (const eString2* s = objectAs<eString2>(paramOf(msg))) {
      static_cast<eModelProxy*>(self)->setModel(s->value);
      return 1;
    }
  return eNode::handler(self, msg);
}

// ---- Links ----

void eModelLink::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool) {
  if (lazyUpdate || !cache || !cache->model) return;
  prevWorld = world;
  eModel* m = cache->model;
  const eModelXform* r = &m->xforms[m->virtualXforms[slot]];
  eSRP value = r->ctrl->getValue(anim);
  while (r->parent > 0) {
    r = &m->xforms[r->parent];
    value = value + r->ctrl->getValue(anim);
  }
  local = value;
  world = value + *parentSRP;
  if (alBox) alBox->setPos(world.position);
  eGroup::update(anim, dt, time, &world, true);
}

void eModelLink::innerDraw(eDrawContext* dc) {
  if (!lazyUpdate) {
    eGroup::innerDraw(dc);
    return;
  }
  if (!cache || !cache->model || cache->stamp != eModelCache::rebuildStamp(dc)) return;
  if (dc->frameCount != lastFrame) {
    lastFrame = dc->frameCount;
    if (eScene* s = eScene::current()) {
      eAnimate& p = s->getPlayer();
      eGroup::update(&p, p.delta, p.outerTime, &s->getWorldSRP(), true);
    }
  }
  const eMatrix4& M = cache->matrices[cache->model->virtualXforms[slot]];
  dc->matrixStack.push();
  dc->matrixStack.load(M, std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]));
  eGroup::innerDraw(dc);
  dc->matrixStack.pop();
}

void eModelLink::restart(eAnimate* anim) {
  eTransform::restart(anim);
  lastFrame = -1;
}

void eModelLinkCtor::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  eModelCache* cache = a->modelCache;
  if (!cache) error("no eModelCache. use <prop misc.models> to create it.");
  eModelLink* link = new eModelLink;
  link->setName(target);
  link->cache = cache;
  link->slot = cache->attachVirtualXform(source, a);
  link->lazyUpdate = lazyUpdate;
  if (lazyUpdate) {
    link->setScl(10);
    link->dirtySphBound();
  }
  a->attachChild(link, -1);
}

E_FEATURES(kModelLinkCtorFeatures)
  E_SPROP("source", eModelLinkCtor, source, ""),
  E_SPROP("target", eModelLinkCtor, target, "modelLinkTarget"),
  E_BPROP("lazyUpdate", eModelLinkCtor, lazyUpdate, false),
E_FEATURES_END

E_TABLE_HANDLER(eModelLinkCtor, eObject, kModelLinkCtorFeatures)

// ---- What the lower layers reach through their links ----
