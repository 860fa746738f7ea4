#include "fx/particles/eLinearCtrl.h"

#include <algorithm>

#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "foundation/unitByte.h"

E_REGISTER(eLinearCtrl, eObject, 0xFFEAAA01);
E_REGISTER(e3fCtrl, eObject, 0xFFEAAA02);

int eLinearCtrl::_InstanceCount = 0;
int e3fCtrl::_InstanceCount = 0;

// The stored floats of keys and segments, in order.
inline auto storedFields(eLinearKey& k) { return std::tie(k.x, k.y); }
inline auto storedFields(eLinearSegment& s) {
  return std::tie(s.slope, s.intercept, s.x0, s.x1, s.x0Squared, s.area, s.cumulative);
}
inline auto storedFields(e3fKey& k) { return std::tie(k.x, k.value1, k.value2, k.value3); }
inline auto storedFields(e3fSegment& s) { return std::tie(s.slope, s.intercept, s.x0, s.x1); }

namespace {

// The sample count of a compile: count truncated, held to 1 .. kMaxSamples.
int sampleCount(float count) { return std::clamp(saturatedInt(count), 1, eLinearCtrl::kMaxSamples); }

// The first index i in 1 .. n − 1 whose key lies at or past x gives segment
// i − 1; n ≤ 1 or an x beyond the last of the n keys gives segment 0.
template <class Key>
int findKeyIn(const std::vector<Key>& keys, int numKeys, float x) {
  const int n = std::min(numKeys, static_cast<int>(keys.size()));
  for (int i = 1; i < n; ++i)
    if (x <= keys[static_cast<size_t>(i)].x) return i - 1;
  return 0;
}

// Keys and segments of a record: counts checked before anything is made.
template <class Key, class Segment>
void transferKeysAndSegments(eArchive& ar, const char* what, std::vector<Key>& keys, std::vector<Segment>& segments) {
  s32 k = static_cast<s32>(keys.size());
  ar << k;
  if (ar.isLoading()) {
    if (k < 0) ar.broken("%s with %d keys.", what, k);
    ar.checkCount(static_cast<u32>(k), sizeof(Key));
    keys.assign(static_cast<size_t>(k), Key{});
  }
  for (Key& key : keys) ar << key;
  s32 s = static_cast<s32>(segments.size());
  ar << s;
  if (ar.isLoading()) {
    if (s < 0) ar.broken("%s with %d segments.", what, s);
    ar.checkCount(static_cast<u32>(s), sizeof(Segment));
    segments.assign(static_cast<size_t>(s), Segment{});
  }
  for (Segment& seg : segments) ar << seg;
}

// A stored table: its length, then its entries raw. Saving a curve whose last
// compile filled the other table stores none.
template <class T>
void transferTable(eArchive& ar, const char* what, std::vector<T>& table, int& tableLength) {
  s32 n = table.empty() ? 0 : tableLength;
  ar << n;
  if (ar.isLoading()) {
    if (n < 0) ar.broken("%s with a table of %d entries.", what, n);
    ar.checkCount(static_cast<u32>(n), sizeof(T));
    tableLength = n;
    table.assign(static_cast<size_t>(n), T{});
  }
  if (n > 0) ar.swap(table.data(), static_cast<u32>(n) * sizeof(T));
}

// Where a 16-bit normalised age falls in a table of n samples.
struct TablePlace {
  size_t index;
  float fraction;
};
TablePlace placeOf(u32 u, int n, float d) {
  const u32 q = (u & 0xFFFF) * static_cast<u32>(n);
  return {q >> 16, static_cast<float>(q & 0xFFFF) / d};
}

// Inserts k before the first key past its x (after keys of equal x).
template <class Key>
void insertInOrder(std::vector<Key>& keys, const Key& k) {
  keys.insert(std::upper_bound(keys.begin(), keys.end(), k.x, [](float x, const Key& e) { return x < e.x; }), k);
}

// Removes the first key at exactly x; false when none is there.
template <class Key>
bool eraseFirstAt(std::vector<Key>& keys, float x) {
  auto at = std::find_if(keys.begin(), keys.end(), [x](const Key& k) { return k.x == x; });
  if (at == keys.end()) return false;
  keys.erase(at);
  return true;
}

// Entries N and N + 1 repeat entry N − 1.
template <class T>
void padTable(std::vector<T>& t, int n) {
  t[static_cast<size_t>(n)] = t[static_cast<size_t>(n) + 1] = t[static_cast<size_t>(n) - 1];
}

}  // namespace

