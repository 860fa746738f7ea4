#include "engine/scene/geometry/eMorpherMod.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/scene/geometry/eGeoSet.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "foundation/eRnd.h"

E_REGISTER(eMorpherTarget, eRefCounter, 0x3017);
E_REGISTER(eMorpherMod, eModifier, 0x3018);

// ---- Targets ----

void eMorpherTarget::serialize(eArchive& ar) {
  transfer3fXArray(normals, ar);
  transfer3fXArray(positions, ar);
}

bool eMorpherTarget::equals(e3fXArray* a, e3fXArray* b) {
  if (!a || !b) return a == b;
  if (a->count != b->count) return false;
  for (int i = 0; i < a->count; ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(a->data[i][k] - b->data[i][k]) > 1e-6f) return false;
  return true;
}

bool eMorpherTarget::equals(eObject* o) {
  auto* t = dynamic_cast<eMorpherTarget*>(o);
  return t && equals(normals, t->normals) && equals(positions, t->positions);
}

// ---- Modifier ----

eMorpherMod::eMorpherMod(eMorpherMod& source, eCloner& cloner) : eModifier(source, cloner), targets(source.targets) {
  ++_InstanceCount;
}

eObject* eMorpherMod::clone(eCloner& cloner) { return new eMorpherMod(*this, cloner); }

void eMorpherMod::serialize(eArchive& ar) {
  ar << targets;
  if (ar.isLoading()) {
    bool isNew;
    eObject* o = static_cast<eObject*>(ar.readRef(eArchive::RefKind::object, isNew));
    if (isNew) {
      controller = new eMultiBlockIndexCtrl;
      ar.enterLoaded(static_cast<eObject*>(controller.get()), eArchive::RefKind::object);
      controller->serialize(ar);
    } else {
      controller = dynamic_cast<eMultiBlockIndexCtrl*>(o);
      if (o && !controller) ar.broken("object of class %s where a morph controller was expected.", o->getType()->getName());
    }
    lastFrame = -1;
    lastTime = -1.0f;
  } else if (!ar.writeRef(static_cast<eObject*>(controller.get()))) {
    controller->serialize(ar);
  }
}

void eMorpherMod::lerp3fXArray(e3fXArray* out, e3fXArray* a, e3fXArray* b, float t) {
  if (t == 0.0f || t == 1.0f) {
    const e3fXArray* from = t == 0.0f ? a : b;
    const int n = std::min(out->count, from->count);
    if (n > 0 && out != from) std::memmove(out->data, from->data, sizeof(ePoint3) * static_cast<size_t>(n));
    return;
  }
  const int n = std::min({out->count, a->count, b->count});
  for (int i = 0; i < n; ++i) {
    const ePoint3 &p = a->data[i], &q = b->data[i];
    out->data[i] = ePoint3(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z));
  }
}

// Morph blinks run on the scene clock, once per drawn frame.
bool eMorpherMod::readSceneClock(Clock& c) {
  eScene* scene = eScene::current();
  if (!scene) return false;
  c.outerTime = scene->getPlayer().outerTime;
  c.delta = scene->getPlayer().delta;
  c.frame = eDrawContext::_Current ? eDrawContext::_Current->frameCount : 0;
  return true;
}

bool eMorpherMod::blink(float& f) {
  Clock c;
  if (!_ReadClock(c)) return false;
  if (c.outerTime != lastTime && c.frame != lastFrame) {
    lastFrame = c.frame;
    clock += c.delta;
  }
  lastTime = c.outerTime;
  const float d = clock - blinkStart;
  f = 0.0f;
  if (d > 5.0f) {
    clock = 0.0f;
    blinkStart = 30.0f + 30.0f * eRnd::ranf();
  } else if (d >= 0.0f) {
    f = std::clamp(static_cast<float>(std::sin(std::numbers::pi * d / 5.0)), 0.0f, 1.0f);
  }
  return true;
}

void eMorpherMod::evalState(eGeoSet* gs) {
  int ia = 0, ib = 1;
  float f = 0.0f;
  if (controller && controller->update(ia, ib, f)) {
    clock = 0.0f;
  } else {
    ia = 0;
    ib = 1;
    if (!blink(f)) return;
  }
  // Targets come from archives and controllers: blend only what exists and
  // fits the geo set.
  const int n = targets.length();
  e3fXArray* pos = gs->getPointArray();
  e3fXArray* nrm = gs->getNormalArray();
  const eMorpherTarget* a = ia >= 0 && ia < n ? targets[ia].get() : nullptr;
  const eMorpherTarget* b = ib >= 0 && ib < n ? targets[ib].get() : nullptr;
  const auto fits = [](const e3fXArray* out, const e3fXArray* t) { return !out || (t && t->count == out->count); };
  const bool ok = a && b && fits(pos, a->positions) && fits(pos, b->positions) && fits(nrm, a->normals) &&
                  fits(nrm, b->normals);
  if (!ok) {
    if (!warned)
      warningf("eMorpherMod: morph targets %d and %d of %d do not fit a geo set of %d vertices; not blended.\n", ia,
               ib, n, gs->getNumVerts());
    warned = true;
    return;
  }
  if (pos) lerp3fXArray(pos, a->positions, b->positions, f);
  if (nrm) lerp3fXArray(nrm, a->normals, b->normals, f);
}

void eMorpherMod::deindex(const eGeoArray<u16>* idx) {
  if (!idx || idx->count == 0) return;
  for (eRef<eMorpherTarget>& t : targets) {
    if (!t) continue;
    deindexArray(t->normals, *idx);
    deindexArray(t->positions, *idx);
  }
}
