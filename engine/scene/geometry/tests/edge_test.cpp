#include <gtest/gtest.h>

#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/geometry/tests/geoKit.h"

namespace {

eRef<eGeoArray<ePoint4>> points(std::vector<ePoint4> v) { return geoKit::array<eGeoArray<ePoint4>>(v); }

TEST(GeoEdge, RecordsBeforeAndFromVersion106) {
  eRef<eGeoEdge> edge = new eGeoEdge;
  edge->setEdges(points({{0, 0, 0, 1}, {1, 2, 3, 4}, {-1, 5, 2, 0}, {2, 2, 2, 2}}));
  for (int version : {105, 106, 149}) {
    SCOPED_TRACE(version);
    const eRef<eGeoEdge> loaded = dynamic_cast<eGeoEdge*>(loadFromMemory(saveToMemory(edge, version)));
    ASSERT_TRUE(loaded && loaded->getEdges());
    EXPECT_EQ(geoKit::values(loaded->getEdges()).size(), 4u);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(loaded->getEdges()->data[i][k], edge->getEdges()->data[i][k]);
  }
  // No array at all is stored as an empty body before 106.
  edge->setEdges(nullptr);
  const eRef<eGeoEdge> empty = dynamic_cast<eGeoEdge*>(loadFromMemory(saveToMemory(edge, 105)));
  ASSERT_TRUE(empty && empty->getEdges());
  EXPECT_EQ(empty->getEdges()->count, 0);
}

TEST(GeoEdge, BoundsCopiesAndPass) {
  eRef<eGeoEdge> edge = new eGeoEdge;
  EXPECT_TRUE(edge->hasFlags(eNode::kDrawPass3));
  EXPECT_EQ(edge->getSphBound().radius, -1.0f);
  edge->recomputeBoxBound();
  EXPECT_TRUE(edge->getBoxBound().isEmpty());

  edge->setEdges(points({{0, 0, 0, 9}, {2, 4, 4, 9}}));
  edge->recomputeBoxBound();
  EXPECT_EQ(edge->getBoxBound().max, ePoint3(2, 4, 4));
  edge->setFlags(eNode::kSphBoundDirty | eNode::kBoxBoundDirty, true);
  EXPECT_EQ(edge->getSphBound().centre, ePoint3(1, 2, 2));
  EXPECT_EQ(edge->getSphBound().radius, 3.0f);

  eCloner cloner;
  const eRef<eGeoEdge> copy = static_cast<eGeoEdge*>(cloner.clone(edge.get()));
  EXPECT_EQ(copy->getEdges(), edge->getEdges());
}

}  // namespace
