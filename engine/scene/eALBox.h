// eALBox: a node's box in the scene's sweep-and-prune broadphase
// (eCollisionMgr). Transforms, pivots and geometry move it every update; each
// move re-sorts its six interval ends in the axis lists, and the crossings
// keep, per pair of boxes, three overlap bits and a touching bit.
//
// Pair status: stored only in the table of the box with the higher
// identifier, at byte (lower id >> 1), bits (lower id & 1) + 0, 2, 4, 6, so
// one byte holds two partners. Read back as byte >> (lower id & 1) & 0x55:
// 1 touching, 4 / 16 / 64 overlap on x / y / z.
//
// Boxes of querying kinds keep the owners of the boxes that overlap them in
// their overlap list, which the collision queries walk:
//   kPassive      lists nothing (level geometry, props)
//   kInteractive  owner is an observer, an actor or the rain; lists passive
//                 and interactive owners
//   kBullet       thrown or fired nodes; enters the lists at the active entry
//                 point; lists those and other bullets
//   kEntryPoint   the node bullets leave from; lists every kind
#pragma once
#include "engine/scene/eAxisList.h"
#include "foundation/eBox.h"
#include "foundation/eRefCounter.h"

class eCollisionMgr;
class eDrawContext;
class eNode;
class eScene;

class eALBox : public eRefCounter {
 public:
  E_CLASS(eALBox)

  enum Kind : u8 { kPassive = 0, kInteractive = 1, kBullet = 2, kEntryPoint = 3 };
  static constexpr u8 TOUCHING = 1;
  static constexpr u8 OVERLAP_X = 4;
  static constexpr u8 OVERLAP_Y = 16;
  static constexpr u8 OVERLAP_Z = 64;
  static constexpr u8 OVERLAP_ALL = 84;

  static int _InstanceCount;

  eALBox();
  eALBox(eNode* owner, const eBox3& bounds);
  // Detached, empty tables; owner = the cloner's copy; same bounds and kind.
  eALBox(eALBox& source, eCloner& cloner);
  ~eALBox() override;
  eObject* clone(eCloner& cloner) override { return new eALBox(*this, cloner); }
  void serialize(eArchive& ar) override;

  virtual void beginOverlap(eALBox* other);
  virtual void endOverlap(eALBox* other);

  // Binds the box to its owner (which takes it as its box), fixes the kind,
  // stores the bounds and attaches to the current scene. A bullet only takes
  // an identifier at the top of the table.
  void init(eNode* owner, const eBox3& bounds);
  // Enter / leave the current scene's broadphase.
  void attachToAxisList();
  void removeFromAxisList();
  bool isAttached() const { return scene != nullptr; }

  // New bounds; when attached, the ends are re-sorted x, y, z, firing the
  // overlap changes. A bound that is not a number refuses the whole move;
  // bounds beyond the guards are clamped.
  void set(const ePoint3& min, const ePoint3& max);
  void set(const eBox3& b) { set(b.min, b.max); }
  // Keeps each axis's extent and centres the box on the point.
  void setPos(const ePoint3& centre);
  eBox3 getBounds() const;

  static u8 getPairStatus(eALBox* a, eALBox* b);
  bool isTouching(eALBox* other) { return getPairStatus(this, other) & TOUCHING; }
  // Called on the higher box of a pair when an end of one crosses the other's.
  void toggle(eALBox* lower, int axis);
  // Sets the touching state with node's box (or its nearest ancestor's) and
  // sends "touch" / "untouch" to both owners when it changes.
  void touch(eNode* node, bool on);
  static bool IsOwnerInteractive(eNode* node);
  void draw(eDrawContext*) {}

  // The status this box holds for a partner of lower identifier.
  u8 getPairStatus(int lower) const { return (pairs[lower >> 1] >> (lower & 1)) & 0x55; }
  void setPairStatus(int lower, u8 status);
  // The same for a partner of either side.
  void setPairStatusWith(eALBox* other, u8 status);

  eNode* getOwner() const { return owner; }
  eScene* getScene() const { return scene; }
  int getID() const { return id; }
  u8 getKind() const { return kind; }
  void setKind(u8 k) { kind = k; }
  eAABBEdge& getEdge(int axis) { return edges[axis]; }
  const eArray<eNode*>& getOverlaps() const { return overlaps; }
  const eArray<u8>& getPairTable() const { return pairs; }

  // Loading: the ends' neighbour codes become links.
  void fixupLoadedLinks(eCollisionMgr& mgr);

 protected:
  eCollisionMgr& manager() const;
  void resetPairTable();
  void writeIDs();
  void storeBounds(const ePoint3& min, const ePoint3& max);
  void quickAttach(eALBox* entry);
  void notifyQuickDetach();
  void deleteNotify();
  // The boxes above the last ordinary one, from the top down (bullets and
  // entry points), skipping this box, except and detached boxes.
  template <class F>
  void forEachTopBox(eALBox* except, F f);

  eScene* scene = nullptr;  // not counted; null while detached
  eNode* owner = nullptr;   // not counted: the node holds the box
  eAABBEdge edges[3];
  eArray<u8> pairs;
  int id = -1;
  eArray<eNode*> overlaps;  // not counted
  u8 kind = kPassive;
  bool linksAreCodes = false;  // read from an archive, not fixed up yet
};

extern u32 eALBox_ClassID;
