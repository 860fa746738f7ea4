#include "fx/particles/eParticleCtrl.h"

#include <cmath>

#include "foundation/angleUnits.h"
#include "foundation/eArchive.h"

E_REGISTER(eGlobalCtrl, eRefCounter, 0xF0F120A);
E_REGISTER(ePosCtrl, eRefCounter, 0xF0F122D);
E_REGISTER(eColorCtrl, eRefCounter, 0xF0F123C);
E_REGISTER(eRotCtrl, eRefCounter, 0xF0F125B);
E_REGISTER(eOscilationCtrl, eRefCounter, 0xF0F12ED);

u32 normTimeTable[kNormTimeEntries];
float ePrtLookUp::sinfTbl[ePrtLookUp::kEntries];

void ePrtLookUp::fill() {
  for (int i = 0; i < kFilled; ++i)
    sinfTbl[i] = std::sin(static_cast<float>(i) / 10.0f * 0.017453292f);
}

namespace {

// The divisors of the table fraction: the position and rotation tables use
// 65535, the colour and wobble tables 65536.
constexpr float kPosFraction = 65535.0f, kColorFraction = 65536.0f;

u32 normTime(int i) { return normTimeTable[i] & 0xFFFF; }

// The display ranges of the per-particle curves: x over the normalised age.
void ageRange(eLinearCtrl& c, float yMin, float yMax, float yStep) {
  c.setRangeX(0.0f, 1.0f, 1.0f);
  c.setRangeY(yMin, yMax, yStep);
}

}  // namespace

float truncatedRadians(float degrees) { return static_cast<float>(unitsOfDegrees(degrees)) * kRadiansPerUnit; }

// ---- eGlobalCtrl ----

eGlobalCtrl::eGlobalCtrl() {
  emissionCurve.setRangeY(0.0f, 1.0f, 1.0f);
  alphaCurve.setRangeY(0.0f, 1.0f, 1.0f);
  sizeCurve.setRangeY(0.0f, 2.0f, 2.0f);
  speedCurve.setRangeY(0.0f, 2.0f, 2.0f);
  for (eLinearCtrl* c : {&emissionCurve, &alphaCurve, &sizeCurve, &speedCurve}) c->setRangeX(0.0f, 100.0f, 100.0f);
}

void eGlobalCtrl::serialize(eArchive& ar) {
  ar << time;
  emissionCurve.serialize(ar);
  alphaCurve.serialize(ar);
  sizeCurve.serialize(ar);
  speedCurve.serialize(ar);
  ar << period << loop;
  ar.fields(params.time, params.step, params.period, params.emission, params.size, params.alpha, params.speed);
  ar << params.loop;
  if (ar.isLoading()) params.time = 0.0f;
  ar.fields(emissionScale, sizeScale, masterBlend, speedScale);
  setLifetime(period);
  masterBlend = emitterScale = 1.0f;
}

void eGlobalCtrl::setLifetime(float L) {
  period = L;
  for (eLinearCtrl* c : {&emissionCurve, &alphaCurve, &sizeCurve, &speedCurve}) {
    c->setRangeX(0.0f, L, 100.0f);
    if (c->keyCount() > 1) c->getKey(c->keyCount() - 1)->x = L;
  }
}

// ---- ePosCtrl ----

ePosCtrl::ePosCtrl() {
  ageRange(speedCurve, -1024.0f, 1024.0f, 128.0f);
  ageRange(gravityCurve, -1024.0f, 1024.0f, 128.0f);
  ageRange(sizeCurve, 0.0f, 1024.0f, 200.0f);
}

void ePosCtrl::serialize(eArchive& ar) {
  speedCurve.serialize(ar);
  gravityCurve.serialize(ar);
  if (ar.isLoading() && ar.getVersion() < kVersionNoExtraCurve) eLinearCtrl().serialize(ar);
  sizeCurve.serialize(ar);
}

void ePosCtrl::compile(float lifetime) {
  speedCurve.compile(lifetime, true, false);
  gravityCurve.compile(lifetime, true, false);
  sizeCurve.compile(lifetime, false, false);
}

