#include "engine/scene/collision/eALBox.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"

E_REGISTER(eALBox, eRefCounter, 0x1231325);

int eALBox::_InstanceCount = 0;

eALBox::eALBox() {
  ++_InstanceCount;
  for (int axis = 0; axis < 3; ++axis) {
    edges[axis].setMin(0, axis);
    edges[axis].setMax(0, axis);
  }
}

eALBox::eALBox(eNode* owner, const eBox3& bounds) : eALBox() { init(owner, bounds); }

eALBox::eALBox(eALBox& source, eCloner& cloner) : eRefCounter(source, cloner), kind(source.kind) {
  ++_InstanceCount;
  owner = cloner.clone(source.owner);
  for (int axis = 0; axis < 3; ++axis) {
    edges[axis].setMin(source.edges[axis].min.value, axis);
    edges[axis].setMax(source.edges[axis].max.value, axis);
  }
}

eALBox::~eALBox() {
  dropLoaded();
  if (scene) {
    eCollisionMgr& mgr = scene->getCollisionMgr();
    mgr.flushPending();
    deleteNotify();
    mgr.unlink(id);
    mgr.dropHeldAsHigh(id);
  }
  if (kind >= kBullet)
    if (eScene* s = eScene::current()) {
      eCollisionMgr& mgr = s->getCollisionMgr();
      if (mgr.getBox(id) == this) {
        mgr.boxes[id] = nullptr;
        mgr.dropHeldAsHigh(id);
      }
    }
  --_InstanceCount;
}

void eALBox::dropLoaded() {
  delete loaded;
  loaded = nullptr;
}

eCollisionMgr& eALBox::manager() const { return (scene ? scene : eScene::current())->getCollisionMgr(); }

eCollisionMgr* eALBox::managerOrNull() const {
  eScene* s = scene ? scene : eScene::current();
  return s ? &s->getCollisionMgr() : nullptr;
}

// ---- Set-up ----

namespace {
constinit eALBoxLink installedALBoxLink{};
}  // namespace

const eALBoxLink& alBoxLink() { return installedALBoxLink; }
void setALBoxLink(const eALBoxLink& link) { installedALBoxLink = link; }

bool eALBox::IsOwnerInteractive(eNode* node) {
  return node && (node->instanceOf(&eObserver::_TypeInfo) || asActor(node) ||
                  node->getType() == installedALBoxLink.rainType);
}

void eALBox::init(eNode* newOwner, const eBox3& bounds) {
  if (newOwner) newOwner->setALBox(this);
  owner = newOwner;
  scene = nullptr;
  if (kind <= kInteractive) kind = IsOwnerInteractive(owner) ? kInteractive : kPassive;
  storeBounds(bounds.min, bounds.max);
  if (kind != kBullet) {
    attachToAxisList();
  } else if (eScene* s = eScene::current()) {
    eCollisionMgr& mgr = s->getCollisionMgr();
    id = mgr.createID(true);
    resetPairTable();
    mgr.boxes[id] = this;
    writeIDs();
  }
}

// A fresh table: no status held with any lower partner.
void eALBox::resetPairTable() { manager().dropHeldAsHigh(id); }

void eALBox::writeIDs() {
  for (eAABBEdge& e : edges) e.min.id = e.max.id = static_cast<s16>(id);
}

namespace {
// The pair is in the lists: positions give its overlap.
bool live(const eCollisionMgr& mgr, const eALBox* high, int low) {
  return high->isAttached() && low != high->getID() && mgr.isLinked(high->getID()) && mgr.isLinked(low);
}
}  // namespace

u8 eALBox::getPairStatus(int lower) const {
  eCollisionMgr* mgr = managerOrNull();
  if (!mgr || !holdsPairTable()) return 0;
  mgr->flushPending();
  const u8 held = mgr->heldBits(id, lower);
  return live(*mgr, this, lower) ? static_cast<u8>((held & TOUCHING) | mgr->overlapBits(id, lower)) : held;
}

