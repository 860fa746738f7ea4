#include "engine/scene/collision/eCollisionMgr.h"

#include <algorithm>
#include <iostream>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eNode.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(eCollisionMgr, eObject, 0xc700000);
E_REGISTER(AxisListEntryRequest, eRefCounter, 0xae70000);

eCollisionMgr::eCollisionMgr() : axes{eAxisList(0), eAxisList(1), eAxisList(2)} { freeIDs.push(0); }

eCollisionMgr::~eCollisionMgr() {
  for (int axis = 0; axis < 3; ++axis)
    if (!axes[axis].isEmpty()) checkList(axis, "removeGuards");
}

// ---- Identifiers ----

void eCollisionMgr::growTable(int n) {
  while (boxes.length() < n) {
    boxes.add(nullptr);
    places.add(Place{});
    new (held) eArray<u32>;
    heldAsLow.add(0);
  }
}

int eCollisionMgr::createID(bool atEnd) {
  int id;
  if (atEnd) {
    id = boxes.length();
  } else {
    do {
      id = freeIDs.pop();
      if (freeIDs.isEmpty()) freeIDs.push(id + 1);
      if (id > highestID) highestID = id;
    } while (id < boxes.length() && boxes[id]);
  }
  if (id > kMaxID) errorf("eCollisionMgr: too many broadphase boxes (max %i).", kMaxID + 1);
  growTable(id + 1);
  dropHeldAsLow(id);
  return id;
}

void eCollisionMgr::freeID(int id) {
  freeIDs.push(id);
  if (id >= 0 && id < boxes.length()) boxes[id] = nullptr;
}

// ---- Entry points and bullets ----

void eCollisionMgr::createALBoxBullet(eNode* node, const eBox3& bounds) {
  eALBox* old = node->getALBox();
  if (old && old->getKind() == eALBox::kBullet) return;
  if (old) old->removeFromAxisList();
  eALBox* box = new eALBox;
  box->setKind(eALBox::kBullet);
  box->init(node, bounds);
}

void eCollisionMgr::setupEntries() {
  flush();
  for (AxisListEntryRequest* r : requests)
    for (eNode* bullet : r->bulletNodes) createALBoxBullet(bullet, r->bounds);
  for (AxisListEntryRequest* r : requests) {
    eNode* node = r->entryNode;
    if (!node) continue;
    if (eALBox* old = node->getALBox()) {
      if (old->getKind() == eALBox::kEntryPoint) continue;
      old->removeFromAxisList();
      node->setALBox(nullptr);
    }
    eALBox* box = new eALBox;
    box->setKind(eALBox::kEntryPoint);
    box->init(node, r->bounds);
  }
  requests.empty();
  activeEntryPoint = nullptr;
}

bool eCollisionMgr::isBullet(int id) const { return boxes[id] && boxes[id]->getKind() == eALBox::kBullet; }

void eCollisionMgr::beginDiscard() {
  if (discarding) return;
  flush();
  discarding = true;
  // Every pair overlapping on all three axes, met by a sweep along x at the
  // later of its two minimum ends.
  const int n = boxes.length();
  eArray<int> first, second, active, slotOf(n), count(n + 1);
  for (int i = 0; i < n; ++i) {
    slotOf.add(-1);
    count.add(0);
  }
  count.add(0);
  bullets.empty();
  const eArray<eAABBCoord>& xs = axes[0].ends;
  for (int p = 1; p + 1 < xs.length(); ++p) {
    const int id = xs[p].id;
    // A stored list may hold a box's maximum end before its minimum end
    // (both of one value): such a box is active from its minimum end on,
    // and the pairs found are still those of overlaps().
    if (xs[p].kind == 1) {
      const int slot = slotOf[id];
      if (slot < 0) continue;
      const int last = active.pop();
      if (last != id) {
        active[slot] = last;
        slotOf[last] = slot;
      }
      slotOf[id] = -1;
      continue;
    }
    if (slotOf[id] >= 0) continue;
    if (isBullet(id)) bullets.add(id);
    for (int other : active)
      if (overlaps(id, other)) {
        first.add(id);
        second.add(other);
        ++count[id];
        ++count[other];
      }
    slotOf[id] = active.length();
    active.add(id);
  }
  partnerStart.empty();
  partnerStart.resize(n + 1);
  int at = 0;
  for (int i = 0; i <= n; ++i) {
    partnerStart.add(at);
    at += count[i];
  }
  partners.empty();
  partners.resize(at);
  for (int i = 0; i < at; ++i) partners.add(0);
  eArray<int> fill(partnerStart);
  for (int i = 0; i < first.length(); ++i) {
    partners[fill[first[i]]++] = second[i];
    partners[fill[second[i]]++] = first[i];
  }
  for (int i = 0; i < n; ++i) std::sort(partners.get(partnerStart[i]), partners.get(partnerStart[i + 1]));
  std::sort(bullets.begin(), bullets.end());
  shortcuts = true;
}

