// The shadow pass through the GX rasteriser: volumes counted in destination
// alpha, darkened by 127/255 where bit 7 is set, compared with stored pictures
// and read back at sample pixels.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/eEnvironment.h"
#include "foundation/tests/deathTest.h"
#include "fx/shadows/tests/shadowPassKit.h"
#include "fx/shadows/tests/shadowKit.h"
#include "testsupport/referencePicture.h"

namespace {

using shadowPassKit::shadowed;

struct ShadowPass : shadowPassKit::ShadowScene {
  // The frame's colours without any shadow node in the pass.
  std::vector<gxtest::Rgba> unshadowed() {
    frame();
    return picture();
  }
  void expectShadowed(const ePoint3& world, const gxtest::Rgba& lit) {
    const gxtest::Rgba p = at(world);
    EXPECT_EQ(p.r, shadowed(lit.r));
    EXPECT_EQ(p.g, shadowed(lit.g));
    EXPECT_EQ(p.b, shadowed(lit.b));
    EXPECT_EQ(p.a, 128) << "bit 7 alone";
  }
};

TEST_F(ShadowPass, ALitCubeShadowsTheFloorBy127Of255) {
  lightAt = {-2000, 340, 3000};
  caster({{-40, 300, 40}, {40, 380, 120}});
  frame();
  const gxtest::Rgba lit = at({-150, 340, 0});
  EXPECT_EQ(lit.a, 0) << "outside every volume";
  EXPECT_EQ(lit.r, 200);
  expectShadowed({100, 340, 0}, lit);
  EXPECT_FALSE(eShadowCtrl::_WasBegin);
  EXPECT_EQ(eSimpleShadow::_ShadowCount, 0) << "cleared by the closing control";
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/shadows/tests/pictures/cube_shadow.png"));
}

TEST_F(ShadowPass, OverlappingShadowsDarkenOnce) {
  lightAt = {-2000, 340, 3000};
  caster({{-40, 300, 40}, {40, 380, 120}});
  caster({{-10, 330, 140}, {30, 370, 180}}, {200, 60, 60, 255});
  frame();
  const gxtest::Rgba lit = at({-150, 340, 0});
  expectShadowed({100, 340, 0}, lit);  // inside both volumes
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/shadows/tests/pictures/two_casters.png"));
}

TEST_F(ShadowPass, AVolumeAroundTheCameraStillCounts) {
  lightAt = {0, 340, 5000};
  // The column under the box is narrower than the view at the near plane:
  // every ray enters through it.
  caster({{-20, 320, 200}, {20, 360, 300}});
  obs->setPos({0, 340, 120});
  obs->setPitchYaw(89, 0);
  frame();
  const gxtest::Rgba centre = gxtest::efb(320, 240);
  EXPECT_EQ(centre.a, 128) << "the near cap lies on the view's edge";
  EXPECT_EQ(centre.r, shadowed(200));
}

TEST_F(ShadowPass, PassesWithoutAVolumeLeaveTheColours) {
  const std::vector<gxtest::Rgba> before = unshadowed();
  struct Case {
    const char* name;
    std::function<void(ShadowPass&)> add;
  } cases[] = {
      {"a registry-made volume", [](ShadowPass& t) {
         t.volumes->attachChild(static_cast<eNode*>(eShadowVolume::_TypeInfo.newObject()), -1);
       }},
      {"a caster whose volume misses the view", [](ShadowPass& t) { t.caster({{-40, -900, 40}, {40, -820, 120}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearCasters();
    c.add(*this);
    frame();
    EXPECT_EQ(shadowPassKit::colourDifferences(before, picture()), 0);
  }
}

TEST_F(ShadowPass, OneSideQuadPerSilhouetteEdge) {
  struct Case {
    const char* name;
    ePoint3 light;
    bool quad;  // an open quad facing up instead of the cube
    int quads;
  } cases[] = {
      {"cube lit from above", {5, 345, 5000}, false, 4},
      {"cube lit across a corner", {3000, 3340, 3000}, false, 6},
      {"open quad facing the light", {0, 340, 5000}, true, 4},
      {"open quad facing away", {0, 340, -5000}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearCasters();
    lightAt = c.light;
    eShadowVolume* v;
    if (c.quad) {
      eTriMesh* m = roomKit::mesh("quad", casters, roomKit::material(false), {{{-40, 300, 60}, {80, 0, 0}, {0, 80, 0}}},
                                  {255, 255, 255, 255});
      m->setFlags(eNode::kVisible, false);
      v = new eShadowVolume(m);
      volumes->attachChild(v, -1);
    } else {
      v = caster({{-40, 300, 40}, {40, 380, 120}});
    }
    frame();
    EXPECT_EQ(v->numSideQuads, c.quads);
  }
}

TEST(ShadowPassControls, FlushTheBatchesOfEveryEnvironment) {
  eDrawContext dc;
  eRef<eEnvironment> own = new eEnvironment, other = new eEnvironment;
  eRef<eGeoSet> gs = new eGeoSet;
  dc.environment = own;
  dc.multiMatrices[0].begin(gs, nullptr, other);
  dc.numMultiMatrices = 1;
  eShadowCtrl::_WasBegin = true;
  eRef<eShadowCtrl> close = new eShadowCtrl(false);
  close->innerDraw(&dc);
  EXPECT_EQ(dc.numMultiMatrices, 0) << "another environment's batch is drawn before the darkening";
  EXPECT_FALSE(eShadowCtrl::_WasBegin);
}

TEST(ShadowPassDeathTest, ControlsComeInPairs) {
  struct Case {
    bool wasBegin, begin;
    const char* message;
  } cases[] = {{true, true, "no endShadowPass."}, {false, false, "no beginShadowPass."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EXIT(
        {
          consoleToStderr();
          eDrawContext dc;
          eShadowCtrl::_WasBegin = c.wasBegin;
          eRef<eShadowCtrl> ctrl = new eShadowCtrl(c.begin);
          ctrl->innerDraw(&dc);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

TEST(ShadowVolumeDeathTest, MeshesTooLargeAreRefusedAfterTheBuild) {
  // 1,700 copies of one triangle, 5,100 vertices that the build welds to 3:
  // the size counts the welded vertices.
  std::vector<ePoint3> copies;
  std::vector<u16> idx;
  for (int t = 0; t < 1700; ++t) {
    copies.insert(copies.end(), {ePoint3(0, 0, 0), ePoint3(3, 0, 0), ePoint3(0, 3, 0)});
    idx.insert(idx.end(), {u16(3 * t), u16(3 * t + 1), u16(3 * t + 2)});
  }
  eRef<eTriMesh> big = new eTriMesh;
  big->setGeoSet(geoKit::geoSet(copies, idx));
  // 600 separate triangles: 600 + 2 x 1800 + 2 after the build.
  std::vector<ePoint3> points;
  std::vector<u16> separate;
  for (int t = 0; t < 600; ++t) {
    for (int k = 0; k < 3; ++k) points.push_back(ePoint3(float(t * 10 + k * 3), float(k * 3), 0));
    separate.insert(separate.end(), {u16(3 * t), u16(3 * t + 1), u16(3 * t + 2)});
  }
  eRef<eTriMesh> many = new eTriMesh;
  many->setGeoSet(geoKit::geoSet(points, separate));
  struct Case {
    eTriMesh* mesh;
    const char* message;
  } cases[] = {{big, "qwc = 1708 \\(max 1650\\), reduce shadow complexity."},
               {many, "qwc = 4202 \\(max 1650\\), reduce shadow complexity."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EXIT(
        {
          consoleToStderr();
          eShadowVolume v(c.mesh);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
