#include "engine/scene/content/eProxy.h"

#include <cstdio>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eMsg.h"
#include "foundation/eTextFileReader.h"
#include "foundation/errors.h"

E_REGISTER(eProxy, eTransform, 0x13454032);

bool LoadProxyObject_canConvertToCheckpoint = false;

eArray<eProxy::eDegradationRecord> eProxy::_DegradationDb;
bool eProxy::_VerboseDegradation = false;
namespace {
constinit eProxySoundLink soundLink{};
constinit eProxyScriptLink scriptLink{};
}  // namespace

const eProxySoundLink& proxySoundLink() { return soundLink; }
void setProxySoundLink(const eProxySoundLink& link) { soundLink = link; }
const eProxyScriptLink& proxyScriptLink() { return scriptLink; }
void setProxyScriptLink(const eProxyScriptLink& link) { scriptLink = link; }

namespace {

// The category's bit of an upload mask; none outside 0 .. 31 (as the
// console shifts).
u32 categoryBit(s32 category) { return static_cast<u32>(category) < 32 ? 1u << category : 0u; }

const char* categoryText(s32 category) {
  switch (category) {
    case eProxy::kHero: return " (hero)";
    case eProxy::kParticle: return " (particle)";
    case eProxy::kEnemy: return " (enemy)";
    case eProxy::kFluff: return " (fluff)";
    case eProxy::kObject: return " (object)";
    case eProxy::kGeoProxy: return " (geoproxy)";
    default: return " (unknown)";
  }
}

}  // namespace

// ---- The node ----

eProxy::eProxy(eProxy& source, eCloner& cloner)
    : eTransform(source, cloner),
      degradationDistance(source.degradationDistance),
      targetName(source.targetName),
      category(source.category) {}

eProxy::~eProxy() = default;

void eProxy::serialize(eArchive& ar) {
  eTransform::serialize(ar);
  ar << targetName;
  u32 c = static_cast<u32>(category);
  ar << c;
  category = static_cast<s32>(c);
}

void eProxy::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "& eProxy: " << getName() << ", target file: " << targetName << " "
     << categoryText(category) << '\n';
  eTransform::dump(os, indent);
}

int eProxy::handler(eObject* self, eMsg* msg) {
  if (isMsgUpRoutable(msg)) return eTransform::handler(self, msg);
  int r = eTransform::handler(self, msg);
  eProxy* proxy = static_cast<eProxy*>(self);
  for (int i = 0; r == -1 && proxy && i < proxy->numChildren(); ++i) r = proxy->getIthChild(i)->vhandler(msg);
  return r;
}

// ---- Fading ----

void eProxy::notifyChildDrawPassChanged() {
  if (degradationDistance != 0.0f)
    setDrawPassMask(computeChildrenDrawPassSum() | kDrawPass1 | kDrawPass2);
  else
    eGroup::notifyChildDrawPassChanged();
}

void eProxy::setupDegradation() {
  eString name = targetName;
  name.makeLower();
  const float radius = getSphBound().radius;
  float distance = 0.0f;
  if (radius < kNoFadeRadius)
    for (const eDegradationRecord& r : _DegradationDb)
      if (strmatch(*name, *r.wildcard)) {
        distance = r.distance;
        break;
      }
  degradationDistance = distance;
  notifyChildDrawPassChanged();
  if (_VerboseDegradation)
    std::cout << *eString::printf("setupDegradation: %7.f / radius=%7.f - '%s'", distance, radius, *targetName)
              << eendl;
}

void eProxy::outerDraw(eDrawContext* dc) {
  const float D = degradationDistance;
  if (D == 0.0f || !dc->observer) return eTransform::outerDraw(dc);
  const float d = (dc->observer->getLocalSRP().position - world.position).length();
  if (d <= D) {
    alpha = 1.0f;
    return eTransform::outerDraw(dc);
  }
  if (!(dc->drawPassMask & kDrawPass2) || d >= D + kFadeRange) return;
  alpha = (D + kFadeRange - d) / kFadeRange;
  // Both passes' content blends here.
  const u32 saved = dc->drawPassMask;
  dc->drawPassMask = (saved & ~(kDrawPass1 | kDrawPass2)) | kDrawAnyPass;
  eTransform::outerDraw(dc);
  dc->drawPassMask = saved;
}

void eProxy::innerDraw(eDrawContext* dc) {
  if (degradationDistance != 0.0f && !(dc->drawPassMask & (kDrawPass1 | kDrawPass2))) {
    // Fading: the back faces first, so that the blended object hides its inside.
    dc->setInvertCullFaceSign(true);
    eGroup::innerDraw(dc);
    dc->setInvertCullFaceSign(false);
  }
  eGroup::innerDraw(dc);
}