// The ends of boxes that left while the shortcuts held stay where they were
// (so the positions of the others stay right): they go now.
void eCollisionMgr::endShortcuts() {
  shortcuts = false;
  for (int axis = 0; axis < 3; ++axis) {
    eArray<eAABBCoord>& ends = axes[axis].ends;
    int kept = 1;
    for (int i = 1; i + 1 < ends.length(); ++i)
      if (isLinked(ends[i].id) && places[ends[i].id].at[axis][ends[i].kind] == static_cast<u32>(i))
        ends[kept++] = ends[i];
    ends[kept++] = ends[ends.length() - 1];
    while (ends.length() > kept) ends.pop();
    renumber(axis, 1);
  }
  partnerStart.empty();
  partners.empty();
  bullets.empty();
}

void eCollisionMgr::discard() {
  beginDiscard();
  eArray<int> order;
  const eArray<eAABBCoord>& x = axes[0].ends;
  for (int i = 1; i + 1 < x.length(); ++i)
    if (x[i].kind == 0 && isLinked(x[i].id)) order.add(x[i].id);
  for (int id : order) {
    if (!isLinked(id)) continue;
    if (eALBox* box = getBox(id); box && box->isAttached()) box->removeFromAxisList();
    places[id] = Place{};
  }
  shortcuts = discarding = false;
  partnerStart.empty();
  partners.empty();
  bullets.empty();
  for (eAxisList& list : axes) list.clear();
  for (Place& p : places) p = Place{};
  freeIDs.empty();
  freeIDs.push(0);
  highestID = 0;
}

// ---- Inserting ----

void eCollisionMgr::addToAxisList(eALBox* box) {
  if (batchDepth > 0) {
    pending.add(box);
  } else {
    flush();
    insertOne(box);
  }
}

void eCollisionMgr::insertPending() {
  eArray<eALBox*> batch;
  std::swap(batch, pending);
  // Every box already in must have its minimum ends before its maximum ends.
  bool bulk = batch.length() > 1;
  for (int axis = 0; bulk && axis < 3; ++axis) {
    bulk = axes[axis].isSorted();
    for (eALBox* box : batch) {
      const eAABBEdge& e = box->getEdge(axis);
      if (!(e.min.value <= e.max.value)) bulk = false;
    }
    for (const Place& p : places)
      if (p.linked() && p.at[axis][0] > p.at[axis][1]) bulk = false;
  }
  if (bulk) {
    insertBulk(batch);
  } else {
    for (eALBox* box : batch) insertOne(box);
  }
}

void eCollisionMgr::renumber(int axis, int from) {
  eArray<eAABBCoord>& ends = axes[axis].ends;
  for (int i = from; i + 1 < ends.length(); ++i) places[ends[i].id].at[axis][ends[i].kind] = static_cast<u32>(i);
}

