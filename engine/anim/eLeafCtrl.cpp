#include "engine/anim/eLeafCtrl.h"

#include <cmath>
#include <ostream>

#include "engine/anim/eAnimState.h"
#include "foundation/angleUnits.h"
#include "foundation/eArchive.h"
#include "foundation/saturatedInt.h"

namespace {

// ---- Per key type ----

template <class K>
constexpr u32 kRecordSize = 0;  // bytes of a key's record
template <>
constexpr u32 kRecordSize<eFloatKey> = 16;
template <>
constexpr u32 kRecordSize<ePoint3Key> = 40;
template <>
constexpr u32 kRecordSize<eRotationKey> = 52;

template <class K>
constexpr u32 kHashSeed = 0;
template <>
constexpr u32 kHashSeed<eFloatKey> = 49382844;
template <>
constexpr u32 kHashSeed<ePoint3Key> = 148148532;
template <>
constexpr u32 kHashSeed<eRotationKey> = 197531376;

float valueOf(const eFloatKey& k) { return k.value; }
ePoint3 valueOf(const ePoint3Key& k) { return k.value; }
eQuat valueOf(const eRotationKey& k) { return k.value.get(); }

float interpolate(const eFloatKey& k0, const eFloatKey& k1, float u) { return eFloatKey_interpolate(k0, k1, u); }
ePoint3 interpolate(const ePoint3Key& k0, const ePoint3Key& k1, float u) {
  return ePoint3Key_interpolate(k0, k1, u);
}
eQuat interpolate(const eRotationKey& k0, const eRotationKey& k1, float u) {
  eQuat q;
  eRotationKey_interpolate(q, &k0, &k1, u);
  return q;
}

// Straight on from key k for d >= 0 frames: before the first key along its in
// tangent, after the last along its out tangent.
float extrapolate(const eFloatKey& k, float d, bool before) {
  return k.value + (before ? k.inTangent : k.outTangent) * d;
}
ePoint3 extrapolate(const ePoint3Key& k, float d, bool before) {
  return k.value + (before ? k.inTangent : k.outTangent) * d;
}
// A rotation turns on past its end key: by the control rotation's angle (in
// whole 1/65536 turns) per frame of distance, about the control's axis.
eQuat extrapolate(const eRotationKey& k, float d, bool before) {
  eQuat c = (before ? k.inControl : k.outControl).get();
  const float s = c.dot(c);
  if (s != 0.0f) c = c * (1.0f / std::sqrt(s));
  const ePoint3 v(c.x, c.y, c.z);
  const float len = v.length();
  eQuat q = k.value.get();
  if (!(len > 1e-6f)) return q;
  const float w = std::fmax(-1.0f, std::fmin(1.0f, c.w));
  const s32 angle = unitsOfRadians(std::acos(w)) * 2;
  q = q * eQuat(eAxisAngle(v / len, saturatedInt(static_cast<float>(angle) * d), true));
  q.unify();
  return q;
}

// v moved on by n periods of a relative repeat.
float addPeriods(float v, const eFloatKey& first, const eFloatKey& last, float n) {
  return v + (last.value - first.value) * n;
}
ePoint3 addPeriods(const ePoint3& v, const ePoint3Key& first, const ePoint3Key& last, float n) {
  return v + (last.value - first.value) * n;
}
// Rotations: v followed n times by the turn d that takes the first key to
// the last (first * d = last).
eQuat addPeriods(const eQuat& v, const eRotationKey& first, const eRotationKey& last, float n) {
  eQuat d = first.value.get().inverse() * last.value.get();
  d.unify();
  const float len = ePoint3(d.x, d.y, d.z).length();
  if (!(len > 1e-6f)) return v;
  const float half = std::atan2(len, d.w) * n, s = std::sin(half) / len;
  eQuat q = v * eQuat(d.x * s, d.y * s, d.z * s, std::cos(half));
  q.unify();
  return q;
}

// ---- Equality within each track's tolerance ----

bool near(float a, float b) { return std::fabs(a - b) < 0.001f; }
bool near(const ePoint3& a, const ePoint3& b) {
  return std::fabs(a.x - b.x) <= 0.01f && std::fabs(a.y - b.y) <= 0.01f && std::fabs(a.z - b.z) <= 0.01f;
}
bool near(const eQuat& a, const eQuat& b) {
  return std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.y - b.y) <= 0.0001f && std::fabs(a.z - b.z) <= 0.0001f &&
         std::fabs(a.w - b.w) <= 0.0001f;
}
bool near(const eQuat16& a, const eQuat16& b) { return near(a.get(), b.get()); }

