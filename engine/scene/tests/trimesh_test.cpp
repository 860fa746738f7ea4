#include "engine/scene/eTriMesh.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/ngl.h"
#include "engine/scene/tests/geoKit.h"
#include "sdk/gx/tests/gxfixture.h"
#include "sdk/os/os.h"

using namespace geoKit;

namespace {

// GX in 2D pixels plus an OS heap for the display-list scratch block.
struct MeshGx : gxtest::GxFixture {
  void SetUp() override {
    GxFixture::SetUp();
    memory = std::make_unique<host::ScopedOSMemory>();
    OSSetMEM1ArenaLo(OSInitAlloc(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), 1));
    OSSetCurrentHeap(OSCreateHeap(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi()));
  }
  void TearDown() override {
    memory.reset();
    GxFixture::TearDown();
  }
  std::unique_ptr<host::ScopedOSMemory> memory;
};

// A rectangle of two triangles, clockwise as seen (y down in pixels), in colour c.
eRef<eGeoSet> rect(float x0, float y0, float x1, float y1, eRGBAColor c, bool strip) {
  eRef<eGeoSet> gs = strip ? geoSet({{x0, y0, -0.5f}, {x1, y0, -0.5f}, {x0, y1, -0.5f}, {x1, y1, -0.5f}}, {0, 1, 2, 3}, {4})
                           : geoSet({{x0, y0, -0.5f}, {x1, y0, -0.5f}, {x0, y1, -0.5f}, {x1, y1, -0.5f}},
                                    {0, 1, 2, 2, 1, 3});
  gs->setColorArray(array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>(4, c)));
  return gs;
}

void draw(eGeoSet* gs) {
  gs->compileDList(nullptr, nullptr);
  setGeoSetArrays(gs, 0);
  endc_drawTriSet(gs->getDList());
}

TEST_F(MeshGx, ListsAndStripsDrawTheirPixels) {
  eRef<eGeoSet> list = rect(10, 10, 20, 30, {255, 0, 0, 255}, false);
  eRef<eGeoSet> strip = rect(100, 100, 150, 110, {0, 255, 0, 255}, true);
  draw(list);
  draw(strip);
  EXPECT_EQ(countPixels({255, 0, 0, 255}), 10 * 20);
  EXPECT_EQ(countPixels({0, 255, 0, 255}), 50 * 10);
  EXPECT_EQ(gxtest::efb(15, 20), (gxtest::Rgba{255, 0, 0, 255}));

  // The list holds indices only: moved vertices draw where they now are.
  for (int i = 0; i < 4; ++i) list->getPointArray()->data[i] += ePoint3(300, 0, 0);
  clear({0, 0, 0, 0});
  setGeoSetArrays(list, 0);
  endc_drawTriSet(list->getDList());
  EXPECT_EQ(gxtest::efb(315, 20), (gxtest::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gxtest::efb(15, 20), (gxtest::Rgba{0, 0, 0, 0}));
}

TEST_F(MeshGx, FrontFacesAreCulledAsGXSays) {
  GXSetCullMode(GX_CULL_FRONT);
  eRef<eGeoSet> gs = rect(10, 10, 20, 20, {255, 0, 0, 255}, true);
  draw(gs);
  EXPECT_EQ(countPixels({255, 0, 0, 255}), 0);
  gs->flip();
  gs->deleteDList();
  draw(gs);
  EXPECT_EQ(countPixels({255, 0, 0, 255}), 100);
}

TEST_F(MeshGx, IndexWidthFollowsTheVertexCount) {
  // 85 triangles of an unindexed list: a 3-byte primitive header, then one
  // index per attribute and vertex, padded to 32 bytes.
  struct Case {
    int vertices;
    bool colourClip;
    u32 size;
  } cases[] = {{255, false, 1024}, {256, false, 2048}, {255, true, 1280}, {256, true, 2560}};
  for (const Case& c : cases) {
    eRef<eGeoSet> gs = geoSet(line(c.vertices));
    if (c.colourClip) gs->enableColorClipBugFix();
    gs->compileDList(nullptr, nullptr);
    EXPECT_EQ(gs->getDList()->size, c.size) << c.vertices;
  }
  // Strips compile to one strip primitive each.
  eRef<eGeoSet> strips = geoSet(line(8), {0, 1, 2, 3, 4, 5, 6, 7}, {4, 4});
  strips->compileDList(nullptr, nullptr);
  const u8* dl = static_cast<const u8*>(strips->getDList()->data);
  EXPECT_EQ(dl[0], GX_TRIANGLESTRIP);
  EXPECT_EQ(dl[2], 4);
  EXPECT_EQ(dl[3 + 16], GX_TRIANGLESTRIP);
  EXPECT_EQ(dl[3 + 16 + 3], 4);  // first index of the second strip
}

TEST_F(MeshGx, ColourClipReadsTheSecondColourFromTheThirdByte) {
  eRef<eGeoSet> gs = rect(10, 10, 20, 20, {10, 20, 30, 40}, false);
  gs->enableColorClipBugFix();
  draw(gs);  // colour 1 overlaps the next colour; nothing reads past the block
  EXPECT_EQ(countPixels({10, 20, 30, 40}), 100);
}

}  // namespace