namespace {
// Opens a gap at i (the elements from i on move up by one).
void openGap(eArray<eAABBCoord>& ends, int i) {
  ends.slot();
  std::memmove(static_cast<void*>(ends.get(i + 1)), ends.get(i),
               sizeof(eAABBCoord) * static_cast<size_t>(ends.length() - 1 - i));
}
void closeGap(eArray<eAABBCoord>& ends, int i) {
  std::memmove(static_cast<void*>(ends.get(i)), ends.get(i + 1),
               sizeof(eAABBCoord) * static_cast<size_t>(ends.length() - 1 - i));
  ends.pop();
}
}  // namespace

// One box as the insertion walk places it: the minimum end before the first
// end of greater value, the maximum end from there on before the first end
// of greater value. Only the crossings on the last axis can complete an
// overlap (the box's pairs start with none), so they are the only ones
// reported to the boxes: during the minimum's walk every end passed, during
// the maximum's every minimum end passed.
void eCollisionMgr::insertOne(eALBox* box) {
  const int id = box->getID();
  int lo = 0, hi = 0;
  for (int axis = 0; axis < 3; ++axis) {
    eArray<eAABBCoord>& ends = axes[axis].ends;
    const eAABBEdge& edge = box->getEdge(axis);
    lo = 1;
    while (ends[lo].value <= edge.min.value) ++lo;
    hi = lo;
    int mins = 0;
    for (; ends[hi].value <= edge.max.value; ++hi) mins += ends[hi].kind == 0;
    eAABBCoord_swap_callCount += lo - 1 + mins;
    openGap(ends, lo);
    ends[lo] = {edge.min.value, static_cast<s16>(id), 0, static_cast<s8>(axis)};
    openGap(ends, hi + 1);
    ends[hi + 1] = {edge.max.value, static_cast<s16>(id), 1, static_cast<s8>(axis)};
    renumber(axis, lo);
  }
  const auto overlapsXY = [&](int other) { return interleaves(id, other, 0) && interleaves(id, other, 1); };
  for (int i = 1; i < lo; ++i) {
    const eAABBCoord f = axes[2].ends[i];
    if (overlapsXY(f.id)) reportOverlap(id, f.id, f.kind == 0);
  }
  for (int i = lo + 1; i <= hi; ++i) {
    const eAABBCoord f = axes[2].ends[i];
    if (f.kind == 0 && overlapsXY(f.id)) reportOverlap(id, f.id, true);
  }
}

namespace {
// Counts over positions (a Fenwick tree).
struct PositionCounts {
  eArray<int> t;
  explicit PositionCounts(int n) : t(n + 1) {
    for (int i = 0; i <= n; ++i) t.add(0);
  }
  void add(int i) {
    for (++i; i < t.length(); i += i & -i) ++t[i];
  }
  // Elements at positions below i.
  int below(int i) const {
    int s = 0;
    for (; i > 0; i -= i & -i) s += t[i];
    return s;
  }
};
}  // namespace

