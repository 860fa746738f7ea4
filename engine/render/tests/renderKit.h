// Shared set-up of the renderer tests: video and GX as main sets them up, the
// renderer's default state, one draw context, and helpers to clear, draw and
// read the embedded frame buffer.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "foundation/platform/tests/platformFixture.h"
#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxinternal.h"
#include "sdk/gx/tests/gxfixture.h"

namespace renderKit {

using gxtest::efb;
using gxtest::Rgba;

struct RenderTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    // The stage modes as a fresh program has them (a new context assumes texturing off).
    ets_setTexEnable(false);
    ets_setOccMode(false);
    ets_setTlut32Mode(false);
    ets_setColorClipBugFix(false);
    drawInit();
    eDrawContext_opacity = 1.0f;
    ets_setOpacity(1.0f, &dc);
    clear();
  }

  // Colour, alpha and depth to their clear values.
  static void clear(GXColor c = {0, 0, 0, 0}) {
    GXSetCopyClear(c, 0xFFFFFF);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
  }
  // The whole 640 × 480 picture.
  static std::vector<Rgba> picture() {
    std::vector<Rgba> p;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) p.push_back(efb(x, y));
    return p;
  }
  // Pixel-exact 2D drawing, y down, untextured, culling off.
  void pixels2D() {
    dc.beginOrtho2D(0, 640, 480, 0);
    dc.setMaterial(nullptr, 0);
    GXSetCullMode(GX_CULL_NONE);
  }
  // A quad of one colour over pixels [x0, x1) × [y0, y1).
  static void quad(float x0, float y0, float x1, float y1, float r, float g, float b) {
    glBegin(GX_QUADS);
    glColor3f(r, g, b);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
  }

  eDrawContext dc;
};

}  // namespace renderKit
