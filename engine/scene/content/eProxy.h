// eProxy: a placeholder in a level or object archive. It is a transform that
// names an object file and a category; the upload pass that follows loading
// loads each placeholder's object through the resource cache and either puts
// it in the proxy's place (actors, particle systems: objects that are
// transforms) or hangs it under the proxy (static geometry, "geoproxies").
// Geoproxies fade out with distance by the level's degradation database.
//
// Categories: 0 particle ("particle/" + target, an archive), 1 hero (nothing
// loaded: the game places heroes at hero proxies), 2, 3 enemy, 4 fluff and 6
// object (built by the actor loader), 5 geoproxy (an archive from "objects/").
//
// A proxy is loaded when it has node flag kLoaded and a child; later passes
// skip it. Targets are cache names; one that leaves the disc is refused.
//
// Also here: the small loaders of object archives from fixed folders, the
// scene-wide begin and end passes, and the no-collision flag propagation.
//
// Level load, in order:
//   eProxy::loadDegradationDb();
//   scene = <the level archive>;
//   eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
//   setupNoCollisionFlags(scene);  ...  beginScene(scene);  ...
//   eProxy::freeDegradationDb();
#pragma once
#include "engine/scene/content/eRemapEventSysTargets.h"
#include "engine/scene/eTransform.h"
#include "foundation/eFactory.h"
#include "foundation/eLinkTable.h"

class eScene;

class eProxy : public eTransform {
 public:
  E_CLASS(eProxy)
  E_HANDLER()

  enum Category : s32 { kParticle = 0, kHero = 1, kEnemy = 3, kFluff = 4, kGeoProxy = 5, kObject = 6 };
  enum : u32 { kLoaded = 0x10000 };  // node flag: an object was attached for the proxy
  static constexpr float kFadeRange = 512.0f;     // the fade runs over this distance past D
  static constexpr float kNoFadeRadius = 1500.0f; // objects this large never fade
  static constexpr const char* kDegradationFile = "objects/geoproxy_degradation.TXT";

  // One line of the degradation database.
  struct eDegradationRecord {
    eString wildcard;  // lower case
    float distance;
  };
  static eArray<eDegradationRecord> _DegradationDb;
  static bool _VerboseDegradation;

  eProxy() = default;
  eProxy(eProxy& source, eCloner& cloner);
  ~eProxy() override;

  eObject* clone(eCloner& cloner) override { return new eProxy(*this, cloner); }
  // The transform record, the target name, the category as u32.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  // Fading geoproxies: full up to D, blended out over the next 512 units in
  // pass 2, never drawn in pass 1 beyond D.
  void outerDraw(eDrawContext* dc) override;
  void innerDraw(eDrawContext* dc) override;
  // With a degradation distance the proxy draws in passes 1 and 2.
  void notifyChildDrawPassChanged() override;

  const eString& getTargetName() const { return targetName; }
  void setTargetName(const eString& n) { targetName = n; }
  s32 getCategory() const { return category; }
  void setCategory(s32 c) { category = c; }
  float getDegradationDistance() const { return degradationDistance; }
  bool isLoaded() const { return hasFlags(kLoaded) && numChildren() > 0; }
  // The distance of the first database record whose wildcard matches the
  // target name, for objects under 1500 units; 0 otherwise.
  void setupDegradation();

  // Loads every proxy under root whose category bit (1 << category) is in
  // mask, then retargets the actions of the subtree's zones and touch sensors
  // from replaced proxies to their objects. The flag is passed along unused.
  static void uploadProxies(eGroup* root, u32 mask, bool flag);
  // Reads "objects/geoproxy_degradation.TXT"; a malformed line is fatal.
  static void loadDegradationDb();
  static void freeDegradationDb();

 private:
  friend class LoadProxyObjects;
  float degradationDistance = 0.0f;  // 0: no fade; not archived
  eString targetName;
  s32 category = kParticle;
};

extern u32 eProxy_ClassID;
// Cleared by the game at the start of every level load.
extern bool LoadProxyObject_canConvertToCheckpoint;

// What the upload pass (and external references) need of the sound module,
// set whole by it: the sound emitters' class and loading the samples of an
// emitter's tracks. Until then no node counts as an emitter.
struct eProxySoundLink {
  const eTypeInfo* emitterType = nullptr;  // eSndEmiter
  void (*uploadSamples)(eNode* emitter) = [](eNode*) {};
};
const eProxySoundLink& proxySoundLink();
void setProxySoundLink(const eProxySoundLink& link);
E_LINK_TABLE(eProxySoundLink, proxySoundLink, setProxySoundLink, E_SLOT(emitterType), E_SLOT(uploadSamples));

// What the upload pass needs of the script compiler, set whole by it: the
// resource-cache loader that builds an actor (or its model) by name, for
// categories 2, 3, 4 and 6. The loader is also the cache's key, so it stays a
// plain pointer: null until installed, and such proxies stay unloaded, with a
// warning.
struct eProxyScriptLink {
  eFactory::Loader loadActor = nullptr;
};
const eProxyScriptLink& proxyScriptLink();
void setProxyScriptLink(const eProxyScriptLink& link);
E_LINK_TABLE(eProxyScriptLink, proxyScriptLink, setProxyScriptLink, E_SLOT(loadActor));

// The traversal of the upload pass (eProxy::uploadProxies).
class LoadProxyObjects : public eRemapEventSysTargets {
 public:
  LoadProxyObjects(eGroup* root, u32 mask, bool flag) : mask(mask), flag(flag), root(root) {}
  int action(eNode* node) override;
  // Loads one proxy, child of group; the object replaces it or hangs under it.
  void uploadProxy(eProxy* proxy, eGroup* group);
  // Actions aimed at a replaced proxy now aim at its object.
  void remapTargets();

  eArray<eRef<eNode>> replaced;      // proxies that left the tree
  eArray<eRef<eNode>> replacements;  // the object that took each one's place
  u32 mask;
  bool flag;
  eGroup* root;
};

// Resource-cache loaders. loadArchive reads a scene archive (versions 139 to
// 149) and returns its root, or null. The other three read the archive
// build/<dir><name> from "objects/", "actors/" and "fx/" and return its root's
// only child, or a group named dir + name holding its children, or null.
eRef<eRefCounter> loadArchive(const char* path);
eRef<eNode> loadObjectFromDir(const char* dir, const char* name);
eRef<eRefCounter> loadObjectProxy(const char* name);
eRef<eRefCounter> loadActorObjectProxy(const char* name);
eRef<eRefCounter> loadFxObjectProxy(const char* name);

// Scene passes, root first, every node: begin() and end().
void beginScene(eNode* root);
void endScene(eNode* root);
// Spreads the no-collision flags of loaded proxies into their content.
void setupNoCollisionFlags(eGroup* root);