// The lists are sorted and every new box is proper, so inserting the boxes
// one by one would put each end after every end of equal value already
// there: a stable merge by (value, attaching order, minimum first). Relative
// positions never change afterwards, so each new box's crossings are read
// from the final lists: with an earlier box E whose intervals interleave the
// new box L's on x and y, L's walk on z begins an overlap at E's minimum end
// when it passes it, and ends it again at E's maximum end when it passes
// that too.
void eCollisionMgr::insertBulk(const eArray<eALBox*>& batch) {
  const int k = batch.length();
  eArray<int> rank(boxes.length());
  for (int i = 0; i < boxes.length(); ++i) rank.add(-1);
  for (int i = 0; i < k; ++i) rank[batch[i]->getID()] = i;

  struct NewEnd {
    float value;
    int seq;  // 2 * attaching order + kind
  };
  eArray<NewEnd> fresh(2 * k);
  for (int axis = 0; axis < 3; ++axis) {
    fresh.empty();
    fresh.resize(2 * k);
    for (int i = 0; i < k; ++i) {
      const eAABBEdge& e = batch[i]->getEdge(axis);
      fresh.add({e.min.value, 2 * i});
      fresh.add({e.max.value, 2 * i + 1});
    }
    std::sort(fresh.begin(), fresh.end(),
              [](const NewEnd& a, const NewEnd& b) { return a.value < b.value || (a.value == b.value && a.seq < b.seq); });
    eArray<eAABBCoord>& old = axes[axis].ends;
    eArray<eAABBCoord> merged(old.length() + 2 * k);
    merged.add(old[0]);
    int i = 1, j = 0;
    const int n = old.length() - 1;
    while (i < n || j < 2 * k) {
      if (j == 2 * k || (i < n && old[i].value <= fresh[j].value)) {
        merged.add(old[i++]);
      } else {
        const NewEnd& f = fresh[j++];
        merged.add({f.value, static_cast<s16>(batch[f.seq >> 1]->getID()), static_cast<s8>(f.seq & 1),
                    static_cast<s8>(axis)});
      }
    }
    merged.add(old[n]);
    std::swap(old, merged);
    renumber(axis, 1);

    // The crossings each box's walk would count, against the ends already there.
    const eArray<eAABBCoord>& ends = axes[axis].ends;
    PositionCounts all(ends.length()), mins(ends.length());
    for (int p = 1; p + 1 < ends.length(); ++p)
      if (rank[ends[p].id] < 0) {
        all.add(p);
        if (ends[p].kind == 0) mins.add(p);
      }
    for (eALBox* box : batch) {
      const u32* at = places[box->getID()].at[axis];
      const int lo = static_cast<int>(at[0]), hi = static_cast<int>(at[1]);
      eAABBCoord_swap_callCount += all.below(lo) + mins.below(hi) - mins.below(lo + 1);
      all.add(lo);
      all.add(hi);
      mins.add(lo);
    }
  }

  // Pairs with a new box interleaving on x and y: a sweep along x meets
  // every pair interleaving there at the later of the two minimum ends.
  eArray<int> active, activeNew, slotOf(boxes.length()), slotOfNew(boxes.length());
  for (int i = 0; i < boxes.length(); ++i) {
    slotOf.add(-1);
    slotOfNew.add(-1);
  }
  const auto leave = [](eArray<int>& set, eArray<int>& slots, int id) {
    const int s = slots[id];
    const int last = set.pop();
    if (last != id) {
      set[s] = last;
      slots[last] = s;
    }
    slots[id] = -1;
  };
  struct Event {
    int order;  // attaching order of the box whose walk reports it
    u32 at;     // position on z of the end passed
    int walker, other;
    bool begins;
  };
  eArray<Event> events;
  const auto addPair = [&](int a, int b) {
    const int late = rank[a] > rank[b] ? a : b, early = late == a ? b : a;
    const u32* l = places[late].at[2];
    const u32* e = places[early].at[2];
    if (e[1] < l[0]) {
      events.add({rank[late], e[0], late, early, true});
      events.add({rank[late], e[1], late, early, false});
    } else if (e[0] < l[1]) {
      events.add({rank[late], e[0], late, early, true});
    }
  };
  const eArray<eAABBCoord>& xs = axes[0].ends;
  for (int p = 1; p + 1 < xs.length(); ++p) {
    const int id = xs[p].id;
    const bool isNew = rank[id] >= 0;
    if (xs[p].kind == 1) {
      leave(active, slotOf, id);
      if (isNew) leave(activeNew, slotOfNew, id);
      continue;
    }
    for (int other : isNew ? active : activeNew)
      if (interleaves(id, other, 1)) addPair(id, other);
    slotOf[id] = active.length();
    active.add(id);
    if (isNew) {
      slotOfNew[id] = activeNew.length();
      activeNew.add(id);
    }
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.order < b.order || (a.order == b.order && a.at < b.at); });
  for (const Event& e : events) reportOverlap(e.walker, e.other, e.begins);
}