// ---- eLinearCtrl ----

eLinearCtrl& eLinearCtrl::operator=(const eLinearCtrl& other) {
  if (this == &other) return *this;
  keys = other.keys;
  segments = other.segments;
  numKeys = other.numKeys;
  constant = other.constant;
  rangeXMin = other.rangeXMin, rangeXMax = other.rangeXMax, rangeYMin = other.rangeYMin, rangeYMax = other.rangeYMax;
  rangeXStep = other.rangeXStep, rangeYStep = other.rangeYStep;
  table = other.table;
  byteTable = other.byteTable;
  tableLength = other.tableLength;
  integrated = other.integrated;
  return *this;
}

void eLinearCtrl::serialize(eArchive& ar) {
  transferKeysAndSegments(ar, "eLinearCtrl", keys, segments);
  ar << numKeys;
  ar << constant;
  ar.fields(rangeXMin, rangeXMax, rangeYMin, rangeYMax, rangeXStep, rangeYStep);
  if (keys.size() == 1) {
    addKey({1.0f, keys[0].y});
  } else if (keys.empty()) {
    addKey({0.0f, 1.0f});
    addKey({1.0f, 1.0f});
  }
  transferTable(ar, "eLinearCtrl", table, tableLength);
}

void eLinearCtrl::removeAllKeys() {
  keys.clear();
  segments.clear();
  numKeys = 0;
}

void eLinearCtrl::removeKey(float x) {
  if (!eraseFirstAt(keys, x)) return;
  --numKeys;
  calculateSegments();
}

void eLinearCtrl::addKey(eLinearKey k) {
  if (std::any_of(keys.begin(), keys.end(), [&k](const eLinearKey& e) { return e.y != k.y; })) constant = false;
  insertInOrder(keys, k);
  ++numKeys;
  calculateSegments();
}

void eLinearCtrl::calculateSegments() {
  segments.clear();
  float cumulative = 0.0f;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const eLinearKey &a = keys[i], &b = keys[i + 1];
    eLinearSegment s;
    s.slope = (b.y - a.y) / (b.x - a.x);
    s.intercept = a.y - s.slope * a.x;
    s.x0 = a.x;
    s.x1 = b.x;
    s.x0Squared = a.x * a.x;
    s.area = 0.5f * s.slope * (b.x * b.x - s.x0Squared) + s.intercept * (b.x - a.x);
    s.cumulative = cumulative;
    cumulative += s.area;
    segments.push_back(s);
  }
}

int eLinearCtrl::findKey(float x) const { return findKeyIn(keys, numKeys, x); }

int eLinearCtrl::segmentFor(float x) const {
  if (segments.empty()) return -1;
  int i = numKeys == 2 ? 0 : numKeys == 3 ? (x > keys[1].x ? 1 : 0) : findKey(x);
  return std::min(i, static_cast<int>(segments.size()) - 1);
}

float eLinearCtrl::getValue(float x) const {
  const int i = segmentFor(x);
  if (i < 0) return keys.empty() ? 0.0f : keys[0].y;
  const eLinearSegment& s = segments[static_cast<size_t>(i)];
  return s.slope * x + s.intercept;
}

float eLinearCtrl::getIntegral(float x) const {
  const int i = segmentFor(x);
  if (i < 0) return keys.empty() ? 0.0f : keys[0].y * (x - keys[0].x);
  const eLinearSegment& s = segments[static_cast<size_t>(i)];
  return s.cumulative + 0.5f * s.slope * (x * x - s.x0Squared) + s.intercept * (x - s.x0);
}

float eLinearCtrl::sample(u32 u, float d) const {
  if (tableLength <= 0 || table.size() < static_cast<size_t>(tableLength) + 2) return 0.0f;
  const TablePlace at = placeOf(u, tableLength, d);
  return (1.0f - at.fraction) * table[at.index] + at.fraction * table[at.index + 1];
}

void eLinearCtrl::compile(float count, bool integral, bool bytes) {
  const int n = sampleCount(count);
  tableLength = n;
  integrated = integral;
  table.clear();
  byteTable.clear();
  std::vector<float> v(static_cast<size_t>(n) + 2);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    v[static_cast<size_t>(i)] = integral ? getIntegral(t) : getValue(t);
  }
  padTable(v, n);
  if (!bytes) {
    table = std::move(v);
    return;
  }
  byteTable.resize(v.size());
  std::transform(v.begin(), v.end(), byteTable.begin(), byteWrapped);
}

