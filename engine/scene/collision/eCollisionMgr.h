// eCollisionMgr: the scene's broadphase. It owns the three axis lists, hands
// out the box identifiers that index the pair-status tables, keeps the table
// from identifier to box and builds the entry-point and bullet boxes that
// gadgets ask for at level start (createAxisListEntry, then setupEntries).
//
// The lists are contiguous arrays and the manager knows where every end
// stands, so pair overlap is read from positions; only the touching bit and
// the state of pairs that left the lists are stored. The per-box pair table
// of the record is computed when saving and taken apart when loading.
//
// Identifiers come from a stack of free ones whose bottom entry is always the
// next identifier never used; bullets and entry points take theirs at the top
// of the table instead, so the boxes above the last ordinary one are exactly
// the bullets and entry points.
#pragma once
#include <iosfwd>

#include "engine/scene/collision/eAxisList.h"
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

  // Where a box's six ends stand in the three lists, by identifier; zero
  // while the box is not in the lists (position 0 is the head guard).
  struct Place {
    u32 at[3][2];
    bool linked() const { return at[0][0] != 0; }
  };

  // While one is open, boxes that attach wait and enter the lists together
  // when the last one closes: their ends are sorted once, and the crossings
  // and overlap changes are reported exactly as one-by-one insertion in
  // attaching order would report them. Anything that reads or moves the
  // broadphase in between first lets the waiting boxes in.
  class Batch {
   public:
    explicit Batch(eCollisionMgr& m) : mgr(m) { ++mgr.batchDepth; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
      if (--mgr.batchDepth == 0) mgr.flushPending();
    }

   private:
    eCollisionMgr& mgr;
  };

  eCollisionMgr();
  eCollisionMgr(const eCollisionMgr&) = delete;
  eCollisionMgr& operator=(const eCollisionMgr&) = delete;
  ~eCollisionMgr() override;

  // A new identifier: with atEnd the table's length, else the next free one.
  // Stale pair status other boxes hold for it is cleared; the caller stores
  // the box in its slot.
  int createID(bool atEnd);
  void freeID(int id);
  // Inserts a box's six ends (or queues them while a batch is open).
  void addToAxisList(eALBox* box);
  // Before anything moves, enters or reads neighbours: closes the gaps a
  // discard left and lets the boxes queued by a batch in.
  void flush() {
    if (shortcuts) endShortcuts();
    if (!pending.isEmpty()) insertPending();
  }
  // Before reading positions or letting a box go: only the queued boxes.
  void flushPending() {
    if (!pending.isEmpty()) flush();
  }

  void createAxisListEntry(AxisListEntryRequest* request) { requests.add(request); }
  // Bullets first (all requests), then entry points; then the queue is emptied.
  void setupEntries();
  void createALBoxBullet(eNode* node, const eBox3& bounds);
  void setActiveEntryPoint(eALBox* box) { activeEntryPoint = box; }
  eALBox* getActiveEntryPoint() const { return activeEntryPoint; }

  // After a scene was read: the stored neighbour codes become the lists.
  void postLoadFixup();
  // The end a stored neighbour code names, as 2 * id + kind, or one of the
  // three below; fatal for a box the scene read does not hold.
  static constexpr int kHead = -1, kTail = -2, kNone = -3;
  int endOfCode(s32 code) const;
  // A whole scene is let go: until discard() ends, leaving boxes keep pair
  // state only in bullets' tables, leave gaps in the lists instead of closing
  // them, and find the boxes they overlap in a table made here once, so that
  // letting N boxes go does not cost N scans of N boxes. A move or an
  // insertion in between closes the gaps and drops the table.
  void beginDiscard();
  // Detaches every box in the lists (in the order of their x minimum ends)
  // and restarts identifier allocation; the table keeps its length.
  void discard();
  // The box of an identifier, null for a free or unknown one.
  eALBox* getBox(int id) const { return id >= 0 && id < boxes.length() ? boxes[id] : nullptr; }
  // One more than the highest identifier given out so far.
  int boxCount() const { return boxes.length(); }

  // Free identifiers (count and list, bottom first) and the highest one.
  void serialize(eArchive& ar) override;
  void dump(std::ostream&, bool, const char*) {}
  // Fails on the first end whose position the manager does not hold
  // ("%s: cycle in axis list: %s / %s"); with checkOrder also on an end out
  // of order. Returns the number of real ends.
  int checkList(int axis, const char* label, bool checkOrder = false);

  // ---- Moving and pair state, for eALBox ----
  // Moves the ends of box id to lo and hi, axis by axis, the minimum first,
  // by adjacent swaps, reporting each end of the other kind that one passes;
  // each end's new value goes to edges as soon as it stands.
  void moveBox(int id, const float (&lo)[3], const float (&hi)[3], eAABBEdge (&edges)[3]);
  // Links a bullet's edges around the entry point's: its minimum just before
  // the entry's minimum, its maximum just after the entry's maximum.
  void quickLink(eALBox* bullet, eALBox* entry);
  // Takes a box's ends out of the lists.
  void unlink(int id);
  bool isLinked(int id) const { return id >= 0 && id < places.length() && places[id].linked(); }
  // The overlap bits (4 x, 16 y, 64 z) of two linked boxes, from positions.
  u8 overlapBits(int a, int b) const;
  // The codes of an end's two neighbours; 0 and 0 when not linked.
  void neighbourCodes(int id, int axis, int kind, s32& prevCode, s32& nextCode) const;

  // Pair state that positions do not give, keyed by (higher id, lower id):
  // the touching bit of any pair, and the whole status of a pair that is not
  // in the lists (a box left them, or the identifier is free), as it stood
  // when it left.
  u8 heldBits(int high, int low) const;
  void setHeldBits(int high, int low, u8 bits);
  // Drops what is held for pairs whose higher (or lower) box is id.
  void dropHeldAsHigh(int id);
  void dropHeldAsLow(int id);
  // Gives high, for every pair (from, l) with l below limit, from's bits.
  void copyHeld(int from, int to, int limit);
  template <class F>
  void forEachHeldOf(int high, F f) const {
    if (high >= 0 && high < held.length())
      for (u32 e : held[high]) f(static_cast<int>(e >> 8), static_cast<u8>(e));
  }
  // Calls f(other) for every box in the lists overlapping box id, in
  // increasing identifier.
  template <class F>
  void forEachOverlapping(int id, F f) const {
    if (!isLinked(id)) return;
    if (shortcuts) {
      for (int i = partnerStart[id]; i < partnerStart[id + 1]; ++i)
        if (isLinked(partners[i])) f(partners[i]);
      return;
    }
    for (int i = 0; i < places.length(); ++i)
      if (i != id && places[i].linked() && overlaps(id, i)) f(i);
  }
  // Both boxes are in the lists and interleave on all three axes.
  bool overlaps(int a, int b) const { return interleaves(a, b, 0) && interleaves(a, b, 1) && interleaves(a, b, 2); }
  // The pairs of a box that leaves the lists keep their overlap bits;
  // except, when not null, holds nothing for the pairs with these boxes.
  void holdPairsOf(int id, bool withLower, const eArray<int>* except);

  eArray<int> freeIDs;
  int highestID = 0;
  eAxisList axes[3];
  eArray<eALBox*> boxes;  // not counted
  eArray<Place> places;   // by identifier, as long as boxes
  eArray<eRef<AxisListEntryRequest>> requests;
  eALBox* activeEntryPoint = nullptr;  // not counted

 private:
  void growTable(int n);
  template <int kKind>
  void moveEnd(int id, int axis, float v);
  void insertPending();
  void insertOne(eALBox* box);
  void insertBulk(const eArray<eALBox*>& batch);
  // Rewrites the positions of the ends from index `from` of an axis on.
  void renumber(int axis, int from);
  // The pair's overlap flipped on one axis while the other two interleave.
  void reportOverlap(int a, int b, bool overlapping);
  bool interleaves(int a, int b, int axis) const {
    const u32* p = places[a].at[axis];
    const u32* q = places[b].at[axis];
    return p[0] < q[1] && q[0] < p[1];
  }

  void endShortcuts();
  bool isBullet(int id) const;

  int batchDepth = 0;
  bool discarding = false;
  // While a discard runs and nothing moved or entered since it began: the
  // lists hold gaps where boxes left; partners[partnerStart[id] ..
  // partnerStart[id + 1]) are the boxes id overlapped, and bullets the
  // bullets that were in the lists.
  bool shortcuts = false;
  eArray<int> partnerStart, partners, bullets;
  eArray<eALBox*> pending;  // attached, waiting for the lists
  // By higher identifier, (lower id << 8 | bits) in increasing lower id; and
  // by lower identifier, how many rows hold an entry for it.
  eArray<eArray<u32>> held;
  eArray<int> heldAsLow;
  // The index in held[high] of low's entry, or where it would go.
  int heldSlot(int high, int low) const;
};

extern u32 eCollisionMgr_ClassID;
extern u32 AxisListEntryRequest_ClassID;