// ---- Moving ----

void eCollisionMgr::reportOverlap(int a, int b, bool overlapping) {
  if (a > b)
    boxes[a]->toggle(boxes[b], overlapping);
  else
    boxes[b]->toggle(boxes[a], overlapping);
}

// The end walks over each neighbour it passes, which takes the place the end
// leaves; the end itself (and its position) is written where it stops, and
// before each crossing is reported, so that the lists and positions are whole
// whenever a report is made. Each crossing flips the pair's interleaving on
// the axis. Which way it flips comes from the other box's end of the walking
// end's kind against this box's own other end: a box whose minimum has just
// jumped past its own maximum (or the reverse) does not interleave by the
// usual order test, so the walk's direction alone would report a jump across
// another box as an end followed by a begin.
template <int kKind>
void eCollisionMgr::moveEnd(int id, int axis, float v) {
  eAABBCoord* e = axes[axis].ends.table();
  Place* at = places.table();
  u32 p = at[id].at[axis][kKind];
  if (e[p].value == v) return;
  ++eAABBCoord_sort_callCount;
  const int o1 = axis == 0 ? 1 : 0, o2 = axis == 2 ? 1 : 2;
  const eAABBCoord self = e[p];
  // The box's own positions on the other two axes, which the walk does not
  // change (a report may: they are read again after one).
  u32 own[4];
  const auto readOwn = [&] {
    own[0] = at[id].at[o1][0], own[1] = at[id].at[o1][1], own[2] = at[id].at[o2][0], own[3] = at[id].at[o2][1];
  };
  readOwn();
  int crossings = 0;  // added to the counter once the walk ends (or before a report)
  // Takes the neighbour at `to` into the end's place.
  const auto pass = [&](u32 to, bool up) __attribute__((always_inline)) {
    const eAABBCoord f = e[to];
    e[p] = f;
    u32(&q)[3][2] = at[f.id].at;
    q[axis][f.kind] = p;
    p = to;
    // Whether an end of the other kind and another box was passed, and whether
    // that box interleaves on the other two axes: worked out whole, without a
    // branch on the kind, which follows no pattern.
    const bool crossed = (f.kind != kKind) & (f.id != id);
    crossings += crossed;
    const bool meets = (own[0] < q[o1][1]) & (q[o1][0] < own[1]) & (own[2] < q[o2][1]) & (q[o2][0] < own[3]);
    if (!(crossed & meets)) return;
    // The pair interleaves before this crossing exactly when the two tests
    // "this minimum before the other's maximum" and "the other's minimum
    // before this maximum" agree; the crossing flips the one of the walking
    // end, whose outcome before it the direction gives. Ordinary order
    // leaves the familiar rule: a minimum passing a maximum towards the head,
    // or a maximum passing a minimum towards the tail, begins.
    const u32 mine = at[id].at[axis][kKind ^ 1], theirs = q[axis][kKind];
    const bool begins = up ? mine < theirs : theirs < mine;
    e[p] = self;
    at[id].at[axis][kKind] = p;
    eAABBCoord_swap_callCount += crossings;
    crossings = 0;
    reportOverlap(id, f.id, begins);
    // The boxes told may have moved others.
    e = axes[axis].ends.table();
    at = places.table();
    p = at[id].at[axis][kKind];
    readOwn();
  };
  if (e[p - 1].value > v) {
    while (e[p - 1].value >= v) pass(p - 1, false);
  } else if (e[p + 1].value <= v) {
    while (e[p + 1].value < v) pass(p + 1, true);
  }
  eAABBCoord moved = self;
  moved.value = v;
  e[p] = moved;
  at[id].at[axis][kKind] = p;
  eAABBCoord_swap_callCount += crossings;
}

