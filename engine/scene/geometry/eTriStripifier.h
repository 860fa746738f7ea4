// eTriStripifier: turns an indexed triangle list into triangle strips. From
// every free triangle it grows a strip greedily forwards and backwards over
// triangles that share vertices, once per rotation of the first triangle, and
// keeps the longest. Every triangle keeps its facing in the strip it joins.
// Used on the stack for one geo set (eGeoSet::stripify).
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "sdk/types.h"

class eTriStripifier {
 public:
  static constexpr int kMaxIndices = 200;
  static constexpr int kMaxTris = kMaxIndices - 2;

  struct TriInfo {
    bool used = false;
    eArray<int> neighbours;  // triangles sharing a vertex with this one, ascending
    bool isFree() const { return !used; }
    void setUsed() { used = true; }
  };

  // Appended indices fill the ring from 0 upward, prepended ones from the top
  // down; index i of the strip is ring[(200 - front + i) % 200].
  class Strip : public eRefCounter {
   public:
    u16 at(int i) const { return ring[(kMaxIndices - front + i) % kMaxIndices]; }
    // True when other is null or this strip has more triangles.
    bool isBeterThan(const Strip* other) const { return !other || triCount > other->triCount; }

    int indexCount = 3;
    int front = 0;
    u16 ring[kMaxIndices];
    int triCount = 0;
    int tris[kMaxTris];
  };

  eTriStripifier(const u16* indices, int numTris, int numVerts);

  void buildAdjacency();
  // Grows one candidate from triangle t rotated by r; every triangle is free
  // again afterwards.
  eRef<Strip> findTriStrip(int t, int r);
  // Chooses the strips: the best of three rotations from each free triangle.
  void run();
  void check() {}

  eRef<Strip> getStrip(int i) { return strips[i]; }
  int numStrips() const { return strips.length(); }
  int stripIndexTotal() const { return total; }

 private:
  const u16* indices;
  int numTris;
  eArray<TriInfo> tris;
  int total = 0;
  int numVerts;
  eArray<eRef<Strip>> strips;
};