void ePosCtrl::calculatePos(ePoint4* positions, const eParticle* particles, const eGlobalParams& g, int count) const {
  for (int i = 0; i < count; ++i) {
    const eParticle& p = particles[i];
    const u32 u = normTime(i);
    const float d = speedCurve.sample(u, kPosFraction) * p.lifetime * g.speed * p.speedScale;
    ePoint4& out = positions[i];
    out.x = p.position.x + p.direction.x * d;
    out.y = p.position.y + p.direction.y * d;
    out.z = p.position.z + p.direction.z * d + g.size * p.lifetime * gravityCurve.sample(u, kPosFraction);
    out.w = g.size * p.sizeScale * sizeCurve.sample(u, kPosFraction);
  }
}

// ---- eRotCtrl ----

eRotCtrl::eRotCtrl() { ageRange(spinCurve, -1024.0f, 1024.0f, 64.0f); }

void eRotCtrl::serialize(eArchive& ar) {
  spinCurve.serialize(ar);
  if (ar.isLoading()) ageRange(spinCurve, -1024.0f, 1024.0f, 64.0f);
}

void eRotCtrl::compile(float lifetime) { spinCurve.compile(lifetime, true, false); }

void eRotCtrl::calculateRot(ePoint4* rotations, const eParticle* particles, const eGlobalParams&, int count) const {
  for (int i = 0; i < count; ++i) {
    const eParticle& p = particles[i];
    const float a = spinCurve.sample(normTime(i), kPosFraction) * p.age * p.spinScale;
    const s64 k = s64(unitsOfDegrees(a)) + p.spinPhase;
    const float angle = 2.0f * static_cast<float>(k) * kRadiansPerUnit;
    rotations[i].z = std::sin(angle);
    rotations[i].w = std::cos(angle);
  }
}

void eRotCtrl::resetRotation(ePoint4* rotations, int count) {
  for (int i = 0; i < count; ++i) rotations[i].z = 0.0f, rotations[i].w = 1.0f;
}

// ---- eColorCtrl ----

void eColorCtrl::serialize(eArchive& ar) {
  alphaCurve.serialize(ar);
  colorCurve.serialize(ar);
  ar << cycles;
  ar.fields(reserved);
  ar << additive;
}

void eColorCtrl::compile(float lifetime) {
  alphaCurve.compile(lifetime, false, false);
  colorCurve.compile(lifetime, false);
}

void eColorCtrl::calculateColor(ePoint4* colors, const eParticle*, const eGlobalParams& g, int count) const {
  for (int i = 0; i < count; ++i) {
    const u32 u = (static_cast<u32>(cycles) * normTime(i)) & 0xFFFF;
    const ePoint3 c = colorCurve.sample(u, kColorFraction);
    colors[i] = {c.x, c.y, c.z, alphaCurve.sample(u, kColorFraction) * g.alpha};
  }
}

// ---- eOscilationCtrl ----

eOscilationCtrl::eOscilationCtrl() {
  for (eLinearCtrl* c : {&amplitudeX, &amplitudeY, &frequencyX, &frequencyY}) ageRange(*c, -1024.0f, 1024.0f, 128.0f);
}

void eOscilationCtrl::serialize(eArchive& ar) {
  for (eLinearCtrl* c : {&amplitudeX, &amplitudeY, &frequencyX, &frequencyY}) {
    c->serialize(ar);
    if (ar.isLoading()) ageRange(*c, -1024.0f, 1024.0f, 128.0f);
  }
}

void eOscilationCtrl::compile(float lifetime) {
  amplitudeX.compile(lifetime, false, false);
  amplitudeY.compile(lifetime, false, false);
  frequencyX.compile(lifetime, true, false);
  frequencyY.compile(lifetime, true, false);
}

void eOscilationCtrl::calculatePos(ePoint4* positions, const eParticle* particles, const eGlobalParams&,
                                   int count) const {
  for (int i = 0; i < count; ++i) {
    const eParticle& p = particles[i];
    const u32 u = normTime(i);
    const float ax = truncatedRadians(frequencyX.sample(u, kColorFraction) * p.lifetime);
    const float ay = truncatedRadians(frequencyY.sample(u, kColorFraction) * p.lifetime);
    positions[i].x += amplitudeX.sample(u, kColorFraction) * std::sin(ax);
    positions[i].y += amplitudeY.sample(u, kColorFraction) * std::cos(ay);
  }
}