void eCollisionMgr::moveBox(int id, const float (&lo)[3], const float (&hi)[3], eAABBEdge (&edges)[3]) {
  // The six ends' memory asked for at once, before the first walk reads any.
  const Place& place = places[id];
  for (int axis = 0; axis < 3; ++axis)
    for (int kind = 0; kind < 2; ++kind) __builtin_prefetch(axes[axis].ends.table() + place.at[axis][kind]);
  for (int axis = 0; axis < 3; ++axis) {
    moveEnd<0>(id, axis, lo[axis]);
    edges[axis].min.value = lo[axis];
    moveEnd<1>(id, axis, hi[axis]);
    edges[axis].max.value = hi[axis];
  }
}

void eCollisionMgr::quickLink(eALBox* bullet, eALBox* entry) {
  const int id = bullet->getID();
  for (int axis = 0; axis < 3; ++axis) {
    eArray<eAABBCoord>& ends = axes[axis].ends;
    const u32* at = places[entry->getID()].at[axis];
    const int lo = static_cast<int>(at[0]), hi = static_cast<int>(at[1]) + 1;
    const eAABBEdge& edge = bullet->getEdge(axis);
    openGap(ends, lo);
    ends[lo] = {edge.min.value, static_cast<s16>(id), 0, static_cast<s8>(axis)};
    openGap(ends, hi + 1);
    ends[hi + 1] = {edge.max.value, static_cast<s16>(id), 1, static_cast<s8>(axis)};
    renumber(axis, lo);
  }
}

void eCollisionMgr::unlink(int id) {
  if (!isLinked(id)) return;
  if (!shortcuts)
    for (int axis = 0; axis < 3; ++axis) {
      eArray<eAABBCoord>& ends = axes[axis].ends;
      const int lo = static_cast<int>(places[id].at[axis][0]), hi = static_cast<int>(places[id].at[axis][1]);
      closeGap(ends, hi);
      closeGap(ends, lo);
      renumber(axis, lo);
    }
  places[id] = Place{};
}

u8 eCollisionMgr::overlapBits(int a, int b) const {
  u8 bits = 0;
  for (int axis = 0; axis < 3; ++axis)
    if (interleaves(a, b, axis)) bits |= static_cast<u8>(eALBox::OVERLAP_X << (2 * axis));
  return bits;
}

void eCollisionMgr::neighbourCodes(int id, int axis, int kind, s32& prevCode, s32& nextCode) const {
  prevCode = nextCode = 0;
  if (!isLinked(id)) return;
  const int p = static_cast<int>(places[id].at[axis][kind]);
  prevCode = axes[axis].ends[p - 1].code();
  nextCode = axes[axis].ends[p + 1].code();
}

// ---- Held pair state ----

