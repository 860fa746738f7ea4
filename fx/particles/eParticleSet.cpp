#include "fx/particles/eParticleSet.h"

#include <algorithm>

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "foundation/eArchive.h"
#include "foundation/eRnd.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "fx/particles/eParticleEmiter.h"

E_REGISTER(eParticleSet, eParticleGeometry, 0x12ABF012);

int eParticleSet::_InstanceCount = 0;

// A stored particle: its 15 words in this order (the age is not stored).
inline auto storedFields(eParticle& p) {
  return std::tie(p.birthTime, p.lifetime, p.reserved0, p.sizeScale, p.speedScale, p.spinScale, p.position,
                  p.direction, p.spinPhase, p.reserved1, p.reserved2);
}

namespace {

constexpr u32 kStoredParticle = 60;

// A controller reference read from an archive: a null one becomes a default controller.
template <class C>
void transferCtrl(eArchive& ar, eRef<C>& ctrl) {
  ar << ctrl;
  if (!ctrl) ctrl = new C;
}

}  // namespace

eParticleSet::eParticleSet()
    : posCtrl(new ePosCtrl), rotCtrl(new eRotCtrl), colorCtrl(new eColorCtrl), oscCtrl(new eOscilationCtrl) {
  ++_InstanceCount;
  setFlags(kNoVFC, true);
}

eParticleSet::eParticleSet(eParticleSet& source, eCloner& cloner)
    : eParticleGeometry(source, cloner),
      posCtrl(source.posCtrl),
      rotCtrl(source.rotCtrl),
      colorCtrl(source.colorCtrl),
      oscCtrl(source.oscCtrl),
      rate(source.rate),
      maxCount(source.maxCount),
      lifetime(source.lifetime),
      sizeVariation(source.sizeVariation),
      lifetimeVariation(source.lifetimeVariation),
      speedVariation(source.speedVariation),
      spinVariation(source.spinVariation),
      loop(source.loop),
      randomSpin(source.randomSpin),
      colorFlag(source.colorFlag),
      reservedFlag(source.reservedFlag),
      oscillate(source.oscillate),
      reservedInt(source.reservedInt),
      reservedHalf(source.reservedHalf) {
  std::copy(std::begin(source.reservedFloats), std::end(source.reservedFloats), reservedFloats);
  std::copy(std::begin(source.reservedFlags), std::end(source.reservedFlags), reservedFlags);
  std::copy(std::begin(source.leadingReserved), std::end(source.leadingReserved), leadingReserved);
  setTotalCount(maxCount);
  ++_InstanceCount;
}

eParticleSet::~eParticleSet() {
  deleteDList();
  --_InstanceCount;
}

eParticleEmiter* eParticleSet::emitter() const {
  return parent && parent->instanceOf(&eParticleEmiter::_TypeInfo) ? static_cast<eParticleEmiter*>(parent) : nullptr;
}

s32 eParticleSet::clampedCount(s32 n) const {
  if (n <= kNormTimeEntries) return std::max(n, 0);
  warningf("particle set '%s': %d particles asked, %d kept.", *name, n, kNormTimeEntries);
  return kNormTimeEntries;
}

void eParticleSet::serialize(eArchive& ar) {
  eGeometry::serialize(ar);
  if (material && material->getNumMaps() > 0 && material->getMap(0)) material->getMap(0)->disableMipmap();

  s32 stored = std::min(activeCount, static_cast<int>(particles.size()));
  ar << stored;
  if (ar.isLoading()) {
    if (stored < 0) ar.broken("particle set with %d particles.", stored);
    ar.checkCount(static_cast<u32>(stored), kStoredParticle);
    particles.assign(static_cast<size_t>(stored), eParticle{});
  }
  for (int i = 0; i < stored; ++i) ar << particles[static_cast<size_t>(i)];
  ar.fields(leadingReserved);
  transferCtrl(ar, oscCtrl);
  ar << oscillate;
  transferCtrl(ar, posCtrl);
  transferCtrl(ar, rotCtrl);
  transferCtrl(ar, colorCtrl);
  s32 active = activeCount;
  ar << rate << active << maxCount << deadCount << emittedCount << lifetime;
  if (ar.isLoading()) {
    // Only the stored particles can be live.
    activeCount = std::clamp(active, 0, stored);
    maxCount = clampedCount(std::min(maxCount, saturatedInt(rate * lifetime)));
  }
  ar.fields(lifetimeVariation, sizeVariation, speedVariation, spinVariation);
  ar << loop << randomSpin << reservedFlags[0];
  ar.fields(reservedFloats);
  ar << reservedFlags[1] << colorFlag << reservedFlag;
  ar << reservedInt;
  if (ar.isLoading()) {
    if (boxBound.min.x > boxBound.max.x) setFlags(kNoVFC, true);
    setTotalCount(maxCount);
    colorCtrl->compile(lifetime);
    posCtrl->compile(lifetime);
    if (randomSpin) rotCtrl->compile(lifetime);
    if (oscillate) oscCtrl->compile(lifetime);
    lastPreparedFrame = -1;
  }
  if (name.length() == 0) name = "Particle Set";
  colorCtrl->secondFlag = colorFlag;
  reservedHalf = 0.5f;
}

