// The software rasteriser on a textured, lit scene: a few thousand triangles
// of perspective spheres at 640 x 480 with depth, one light and fog.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"

namespace {

struct Scene {
  std::vector<float> pos, nrm, uv;
  std::vector<u8> clr;
  std::vector<u16> strips;  // indices, (segs + 1) * 2 per ring
  int rings = 12, segs = 24;
  alignas(32) u8 texture[64 * 64 * 4];

  Scene() {
    for (int i = 0; i <= rings; ++i)
      for (int j = 0; j <= segs; ++j) {
        float th = 3.14159265f * float(i) / float(rings), ph = 2 * 3.14159265f * float(j) / float(segs);
        float n[3] = {std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
        for (float c : n) {
          nrm.push_back(c);
          pos.push_back(c);
        }
        uv.push_back(float(j) / float(segs) * 2);
        uv.push_back(float(i) / float(rings));
        for (int k = 0; k < 4; ++k) clr.push_back(40);
      }
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j <= segs; ++j) {
        strips.push_back(u16(i * (segs + 1) + j));
        strips.push_back(u16((i + 1) * (segs + 1) + j));
      }
    // An RGBA8 checker in 4 x 4 tiles.
    for (int t = 0; t < 256; ++t)
      for (int k = 0; k < 16; ++k) {
        int x = (t % 16) * 4 + k % 4, y = (t / 16) * 4 + k / 4;
        u8 v = ((x / 8 + y / 8) & 1) ? 255 : 96;
        texture[t * 64 + 2 * k] = 255;
        texture[t * 64 + 2 * k + 1] = v;
        texture[t * 64 + 32 + 2 * k] = v;
        texture[t * 64 + 32 + 2 * k + 1] = 128;
      }
  }
};

void setUp(Scene& s) {
  alignas(32) static u8 fifo[256];
  GXInit(fifo, sizeof fifo);
  GXSetViewport(0, 0, 640, 480, 0, 1);
  GXSetScissor(0, 0, 640, 480);
  const float n = 1, f = 100;
  Mtx44 p;
  C_MTXPerspective(p, 60, 4.f / 3.f, n, f);
  GXSetProjection(p, GX_PERSPECTIVE);
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCullMode(GX_CULL_BACK);
  GXSetFog(GX_FOG_PERSP_LIN, 5, 30, n, f, {90, 100, 120, 255});
  GXLightObj light{};
  GXInitLightPos(&light, 1e9f, 1e9f, 1e9f);
  GXInitLightColor(&light, {255, 240, 220, 255});
  GXInitLightAttnK(&light, 1, 0, 0);
  GXInitLightSpot(&light, 90, GX_SP_OFF);
  GXLoadLightObjImm(&light, GX_LIGHT0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  static GXTexObj obj;
  GXInitTexObj(&obj, s.texture, 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetArray(GX_VA_POS, s.pos.data(), 12);
  GXSetArray(GX_VA_NRM, s.nrm.data(), 12);
  GXSetArray(GX_VA_CLR0, s.clr.data(), 4);
  GXSetArray(GX_VA_TEX0, s.uv.data(), 8);
  GXSetCopyClear({0, 0, 0, 127}, 0xFFFFFF);
  GXSetDispCopySrc(0, 0, 640, 480);
  GXSetDispCopyDst(640, 480);
}

void drawFrame(Scene& s) {
  const int perRing = (s.segs + 1) * 2;
  for (int k = 0; k < 16; ++k) {
    Mtx mv = {{1.5f, 0, 0, float(k % 4) * 3.2f - 4.8f}, {0, 1.5f, 0, float(k / 4) * 2.4f - 3.6f},
              {0, 0, 1.5f, -12.f - float(k % 3) * 3}};
    Mtx n;
    PSMTXIdentity(n);
    GXLoadPosMtxImm(mv, GX_PNMTX0);
    GXLoadNrmMtxImm(n, GX_PNMTX0);
    for (int r = 0; r < s.rings; ++r) {
      GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, u16(perRing));
      for (int i = 0; i < perRing; ++i) {
        u16 idx = s.strips[std::size_t(r * perRing + i)];
        for (int a = 0; a < 4; ++a) GXPosition1x16(idx);
      }
    }
  }
}

void BM_LitTexturedScene(benchmark::State& st) {
  static Scene scene;
  setUp(scene);
  alignas(32) static u8 xfb[640 * 480 * 2];
  GXHostStats start = gxHostStats();
  for (auto _ : st) {
    drawFrame(scene);
    GXCopyDisp(xfb, GX_TRUE);
    GXDrawDone();
  }
  GXHostStats end = gxHostStats();
  st.counters["triangles/s"] = benchmark::Counter(double(end.triangles - start.triangles), benchmark::Counter::kIsRate);
  st.counters["pixels/s"] = benchmark::Counter(double(end.pixels - start.pixels), benchmark::Counter::kIsRate);
  st.counters["tris/frame"] = double(end.triangles - start.triangles) / double(st.iterations());
}
BENCHMARK(BM_LitTexturedScene)->Unit(benchmark::kMillisecond);

}  // namespace