void eALBox::setPairStatus(int lower, u8 status) {
  eCollisionMgr* mgr = managerOrNull();
  if (!mgr || id < 0) return;
  mgr->flushPending();
  mgr->setHeldBits(id, lower, static_cast<u8>(status & (live(*mgr, this, lower) ? TOUCHING : 0x55)));
}

u8 eALBox::getPairStatus(eALBox* a, eALBox* b) {
  if (a->id < b->id) std::swap(a, b);
  return b->id >= 0 && a->id > b->id && a->holdsPairTable() ? a->getPairStatus(b->id) : 0;
}

eArray<u8> eALBox::pairTable() const {
  eArray<u8> table;
  eCollisionMgr* mgr = managerOrNull();
  if (!mgr || !holdsPairTable()) return table;
  mgr->flushPending();
  const int n = (id + 1) / 2;
  table.resize(n);
  for (int i = 0; i < n; ++i) table.add(0);
  if (scene && mgr->isLinked(id))
    for (int low = 0; low < id; ++low)
      if (mgr->isLinked(low))
        if (const u8 bits = mgr->overlapBits(id, low)) table[low >> 1] |= static_cast<u8>(bits << (low & 1));
  mgr->forEachHeldOf(id, [&](int low, u8 bits) {
    if (low >= 2 * n) return;
    if (live(*mgr, this, low)) bits &= TOUCHING;
    table[low >> 1] |= static_cast<u8>(bits << (low & 1));
  });
  return table;
}

// ---- Bounds ----

void eALBox::storeBounds(const ePoint3& min, const ePoint3& max) {
  for (int axis = 0; axis < 3; ++axis) {
    edges[axis].min.value = std::clamp(min[axis], -eAABBCoord::kLimit, eAABBCoord::kLimit);
    edges[axis].max.value = std::clamp(max[axis], -eAABBCoord::kLimit, eAABBCoord::kLimit);
  }
}

void eALBox::set(const ePoint3& min, const ePoint3& max) {
  for (int axis = 0; axis < 3; ++axis)
    if (std::isnan(min[axis]) || std::isnan(max[axis])) {
      warningf("eALBox: the box of \"%s\" was given a bound that is not a number; it stays where it was.",
               owner ? *owner->getName() : "");
      return;
    }
  if (!scene) {
    storeBounds(min, max);
    return;
  }
  eCollisionMgr& mgr = scene->getCollisionMgr();
  mgr.flush();
  float lo[3], hi[3];
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = std::clamp(min[axis], -eAABBCoord::kLimit, eAABBCoord::kLimit);
    hi[axis] = std::clamp(max[axis], -eAABBCoord::kLimit, eAABBCoord::kLimit);
  }
  mgr.moveBox(id, lo, hi, edges);
}

void eALBox::setPos(const ePoint3& centre) {
  ePoint3 min, max;
  for (int axis = 0; axis < 3; ++axis) {
    const float half = (edges[axis].max.value - edges[axis].min.value) * 0.5f;
    min[axis] = centre[axis] - half;
    max[axis] = centre[axis] + half;
  }
  set(min, max);
}

eBox3 eALBox::getBounds() const {
  return {{edges[0].min.value, edges[1].min.value, edges[2].min.value},
          {edges[0].max.value, edges[1].max.value, edges[2].max.value}};
}

// ---- Entering and leaving the broadphase ----

void eALBox::attachToAxisList() {
  if (scene) return;
  eScene* current = eScene::current();
  if (!current) return;
  scene = current;
  eCollisionMgr& mgr = current->getCollisionMgr();
  if (kind == kBullet && id >= 0) {
    mgr.flush();
    if (eALBox* entry = mgr.getActiveEntryPoint(); entry && entry->scene) {
      quickAttach(entry);
      return;
    }
    // No entry point to appear at: the bullet enters like any other box.
    resetPairTable();
    mgr.addToAxisList(this);
    return;
  }
  id = mgr.createID(kind == kEntryPoint);
  resetPairTable();
  mgr.boxes[id] = this;
  writeIDs();
  mgr.addToAxisList(this);
}

