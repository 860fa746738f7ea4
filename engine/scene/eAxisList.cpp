#include "engine/scene/eAxisList.h"

#include <cmath>
#include <iostream>

#include "engine/scene/eALBox.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

int eAABBCoord_sort_callCount = 0;
int eAABBCoord_swap_callCount = 0;

const float eAABBCoord::kLimit = std::nextafter(kGuard, 0.0f);

void eAABBCoord::sort(float v) {
  if (v == value) return;
  ++eAABBCoord_sort_callCount;
  if (prev->value > v) {
    eAABBCoord* p = prev;
    unlink();
    for (; p->value >= v; p = p->prev)
      if (p->kind != kind) swap(p);
    linkAfter(p);
  } else if (next->value <= v) {
    eAABBCoord* n = next;
    unlink();
    for (; n->value < v; n = n->next)
      if (n->kind != kind) swap(n);
    linkBefore(n);
  }
  value = v;
}

void eAABBCoord::swap(eAABBCoord* other) {
  if (id == other->id) return;
  ++eAABBCoord_swap_callCount;
  eArray<eALBox*>& boxes = eScene::current()->getCollisionMgr().boxes;
  eALBox* a = boxes[id];
  eALBox* b = boxes[other->id];
  if (id > other->id)
    a->toggle(b, axis);
  else
    b->toggle(a, axis);
}

// ---- Records ----

s32 eAABBCoord::codeOf(const eAABBCoord* c) {
  if (!c) return 0;
  if (c->id < 0) return c->kind == 1 ? -1 : 1;
  return c->kind ? c->id + 2 : -(c->id + 2);
}

eArchive& operator<<(eArchive& ar, eAABBCoord& c) {
  ar << c.value << c.id << c.kind << c.axis;
  s32 prevCode = eAABBCoord::codeOf(c.prev), nextCode = eAABBCoord::codeOf(c.next);
  ar << prevCode << nextCode;
  if (ar.isLoading()) {
    c.prev = reinterpret_cast<eAABBCoord*>(static_cast<intptr_t>(prevCode));
    c.next = reinterpret_cast<eAABBCoord*>(static_cast<intptr_t>(nextCode));
  }
  return ar;
}

eAABBCoord* eAABBCoord::getCoordFromIndex(eArray<eALBox*>& boxes, eAABBCoord* head, eAABBCoord* tail, s32 code,
                                          int axis) {
  if (code == -1) return head;
  if (code == 1) return tail;
  if (code == 0) return nullptr;
  const s64 id = code < 0 ? -s64(code) - 2 : s64(code) - 2;  // any s32 code, negated without overflow
  if (id >= boxes.length() || !boxes[id])
    errorf("eCollisionMgr: a stored axis list names box %lli, which the scene does not hold.", (long long)id);
  eAABBEdge& e = boxes[id]->getEdge(axis);
  return code < 0 ? &e.min : &e.max;
}

void eAABBCoord::postLoadFixup(eArray<eALBox*>& boxes, eAABBCoord* head, eAABBCoord* tail) {
  const s32 prevCode = storedCode(prev), nextCode = storedCode(next);
  prev = getCoordFromIndex(boxes, head, tail, prevCode, axis);
  next = getCoordFromIndex(boxes, head, tail, nextCode, axis);
  if (prev == head) head->next = this;
  if (next == tail) tail->prev = this;
}

// ---- Lists ----

eAxisList::eAxisList() : head(new eAABBCoord), tail(new eAABBCoord) {
  head->value = -eAABBCoord::kGuard;
  head->kind = 1;
  tail->value = eAABBCoord::kGuard;
  head->next = tail;
  tail->prev = head;
}

void eAxisList::add(eAABBEdge& edge) {
  eAABBCoord* c = head->next;
  for (; c->value <= edge.min.value; c = c->next) edge.min.swap(c);
  edge.min.linkBefore(c);
  for (; c->value <= edge.max.value; c = c->next)
    if (c->kind == 0) edge.max.swap(c);
  edge.max.linkBefore(c);
}

namespace {
const char* ownerName(const eAABBCoord* c) {
  eScene* scene = eScene::current();
  if (!scene || c->id < 0) return "<guard>";
  eArray<eALBox*>& boxes = scene->getCollisionMgr().boxes;
  eALBox* box = c->id < boxes.length() ? boxes[c->id] : nullptr;
  return box && box->getOwner() ? *box->getOwner()->getName() : "<none>";
}
}  // namespace

int eAxisList::dump(const char* label, bool checkOrder) {
  if (!label) label = "???";
  int count = 0;
  for (eAABBCoord* c = head->next; c != tail; c = c->next, ++count) {
    if (!c->next || c->next->prev != c) {
      std::cout << '\n';
      errorf_FileLine("AxisList", 199);
      errorfInnerf("%s: cycle in axis list: %s / %s", label, ownerName(c), c->next ? ownerName(c->next) : "<none>");
    }
    if (checkOrder && (std::isnan(c->value) || !(c->prev->value <= c->value)))
      errorf("%s: axis list out of order at the box of \"%s\".", label, ownerName(c));
  }
  return count;
}

void eAxisList::removeGuards() {
  if (!head) return;
  if (!isEmpty()) {
    dump("removeGuards");
    // Ends still linked are let go: their boxes unlink them when destroyed.
    head->next->prev = nullptr;
    tail->prev->next = nullptr;
  }
  head->next = tail->prev = nullptr;
  delete head;
  delete tail;
  head = tail = nullptr;
}
