// Keyed curves of the particle system: piecewise-linear functions of one
// float. eLinearCtrl maps x to one float, e3fCtrl to three (a colour). The
// particle controllers sample their curves into tables once per particle set
// (compile) and read the tables per particle; the emitter's global controller
// evaluates its curves directly with getValue.
//
// Invariants: keys stay sorted by x (equal x keep their order of arrival);
// segment i joins keys i and i + 1, except in a curve read from an archive,
// which keeps its stored segments and numKeys whatever their counts (an
// e3fCtrl's numKeys lowered to its key count); an eLinearCtrl read has at
// least two keys. Evaluation never reads past the keys or segments held. A compiled table holds tableLength samples over [0, 1) plus two
// copies of the last, so a reader may interpolate between entries i and i + 1
// for every i < tableLength.
//
//   eLinearCtrl c{{0, 0}, {1, 1}};  // keys (0, 0) and (1, 1), added in order
//   c.compile(4.0f, false, false);   // table 0, 0.25, 0.5, 0.75, 0.75, 0.75
//   c.getValue(0.3f);                // 0.3
#pragma once
#include <initializer_list>
#include <vector>

#include "foundation/eObject.h"
#include "foundation/ePoint.h"
#include "sdk/types.h"

struct eLinearKey {
  float x, y;
};

// value = slope·x + intercept over [x0, x1]; area is the integral over the
// segment, cumulative the sum of the areas of the segments before it.
struct eLinearSegment {
  float slope, intercept, x0, x1, x0Squared, area, cumulative;
};

struct e3fKey {
  float x, value1, value2, value3;
};

struct e3fSegment {
  float slope[3], intercept[3], x0, x1;
};

class eLinearCtrl : public eObject {
 public:
  E_CLASS(eLinearCtrl)
  static int _InstanceCount;

  // Samples a table holds beyond which the 16-bit lookups of the controllers
  // could not address; compile clamps its count to 1 .. kMaxSamples.
  static constexpr int kMaxSamples = 65536;

  eLinearCtrl() { ++_InstanceCount; }
  // The keys added in order.
  eLinearCtrl(std::initializer_list<eLinearKey> keys) : eLinearCtrl() {
    for (const eLinearKey& k : keys) addKey(k);
  }
  eLinearCtrl(const eLinearCtrl& other) : eObject(other) {
    ++_InstanceCount;
    *this = other;
  }
  eLinearCtrl& operator=(const eLinearCtrl& other);
  ~eLinearCtrl() override { --_InstanceCount; }

  // Keys, segments (taken as stored), numKeys, constant, ranges, the table.
  // A record with fewer than two keys gains (1, y) or (0, 1) and (1, 1).
  // Refused: a negative key, segment or table count, or one past the
  // archive's end.
  void serialize(eArchive& ar) override;

  virtual void removeAllKeys();
  // The first key at exactly x; nothing when none matches.
  virtual void removeKey(float x);
  virtual void addKey(eLinearKey k);
  // Samples i / N for i < N (N = count truncated, held to 1 .. kMaxSamples):
  // the value, or the running integral from the first key; bytes: 255 × the
  // sample truncated into byteTable, else the floats into table.
  virtual void compile(float count, bool integral, bool bytes);

  void calculateSegments();
  // The segment used for x: see getValue.
  int findKey(float x) const;
  // Two keys: segment 0; three: segment 1 past keys[1].x; else findKey (an x
  // beyond the last key uses segment 0). Without a segment: the only key's y,
  // or 0.
  float getValue(float x) const;
  // The running integral from the first key to x, through the segment getValue uses.
  float getIntegral(float x) const;
  // The compiled table at a 16-bit normalised age u: with q = u × tableLength,
  // entries q >> 16 and the next mixed by (q & 0xFFFF) / d. 0 while the table
  // does not hold tableLength + 2 entries (read, or never compiled).
  float sample(u32 u, float d) const;

  int getNumKeys() const { return numKeys; }
  eLinearKey* getKey(int i) { return &keys[i]; }
  int keyCount() const { return static_cast<int>(keys.size()); }
  int segmentCount() const { return static_cast<int>(segments.size()); }
  const eLinearSegment& getSegment(int i) const { return segments[i]; }
  void setRangeX(float min, float max, float step) { rangeXMin = min, rangeXMax = max, rangeXStep = step; }
  void setRangeY(float min, float max, float step) { rangeYMin = min, rangeYMax = max, rangeYStep = step; }
  bool isConstant() const { return constant; }
  int getTableLength() const { return tableLength; }
  bool isIntegrated() const { return integrated; }
  const float* getTable() const { return table.empty() ? nullptr : table.data(); }
  const u8* getByteTable() const { return byteTable.empty() ? nullptr : byteTable.data(); }

  float rangeXMin = 0.0f, rangeXMax = 1.0f, rangeYMin = -100.0f, rangeYMax = 100.0f;
  float rangeXStep = 1.0f, rangeYStep = 10.0f;

 private:
  // The segment getValue reads for x; -1 without one.
  int segmentFor(float x) const;

  std::vector<eLinearKey> keys;
  std::vector<eLinearSegment> segments;
  int numKeys = 0;
  bool constant = true;
  std::vector<float> table;
  std::vector<u8> byteTable;
  int tableLength = 0;
  bool integrated = false;
};

class e3fCtrl : public eObject {
 public:
  E_CLASS(e3fCtrl)
  static int _InstanceCount;

  e3fCtrl() { ++_InstanceCount; }
  e3fCtrl(const e3fCtrl& other) : eObject(other) {
    ++_InstanceCount;
    *this = other;
  }
  e3fCtrl& operator=(const e3fCtrl& other);
  ~e3fCtrl() override { --_InstanceCount; }

  // Keys, segments (taken as stored), numKeys (lowered to the key count when
  // larger), constant, the table. Refused as eLinearCtrl's record but for
  // numKeys. The packed table is empty afterwards.
  void serialize(eArchive& ar) override;

  virtual void calculateSegments();
  virtual void removeKey(float x);
  virtual void addKey(e3fKey k);
  // Samples getValue(i / N); packed: r + (g << 8) + (b << 16) of 255 × the
  // values, else (v1, v2, v3, 0).
  virtual void compile(float count, bool packed);

  int findKey(float x) const;
  // x above 1 is fatal. Two keys: segment 0; five: chosen by comparisons with
  // keys 1 to 3; else findKey. Without a segment: the only key's values, or 0.
  ePoint3 getValue(float x) const;
  // The compiled table at u, as eLinearCtrl::sample.
  ePoint3 sample(u32 u, float d) const;

  int getNumKeys() const { return numKeys; }
  int keyCount() const { return static_cast<int>(keys.size()); }
  bool isConstant() const { return constant; }
  int getTableLength() const { return tableLength; }
  const ePoint4* getTable() const { return table.empty() ? nullptr : table.data(); }
  const u32* getPackedTable() const { return packedTable.empty() ? nullptr : packedTable.data(); }

 private:
  int segmentFor(float x) const;

  std::vector<e3fKey> keys;
  std::vector<e3fSegment> segments;
  bool constant = true;
  int numKeys = 0;
  std::vector<ePoint4> table;
  std::vector<u32> packedTable;
  int tableLength = 0;
};

extern u32 eLinearCtrl_ClassID, e3fCtrl_ClassID;
