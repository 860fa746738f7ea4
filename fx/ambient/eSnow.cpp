#include "fx/ambient/eSnow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/render/imageLoad.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleCtrl.h"
#include "sdk/host/options.h"

E_REGISTER(eSnow, eParticleGeometry, 0x333A7F7);

bool eSnow::particleLowDetail = false;

namespace {
constexpr host::Option kSnowOptions[] = {
    {"-lqae", false, "low-detail particles"},
};
constexpr host::OptionTable kSnowOptionTable{"eSnow", kSnowOptions};
}  // namespace

const host::OptionTable& eSnow::optionTable() { return kSnowOptionTable; }

E_FEATURES(kSnowFeatures)
  E_MSG("showSystem"),
  E_MSG("hideSystem"),
E_FEATURES_END

int eSnow::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSnowFeatures, self, eNode::handler);
  if (const eString* option = optionOf(msg, kSnowOptionTable)) {
    if (*option != "-lqae") return eNode::handler(self, msg);
    particleLowDetail = true;
    return 1;
  }
  if (!self) return eNode::handler(self, msg);
  auto* snow = static_cast<eSnow*>(self);
  if (msg->equals("showSystem")) {
    snow->setFlags(kEnabled, true);
    snow->targetIntensity = 1.0f;
    return 1;
  }
  if (msg->equals("hideSystem")) {
    snow->targetIntensity = 0.0f;
    return 1;
  }
  return eNode::handler(self, msg);
}

eSnow::eSnow() { initialize(); }

eSnow::eSnow(eSnow& source, eCloner& cloner) : eParticleGeometry(source, cloner) {
  initialize();
  create(false);
}

void eSnow::initialize() {
  recordCount = 500;
  groupSize = 100;
  period = 120.0f;
  acceleration = 0.0001f;
  halfExtent = 2000.0f;
  heightOffset = 0.0f;
  wrapScale = 1.0f;
  maxSpeed = 0.0045f;
  intensity = targetIntensity = kStartIntensity;
  setFlags(kNoVFC, true);
}

void eSnow::serialize(eArchive& ar) {
  eGeometry::serialize(ar);
  create(true);
}

void eSnow::ofsFunction(ePoint3& out, float time, int group) {
  const float g = static_cast<float>(group);
  out = {80.0f * std::sin(truncatedRadians(2.0f * time + 16.0f * g)),
         80.0f * std::cos(truncatedRadians(1.4f * time + 10.0f * g)), 0.0f};
}

void eSnow::setSlot(int k, const ePoint4& colour, float size) {
  colors[k] = colour;
  positions[k] = {1, 1, 1, size};
}

void eSnow::create(bool) {
  activeCount = 0;
  recordCount = std::max(recordCount, 0);
  if (particleLowDetail) recordCount /= 2;  // at every create, a saved or reloaded field's too
  const int n = 4 * recordCount;
  activeCount = n;
  setTotalCount(n);
  records.resize(recordCount);
  const float rc = static_cast<float>(recordCount + 1);
  for (int i = 0; i < recordCount; ++i) {
    ePoint4& r = records[i];
    r.x = eRnd::ranf();
    r.y = eRnd::ranf();
    r.w = eRnd::ranf();
    r.z = period * maxSpeed * static_cast<float>(i) / rc + acceleration * period * period / 2.0f;
  }
  const float s45 = std::sin(0.785398163f), c45 = std::cos(0.785398163f);
  for (int k = 0; k < n; ++k) {
    setSlot(k, {1, 1, 1, 0}, 8.0f + 4.0f * static_cast<float>(k) / static_cast<float>(n + 1));
    rotations[k] = {0, 0, s45, c45};
  }
  setFlags(kBoxBoundStatic | kNoVFC, true);
  setSphBound({{0, 0, 0}, 1000000.0f});
  setName("Snow");
}

void eSnow::useMaterial(const char* path, bool tga, int transpMode) {
  eMaterial* m = new eMaterial(tga ? tgaLoad(path) : bmpLoad(path));
  m->setTranspMode(static_cast<eMaterial::TranspMode>(transpMode));
  setMaterial(m);
}

void eSnow::setUpMaterial() { useMaterial("misc/spark_zielony.tga", true, eMaterial::TM_ADDITIVE); }

void eSnow::innerDraw(eDrawContext* dc) {
  if (intensity < 0.0001f && targetIntensity < 0.01f) setFlags(kEnabled, false);
  if (intensity != targetIntensity) {
    const eScene* scene = eScene::current();
    const float d = scene ? const_cast<eScene*>(scene)->getPlayer().delta : 0.0f;
    intensity = intensity > targetIntensity ? std::max(intensity - 0.1f * d, targetIntensity)
                                            : std::min(intensity + 0.02f * d, targetIntensity);
  }
  prepare(dc);
  ++dc->numVisibleObjects;
  eParticleGeometry::innerDraw(dc);
}

namespace {

// The camera's place over the wrap width: positive values are kept in
// [−10, −9) so the later fmod sees positive arguments with the same fraction.
float wrapOrigin(float e) { return e > 0.0f ? std::fmod(e, 1.0f) - 10.0f : e; }

}  // namespace

void eSnow::prepare(eDrawContext* dc) {
  activeCount = 0;
  const eObserver* obs = dc->observer;
  if (!obs || recordCount <= 0 || groupSize <= 0) return;
  const ePoint3 E = obs->getLocalSRP().position, D = obs->dir;
  const float t = dc->time, S = halfExtent, T = period;
  const int active = std::min(4 * recordCount, getTotalCount());
  const float ex = wrapOrigin(E.x / (wrapScale * S)), ey = wrapOrigin(E.y / (wrapScale * S));
  const int groups = active / groupSize, perGroup = groupSize / 4;
  const float dv = maxSpeed / static_cast<float>(recordCount + 1);
  float v = 0.0f;
  int slot = 0, r = 0;
  for (int g = 0; g < groups; ++g) {
    ePoint3 o;
    ofsFunction(o, t, g);
    const float s = 0.1f * S;
    const ePoint3 A(s - o.x, -s - o.y, o.z), B(o.x - s, o.y - s, -o.z), C(s + o.y, s - o.x, o.z);
    const ePoint3 base(E.x + o.x, E.y + o.y, E.z - 256.0f + o.z);
    for (int j = 0; j < perGroup && r < records.length(); ++j, ++r) {
      const ePoint4& rec = records[r];
      const float p = std::fmod(rec.w + t / T, 1.0f), tau = T * p;
      const float fall = (acceleration * tau / 2.0f + v) * tau;
      v += dv;
      const float X = 2.0f * std::fmod(rec.x - ex, 1.0f) - 1.0f, Y = 2.0f * std::fmod(rec.y - ey, 1.0f) - 1.0f;
      const float q = 2.0f * p - 1.0f;
      const float alpha = (1.0f - q * q * q * q) * (1.0f - X * X) * (1.0f - Y * Y);
      const ePoint3 P(X * S + base.x, Y * S + base.y, (rec.z - heightOffset - fall) * S / 2.0f + base.z);
      if ((D % (P - E)) <= 0.0f || slot + 4 > active) continue;
      const ePoint3 at[4] = {P, P + A, P + B, P + C};
      for (const ePoint3& a : at) {
        positions[slot].x = a.x, positions[slot].y = a.y, positions[slot].z = a.z;
        colors[slot].w = alpha * intensity;
        ++slot;
      }
    }
  }
  activeCount = slot;
}
