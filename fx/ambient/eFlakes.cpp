#include "fx/ambient/eFlakes.h"

#include <cmath>

#include "engine/render/eMaterial.h"
#include "foundation/eRnd.h"
#include "fx/particles/eParticleCtrl.h"

E_REGISTER(eForrestFlakes, eSnow, 0x323A7F7);
E_REGISTER(eBubbleFlakes, eForrestFlakes, 0x323A7E8);
E_REGISTER(ePlanktonFlakes, eForrestFlakes, 0x323A7E7);
E_REGISTER(eLavaFlakes, eSnow, 0x323A7F9);

namespace {

struct FieldSettings {
  int recordCount, groupSize;
  float period, acceleration, halfExtent, heightOffset, wrapScale, maxSpeed;
};

void apply(eSnow& f, const FieldSettings& s) {
  f.recordCount = s.recordCount, f.groupSize = s.groupSize;
  f.period = s.period, f.acceleration = s.acceleration, f.halfExtent = s.halfExtent;
  f.heightOffset = s.heightOffset, f.wrapScale = s.wrapScale, f.maxSpeed = s.maxSpeed;
}

float sinDeg(float degrees) { return std::sin(truncatedRadians(degrees)); }
float cosDeg(float degrees) { return std::cos(truncatedRadians(degrees)); }

// Slot k's share of the N slots.
float share(int k, int n) { return static_cast<float>(k) / static_cast<float>(n); }

}  // namespace

eForrestFlakes::eForrestFlakes() { apply(*this, {100, 10, 320.0f, 0.0000015f, 2000.0f, 0.0f, 2.0f, 0.0045f}); }
eBubbleFlakes::eBubbleFlakes() { apply(*this, {100, 10, 390.0f, -0.000012f, 1000.0f, -1.0f, 2.0f, 0.0f}); }
ePlanktonFlakes::ePlanktonFlakes() { apply(*this, {100, 5, 590.0f, 0.0f, 1000.0f, 0.0f, 2.0f, 0.004f}); }
eLavaFlakes::eLavaFlakes() { apply(*this, {400, 100, 300.0f, 0.000002f, 512.0f, 0.0f, 12.0f, 0.0045f}); }

void eForrestFlakes::ofsFunction(ePoint3& out, float t, int group) {
  const float g = static_cast<float>(group);
  const float a = 0.25f * t + 70.0f * g, b = 0.37f * t + 33.0f * g;
  out = {500.0f * sinDeg(a) * cosDeg(b) * sinDeg(b), 600.0f * cosDeg(a) * sinDeg(b), 0.0f};
}

void eBubbleFlakes::ofsFunction(ePoint3& out, float t, int group) {
  const float g = static_cast<float>(group);
  out = {3.0f * sinDeg(16.0f * t + 70.0f * g), 3.0f * cosDeg(17.0f * t + 33.0f * g), 0.0f};
}

void ePlanktonFlakes::ofsFunction(ePoint3& out, float t, int group) {
  const float g = static_cast<float>(group);
  const float a = 0.5f * t + 70.0f * g;
  out = {200.0f * sinDeg(a), 300.0f * cosDeg(a), 64.0f * sinDeg(t + 33.0f * g)};
}

void eForrestFlakes::create(bool b) {
  eSnow::create(b);
  const int n = getTotalCount();
  for (int k = 0; k < n; ++k) {
    const float r1 = eRnd::ranf();
    setSlot(k, {0.4f + 0.4f * r1, 0.4f + 0.4f * share(k, n), 0.2f, 0.0f}, 2.0f + 3.0f * share(k, n));
  }
}

void eBubbleFlakes::create(bool b) {
  eForrestFlakes::create(b);
  const int n = getTotalCount();
  for (int k = 0; k < n; ++k) setSlot(k, {1, 1, 1, 0}, 0.5f + 3.0f * share(k, n));
}

void ePlanktonFlakes::create(bool b) {
  eForrestFlakes::create(b);
  const int n = getTotalCount();
  for (int k = 0; k < n; ++k) {
    const float r1 = eRnd::ranf(), r2 = eRnd::ranf(), r3 = eRnd::ranf();
    setSlot(k, {0.5f + 0.5f * r3, 0.5f + 0.5f * r2, 0.7f + 0.3f * r1, 1.0f}, 3.5f + 1.5f * share(k, n));
  }
  if (material) material->flags &= static_cast<u8>(~eMaterial::kAlphaTest);
}

void eLavaFlakes::create(bool b) {
  eSnow::create(b);
  const int n = getTotalCount();
  for (int k = 0; k < n; ++k) {
    const float r1 = eRnd::ranf(), r2 = eRnd::ranf(), r3 = eRnd::ranf();
    setSlot(k, {0.4f + 0.6f * r3, 0.4f * r2, 0.3f * r1, 0.0f}, 1.0f + 2.0f * share(k, n));
  }
}

void eForrestFlakes::setUpMaterial() { useMaterial("misc/snow.bmp", false, eMaterial::TM_ADDITIVE); }
void eBubbleFlakes::setUpMaterial() { useMaterial("misc/banka.tga", true, eMaterial::TM_ADDITIVE); }
void ePlanktonFlakes::setUpMaterial() {
  useMaterial("particle/tga/plankton.tga", true, eMaterial::TM_BLEND);
  material->flags &= static_cast<u8>(~eMaterial::kAlphaTest);
}
void eLavaFlakes::setUpMaterial() { useMaterial("misc/spark_Szary.bmp", false, eMaterial::TM_ADDITIVE); }
