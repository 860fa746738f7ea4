// The records of a level's visibility data, stored in the scene: portals
// between visibility sets, and the sets with their convex volumes. The
// visibility walk over them belongs to the scene's drawing (eScene::evalVis).
//
// Masks are 32 bits of sets and 64 bits of portals: a level has at most 32
// sets and 64 portals, portal sides name a set (or -1, none) and the sets'
// portal lists name portals of the level. The scene refuses records that break
// these limits.
#pragma once
#include "foundation/eArchive.h"
#include "foundation/eSphere.h"

constexpr int kMaxVisSets = 32;
constexpr int kMaxPortals = 64;

struct ePortal {
  s8 side0 = -1, side1 = -1;  // the sets on either side
  u8 open = 1;                // bit 0: can be seen through
  u64 mask = 0;               // portals no longer crossed after this one
  ePoint3 corners[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  eString name;

  void serialize(eArchive& ar) {
    ar << side0 << side1 << mask << open;
    for (ePoint3& c : corners) ar << c;
    ar << name;
  }
};

// Planes n.p + d >= 0 that a point must all satisfy (none: everything).
struct ePlaneSet {
  eArray<ePlane> planes;
};
inline eArchive& operator<<(eArchive& ar, ePlaneSet& s) {
  transferCount(ar, s.planes, 16);
  for (ePlane& p : s.planes) ar << p;
  return ar;
}

// A volume: the union of its plane sets.
struct eLocalizer {
  eArray<ePlaneSet> sets;
  // Some plane set has n.p + d >= 0 for all its planes.
  bool isPtInside(const ePoint3& p) const { return anySet(p, 0.0f); }
  // The same with n.c + d >= -radius: the sphere is inside or crosses.
  bool isSphInsideOrCrossing(const eSphere& s) const { return anySet(s.centre, -s.radius); }
  bool anySet(const ePoint3& p, float least) const {
    for (const ePlaneSet& set : sets) {
      bool inside = true;
      for (const ePlane& pl : set.planes) inside = inside && pl.n % p + pl.d >= least;
      if (inside) return true;
    }
    return false;
  }
  void serialize(eArchive& ar) {
    const s32 n = transferCount(ar, sets.length(), 4);
    if (ar.isLoading()) {
      if (n < 0) ar.broken("negative plane-set count %i.", n);
      sets.empty();
      for (s32 i = 0; i < n; ++i) new (sets) ePlaneSet;
    }
    for (ePlaneSet& s : sets) ar << s;
  }
};

// A set's triangle count is not stored: the level load sums, from zero, the
// triangles of the placed objects whose centre lies in the set (those in no
// set count in set 0).
struct eVisSet {
  u32 id = 0;
  eString name;
  eLocalizer localizer;
  eArray<u8> portals;  // boundary portals, in the order they are tried
  u32 reserved = 0;
  s32 numTris = 0;

  void serialize(eArchive& ar) {
    ar << id << name;
    localizer.serialize(ar);
    transferCount(ar, portals, 1);
    for (u8& p : portals) ar << p;
    ar << reserved;
  }
};
