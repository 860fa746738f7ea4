// eGeoEdge: a geometry node that carries line segments instead of triangles,
// in its parent transform's space: points 2i and 2i + 1 are the ends of edge
// i (the fourth float travels with the point). It draws nothing (debug pass
// only); the edge queries of the movement (ledges to grab) walk its points
// through eIsectAction::isectGeoEdges.
#pragma once
#include "engine/scene/geometry/eGeoArray.h"
#include "engine/scene/geometry/eGeometry.h"

class eGeoEdge : public eGeometry {
 public:
  E_CLASS(eGeoEdge)

  eGeoEdge() { setFlags(kDrawPass3, true); }
  // The copy shares the edge array.
  eGeoEdge(eGeoEdge& source, eCloner& cloner) : eGeometry(source, cloner), edges(source.edges) {}

  eObject* clone(eCloner& cloner) override { return new eGeoEdge(*this, cloner); }
  // The geometry record, then the edge array: a reference from version 106
  // on, its body in place before.
  void serialize(eArchive& ar) override;
  void innerDraw(eDrawContext*) override {}
  int isect(eIsectAction& action) override;
  // The extent of all points; the empty box without any.
  void recomputeBoxBound() override;
  void recomputeSphBound() override;

  eGeoArray<ePoint4>* getEdges() const { return edges; }
  void setEdges(eGeoArray<ePoint4>* e) { edges = e; }

  static constexpr int kVersionEdgeRef = 106;

  // The position in the scene's edge numbering that the players' movement
  // records name it by; -1 until numbered. Not archived.
  int edgeSetIndex = -1;

 private:
  eRef<eGeoArray<ePoint4>> edges;
};

extern u32 eGeoEdge_ClassID;