// ---- The degradation database ----

void eProxy::loadDegradationDb() {
  _VerboseDegradation = false;
  _DegradationDb.empty();
  eTextFileReader reader(kDegradationFile, false);
  char line[1024];
  while (reader.getLine(line, sizeof line)) {
    if (stricmp(line, "-verbose") == 0) {
      _VerboseDegradation = true;
      continue;
    }
    float distance = 0.0f;
    int used = 0;
    if (std::sscanf(line, "%f%n", &distance, &used) < 1)
      reader.error("parse error. 'dist target_name_wildcard' expected.");
    const char* word = strltrim(line + used);
    int n = 0;
    while (word[n] && !isWhiteSpace(word[n])) ++n;
    if (n == 0) reader.error("parse error. 'dist target_name_wildcard' expected.");
    eString wildcard = eString(word).left(n);
    wildcard.makeLower();
    _DegradationDb.add({wildcard, distance});
  }
  _DegradationDb.resize(_DegradationDb.length());
  if (!_VerboseDegradation) return;
  const eString dashes = eString("// ") + eString::printf("%.*s", 76, "----------------------------------------"
                                                                        "------------------------------------");
  std::cout << dashes << eendl << "// degradatioon list:" << eendl;
  for (const eDegradationRecord& r : _DegradationDb)
    std::cout << *eString::printf("%6.0f - '%s'", r.distance, *r.wildcard) << eendl;
  std::cout << dashes << eendl;
}

void eProxy::freeDegradationDb() { _DegradationDb.empty(); }

// ---- The upload pass ----

int LoadProxyObjects::action(eNode* node) {
  eRemapEventSysTargets::action(node);
  if (const eTypeInfo* emitter = proxySoundLink().emitterType; emitter && node->instanceOf(emitter)) {
    proxySoundLink().uploadSamples(node);
    return kContinue;
  }
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  eGroup* group = static_cast<eGroup*>(node);
  for (int i = 0; i < group->numChildren(); ++i) {
    eNode* child = group->getIthChild(i);
    if (child->instanceOf(&eProxy::_TypeInfo)) uploadProxy(static_cast<eProxy*>(child), group);
  }
  if (ePivot* actor = asActor(group)) {
    actor->setInitialSRP(actor->getLocalSRP());
    if (!actor->hasScript()) actor->reloadScript();
  }
  return kContinue;
}

void LoadProxyObjects::uploadProxy(eProxy* proxy, eGroup* group) {
  if (proxy->isLoaded() || !(mask & categoryBit(proxy->category))) return;
  eString& target = proxy->targetName;
  while (target.length() > 1 && target[0] == '\\') target = target.mid(1, target.length() - 1);
  const char* name = *proxy->getName();
  if (!target.startsWith("?") && eFS::leavesDisc(*target))
    errorf("%s[%s]: the proxy's target leaves the disc.", name, *target);

  eRef<eRefCounter> object;
  {
    eCurrentSceneKeeper keep;  // loading a scene archive makes it current
    switch (proxy->category) {
      case eProxy::kParticle: object = theFactory.clone("particle/" + target, loadArchive); break;
      case eProxy::kHero: return;
      case 2:
      case eProxy::kEnemy:
      case eProxy::kFluff:
      case eProxy::kObject:
        if (!proxyScriptLink().loadActor) {
          warningf("%s[%s]: no actor loader is installed; the proxy stays unloaded.", name, *target);
          return;
        }
        object = theFactory.clone(target, proxyScriptLink().loadActor);
        break;
      case eProxy::kGeoProxy: object = theFactory.clone(target, loadObjectProxy); break;
      default: errorf("%s[%s]: unknown proxy category %i", name, *target, proxy->category);
    }
  }
  if (!object) return;
  if (!object->instanceOf(&eNode::_TypeInfo))
    errorf("%s[%s]: the object is a %s, not a scene node.", name, *target, object->getType()->getName());
  eNode* node = static_cast<eNode*>(object.get());
  proxy->setFlags(eProxy::kLoaded, true);
  if (node->instanceOf(&eProxy::_TypeInfo)) errorf("%s: eProxy to eProxy", *proxy->formatFullName());
  const s32 category = proxy->category;
  if (category != eProxy::kParticle && category != eProxy::kGeoProxy) node->setName(proxy->getName());

  if (node->instanceOf(&eTransform::_TypeInfo) && category != eProxy::kGeoProxy) {
    eTransform* t = static_cast<eTransform*>(node);
    const eSRP& local = proxy->getLocalSRP();
    if (node->instanceOf(&ePivot::_TypeInfo)) {
      ePivot* p = static_cast<ePivot*>(node);
      p->setInitialSRP(local);
      p->setOuterSRPCtrl(proxy->getSRPCtrl());
    }
    t->setLocalSRP(local);
    eTransform* above = proxy->getParentTransform();
    t->setWorldSRP(above ? local + above->getWorldSRP() : local);
    const int index = group->indexOfChild(proxy);
    replacements.add(node);
    replaced.add(proxy);
    t->setVisMask(proxy->getVisMask());
    while (proxy->numChildren() > 0) t->attachChild(proxy->getIthChild(0), -1);
    proxy->detach();
    group->attachChild(t, index);
    return;
  }
  const u32 before = proxy->getNoCollisionFlags();
  proxy->attachChild(node, -1);
  const u32 after = proxy->getNoCollisionFlags();
  proxy->setNoCollisionFlags((after & 0x00FF) | ((before & 0xFF) << 8) | (after & 0xFF00));
  if (category == eProxy::kGeoProxy) proxy->setupDegradation();
}