void eParticleSet::setTotalCount(int n) {
  n = clampedCount(n);
  eParticleGeometry::setTotalCount(n);
  particles.resize(static_cast<size_t>(n));
}

int eParticleSet::computeSize() {
  return 64 * static_cast<int>(particles.capacity()) + eParticleGeometry::computeSize();
}

void eParticleSet::setMaterial(eMaterial* m) {
  eGeometry::setMaterial(m);
  colorCtrl->additiveBlend(m && m->getTranspMode() == eMaterial::TM_ADDITIVE);
}

void eParticleSet::compileDList() {
  const eParticleEmiter* e = emitter();
  setFlags(kAlphaCulledWhenCloser, e && e->canBeAlphaCulledWhenCloser());
  eParticleGeometry::compileDList();
}

void eParticleSet::restart(eAnimate* anim) {
  eParticleGeometry::restart(anim);
  activeCount = deadCount = emittedCount = 0;
  finished = false;
  setTotalCount(maxCount);
  if (loop && anim)
    if (eParticleEmiter* e = emitter()) e->fakeUpdate(this);
}

void eParticleSet::startEmit(const eGlobalParams& p) {
  finished = false;
  deadCount = saturatedInt(rate * p.time);
}

void eParticleSet::addParticles(const eGlobalParams& p) {
  if (finished) return;
  eParticleEmiter* e = emitter();
  if (!e) return;
  const int room = std::min(maxCount, static_cast<s32>(particles.size()));
  const int target = std::min(saturatedInt(rate * p.time - static_cast<float>(deadCount)), room);
  if (target == activeCount) return;
  if (!loop && emittedCount >= maxCount) return;
  const float n = static_cast<float>(target - activeCount);
  for (int i = 0; activeCount < target; ++i) {
    eParticle& q = particles[static_cast<size_t>(activeCount)];
    const float t = (p.time - p.step) + p.step * static_cast<float>(i) / n;
    e->createParticle(q, t, 1.0f - static_cast<float>(i + 1) / n);
    q.lifetime = lifetime * (1.0f - lifetimeVariation * eRnd::ranf());
    q.sizeScale = 1.0f + sizeVariation * (1.0f - 2.0f * eRnd::ranf());
    q.speedScale = 1.0f + speedVariation * (1.0f - 2.0f * eRnd::ranf());
    if (randomSpin) {
      q.spinScale = 1.0f + spinVariation * (1.0f - 2.0f * eRnd::ranf());
      q.spinPhase = saturatedInt(1048575.0f * eRnd::ranf());
    } else {
      q.spinScale = 0.0f;
      q.spinPhase = 0;
    }
    ++activeCount;
    ++emittedCount;
  }
}

void eParticleSet::liveParticle(const eGlobalParams& p) {
  activeCount = std::min(activeCount, static_cast<int>(std::min<size_t>(particles.size(), kNormTimeEntries)));
  for (int i = 0; i < activeCount;) {
    eParticle& q = particles[static_cast<size_t>(i)];
    q.age = p.time - q.birthTime;
    // A lifetime of 0 or less ends at the first ageing.
    const int u = q.lifetime > 0.0f ? std::max(saturatedInt(65535.0f * q.age / q.lifetime), 0) : 65535;
    if (u >= 65535) {
      q = particles[static_cast<size_t>(activeCount) - 1];
      --activeCount;
      ++deadCount;
      continue;
    }
    normTimeTable[i++] = static_cast<u32>(u);
  }
}

void eParticleSet::prepare(const eGlobalParams& p, eDrawContext*) {
  const eParticleEmiter* e = emitter();
  if (!e || !e->updated) return;
  liveParticle(p);
  const int n = std::min(activeCount, getTotalCount());
  colorCtrl->calculateColor(colors.data, particles.data(), p, n);
  if (randomSpin) {
    rotCtrl->calculateRot(rotations.data, particles.data(), p, n);
  } else if (!rotationsReset) {
    eRotCtrl::resetRotation(rotations.data, std::min(maxCount, rotations.length()));
    rotationsReset = true;
  }
  posCtrl->calculatePos(positions.data, particles.data(), p, n);
  if (oscillate) oscCtrl->calculatePos(positions.data, particles.data(), p, n);
}

void eParticleSet::innerDraw(eDrawContext* dc) {
  if (activeCount > 0 && lastPreparedFrame != dc->frameCount) {
    if (eParticleEmiter* e = emitter()) {
      lastPreparedFrame = dc->frameCount;
      prepare(e->getGlobalCtrl()->params, dc);
      ++dc->numPreparedSets;
    }
  }
  eParticleGeometry::innerDraw(dc);
}