template <class F>
void eALBox::forEachTopBox(eALBox* except, F f) {
  eArray<eALBox*>& boxes = manager().boxes;
  for (int i = boxes.length() - 1; i >= 0; --i) {
    eALBox* q = boxes[i];
    if (!q || q == this || q == except || !q->scene) continue;
    if (q->kind <= kInteractive) break;
    f(q);
  }
}

void eALBox::quickAttach(eALBox* entry) {
  eCollisionMgr& mgr = manager();
  // The pair with the entry point overlaps; the pairs with other bullets and
  // entry points copy the entry point's.
  setPairStatusWith(entry, OVERLAP_ALL);
  entry->beginOverlap(this);
  beginOverlap(entry);
  forEachTopBox(entry, [&](eALBox* q) {
    const u8 s = getPairStatus(entry, q);
    setPairStatusWith(q, s);
    if ((s & OVERLAP_ALL) == OVERLAP_ALL) {
      q->beginOverlap(this);
      beginOverlap(q);
    }
  });
  for (eNode* n : entry->overlaps)
    if (eALBox* b = n->getALBox(); b && b->kind <= kInteractive && overlaps.find(n) < 0) overlaps.add(n);
  // The table takes the entry point's, as far as both reach.
  mgr.dropHeldAsHigh(id);
  mgr.copyHeld(entry->id, id, 2 * ((id + 1) / 2));
  for (int axis = 0; axis < 3; ++axis) {
    edges[axis].min.value = entry->edges[axis].min.value;
    edges[axis].max.value = entry->edges[axis].max.value;
  }
  mgr.quickLink(this, entry);
}

void eALBox::setPairStatusWith(eALBox* other, u8 status) {
  if (other->id < id)
    setPairStatus(other->id, status);
  else
    other->setPairStatus(id, status);
}

void eALBox::removeFromAxisList() {
  if (!scene) return;
  eCollisionMgr& mgr = scene->getCollisionMgr();
  mgr.flushPending();
  if (kind == kBullet) {
    notifyQuickDetach();
    mgr.unlink(id);
    overlaps.empty();
  } else {
    deleteNotify();
    mgr.unlink(id);
    mgr.dropHeldAsHigh(id);
  }
  scene = nullptr;
}

// The bullet keeps its table: the pairs it leaves keep their overlap bits,
// except those with the bullets and entry points above, which are cleared.
void eALBox::notifyQuickDetach() {
  eArray<int> cleared;
  forEachTopBox(nullptr, [&](eALBox* q) {
    if ((getPairStatus(this, q) & OVERLAP_ALL) == OVERLAP_ALL) {
      endOverlap(q);
      q->endOverlap(this);
    }
    setPairStatusWith(q, 0);
    cleared.add(q->id);
  });
  manager().holdPairsOf(id, true, &cleared);
}

void eALBox::deleteNotify() {
  eCollisionMgr& mgr = scene->getCollisionMgr();
  mgr.forEachOverlapping(id, [&](int i) {
    eALBox* q = mgr.boxes[i];
    endOverlap(q);
    q->endOverlap(this);
  });
  mgr.holdPairsOf(id, false, nullptr);
  mgr.freeID(id);
}

// ---- Overlaps and touching ----

void eALBox::toggle(eALBox* lower, bool overlapping) {
  if (overlapping) {
    beginOverlap(lower);
    lower->beginOverlap(this);
  } else {
    endOverlap(lower);
    lower->endOverlap(this);
    if (lower->owner) touch(lower->owner, false);
  }
}

