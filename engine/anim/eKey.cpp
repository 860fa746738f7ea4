#include "engine/anim/eKey.h"

#include "foundation/eArchive.h"

int eKeyBase::_InstanceCount = 0;
int eRotationKey::_InstanceCount = 0;

namespace {
constexpr float kQuantum = 3.0517578125e-05f;  // 1 / 32768

s16 quantise(float c) {
  const float v = c * 32768.0f;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  if (v != v) return 0;
  return static_cast<s16>(static_cast<int>(v));
}

// Hermite basis weights of the two values and the two tangents.
struct Hermite {
  explicit Hermite(float u) {
    const float u2 = u * u, u3 = u2 * u;
    h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    h10 = u3 - 2.0f * u2 + u;
    h01 = -2.0f * u3 + 3.0f * u2;
    h11 = u3 - u2;
  }
  float h00, h10, h01, h11;
};

void transfer(eArchive& ar, eQuat16& q) {
  eQuat f = q.get();
  ar << f;
  if (ar.isLoading()) q.set(f);
}
}  // namespace

eQuat eQuat16::get() const { return {x * kQuantum, y * kQuantum, z * kQuantum, w * kQuantum}; }

void eQuat16::set(const eQuat& q) {
  x = quantise(q.x);
  y = quantise(q.y);
  z = quantise(q.z);
  w = quantise(q.w);
}

eArchive& operator<<(eArchive& ar, eFloatKey& key) {
  return ar << key.time << key.value << key.inTangent << key.outTangent;
}

eArchive& operator<<(eArchive& ar, ePoint3Key& key) {
  return ar << key.time << key.value << key.inTangent << key.outTangent;
}

eArchive& operator<<(eArchive& ar, eKey<eQuat, eKeyData<eQuat>>& key) {
  ar << key.time;
  transfer(ar, key.value);
  transfer(ar, key.inControl);
  transfer(ar, key.outControl);
  return ar;
}

int eLeafCtrl_find(float t, eArray<eFloatKey>& keys) { return eLeafCtrl_findKey(t, keys.table(), keys.length()); }

float eFloatKey_interpolate(const eFloatKey& k0, const eFloatKey& k1, float u) {
  const Hermite h(u);
  return h.h00 * k0.value + h.h10 * k0.outTangent + h.h01 * k1.value + h.h11 * k1.inTangent;
}

ePoint3 ePoint3Key_interpolate(const ePoint3Key& k0, const ePoint3Key& k1, float u) {
  const Hermite h(u);
  return k0.value * h.h00 + k0.outTangent * h.h10 + k1.value * h.h01 + k1.inTangent * h.h11;
}

void eRotationKey_interpolate(eQuat& out, const eKey<eQuat, eKeyData<eQuat>>* k0,
                              const eKey<eQuat, eKeyData<eQuat>>* k1, float u) {
  const float v = 1.0f - u;
  const float b0 = v * v * v, b1 = 3.0f * u * (v * v), b2 = 3.0f * (u * u) * v, b3 = u * u * u;
  out = k0->value.get() * b0 + k0->outControl.get() * b1 + k1->inControl.get() * b2 + k1->value.get() * b3;
  out.unify();
}
