#include "engine/scene/eALBox.h"

#include <algorithm>
#include <cmath>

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
  if (linksAreCodes)
    for (eAABBEdge& e : edges) e.min.prev = e.min.next = e.max.prev = e.max.next = nullptr;
  if (scene) deleteNotify();
  if (kind >= kBullet)
    if (eScene* s = eScene::current())
      if (s->getCollisionMgr().getBox(id) == this) s->getCollisionMgr().boxes[id] = nullptr;
  --_InstanceCount;
}

eCollisionMgr& eALBox::manager() const { return (scene ? scene : eScene::current())->getCollisionMgr(); }

// ---- Set-up ----

bool eALBox::IsOwnerInteractive(eNode* node) {
  static const eTypeInfo* const observer = eTypeInfo::getTypeInfoByName("eObserver");
  constexpr u32 kRainUID = 0x323a7f8;  // exactly the rain, not its subclasses
  return node && (node->instanceOf(observer) || asActor(node) ||
                  node->getType()->getUID() == kRainUID);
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

void eALBox::resetPairTable() {
  const int n = (id + 1) / 2;
  pairs.empty();
  pairs.resize(n);
  for (int i = 0; i < n; ++i) pairs.add(0);
}

void eALBox::writeIDs() {
  for (eAABBEdge& e : edges) e.min.id = e.max.id = static_cast<s16>(id);
}

void eALBox::setPairStatus(int lower, u8 status) {
  const int shift = lower & 1;
  u8& b = pairs[lower >> 1];
  b = static_cast<u8>((b & ~(0x55 << shift)) | ((status & 0x55) << shift));
}

u8 eALBox::getPairStatus(eALBox* a, eALBox* b) {
  if (a->id < b->id) std::swap(a, b);
  return b->id >= 0 && a->id > b->id && (b->id >> 1) < a->pairs.length() ? a->getPairStatus(b->id) : 0;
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
  for (int axis = 0; axis < 3; ++axis)
    edges[axis].sort(std::clamp(min[axis], -eAABBCoord::kLimit, eAABBCoord::kLimit),
                     std::clamp(max[axis], -eAABBCoord::kLimit, eAABBCoord::kLimit));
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
    if (eALBox* entry = mgr.getActiveEntryPoint(); entry && entry->scene) {
      quickAttach(entry);
      return;
    }
    // No entry point to appear at: the bullet enters like any other box.
    resetPairTable();
    mgr.addToAxisList(edges);
    return;
  }
  id = mgr.createID(kind == kEntryPoint);
  resetPairTable();
  mgr.boxes[id] = this;
  writeIDs();
  mgr.addToAxisList(edges);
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
  for (int i = 0; i < pairs.length(); ++i) pairs[i] = i < entry->pairs.length() ? entry->pairs[i] : 0;
  for (int axis = 0; axis < 3; ++axis) edges[axis].quickAttachToAxisList(entry->edges[axis]);
}

void eALBox::setPairStatusWith(eALBox* other, u8 status) {
  if (other->id < id)
    setPairStatus(other->id, status);
  else
    other->setPairStatus(id, status);
}

void eALBox::removeFromAxisList() {
  if (!scene) return;
  if (kind == kBullet) {
    notifyQuickDetach();
    for (eAABBEdge& e : edges) e.removeFromAxisList();
    overlaps.empty();
  } else {
    deleteNotify();
    for (eAABBEdge& e : edges) e.removeFromAxisList();
    pairs.empty();
  }
  scene = nullptr;
}

void eALBox::notifyQuickDetach() {
  forEachTopBox(nullptr, [&](eALBox* q) {
    if ((getPairStatus(this, q) & OVERLAP_ALL) == OVERLAP_ALL) {
      endOverlap(q);
      q->endOverlap(this);
    }
    setPairStatusWith(q, 0);
  });
}

void eALBox::deleteNotify() {
  eCollisionMgr& mgr = scene->getCollisionMgr();
  for (int i = 0; i < mgr.boxes.length(); ++i) {
    eALBox* q = mgr.boxes[i];
    if (!q || q == this || !q->scene) continue;
    if ((getPairStatus(this, q) & OVERLAP_ALL) == OVERLAP_ALL) {
      endOverlap(q);
      q->endOverlap(this);
    }
  }
  mgr.freeID(id);
}

// ---- Overlaps and touching ----

void eALBox::toggle(eALBox* lower, int axis) {
  const u8 old = getPairStatus(lower->id);
  const u8 now = old ^ static_cast<u8>(OVERLAP_X << (2 * axis));
  setPairStatus(lower->id, now);
  if ((now & OVERLAP_ALL) == OVERLAP_ALL) {
    beginOverlap(lower);
    lower->beginOverlap(this);
  } else if ((old & OVERLAP_ALL) == OVERLAP_ALL) {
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
  ar.serializeObject(scene);
  ar.serializeObject(owner);
  u32 reserved = 0;
  ar << reserved;
  s32 storedID = id;
  ar << storedID;
  if (ar.isLoading() && (storedID < -1 || storedID > eCollisionMgr::kMaxID))
    ar.broken("broadphase box identifier %i is out of range.", storedID);
  for (eAABBEdge& e : edges) ar << e.min << e.max;
  u32 n = static_cast<u32>(pairs.length());
  ar << n;
  if (ar.isLoading()) {
    // The table holds exactly the partners below the box.
    if (n != static_cast<u32>(storedID < 0 ? 0 : (storedID + 1) / 2))
      ar.broken("broadphase box %i with a pair table of %u bytes.", storedID, n);
    pairs.empty();
    for (u32 i = 0; i < n; ++i) pairs.add(0);
  }
  for (u8& b : pairs) ar << b;
  n = static_cast<u32>(overlaps.length());
  ar << n;
  if (ar.isLoading()) {
    ar.checkCount(n, 4);
    overlaps.empty();
    overlaps.resize(static_cast<int>(n));
    for (u32 i = 0; i < n; ++i) overlaps.add(nullptr);
  }
  for (eNode*& o : overlaps) ar.serializeObject(o);
  if (kind <= kInteractive) kind = IsOwnerInteractive(owner) ? kInteractive : kPassive;
  if (!ar.isLoading()) return;
  id = storedID;
  linksAreCodes = true;
  if (kind == kPassive) overlaps.empty();
  if (!scene) {
    for (eAABBEdge& e : edges) e.min.prev = e.min.next = e.max.prev = e.max.next = nullptr;
    linksAreCodes = false;
    id = -1;
    return;
  }
  eCollisionMgr& mgr = scene->getCollisionMgr();
  if (id < 0 || id >= mgr.boxes.length() || mgr.boxes[id])
    ar.broken("broadphase box identifier %i is out of range or taken.", id);
  mgr.boxes[id] = this;
  for (int axis = 0; axis < 3; ++axis) {
    edges[axis].min.kind = 0;
    edges[axis].max.kind = 1;
    edges[axis].min.axis = edges[axis].max.axis = static_cast<s8>(axis);
  }
  writeIDs();
}

void eALBox::fixupLoadedLinks(eCollisionMgr& mgr) {
  if (!linksAreCodes) return;
  for (int axis = 0; axis < 3; ++axis) {
    eAxisList& list = mgr.axes[axis];
    edges[axis].min.postLoadFixup(mgr.boxes, list.head, list.tail);
    edges[axis].max.postLoadFixup(mgr.boxes, list.head, list.tail);
  }
  linksAreCodes = false;
}
