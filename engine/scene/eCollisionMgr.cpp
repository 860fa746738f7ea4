#include "engine/scene/eCollisionMgr.h"

#include "engine/scene/eALBox.h"
#include "engine/scene/eNode.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(eCollisionMgr, eObject, 0xc700000);
E_REGISTER(AxisListEntryRequest, eRefCounter, 0xae70000);

eCollisionMgr::eCollisionMgr() { freeIDs.push(0); }

eCollisionMgr::~eCollisionMgr() = default;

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
  while (boxes.length() <= id) boxes.add(nullptr);
  for (int i = id + 1; i < boxes.length(); ++i)
    if (boxes[i]) boxes[i]->setPairStatus(id, 0);
  return id;
}

void eCollisionMgr::freeID(int id) {
  freeIDs.push(id);
  if (id >= 0 && id < boxes.length()) boxes[id] = nullptr;
}

void eCollisionMgr::addToAxisList(eAABBEdge* edges) {
  for (int axis = 0; axis < 3; ++axis) axes[axis].add(edges[axis]);
}

void eCollisionMgr::createALBoxBullet(eNode* node, const eBox3& bounds) {
  eALBox* old = node->getALBox();
  if (old && old->getKind() == eALBox::kBullet) return;
  if (old) old->removeFromAxisList();
  eALBox* box = new eALBox;
  box->setKind(eALBox::kBullet);
  box->init(node, bounds);
}

void eCollisionMgr::setupEntries() {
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

void eCollisionMgr::discard() {
  for (eAxisList& list : axes)
    while (!list.isEmpty()) {
      eAABBCoord* c = list.first();
      if (eALBox* box = getBox(c->id))
        box->removeFromAxisList();
      else
        c->unlink();  // an end of no box in the table: only let it go
    }
  freeIDs.empty();
  freeIDs.push(0);
  highestID = 0;
}

void eCollisionMgr::postLoadFixup() {
  int ends = 0;
  for (eALBox* box : boxes) {
    if (!box) continue;
    box->fixupLoadedLinks(*this);
    ends += 2;
  }
  static const char* const kLabels[3] = {"x axis list", "y axis list", "z axis list"};
  for (int axis = 0; axis < 3; ++axis)
    if (axes[axis].dump(kLabels[axis], true) != ends)
      errorf("%s: the stored lists do not hold every box of the scene.", kLabels[axis]);
}

void eCollisionMgr::serialize(eArchive& ar) {
  u32 n = static_cast<u32>(freeIDs.length());
  ar << n;
  if (ar.isLoading()) {
    ar.checkCount(n, 4);
    if (n == 0) ar.broken("no free box identifiers.");
    freeIDs.empty();
    freeIDs.resize(static_cast<int>(n));
  }
  for (u32 i = 0; i < n; ++i) {
    u32 id = ar.isLoading() ? 0 : static_cast<u32>(freeIDs[static_cast<int>(i)]);
    ar << id;
    if (!ar.isLoading()) continue;
    if (id > kMaxID + 1u) ar.broken("box identifier %u out of range.", id);
    freeIDs.push(static_cast<int>(id));
  }
  u32 highest = static_cast<u32>(highestID);
  ar << highest;
  if (ar.isLoading()) {
    if (highest > kMaxID) ar.broken("box identifier %u out of range.", highest);
    highestID = static_cast<int>(highest);
    boxes.empty();
    for (u32 i = 0; i <= highest; ++i) boxes.add(nullptr);
  }
}