bool sameKey(const eFloatKey& a, const eFloatKey& b) {
  return a.time == b.time && near(a.value, b.value) && near(a.inTangent, b.inTangent) &&
         near(a.outTangent, b.outTangent);
}
bool sameKey(const ePoint3Key& a, const ePoint3Key& b) {
  return a.time == b.time && near(a.value, b.value) && near(a.inTangent, b.inTangent) &&
         near(a.outTangent, b.outTangent);
}
bool sameKey(const eRotationKey& a, const eRotationKey& b) {
  return a.time == b.time && near(a.value, b.value) && near(a.inControl, b.inControl) &&
         near(a.outControl, b.outControl);
}

}  // namespace

template <class K>
void eLeafCtrl<K>::serialize(eArchive& ar) {
  ar << oorBefore << oorAfter;
  transferCount(ar, keys, kRecordSize<K>);
  for (K& k : keys) ar << k;
  ar << constValue;
}

template <class K>
eObject* eLeafCtrl<K>::clone(eCloner&) {
  eLeafCtrl* copy = new eLeafCtrl;
  copy->oorBefore = oorBefore;
  copy->oorAfter = oorAfter;
  copy->constValue = constValue;
  copy->keys.resize(keys.length());
  for (const K& k : keys) copy->keys.add(k);
  return copy;
}

template <class K>
void eLeafCtrl<K>::dump(std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "[" << _TypeInfo.name << "]";
  if (keys.isEmpty()) os << "const value: " << constValue;
  os << '\n';
}

template <class K>
bool eLeafCtrl<K>::equals(eObject* other) {
  if (!other) return false;
  if (other == this) return true;
  if (!other->instanceOf(&_TypeInfo)) return false;
  const eLeafCtrl* o = static_cast<const eLeafCtrl*>(other);
  if (o->oorBefore != oorBefore || o->oorAfter != oorAfter || o->keys.length() != keys.length()) return false;
  if (keys.isEmpty()) return near(constValue, o->constValue);
  for (int i = 0; i < keys.length(); ++i)
    if (!sameKey(keys[i], o->keys[i])) return false;
  return true;
}

template <class K>
u32 eLeafCtrl<K>::hashcode() const {
  const u32 before = static_cast<u32>(oorBefore);
  return ((before + 0xA001u) | (before << 5)) | (static_cast<u32>(keys.length()) * 65536u + kHashSeed<K>);
}

template <class K>
typename eLeafCtrl<K>::T eLeafCtrl<K>::getValue(float t) {
  const int n = keys.length();
  if (n == 0) return constValue;
  const K& first = keys[0];
  const K& last = keys[n - 1];
  if (n == 1) return valueOf(first);

  const float t0 = first.time, tN = last.time, span = tN - t0;
  float at = t;          // where the curve is evaluated
  float periods = 0.0f;  // relative repeats to add
  switch (t <= t0 ? oorBefore : oorAfter) {
    case OOR_CYCLE:
    case OOR_LOOP:
      at = t0 + inRangeTime(t - t0, span);
      if (at >= tN) return valueOf(last);
      break;
    case OOR_PINGPONG: {
      float x = inRangeTime(t - t0, 2.0f * span);
      if (x == span) return valueOf(last);
      if (x > span) x = 2.0f * span - x;
      at = t0 + x;
      if (at >= tN) return valueOf(last);
      break;
    }
    case OOR_LINEAR:
      if (t <= t0) return extrapolate(first, t0 - t, true);
      if (t >= tN) return extrapolate(last, t - tN, false);
      break;
    case OOR_RELATIVE:
      periods = std::floor((t - t0) / span);
      at = t0 + inRangeTime(t - t0, span);
      if (at >= tN) {
        at = t0;
        periods += 1.0f;
      }
      break;
    default:  // OOR_HOLD, and types this engine does not know
      if (t <= t0) return valueOf(first);
      if (t >= tN) return valueOf(last);
      break;
  }
  // Here t0 <= at < tN (or at is NaN), so key i + 1 exists.
  const int i = eLeafCtrl_findKey(at, keys.table(), n);
  const K& k0 = keys[i];
  const K& k1 = keys[i + 1];
  const T v = interpolate(k0, k1, (at - k0.time) / (k1.time - k0.time));
  return periods == 0.0f ? v : addPeriods(v, first, last, periods);
}

template class eLeafCtrl<eFloatKey>;
template class eLeafCtrl<ePoint3Key>;
template class eLeafCtrl<eRotationKey>;
