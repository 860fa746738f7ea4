#include "script/model/eModelMgr.h"

#include <cctype>
#include <iostream>

#include "engine/anim/eMultiCtrl.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "script/model/eModelCache.h"
#include "script/model/trackOptimizer.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Script.h"

E_REGISTER(eModelSet, eRefCounter, eTypeInfo::kNoUID);

eModelMgr theModelMgr;

// ---- Model sets ----

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)); }

}  // namespace

void eModelSet::cacheModels(const char* list, Script* script) {
  std::cout << "misc.models: '" << ewhite << list << enormal << "'" << eendl;
  name = list;
  maxXforms = 0;
  const char* scriptName = script ? *script->name : "";
  for (const char* p = list;;) {
    while (isBlank(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    while (isNameChar(*p)) ++p;
    if (p == start) errorf("%s: Invalid character '%c' in <misc.models = \"%s\">.", scriptName, *p, list);
    eModel* m = cacheModel(eString(start).left(static_cast<int>(p - start)), script);
    maxXforms = std::max(maxXforms, m->xforms.length());
  }
  if (models.isEmpty()) errorf("%s: Invalid <misc.models = \"%s\">.", scriptName, list);
  for (eModel* m : models) {
    ModelSetView::Model v{m->name, {}};
    for (const eRef<eTrack>& t : m->tracks) v.tracks.add(t->name);
    view.models.add(v);
  }
}

eModel* eModelSet::cacheModel(const eString& modelName, Script* script) {
  if (eModel* m = findModel(modelName)) return m;
  eRef<eModel> m = new eModel;
  m->load(modelName, script);
  if (!models.isEmpty()) sortTracksInModel(m, models[0]);
  models.add(m);
  return m;
}

eModel* eModelSet::findModel(const eString& modelName) const {
  for (const eRef<eModel>& m : models)
    if (m->name == modelName) return m;
  return nullptr;
}

Actor* eModelSet::factory() {
  eModel* chosen = models[nextModel++ % models.length()];
  Actor* actor = new Actor;
  actor->setSRPCtrl(models[0]->xforms[0].ctrl);
  eModelCache* cache = new eModelCache;
  cache->link(chosen, actor, maxXforms);
  actor->setModelCache(cache);
  actor->attachChild(new eModelProxy(cache), -1);
  copyTracksToActor(actor, chosen);
  return actor;
}

void eModelSet::copyTracksToActor(Actor* actor, eModel* model) {
  for (const eRef<eTrack>& t : model->tracks) actor->getPlayer().addTrack(t);
}

// ---- The manager ----

Actor* eModelMgr::factory(const char* list, Script* script) {
  eModelSet* set = theModelMgr.findModelSet(list);
  if (!set) {
    eRef<eModelSet> fresh = new eModelSet;
    fresh->cacheModels(list, script);
    theModelMgr.sets.add(fresh);
    set = fresh;
  }
  return set->factory();
}

eModelSet* eModelMgr::findModelSet(const char* list) const {
  for (const eRef<eModelSet>& s : sets)
    if (s->name == list) return s;
  return nullptr;
}

eModelSet* eModelMgr::findModelSet(Actor* actor) const {
  if (!actor || !actor->script) return nullptr;
  const char* list = actor->script->getMiscTextProp("models", nullptr);
  return list ? findModelSet(list) : nullptr;
}

void eModelMgr::purge() {
  sets.empty();
  trackOptimizer::dropAll();
}

void eModelMgr::compile() {
  for (eModelSet* s : sets)
    for (eModel* m : s->models)
      for (int i = 0; i < m->meshes.length(); ++i) {
        eModelMesh& mesh = m->meshes[i];
        if (i != m->shadowMesh && mesh.geoSet) mesh.geoSet->compileDList(nullptr, mesh.skinMod);
        if (mesh.material) mesh.material->upload();
      }
}

void eModelMgr::processMaterials(eMaterialProcessor* processor) {
  for (eModelSet* s : sets)
    for (eModel* m : s->models)
      for (eModelMesh& mesh : m->meshes)
        if (mesh.material)
          if (eMaterial* r = processor->processMaterial(mesh.material); r != mesh.material.get()) mesh.material = r;
}

// ---- Track sorting ----

namespace {

constexpr int kMaxSortedTracks = 256;

// One call's working state: the controllers already rearranged.
class eSortTracksInModel {
 public:
  eSortTracksInModel(const short* order, int n) : order(order), n(n) {}

  void processFloatCtrl(eCtrl<float>* c) { processMulti(c); }
  void processXformCtrl(eCtrl<eSRP>* c) { processMulti(c); }
  void processSoundCtrl(eMultiSoundCtrl& c) { c.tracks = rearranged(c.tracks); }

 private:
  template <class C>
  void processMulti(C* c) {
    auto* multi = c && c->instanceOf(&eMultiCtrl<C>::_TypeInfo) ? static_cast<eMultiCtrl<C>*>(c) : nullptr;
    if (!multi) return;
    for (eCtrlBase* done : processed)
      if (done == multi) return;
    processed.add(multi);
    multi->children = rearranged(multi->children);
  }

  // The children in the order table's order; a missing track, or an index a
  // short list lacks, takes child 0. An empty list stays empty.
  template <class R>
  eArray<R> rearranged(const eArray<R>& old) {
    if (old.isEmpty()) return old;
    eArray<R> fresh;
    for (int i = 0; i < n; ++i) fresh.add(order[i] >= 0 && order[i] < old.length() ? old[order[i]] : old[0]);
    return fresh;
  }

  const short* order;
  int n;
  eArray<eCtrlBase*> processed;
};

}  // namespace

void sortTracksInModel(eModel* model, eModel* reference) {
  const int n = reference->tracks.length();
  if (n > kMaxSortedTracks)
    errorf("sortAnimsInModel: using %s: %i is too many tracks (max %i)", *reference->name, n, kMaxSortedTracks);
  short order[kMaxSortedTracks];
  for (int i = 0; i < n; ++i) order[i] = static_cast<short>(model->getAnimByName(reference->tracks[i]->name));

  const int m = model->tracks.length();
  eSndEmiter* e = model->sndEmiter;
  if (e && e->getVisCtrl() && e->getVisCtrl()->instanceOf(&eMultiCtrl<eCtrl<float>>::_TypeInfo)) {
    auto* vis = static_cast<eMultiCtrl<eCtrl<float>>*>(e->getVisCtrl());
    if (vis->numTracks() > 0 && vis->numTracks() < m) vis->addTrack(vis->getTrack(0));
  }

  model->tracks.empty();
  eRef<eTrack> placeholder;
  for (int i = 0; i < n; ++i) {
    if (order[i] >= 0) {
      model->tracks.add(reference->tracks[i]);
    } else {
      if (!placeholder) placeholder = new eTrack("", 0, 0, QUARTZ);
      model->tracks.add(placeholder);
    }
  }

  eSortTracksInModel work(order, n);
  for (eModelXform& x : model->xforms) {
    work.processFloatCtrl(x.alphaCtrl);
    work.processXformCtrl(x.ctrl);
  }
  for (eModelMesh& mesh : model->meshes) work.processFloatCtrl(mesh.alphaCtrl);
  if (e) {
    work.processXformCtrl(e->getSRPCtrl());
    work.processFloatCtrl(e->getVisCtrl());
    work.processSoundCtrl(e->getMultiSoundCtrl());
  }
}
