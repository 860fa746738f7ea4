// eScene: the root of a level, of an actor file and of any other scene
// archive. A pivot that also owns the level's broadphase (eCollisionMgr), its
// latent-action queue (eEventSys), the visibility manager of its switchable
// nodes, the renderer's portals and visibility sets, two colours, and two
// lists of plain callbacks: post-update callbacks run after every update,
// commitables at every checkpoint.
//
// One scene is current at a time: constructing one (also by reading an
// archive) makes it current; node code reaches the broadphase and the event
// system through it.
#pragma once
#include "engine/scene/ePortal.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/ePivot.h"
#include "foundation/eEventSys.h"

class eDrawContext;
class eObserver;

class eScene;

class ePostUpdateCallback {
 public:
  virtual ~ePostUpdateCallback() = default;
  virtual void postUpdate() {}
  // The scene is going while the callback watches it (eScene::watchGone):
  // forget it (its lists go with it; nothing to remove).
  virtual void sceneGone(eScene*) {}
};

class eCommitable {
 public:
  virtual ~eCommitable() = default;
  virtual void commit() {}
};

// The level's switchable visibility nodes, whose state a save keeps as bits.
class eVisMgr {
 public:
  static constexpr int kMaxNodes = 512;
  void empty() {
    nodes.empty();
    mode = false;
  }
  // Mode, node count and the nodes (archives from version 140).
  void serialize(eArchive& ar);
  // 64 bytes: bit i (least significant first) set when node i is visible
  // (mode true) or enabled (mode false).
  void commitTo(unsigned char* bits) const;

  eArray<eRef<eNode>> nodes;
  bool mode = false;
};

class eScene : public ePivot {
 public:
  E_CLASS(eScene)

  static constexpr int AR_VERSION_MINIMAL = 139;
  static constexpr int AR_VERSION_CURRENT = 149;
  static constexpr int kVersionVisMgr = 140;
  static constexpr int kVersionVis2 = 141;
  static constexpr int kVersionPortals = 149;

  struct Triple {
    u32 a, b, c;
  };

  eScene();
  // A copy of the tree, the colours and the texts; the broadphase, the event
  // queue, the visibility data and the callbacks start empty. The current
  // scene stays current.
  eScene(eScene& source, eCloner& cloner);
  ~eScene() override;

  eObject* clone(eCloner& cloner) override { return new eScene(*this, cloner); }

  static eScene* current() { return currentScene; }
  void setAsCurrent();

  // Releases the visibility data, detaches every child and empties the broadphase.
  void discard();
  // Events, then the tree, then the post-update callbacks.
  void update(float dt, float time);
  using ePivot::update;
  // The event system, then the pivot with the scene's own player.
  void restart(eAnimate* anim) override;
  // The commitables, then the tree.
  void commit() override;

  void addPostUpdateCallback(ePostUpdateCallback* cb) { postUpdates.add(cb); }
  void removePostUpdateCallback(ePostUpdateCallback* cb) { postUpdates.removeOrdered(cb); }
  // A callback that may outlive the scene (its actor held elsewhere) is told
  // when the scene goes; one that goes first stops watching.
  void watchGone(ePostUpdateCallback* cb) { goneWatchers.add(cb); }
  void unwatchGone(ePostUpdateCallback* cb) { goneWatchers.removeOrdered(cb); }
  // Both at once: a post-update callback that watches the scene.
  void addWatchingCallback(ePostUpdateCallback* cb) {
    addPostUpdateCallback(cb);
    watchGone(cb);
  }
  void removeWatchingCallback(ePostUpdateCallback* cb) {
    removePostUpdateCallback(cb);
    unwatchGone(cb);
  }
  void addCommitable(eCommitable* c) { commitables.add(c); }
  void removeCommitable(eCommitable* c) { commitables.removeOrdered(c); }

  // Loads an actor or model archive and returns its "xref-pivot" child, or
  // else its first actor, detached; the current scene stays current.
  static eRef<eNode> loadXref(const char* path);

  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;

  // ---- Drawing (the renderer's eSceneDraw.cpp and eSceneVis.cpp) ----
  // One frame of the scene from obs into the current viewport: ambient,
  // portal visibility, the opaque pass, the blended pass (and the debug pass).
  void draw(eDrawContext* ctx, eObserver* obs);
  void draw2Passes(eDrawContext* ctx, eObserver* obs);
  // The frame's visibility mask: the sets seen from the observer through the
  // open portals; all ones when the scene has no sets, the observer is
  // orthographic or outside every set.
  u32 evalVis(eDrawContext* ctx);
  u32 recursiveEvalVis(u32 mask, u32 visited, const eBox2& rect, int set, u64 crossed);
  // Whether the portal shows inside rect on screen; out is the overlap.
  bool canSeeThrough(eBox2& out, ePortal& portal, const eBox2& rect);
  // Bit i for each set i whose volume holds the point / holds or crosses the sphere.
  u32 evalPtVisMask(const ePoint3& p);
  u32 evalSphVisMask(const eSphere& s);

  eCollisionMgr& getCollisionMgr() { return collisionMgr; }
  eEventSys& getEventSys() { return events; }
  eVisMgr& getVisMgr() { return visMgr; }

  eCollisionMgr collisionMgr;
  eEventSys events;
  float background[3] = {0.5f, 0.5f, 0.5f};
  float globalAmbient[4] = {0, 0, 0, 0};
  eString text1, text2;
  eArray<ePostUpdateCallback*> postUpdates;
  eArray<ePostUpdateCallback*> goneWatchers;
  eArray<eCommitable*> commitables;
  eVisMgr visMgr;
  eArray<ePortal> portals;
  eArray<eVisSet> visSets;
  eArray<Triple> triples1, triples2;
  float nonConvexCell[4] = {0, 0, 0, -1};

 private:
  void checkVisibilityRecords(eArchive& ar);
  static eScene* currentScene;
};

extern u32 eScene_ClassID;

// The outer time of the scene's player; 0 without a scene.
inline float sceneOuterTime(eScene* scene) { return scene ? scene->getPlayer().outerTime : 0.0f; }

// Keeps the current scene across a scope: the scene current when the keeper
// is made is current again when it goes (none then: the current one stays).
//   eCurrentSceneKeeper keep;
//   other->setAsCurrent();   // loads, updates or begins other
class eCurrentSceneKeeper {
 public:
  eCurrentSceneKeeper() : previous(eScene::current()) {}
  ~eCurrentSceneKeeper() {
    if (previous) previous->setAsCurrent();
  }
  eCurrentSceneKeeper(const eCurrentSceneKeeper&) = delete;
  eCurrentSceneKeeper& operator=(const eCurrentSceneKeeper&) = delete;
  eScene* getPrevious() const { return previous; }

 private:
  eScene* previous;
};

// The node's visibility mask becomes bits when it was all ones (visible
// everywhere), else it gains them.
void enableVisMaskBit(eNode* n, u32 bits);
