// eCollisionMgr: the scene's broadphase. It owns the three axis lists, hands
// out the box identifiers that index the pair-status tables, keeps the table
// from identifier to box and builds the entry-point and bullet boxes that
// gadgets ask for at level start (createAxisListEntry, then setupEntries).
//
// Identifiers come from a stack of free ones whose bottom entry is always the
// next identifier never used; bullets and entry points take theirs at the top
// of the table instead, so the boxes above the last ordinary one are exactly
// the bullets and entry points.
#pragma once
#include <iosfwd>

#include "engine/scene/eAxisList.h"
#include "foundation/eBox.h"
#include "foundation/eRef.h"

class eALBox;
class eNode;

// A gadget's wish for an entry point and the bullets that leave from it.
class AxisListEntryRequest : public eRefCounter {
 public:
  E_CLASS(AxisListEntryRequest)
  eObject* creator = nullptr;   // kept for reference only
  eNode* entryNode = nullptr;   // gets an entry-point box (may be null)
  eBox3 bounds{{0, 0, 0}, {0, 0, 0}};
  eArray<eNode*> bulletNodes;   // get bullet boxes on the same bounds
};

class eCollisionMgr : public eObject {
 public:
  E_CLASS(eCollisionMgr)
  // Identifiers are stored in 16 bits.
  static constexpr int kMaxID = 0x7FFF;

  eCollisionMgr();
  eCollisionMgr(const eCollisionMgr&) = delete;
  eCollisionMgr& operator=(const eCollisionMgr&) = delete;
  ~eCollisionMgr() override;

  // A new identifier: with atEnd the table's length, else the next free one.
  // Stale pair bits other boxes hold for it are cleared; the caller stores
  // the box in its slot.
  int createID(bool atEnd);
  void freeID(int id);
  // Inserts a box's three edges (x, y, z).
  void addToAxisList(eAABBEdge* edges);

  void createAxisListEntry(AxisListEntryRequest* request) { requests.add(request); }
  // Bullets first (all requests), then entry points; then the queue is emptied.
  void setupEntries();
  void createALBoxBullet(eNode* node, const eBox3& bounds);
  void setActiveEntryPoint(eALBox* box) { activeEntryPoint = box; }
  eALBox* getActiveEntryPoint() const { return activeEntryPoint; }

  // After a scene was read: neighbour codes become links.
  void postLoadFixup();
  // Detaches every box in the lists and restarts identifier allocation; the
  // table keeps its length.
  void discard();
  // The box of an identifier, null for a free or unknown one.
  eALBox* getBox(int id) const { return id >= 0 && id < boxes.length() ? boxes[id] : nullptr; }

  // Free identifiers (count and list, bottom first) and the highest one.
  void serialize(eArchive& ar) override;
  void dump(std::ostream&, bool, const char*) {}

  eArray<int> freeIDs;
  int highestID = 0;
  eAxisList axes[3];
  eArray<eALBox*> boxes;  // not counted
  eArray<eRef<AxisListEntryRequest>> requests;
  eALBox* activeEntryPoint = nullptr;  // not counted
};

extern u32 eCollisionMgr_ClassID;
extern u32 AxisListEntryRequest_ClassID;
