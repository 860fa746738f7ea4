#include "engine/scene/eScene.h"

#include "engine/scene/content/postLoadActions.h"

#include <cstring>
#include <ostream>

#include "engine/scene/eTraverseAction.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(eScene, ePivot, 0x8001);

eScene* eScene::currentScene = nullptr;


eScene::eScene() {
  setAsCurrent();
  player.quartz(0, 0);
  name = "$";
}

eScene::eScene(eScene& source, eCloner& cloner) : ePivot(source, cloner), text1(source.text1), text2(source.text2) {
  for (int i = 0; i < 3; ++i) background[i] = source.background[i];
  for (int i = 0; i < 4; ++i) globalAmbient[i] = source.globalAmbient[i];
}

eScene::~eScene() {
  // The boxes look the scene up as the current one while they leave.
  eScene* const previous = currentScene == this ? nullptr : currentScene;
  setAsCurrent();
  pivotLink().unrefPhysiqueBones(this);
  discard();
  // The watchers still here outlive the scene (their actors are held elsewhere).
  while (!goneWatchers.isEmpty()) {
    ePostUpdateCallback* cb = goneWatchers[goneWatchers.length() - 1];
    goneWatchers.removeOrdered(cb);
    cb->sceneGone(this);
  }
  currentScene = previous;
  eEventSys::_Current = previous ? &previous->events : nullptr;
}

void eScene::setAsCurrent() {
  currentScene = this;
  eEventSys::_Current = &events;
}

void eScene::discard() {
  collisionMgr.beginDiscard();
  visMgr.empty();
  visSets.empty();
  portals.empty();
  while (numChildren() > 0) detachChild(getIthChild(0));
  collisionMgr.discard();
}

// ---- Passes ----

void eScene::update(float dt, float time) {
  events.update(dt);
  // The scene is its own parent frame: with SRP inheritance its local
  // transform applies twice (the identity stays the identity).
  ePivot::update(&player, dt, time, &local, false);
  for (int i = 0; i < postUpdates.length(); ++i) postUpdates[i]->postUpdate();
}

void eScene::restart(eAnimate*) {
  events.restart();
  ePivot::restart(&player);
}

void eScene::commit() {
  for (eCommitable* c : commitables) c->commit();
  ePivot::commit();
}

// ---- Loading ----

eRef<eNode> eScene::loadXref(const char* path) {
  eScene* const previous = currentScene;
  eRef<eNode> result;
  {
    eArchive ar;
    eObject* loaded = ar.load(path, AR_VERSION_MINIMAL, AR_VERSION_CURRENT, false);
    eRef<eRefCounter> root(static_cast<eRefCounter*>(loaded));
    if (root && root->instanceOf(&eGroup::_TypeInfo)) {
      eGroup* g = static_cast<eGroup*>(root.get());
      result = g->getChild("xref-pivot");
      for (int i = 0; !result && i < g->numChildren(); ++i)
        if (asActor(g->getIthChild(i))) result = g->getIthChild(i);
      if (result) result->detach();
    }
  }
  if (previous) previous->setAsCurrent();
  if (!result) errorf("eScene::loadXref(): Actor not found\nin file '%s'.", path);
  return result;
}

// ---- Records ----

void eVisMgr::serialize(eArchive& ar) {
  ar << mode;
  u32 n = static_cast<u32>(nodes.length());
  ar << n;
  if (ar.isLoading() && n > static_cast<u32>(kMaxNodes))
    errorf("Too many visibility nodes/groups - %i. (max %i).", static_cast<int>(n), kMaxNodes);
  if (ar.isLoading()) ar.checkCount(n, 4);
  if (ar.isLoading()) {
    nodes.empty();
    nodes.resize(static_cast<int>(n));
    for (u32 i = 0; i < n; ++i) nodes.add(nullptr);
  }
  for (eRef<eNode>& node : nodes) ar << node;
}

void eVisMgr::commitTo(unsigned char* bits) const {
  std::memset(bits, 0, kMaxNodes / 8);
  const u32 flag = mode ? eNode::kVisible : eNode::kEnabled;
  for (int i = 0; i < nodes.length(); ++i)
    if (nodes[i] && nodes[i]->hasFlags(flag)) bits[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
}

namespace {
template <class T>
void serializeTriples(eArchive& ar, eArray<T>& list) {
  transferCount(ar, list, 12);
  for (T& t : list) ar << t.a << t.b << t.c;
}

// The count (at most max), then each record built in place before it is read.
template <class T>
void serializeRecords(eArchive& ar, eArray<T>& list, u32 max, const char* what) {
  u32 n = static_cast<u32>(list.length());
  ar << n;
  if (ar.isLoading()) {
    if (n > max) ar.broken("%u %s; a level holds at most %u.", n, what, max);
    ar.checkCount(n, 4);
    list.empty();
    list.resize(static_cast<int>(n));
    for (u32 i = 0; i < n; ++i) new (list) T;
  }
  for (T& r : list) r.serialize(ar);
}
}  // namespace

// Portal sides name a set (or -1), sets name portals of the level.
void eScene::checkVisibilityRecords(eArchive& ar) {
  for (const ePortal& p : portals)
    for (int side : {p.side0, p.side1})
      if (side < -1 || side >= visSets.length())
        ar.broken("portal \"%s\" opens onto set %i of %i.", *p.name, side, visSets.length());
  for (const eVisSet& set : visSets)
    for (u8 p : set.portals)
      if (p >= portals.length())
        ar.broken("visibility set \"%s\" lists portal %u of %i.", *set.name, unsigned(p), portals.length());
}

void eScene::serialize(eArchive& ar) {
  ar << text2 << text1;
  if (ar.isLoading()) discard();
  collisionMgr.serialize(ar);
  ePivot::serialize(ar);
  if (ar.isLoading()) {
    collisionMgr.postLoadFixup();
    validateTriMeshes(this);
    setWSCDirty(this);
  }
  for (float& c : background) ar << c;
  u32 obsolete = 0;
  ar << obsolete;
  if (ar.isLoading()) {
    ar.checkCount(obsolete, 4);
    for (u32 i = 0; i < obsolete; ++i) ar.discardObject();
  }
  for (float& c : globalAmbient) ar << c;
  if (ar.isLoading()) {
    postLoadActions(this);
    name = "$";
  }
  const int version = ar.getVersion();
  if (version >= kVersionVisMgr)
    visMgr.serialize(ar);
  else if (ar.isLoading())
    visMgr.empty();
  if (version < kVersionVis2) {
    if (ar.isLoading()) {
      portals.empty();
      visSets.empty();
    }
    return;
  }
  u32 vis2[2] = {0, 0};
  ar << vis2[0] << vis2[1];
  if (vis2[0] || vis2[1]) errorf("eScene::serialize(): Vis2 NO longer supported.");
  if (version < kVersionPortals) return;
  serializeRecords(ar, portals, kMaxPortals, "portals");
  serializeRecords(ar, visSets, kMaxVisSets, "visibility sets");
  if (ar.isLoading()) checkVisibilityRecords(ar);
  serializeTriples(ar, triples1);
  serializeTriples(ar, triples2);
  for (float& f : nonConvexCell) ar << f;
}

void eScene::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "----------------------------------------\n";
  ePivot::dump(os, indent);
  os << eString::printf("%*s", indent, "") << "========================================\n";
}
