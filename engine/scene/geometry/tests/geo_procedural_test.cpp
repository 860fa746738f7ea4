#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "engine/scene/tests/sceneKit.h"

using namespace geoKit;

namespace {

// Twice the signed area of a triangle seen down the z axis.
float area2(const eGeoSet* gs, const Tri& t) {
  const e3fXArray& p = *gs->getPointArray();
  return ((p[t[1]] - p[t[0]]) ^ (p[t[2]] - p[t[0]])).z;
}

TEST(Procedural, PlaneCoversItsRectangleOnce) {
  egeo::Plane plane("p", nullptr, nullptr, 2, 1, true, 1, egeo::Z_AXIS);
  eGeoSet* gs = plane.getGeoSet();
  EXPECT_EQ(gs->getNumVerts(), 6);
  EXPECT_EQ(values(gs->getIndexArray()), (std::vector<u16>{0, 1, 2, 3, 4, 5}));
  eBox3 b;
  gs->getBound(b);  // the tree's root: the rectangle grown by 2
  EXPECT_EQ(b.min, ePoint3(-4, -3, -2));
  EXPECT_EQ(b.max, ePoint3(4, 3, 2));
  EXPECT_EQ(gs->getABArray()->count, 1);
  // Both triangles turn the same way and together span 4 x 2 once.
  const Tris t = tris(gs);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(area2(gs, t[0]), area2(gs, t[1]));
  EXPECT_FLOAT_EQ(std::fabs(area2(gs, t[0]) + area2(gs, t[1])), 2 * 8.0f);
  EXPECT_EQ(gs->getNormalArray()->data[4], ePoint3(0, 0, 1));
  EXPECT_EQ(plane.getNoCollisionFlags(), 0);
  EXPECT_EQ(plane.getALBox()->getBounds().max, ePoint3(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(plane.getType(), &eTriMesh::_TypeInfo);
}

TEST(Procedural, PlaneCornersByAxis) {
  // Vertex k of triangle 0 is corner (0, 2, 3)[k].
  const struct {
    egeo::eAxisType axis;
    ePoint3 corner0, corner3;
  } cases[] = {{egeo::X_AXIS, {0, -2, 1}, {0, 2, -1}},
               {egeo::Y_AXIS, {-2, 0, 1}, {2, 0, -1}},
               {egeo::Z_AXIS, {-2, 1, 0}, {2, -1, 0}}};
  for (const auto& c : cases) {
    egeo::Plane plane("p", nullptr, nullptr, 2, 1, false, 1, c.axis);
    const e3fXArray& p = *plane.getGeoSet()->getPointArray();
    EXPECT_EQ(p[0], c.corner0) << c.axis;
    EXPECT_EQ(p[2], c.corner3) << c.axis;
    EXPECT_EQ(plane.getGeoSet()->getColorArray(), nullptr);
  }
}

TEST(Procedural, PlaneColoursAndTextureSets) {
  egeo::Plane plane("p", nullptr, nullptr, 1, 1, true, 2, egeo::Z_AXIS);
  eGeoSet* gs = plane.getGeoSet();
  // Vertices 0, 1, 2 are corners 0, 2, 3; vertex 4 is corner 1.
  const eGeoArray<eRGBAColor>& c = *gs->getColorArray();
  EXPECT_EQ(c[0], (eRGBAColor{255, 0, 0, 255}));
  EXPECT_EQ(c[4], (eRGBAColor{255, 255, 0, 255}));
  EXPECT_EQ(c[1], (eRGBAColor{0, 0, 255, 255}));
  EXPECT_EQ(c[2], (eRGBAColor{0, 255, 0, 255}));
  EXPECT_EQ(gs->getNumTexCoordArrays(), 2);
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(gs->getTexCoordArray(0)->data[v].x, gs->getTexCoordArray(1)->data[v].x);
    EXPECT_EQ(gs->getTexCoordArray(0)->data[v].y, gs->getTexCoordArray(1)->data[v].y);
  }
  EXPECT_EQ(gs->getTexCoordArray(0)->data[0].y, 1);  // corner 0 at (0, 1)

  eRef<eMaterial> twoMaps = new eMaterial;
  twoMaps->maps.add(new eTexture(sceneKit::namedBitmap("a.tga")));
  twoMaps->maps.add(new eTexture(sceneKit::namedBitmap("b.tga")));
  egeo::Plane bare("p", nullptr, twoMaps, 1, 1, false, 0, egeo::Z_AXIS);
  EXPECT_EQ(bare.getGeoSet()->getNumTexCoordArrays(), 0);
  EXPECT_EQ(bare.getGeoSet()->getTexCoordArray(0), nullptr);
  EXPECT_EQ(bare.getNumPasses(), 1);
}

TEST(Procedural, BoxHasTwelveClosedTriangles) {
  egeo::Box box("b", nullptr, nullptr, eBox3({0, 0, 0}, {1, 1, 1}));
  eGeoSet* gs = box.getGeoSet();
  EXPECT_EQ(gs->getNumVerts(), 36);
  EXPECT_EQ(gs->getIndexArray()->count, 36);
  EXPECT_EQ(gs->computeNumTris(), 12);
  EXPECT_EQ(gs->getABArray()->count, 11);
  EXPECT_EQ(gs->getNormalArray(), nullptr);
  EXPECT_EQ(gs->getColorArray(), nullptr);
  EXPECT_EQ(gs->getNumTexCoordArrays(), 1);
  // The first triangle is corners P0, P2, P3 with texture entries 9, 11, 10.
  EXPECT_EQ(gs->getPointArray()->data[0], ePoint3(0, 1, 0));
  EXPECT_EQ(gs->getPointArray()->data[1], ePoint3(0, 1, 1));
  EXPECT_EQ(gs->getPointArray()->data[2], ePoint3(1, 1, 1));
  EXPECT_EQ(gs->getTexCoordArray(0)->data[0].x, 1);
  EXPECT_EQ(gs->getTexCoordArray(0)->data[0].y, 0);
  // Every edge of the closed surface is used once in each direction.
  std::map<std::pair<ePoint3, ePoint3>, int, bool (*)(const std::pair<ePoint3, ePoint3>&, const std::pair<ePoint3, ePoint3>&)>
      edges([](const auto& a, const auto& b) {
        const float x[6] = {a.first.x, a.first.y, a.first.z, a.second.x, a.second.y, a.second.z};
        const float y[6] = {b.first.x, b.first.y, b.first.z, b.second.x, b.second.y, b.second.z};
        return std::lexicographical_compare(x, x + 6, y, y + 6);
      });
  const e3fXArray& p = *gs->getPointArray();
  for (const Tri& t : tris(gs))
    for (int k = 0; k < 3; ++k) ++edges[{p[t[k]], p[t[(k + 1) % 3]]}];
  for (const auto& [e, n] : edges) {
    EXPECT_EQ(n, 1);
    EXPECT_EQ(edges.at({e.second, e.first}), 1);
  }
}

}  // namespace