// ---- e3fCtrl ----

e3fCtrl& e3fCtrl::operator=(const e3fCtrl& other) {
  if (this == &other) return *this;
  keys = other.keys;
  segments = other.segments;
  constant = other.constant;
  numKeys = other.numKeys;
  table = other.table;
  packedTable = other.packedTable;
  tableLength = other.tableLength;
  return *this;
}

void e3fCtrl::serialize(eArchive& ar) {
  transferKeysAndSegments(ar, "e3fCtrl", keys, segments);
  ar << numKeys;
  if (ar.isLoading() && numKeys > static_cast<int>(keys.size())) numKeys = static_cast<int>(keys.size());
  ar << constant;
  transferTable(ar, "e3fCtrl", table, tableLength);
  packedTable.clear();
}

void e3fCtrl::calculateSegments() {
  segments.clear();
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const e3fKey &a = keys[i], &b = keys[i + 1];
    const float av[3] = {a.value1, a.value2, a.value3}, bv[3] = {b.value1, b.value2, b.value3};
    e3fSegment s;
    for (int c = 0; c < 3; ++c) {
      s.slope[c] = (bv[c] - av[c]) / (b.x - a.x);
      s.intercept[c] = av[c] - s.slope[c] * a.x;
    }
    s.x0 = a.x;
    s.x1 = b.x;
    segments.push_back(s);
  }
}

void e3fCtrl::removeKey(float x) {
  if (!eraseFirstAt(keys, x)) return;
  --numKeys;
  calculateSegments();
}

void e3fCtrl::addKey(e3fKey k) {
  if (std::any_of(keys.begin(), keys.end(), [&k](const e3fKey& e) {
        return e.value1 != k.value1 || e.value2 != k.value2 || e.value3 != k.value3;
      }))
    constant = false;
  insertInOrder(keys, k);
  ++numKeys;
  calculateSegments();
}

int e3fCtrl::findKey(float x) const { return findKeyIn(keys, numKeys, x); }

int e3fCtrl::segmentFor(float x) const {
  if (segments.empty()) return -1;
  int i;
  if (numKeys == 2)
    i = 0;
  else if (numKeys == 5)
    i = x < keys[2].x ? (x < keys[1].x ? 0 : 1) : (x <= keys[3].x ? 2 : 3);
  else
    i = findKey(x);
  return std::min(i, static_cast<int>(segments.size()) - 1);
}

ePoint3 e3fCtrl::getValue(float x) const {
  if (x > 1.0f) errorf("e3fCtrl::getValue(%f): the colour curves end at 1.", static_cast<double>(x));
  const int i = segmentFor(x);
  if (i < 0) return keys.empty() ? ePoint3(0, 0, 0) : ePoint3(keys[0].value1, keys[0].value2, keys[0].value3);
  const e3fSegment& s = segments[static_cast<size_t>(i)];
  return {s.slope[0] * x + s.intercept[0], s.slope[1] * x + s.intercept[1], s.slope[2] * x + s.intercept[2]};
}

ePoint3 e3fCtrl::sample(u32 u, float d) const {
  if (tableLength <= 0 || table.size() < static_cast<size_t>(tableLength) + 2) return {0, 0, 0};
  const TablePlace at = placeOf(u, tableLength, d);
  const ePoint4 &a = table[at.index], &b = table[at.index + 1];
  const float f = at.fraction, g = 1.0f - f;
  return {g * a.x + f * b.x, g * a.y + f * b.y, g * a.z + f * b.z};
}

void e3fCtrl::compile(float count, bool packed) {
  const int n = sampleCount(count);
  tableLength = n;
  table.clear();
  packedTable.clear();
  std::vector<ePoint4> v(static_cast<size_t>(n) + 2);
  for (int i = 0; i < n; ++i) {
    const ePoint3 c = getValue(static_cast<float>(i) / static_cast<float>(n));
    v[static_cast<size_t>(i)] = {c.x, c.y, c.z, 0.0f};
  }
  padTable(v, n);
  if (!packed) {
    table = std::move(v);
    return;
  }
  packedTable.resize(v.size());
  std::transform(v.begin(), v.end(), packedTable.begin(), [](const ePoint4& c) {
    return u32(byteWrapped(c.x)) | u32(byteWrapped(c.y)) << 8 | u32(byteWrapped(c.z)) << 16;
  });
}
