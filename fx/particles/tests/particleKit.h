// Builders of the particle tests: curves from keys, plain records (curves,
// controllers' embedded curves) through an archive in memory, and an effect:
// a transform carrying an emitter with one set whose controllers give every
// particle a constant speed, size and colour.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/eArchive.h"
#include "foundation/eRnd.h"
#include "fx/particleRegistration.h"
#include "fx/particles/eParticleEmiter.h"
#include "fx/particles/eParticleSet.h"

namespace particleKit {

inline eLinearCtrl curve(std::initializer_list<eLinearKey> keys) { return eLinearCtrl(keys); }
inline eLinearCtrl flat(float y) { return curve({{0, y}, {1, y}}); }

// The record of obj alone, as an owner's record would hold it.
template <class T>
std::vector<u8> recordOf(T& obj, int version = 149) {
  eArchive ar;
  ar.saveBegin(version, false);
  obj.serialize(ar);
  ar.saveClose();
  return {ar.data(), ar.data() + ar.size()};
}
// obj read from a record made by recordOf (or by hand after the header).
template <class T>
void readRecord(T& obj, const std::vector<u8>& bytes, int version = 149) {
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive ar;
  ar.load(block.name());
  ar.loadBegin(0, version, false);
  obj.serialize(ar);
  ar.loadClose();
}

// A material of the transparency mode.
inline eMaterial* material(int mode) {
  eMaterial* m = new eMaterial;
  m->setTranspMode(static_cast<eMaterial::TranspMode>(mode));
  return m;
}

// A set: rate particles per frame, lifetime frames, speed, half size and a
// colour constant over each particle's life.
inline eParticleSet* newSet(float rate, float lifetime, int maxCount, float speed = 1.0f, float size = 4.0f,
                            ePoint4 colour = {1, 1, 1, 1}) {
  eParticleSet* s = new eParticleSet;
  s->setName("set");
  s->rate = rate;
  s->lifetime = lifetime;
  s->maxCount = maxCount;
  s->posCtrl->speedCurve = flat(speed);
  s->posCtrl->gravityCurve = flat(0);
  s->posCtrl->sizeCurve = flat(size);
  s->colorCtrl->alphaCurve = flat(colour.w);
  s->colorCtrl->colorCurve.addKey({0, colour.x, colour.y, colour.z});
  s->colorCtrl->colorCurve.addKey({1, colour.x, colour.y, colour.z});
  s->posCtrl->compile(lifetime);
  s->colorCtrl->compile(lifetime);
  s->setMaterial(material(eMaterial::TM_BLEND));
  s->setTotalCount(maxCount);
  return s;
}

// Global curves constant 1 over the period.
inline void unitTimeline(eGlobalCtrl& g, float period, bool loop) {
  for (eLinearCtrl* c : {&g.emissionCurve, &g.alphaCurve, &g.sizeCurve, &g.speedCurve}) *c = flat(1);
  g.setLifetime(period);
  g.loop = loop;
}

// A transform at `at` holding an emitter of class E with one set.
template <class E>
struct Effect {
  eRef<eTransform> carrier;
  E* emitter;
  eParticleSet* set;

  explicit Effect(eParticleSet* s, float period = 100.0f, bool loop = true, ePoint3 at = {0, 0, 0}) {
    particleRegistration();
    carrier = new eTransform("carrier", nullptr);
    carrier->setPos(at);
    place(at);
    emitter = new E;
    emitter->setName("fx");
    unitTimeline(emitter->globalCtrl, period, loop);
    carrier->attachChild1(emitter);
    set = s;
    emitter->attachChild1(set);
  }
  // The carrier's world SRP at p, the previous one where it was.
  void place(const ePoint3& p) {
    eSRP w(eCtorIDENTITY);
    w.position = p;
    carrier->setPrevWorldSRP(carrier->getWorldSRP());
    carrier->setWorldSRP(w);
  }
  // Emitter updates at times t0 + 1, t0 + 2, ... up to t1.
  void run(float t0, float t1) {
    for (float t = t0; t <= t1; t += 1.0f) emitter->calculateUpdate(t, carrier);
  }
};

}  // namespace particleKit