void eALBox::beginOverlap(eALBox* other) {
  if (kind == kPassive || kind < other->kind || !other->owner) return;
  if (overlaps.find(other->owner) < 0) overlaps.add(other->owner);
}

void eALBox::endOverlap(eALBox* other) {
  if (kind == kPassive || kind < other->kind) return;
  overlaps.removeSwap(other->owner);
}

void eALBox::touch(eNode* node, bool on) {
  eNode* holder = findParentWithALbox(node);
  if (!holder || !owner) return;
  eALBox* other = holder->getALBox();
  if (other == this || id < 0 || other->id < 0) return;
  eALBox* high = id > other->id ? this : other;
  eALBox* low = high == this ? other : this;
  const u8 s = high->getPairStatus(low->id);
  if (bool(s & TOUCHING) == on) return;
  high->setPairStatus(low->id, on ? s | TOUCHING : s & ~TOUCHING);
  const char* name = on ? "touch" : "untouch";
  eRef<eNode> holdNode(node), holdOwner(owner);
  eRef<eMsg> toOwner(new eRefMsg(name, node));
  node->send(owner, toOwner);
  eRef<eMsg> toNode(new eRefMsg(name, owner));
  owner->send(node, toNode);
}

// ---- Records ----

void eALBox::serialize(eArchive& ar) {
  eRefCounter::serialize(ar);
  const bool loading = ar.isLoading();
  ar.serializeObject(scene);
  ar.serializeObject(owner);
  u32 reserved = 0;
  ar << reserved;
  s32 storedID = id;
  ar << storedID;
  if (loading && (storedID < -1 || storedID > eCollisionMgr::kMaxID))
    ar.broken("broadphase box identifier %i is out of range.", storedID);
  eCollisionMgr* mgr = loading ? nullptr : managerOrNull();
  if (mgr) mgr->flush();
  std::unique_ptr<Loaded> in(loading ? new Loaded : nullptr);
  for (int axis = 0; axis < 3; ++axis)
    for (int kind = 0; kind < 2; ++kind) {
      s32 prevCode = 0, nextCode = 0;
      if (mgr && scene) mgr->neighbourCodes(id, axis, kind, prevCode, nextCode);
      transferEnd(ar, edges[axis].end(kind), prevCode, nextCode);
      if (in) {
        in->codes[axis][kind][0] = prevCode;
        in->codes[axis][kind][1] = nextCode;
      }
    }
  eArray<u8> table = loading ? eArray<u8>() : pairTable();
  u32 n = static_cast<u32>(table.length());
  ar << n;
  if (loading) {
    // The table holds exactly the partners below the box.
    if (n != static_cast<u32>(storedID < 0 ? 0 : (storedID + 1) / 2))
      ar.broken("broadphase box %i with a pair table of %u bytes.", storedID, n);
    table.resize(static_cast<int>(n));
    for (u32 i = 0; i < n; ++i) table.add(0);
  }
  if (n) ar.swap(table.table(), n);
  transferCount(ar, overlaps, 4);
  for (eNode*& o : overlaps) ar.serializeObject(o);
  if (kind <= kInteractive) kind = IsOwnerInteractive(owner) ? kInteractive : kPassive;
  if (!loading) return;
  id = storedID;
  if (kind == kPassive) overlaps.empty();
  dropLoaded();
  if (!scene) {
    id = -1;
    return;
  }
  std::swap(in->pairs, table);
  loaded = in.release();
  eCollisionMgr& target = scene->getCollisionMgr();
  if (id < 0 || id >= target.boxes.length() || target.boxes[id])
    ar.broken("broadphase box identifier %i is out of range or taken.", id);
  target.boxes[id] = this;
  for (int axis = 0; axis < 3; ++axis) {
    edges[axis].min.kind = 0;
    edges[axis].max.kind = 1;
    edges[axis].min.axis = edges[axis].max.axis = static_cast<s8>(axis);
  }
  writeIDs();
}
