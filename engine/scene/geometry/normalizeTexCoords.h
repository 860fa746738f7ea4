// normalizeTexCoords: the load-time pass that keeps texture coordinates small.
// UnscaleTexCoords first bakes constant texture-transform scales into the
// coordinates of unshared geometry (the transform's scale controllers are
// then dropped); NormalizeAction then shifts each primitive's coordinates by
// whole repeats and breaks strips whose coordinates span 1792 texels or more.
#pragma once
#include "engine/scene/geometry/eGeoArray.h"
#include "engine/scene/eTraverseAction.h"

class eGeoSet;
class eTexTransform;
class eTexture;
class eTriMesh;

class UnscaleTexCoords : public eTraverseAction {
 public:
  int action(eNode* node) override;

  struct Baked {
    eTexTransform* transform;
    float u, v;
  };
  eArray<Baked> baked;            // transforms baked into coordinates, with their scales
  eArray<eTexTransform*> shared;  // transforms met on shared geometry, left alone
};

class NormalizeAction : public eTraverseAction {
 public:
  int action(eNode* node) override;
};

void normalizeTexCoords(eGroup* g);

// One primitive's coordinates (count points from first, through idx when
// given): unindexed points are shifted by whole repeats on repeating axes;
// false when the primitive spans 1792 texels or more of tex's bitmap.
bool normalize(eGeoArray<ePoint2>& uv, int first, int count, eTexture* tex, eGeoArray<u16>* idx, eTriMesh* mesh);
// Splits strip s (starting at vertex or index position start) in two at an
// even position h, the second half repeating the two vertices before h;
// false for strips of 6 or fewer.
bool breakStrip(eGeoSet* gs, int start, int s);