void LoadProxyObjects::remapTargets() {
  for (eActionTable* table : tables)
    for (eAction& a : table->actions) {
      if (!a.target || !a.target->instanceOf(&eNode::_TypeInfo)) continue;
      for (int i = 0; i < replaced.length(); ++i)
        if (a.target.get() == replaced[i].get()) {
          a.setTarget(replacements[i]);
          break;
        }
    }
}

void eProxy::uploadProxies(eGroup* root, u32 mask, bool flag) {
  if (!root) return;
  LoadProxyObjects load(root, mask, flag);
  root->traverse(load);
  load.remapTargets();
}

// ---- Loaders ----

eRef<eRefCounter> loadArchive(const char* path) {
  eArchive ar;
  eObject* root = ar.load(path, eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
  if (root && !root->instanceOf(&eRefCounter::_TypeInfo)) {
    delete root;
    return nullptr;
  }
  return static_cast<eRefCounter*>(root);
}

eRef<eNode> loadObjectFromDir(const char* dir, const char* name) {
  const eString path = eString(dir) + name;
  eArray<eRef<eNode>> children;
  {
    eCurrentSceneKeeper keep;
    eRef<eRefCounter> root = loadArchive(*(eFS::getBuildPath() + path));
    if (root && root->instanceOf(&eGroup::_TypeInfo)) {
      eGroup* g = static_cast<eGroup*>(root.get());
      while (g->numChildren() > 0) {
        children.add(g->getIthChild(0));
        g->detachChild(g->getIthChild(0));
      }
    }
  }
  if (children.isEmpty()) return nullptr;
  if (children.length() == 1) return children[0];
  eRef<eGroup> group = new eGroup(path, nullptr);
  for (eNode* child : children) group->attachChild(child, -1);
  return group.get();
}

eRef<eRefCounter> loadObjectProxy(const char* name) { return loadObjectFromDir("objects/", name).get(); }
eRef<eRefCounter> loadActorObjectProxy(const char* name) { return loadObjectFromDir("actors/", name).get(); }
eRef<eRefCounter> loadFxObjectProxy(const char* name) { return loadObjectFromDir("fx/", name).get(); }

// ---- Scene passes ----

void beginScene(eNode* root) {
  if (root) walkNodes(root, [](eNode* n) {
      n->begin();
      return eTraverseAction::kContinue;
    });
}

void endScene(eNode* root) {
  if (root) walkNodes(root, [](eNode* n) {
      n->end();
      return eTraverseAction::kContinue;
    });
}

namespace {

// b into the flags of everything below proxy; a nested proxy keeps b in its
// high byte for the outer walk, which reaches it later.
void propagateFlags(eProxy* proxy, u32 b) {
  walkNodes(proxy, [proxy, b](eNode* n) {
    if (n == proxy) return eTraverseAction::kContinue;
    const u32 flags = n->getNoCollisionFlags();
    if (n->instanceOf(&eProxy::_TypeInfo)) {
      const u32 v = b | (flags >> 8);
      n->setNoCollisionFlags(v | (v << 8));
      return eTraverseAction::kSkip;
    }
    n->setNoCollisionFlags(flags | b);
    return eTraverseAction::kContinue;
  });
}

}  // namespace

void setupNoCollisionFlags(eGroup* root) {
  if (!root) return;
  walkNodes(root, [](eNode* n) {
    if (!n->instanceOf(&eProxy::_TypeInfo) || !static_cast<eProxy*>(n)->isLoaded()) return eTraverseAction::kContinue;
    eProxy* proxy = static_cast<eProxy*>(n);
    const u32 f = proxy->getNoCollisionFlags();
    const u32 spread = (f | (f >> 8)) & 0xFFFF;
    proxy->setNoCollisionFlags(spread);
    propagateFlags(proxy, spread & 0xFF);
    return eTraverseAction::kContinue;
  });
}
