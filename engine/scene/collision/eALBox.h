// eALBox: a node's box in the scene's sweep-and-prune broadphase
// (eCollisionMgr). Transforms, pivots and geometry move it every update; each
// move re-sorts its six interval ends in the axis lists, and the crossings
// keep, per pair of boxes, three overlap bits and a touching bit.
//
// Pair status: 1 touching, 4 / 16 / 64 overlap on x / y / z. The overlap of
// two boxes in the lists comes from their ends' positions; the manager holds
// the touching bits and the status of pairs that left the lists. The record
// stores, in the box of the higher identifier, a table of two partners a
// byte: byte (lower id >> 1), bits (lower id & 1) + 0, 2, 4, 6; it is
// computed when saving and taken apart when loading.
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
#include "engine/scene/collision/eAxisList.h"
#include "foundation/eBox.h"
#include "foundation/eLinkTable.h"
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
  // Called on the higher box of a pair when an end of one crossed the
  // other's on one axis while the two interleave on the other two: they now
  // overlap, or they no longer do.
  void toggle(eALBox* lower, bool overlapping);
  // Sets the touching state with node's box (or its nearest ancestor's) and
  // sends "touch" / "untouch" to both owners when it changes.
  void touch(eNode* node, bool on);
  static bool IsOwnerInteractive(eNode* node);
  void draw(eDrawContext*) {}

  // The status this box holds for a partner of lower identifier.
  u8 getPairStatus(int lower) const;
  // Sets it; while both boxes are in the lists only the touching bit is
  // taken (their positions give the overlap).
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
  // The stored pair table: (id + 1) / 2 bytes while the box holds one (it
  // is attached, or a bullet with an identifier), else none.
  eArray<u8> pairTable() const;
  bool holdsPairTable() const { return id >= 0 && (scene || kind == kBullet); }

  // What a record read leaves until eCollisionMgr::postLoadFixup: the six
  // ends' neighbour codes and the stored pair table.
  struct Loaded {
    s32 codes[3][2][2];  // axis, kind, previous / next
    eArray<u8> pairs;
  };
  Loaded* getLoaded() const { return loaded; }
  void dropLoaded();

 protected:
  eCollisionMgr& manager() const;
  void resetPairTable();
  void writeIDs();
  eCollisionMgr* managerOrNull() const;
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
  int id = -1;
  eArray<eNode*> overlaps;  // not counted
  u8 kind = kPassive;
  Loaded* loaded = nullptr;  // read from an archive, not fixed up yet
};

extern u32 eALBox_ClassID;

// The effects' rain class, whose nodes own interactive boxes like observers
// and actors (exactly that class, not its subclasses); set by the effects
// folder, null while the program has no rain.
struct eALBoxLink {
  const eTypeInfo* rainType = nullptr;
};
const eALBoxLink& alBoxLink();
void setALBoxLink(const eALBoxLink& link);
E_LINK_TABLE(eALBoxLink, alBoxLink, setALBoxLink, E_SLOT(rainType));