int eCollisionMgr::heldSlot(int high, int low) const {
  const eArray<u32>& row = held[high];
  int lo = 0, hi = row.length();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (static_cast<int>(row[mid] >> 8) < low)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

u8 eCollisionMgr::heldBits(int high, int low) const {
  if (high < 0 || high >= held.length() || held[high].isEmpty()) return 0;
  const eArray<u32>& row = held[high];
  const int i = heldSlot(high, low);
  return i < row.length() && static_cast<int>(row[i] >> 8) == low ? static_cast<u8>(row[i]) : 0;
}

void eCollisionMgr::setHeldBits(int high, int low, u8 bits) {
  if (high < 0 || high >= held.length() || low < 0 || low >= heldAsLow.length()) return;
  eArray<u32>& row = held[high];
  const int i = heldSlot(high, low);
  const bool there = i < row.length() && static_cast<int>(row[i] >> 8) == low;
  const u32 entry = static_cast<u32>(low) << 8 | bits;
  if (there && bits) {
    row[i] = entry;
  } else if (there) {
    std::memmove(static_cast<void*>(row.get(i)), row.get(i + 1), sizeof(u32) * static_cast<size_t>(row.length() - i - 1));
    row.pop();
    --heldAsLow[low];
  } else if (bits) {
    row.slot();
    std::memmove(static_cast<void*>(row.get(i + 1)), row.get(i), sizeof(u32) * static_cast<size_t>(row.length() - i - 1));
    row[i] = entry;
    ++heldAsLow[low];
  }
}

void eCollisionMgr::dropHeldAsHigh(int id) {
  if (id < 0 || id >= held.length()) return;
  for (u32 e : held[id]) --heldAsLow[static_cast<int>(e >> 8)];
  held[id].empty();
}

void eCollisionMgr::dropHeldAsLow(int id) {
  if (id < 0 || id >= heldAsLow.length() || heldAsLow[id] == 0) return;
  for (int high = id + 1; high < held.length() && heldAsLow[id] > 0; ++high) setHeldBits(high, id, 0);
}

void eCollisionMgr::copyHeld(int from, int to, int limit) {
  if (from < 0 || from >= held.length()) return;
  const eArray<u32> row = held[from];
  for (u32 e : row)
    if (static_cast<int>(e >> 8) < limit) setHeldBits(to, static_cast<int>(e >> 8), static_cast<u8>(e));
}

void eCollisionMgr::holdPairsOf(int id, bool withLower, const eArray<int>* except) {
  if (!isLinked(id)) return;
  const auto hold = [&](int q) {
    if (q == id || (q < id && !withLower) || !places[q].linked()) return;
    const int high = q > id ? q : id, low = q > id ? id : q;
    // While the whole broadphase is let go, only bullets keep their tables.
    if (discarding && !isBullet(high)) return;
    const u8 bits = overlapBits(id, q);
    if (bits == 0 || (except && except->find(q) >= 0)) return;
    setHeldBits(high, low, static_cast<u8>((heldBits(high, low) & eALBox::TOUCHING) | bits));
  };
  if (shortcuts && !isBullet(id)) {
    for (int q : bullets) hold(q);
    return;
  }
  for (int q = 0; q < places.length(); ++q) hold(q);
}

// ---- Records ----

namespace {
const char* ownerName(const eCollisionMgr& mgr, int id) {
  if (id < 0) return "<guard>";
  eALBox* box = mgr.getBox(id);
  return box && box->getOwner() ? *box->getOwner()->getName() : "<none>";
}
}  // namespace

int eCollisionMgr::checkList(int axis, const char* label, bool checkOrder) {
  if (!label) label = "???";
  const eArray<eAABBCoord>& ends = axes[axis].ends;
  for (int i = 1; i + 1 < ends.length(); ++i) {
    const eAABBCoord& c = ends[i];
    if (!isLinked(c.id) || places[c.id].at[axis][c.kind] != static_cast<u32>(i)) {
      std::cout << '\n';
      errorf_FileLine("AxisList", 199);
      errorfInnerf("%s: cycle in axis list: %s / %s", label, ownerName(*this, c.id), ownerName(*this, ends[i + 1].id));
    }
    if (checkOrder && !(ends[i - 1].value <= c.value))
      errorf("%s: axis list out of order at the box of \"%s\".", label, ownerName(*this, c.id));
  }
  return axes[axis].count();
}

int eCollisionMgr::endOfCode(s32 code) const {
  if (code == -1) return kHead;
  if (code == 1) return kTail;
  if (code == 0) return kNone;
  const s64 id = code < 0 ? -s64(code) - 2 : s64(code) - 2;  // any s32 code, negated without overflow
  if (id >= boxes.length() || !boxes[id] || !boxes[id]->getLoaded())
    errorf("eCollisionMgr: a stored axis list names box %lli, which the scene does not hold.", (long long)id);
  return static_cast<int>(2 * id + (code > 0));
}

// The stored codes name each end's neighbours; the lists are rebuilt by
// following them from the head guard, and every end reached must name the
// one before it as its previous end.
void eCollisionMgr::postLoadFixup() {
  static const char* const kLabels[3] = {"x axis list", "y axis list", "z axis list"};
  int ends = 0;
  for (eALBox* box : boxes)
    if (box && box->getLoaded()) ends += 2;
  for (int axis = 0; axis < 3; ++axis) {
    int first = kTail, last = kHead;
    eArray<int> next(2 * boxes.length()), prev(2 * boxes.length());
    for (int i = 0; i < 2 * boxes.length(); ++i) {
      next.add(kNone);
      prev.add(kNone);
    }
    for (eALBox* box : boxes) {
      if (!box || !box->getLoaded()) continue;
      for (int kind = 0; kind < 2; ++kind) {
        const s32* codes = box->getLoaded()->codes[axis][kind];
        const int self = 2 * box->getID() + kind;
        prev[self] = endOfCode(codes[0]);
        next[self] = endOfCode(codes[1]);
        if (prev[self] == kHead) first = self;
        if (next[self] == kTail) last = self;
      }
    }
    eArray<eAABBCoord>& list = axes[axis].ends;
    list.empty();
    list.resize(ends + 2);
    list.add({-eAABBCoord::kGuard, -1, 1, static_cast<s8>(axis)});
    for (int c = first; c != kTail; c = next[c]) {
      const int id = c >> 1, kind = c & 1;
      const int n = next[c];
      if (n == kNone || (n >= 0 ? prev[n] != c : last != c) || list.length() > ends) {
        std::cout << '\n';
        errorf_FileLine("AxisList", 199);
        errorfInnerf("%s: cycle in axis list: %s / %s", kLabels[axis], ownerName(*this, id),
                     n >= 0 ? ownerName(*this, n >> 1) : "<none>");
      }
      const float v = boxes[id]->getEdge(axis).end(kind).value;
      if (list.length() > 1 && !(list[list.length() - 1].value <= v))
        errorf("%s: axis list out of order at the box of \"%s\".", kLabels[axis], ownerName(*this, id));
      places[id].at[axis][kind] = static_cast<u32>(list.length());
      list.add({v, static_cast<s16>(id), static_cast<s8>(kind), static_cast<s8>(axis)});
    }
    list.add({eAABBCoord::kGuard, -1, 0, static_cast<s8>(axis)});
    if (list.length() - 2 != ends) errorf("%s: the stored lists do not hold every box of the scene.", kLabels[axis]);
  }
  // The stored pair tables: positions give the overlap of boxes in the
  // lists; the touching bits, and all bits for partners that are not, are held.
  for (eALBox* box : boxes) {
    if (!box || !box->getLoaded()) continue;
    const int id = box->getID();
    const eArray<u8>& table = box->getLoaded()->pairs;
    for (int byte = 0; byte < table.length(); ++byte) {
      if (!table[byte]) continue;
      for (int odd = 0; odd < 2; ++odd) {
        const int low = 2 * byte + odd;
        const u8 bits = static_cast<u8>((table[byte] >> odd) & 0x55);
        setHeldBits(id, low, low != id && isLinked(low) ? bits & eALBox::TOUCHING : bits);
      }
    }
    box->dropLoaded();
  }
}

void eCollisionMgr::serialize(eArchive& ar) {
  flush();
  transferCount(ar, freeIDs, 4);
  if (ar.isLoading() && freeIDs.length() == 0) ar.broken("no free box identifiers.");
  for (int& id : freeIDs) {
    u32 stored = static_cast<u32>(id);
    ar << stored;
    if (!ar.isLoading()) continue;
    if (stored > kMaxID + 1u) ar.broken("box identifier %u out of range.", stored);
    id = static_cast<int>(stored);
  }
  u32 highest = static_cast<u32>(highestID);
  ar << highest;
  if (ar.isLoading()) {
    if (highest > kMaxID) ar.broken("box identifier %u out of range.", highest);
    highestID = static_cast<int>(highest);
    boxes.empty();
    places.empty();
    held.empty();
    heldAsLow.empty();
    for (eAxisList& list : axes) list.clear();
    growTable(static_cast<int>(highest) + 1);
  }
}
