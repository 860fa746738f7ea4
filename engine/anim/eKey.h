// Animation keys: samples of a keyframe track at given times (in frames),
// with tangents or control points. Float and point keys interpolate as Hermite
// curves; rotation keys, quantised to 16 bits a component, as cubic Bezier
// curves of the four components, normalised.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "sdk/types.h"

class eArchive;
template <class T>
class eArray;

struct eKeyBase {
  static int _InstanceCount;  // live keys, for statistics

  eKeyBase() { ++_InstanceCount; }
  explicit eKeyBase(float time) : time(time) { ++_InstanceCount; }
  eKeyBase(const eKeyBase& other) : time(other.time) { ++_InstanceCount; }
  eKeyBase& operator=(const eKeyBase&) = default;
  ~eKeyBase() { --_InstanceCount; }

  float time = 0.0f;
};

// Tangents are derivatives per unit of the segment parameter (0 at a segment's
// first key, 1 at its second), not per frame.
struct eFloatKey : eKeyBase {
  using Value = float;
  eFloatKey() = default;
  eFloatKey(float time, float value, float inTangent, float outTangent)
      : eKeyBase(time), value(value), inTangent(inTangent), outTangent(outTangent) {}

  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

struct ePoint3Key : eKeyBase {
  using Value = ePoint3;
  ePoint3Key() = default;
  ePoint3Key(float time, const ePoint3& value, const ePoint3& inTangent, const ePoint3& outTangent)
      : eKeyBase(time), value(value), inTangent(inTangent), outTangent(outTangent) {}

  ePoint3 value{0.0f, 0.0f, 0.0f};
  ePoint3 inTangent{0.0f, 0.0f, 0.0f};
  ePoint3 outTangent{0.0f, 0.0f, 0.0f};
};

// A quaternion of four 16-bit components, each standing for c / 32768.
struct eQuat16 {
  s16 x = 0, y = 0, z = 0, w = 0;

  eQuat16() = default;
  explicit eQuat16(const eQuat& q) { set(q); }
  eQuat get() const;
  // Each component times 32768, truncated toward zero and clamped to the s16
  // range: 1.0 is kept as 32767.
  void set(const eQuat& q);
};

template <class T>
struct eKeyData;
template <>
struct eKeyData<eQuat> {
  eQuat16 value;
  eQuat16 inControl;   // third control point of the segment arriving here
  eQuat16 outControl;  // second control point of the segment leaving here
};

template <class T, class D>
struct eKey : eKeyBase, D {
  using Value = T;
  using eKeyBase::eKeyBase;
};

struct eRotationKey : eKey<eQuat, eKeyData<eQuat>> {
  static int _InstanceCount;  // live rotation keys, for statistics

  eRotationKey() { ++_InstanceCount; }
  eRotationKey(float time, const eQuat& value, const eQuat& inControl, const eQuat& outControl) : eKey(time) {
    ++_InstanceCount;
    this->value.set(value);
    this->inControl.set(inControl);
    this->outControl.set(outControl);
  }
  eRotationKey(const eRotationKey& other) : eKey(other) { ++_InstanceCount; }
  eRotationKey& operator=(const eRotationKey&) = default;
  ~eRotationKey() { --_InstanceCount; }
};

// Records: the time, then the value and the two tangents (controls) as floats.
eArchive& operator<<(eArchive& ar, eFloatKey& key);
eArchive& operator<<(eArchive& ar, ePoint3Key& key);
eArchive& operator<<(eArchive& ar, eKey<eQuat, eKeyData<eQuat>>& key);

// The segment of a sorted key array that holds t: the largest index whose time
// is <= t (a key whose time equals t exactly is found at once); 0 before the
// first key and for no keys.
template <class K>
int eLeafCtrl_findKey(float t, const K* keys, int count) {
  int lo = 0, hi = count - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    const float m = keys[mid].time;
    if (m == t) return mid;
    if (m < t)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}
int eLeafCtrl_find(float t, eArray<eFloatKey>& keys);

// Hermite interpolation between two keys at segment parameter u.
float eFloatKey_interpolate(const eFloatKey& k0, const eFloatKey& k1, float u);
ePoint3 ePoint3Key_interpolate(const ePoint3Key& k0, const ePoint3Key& k1, float u);
// Bezier through k0.value, k0.outControl, k1.inControl, k1.value, normalised
// (a zero result stays zero). No shortest-arc flip: the keys decide the way.
void eRotationKey_interpolate(eQuat& out, const eKey<eQuat, eKeyData<eQuat>>* k0,
                              const eKey<eQuat, eKeyData<eQuat>>* k1, float u);
