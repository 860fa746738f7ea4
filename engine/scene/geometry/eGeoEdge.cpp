#include "engine/scene/geometry/eGeoEdge.h"

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/eArchive.h"

E_REGISTER(eGeoEdge, eGeometry, 0x34567fe);

void eGeoEdge::serialize(eArchive& ar) {
  eGeometry::serialize(ar);
  if (ar.getVersion() >= kVersionEdgeRef) {
    ar << edges;
    return;
  }
  // Older archives hold the body in place; it joins no reference table.
  if (ar.isLoading()) {
    edges = new eGeoArray<ePoint4>;
  } else if (!edges) {
    eGeoArray<ePoint4> none;
    none.serialize(ar);
    return;
  }
  edges->serialize(ar);
}

int eGeoEdge::isect(eIsectAction& action) { return action.isectGeoEdges(this); }

void eGeoEdge::recomputeBoxBound() {
  boxBound = kEmptyBox;
  if (!edges) return;
  for (int i = 0; i < edges->count; ++i) {
    const ePoint4& p = edges->data[i];
    const ePoint3 q(p.x, p.y, p.z);
    boxBound.extendBy(eBox3(q, q));
  }
}

void eGeoEdge::recomputeSphBound() { sphBound = sphereAroundBox(cleanBoxBound()); }
