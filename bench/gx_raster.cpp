// The software rasteriser on a textured, lit scene: a few thousand triangles
// of perspective spheres at 640 x 480 with depth, one light and fog, drawn by
// one raster thread and by one per core; the same scene through Mesa's llvmpipe
// (OSMesa) when the build found it; and the empty frame: the clearing display
// copy and its presentation.
//
// Each reports the pixels that passed the depth test per frame, so the two
// rasterisers are seen to do the same work. The GX runs also report, per frame,
// where the raster threads' time went (milliseconds summed over threads: set-up
// and binning, the queued triangles' vertex transform included, tiles drawn,
// tiles waiting for set-up or the set before, the calling thread waiting for
// the threads), the calling thread's own time
// filing the frame's primitives (submit_ms: the part no other thread can
// take, its waits for the threads left out) and the wall time from its last
// primitive to the frame's end (tail_ms, the copy included), the sets handed
// over, the threads drawing at the end (fewer than asked where frames drew
// faster with fewer: a loaded machine), and the fastest frame (best_ms: the
// nearest to an idle machine's).
// LitTexturedSceneHeld keeps the thread count it is given. llvmpipe takes its
// thread count from LP_NUM_THREADS (0: it draws on the calling thread); pin
// with taskset to compare one core with one core:
//   taskset -c 2 env LP_NUM_THREADS=0 build/release/bench_gx_raster
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"
#include "sdk/host/host.h"

#if defined(BRISKO_HAVE_OSMESA)
#define GL_GLEXT_PROTOTYPES
#include <GL/osmesa.h>
#include <GL/glext.h>
#endif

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

// Arg: raster threads, 0 for one per core; backOff: whether fewer draw while
// frames drawn with fewer are faster (a loaded machine), as in the game.
void litTexturedScene(benchmark::State& st, bool backOff) {
  static Scene scene;
  host::reset();
  host::settings().rasterThreads = st.range(0) ? int(st.range(0)) : int(std::thread::hardware_concurrency());
  gxHostRasterBackOff(backOff);
  setUp(scene);
  alignas(32) static u8 xfb[640 * 480 * 2];
  GXHostStats start = gxHostStats();
  const GXHostRasterTimes before = gxHostRasterTimes();
  double best = 1e9;  // s: the fastest frame, the nearest to an idle machine's
  // s: drawFrame's calls, the threads waited for in them, and the rest of the frame
  double submit = 0, submitWait = 0, tail = 0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    const double waited = gxHostRasterTimes().callerWait;
    drawFrame(scene);
    const auto t1 = std::chrono::steady_clock::now();
    submit += std::chrono::duration<double>(t1 - t0).count();
    submitWait += gxHostRasterTimes().callerWait - waited;
    GXCopyDisp(xfb, GX_TRUE);
    GXDrawDone();
    const auto t2 = std::chrono::steady_clock::now();
    tail += std::chrono::duration<double>(t2 - t1).count();
    best = std::min(best, std::chrono::duration<double>(t2 - t0).count());
  }
  GXHostStats end = gxHostStats();
  const GXHostRasterTimes after = gxHostRasterTimes();
  st.counters["triangles/s"] = benchmark::Counter(double(end.triangles - start.triangles), benchmark::Counter::kIsRate);
  st.counters["pixels/s"] = benchmark::Counter(double(end.pixels - start.pixels), benchmark::Counter::kIsRate);
  // Per frame, in milliseconds summed over threads: where the threads' time went.
  const double perFrame = 1e3 / double(st.iterations());
  st.counters["wait_ms"] = (after.callerWait - before.callerWait) * perFrame;
  st.counters["setup_ms"] = (after.setUp - before.setUp) * perFrame;
  st.counters["tiles_ms"] = (after.tiles - before.tiles) * perFrame;
  st.counters["setupwait_ms"] = (after.setUpWait - before.setUpWait) * perFrame;
  st.counters["submit_ms"] = (submit - submitWait) * perFrame;
  st.counters["tail_ms"] = tail * perFrame;
  st.counters["sets"] = double(after.sets - before.sets) / double(st.iterations());
  st.counters["threads"] = after.threads;
  st.counters["tris/frame"] = double(end.triangles - start.triangles) / double(st.iterations());
  st.counters["pixels/frame"] = double(end.pixels - start.pixels) / double(st.iterations());
  st.counters["frames/s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["best_ms"] = best * 1e3;
  gxHostRasterBackOff(true);
  host::reset();
}
void BM_LitTexturedScene(benchmark::State& st) { litTexturedScene(st, true); }
// The thread count held: the scaling figure, and the work efficiency.
void BM_LitTexturedSceneHeld(benchmark::State& st) { litTexturedScene(st, false); }
// CPU is the whole process's: with Time it gives the work efficiency (CPU at
// eight threads over CPU at one), which a loaded machine disturbs far less than
// the wall time.
BENCHMARK(BM_LitTexturedScene)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LitTexturedSceneHeld)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A frame with nothing drawn: the clearing display copy and its presentation.
void BM_EmptyFrame(benchmark::State& st) {
  host::reset();
  alignas(32) static u8 fifo[256];
  alignas(32) static u8 xfb[640 * 480 * 2];
  GXInit(fifo, sizeof fifo);
  GXSetDispCopySrc(0, 0, 640, 480);
  GXSetDispCopyDst(640, 480);
  GXSetCopyClear({40, 50, 60, 127}, 0xFFFFFF);
  for (auto _ : st) {
    GXCopyDisp(xfb, GX_TRUE);
    GXDrawDone();
    host::present(xfb, false);
  }
  st.counters["frames/s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  host::reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

#if defined(BRISKO_HAVE_OSMESA)
// The same scene in OpenGL 1.x terms: the light's diffuse colour over a white
// material, the vertex colour as the ambient term, the checker modulated by the
// lit colour, linear fog, back faces culled, LEQUAL depth.
void BM_LlvmpipeScene(benchmark::State& st) {
  static Scene scene;
  static std::vector<u8> frame(640 * 480 * 4);
  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (!ctx || !OSMesaMakeCurrent(ctx, frame.data(), GL_UNSIGNED_BYTE, 640, 480)) {
    st.SkipWithError("OSMesa context");
    return;
  }
  auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(OSMesaGetProcAddress("glBeginQuery"));
  auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(OSMesaGetProcAddress("glEndQuery"));
  auto queryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(OSMesaGetProcAddress("glGetQueryObjectuiv"));
  auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(OSMesaGetProcAddress("glGenQueries"));
  glViewport(0, 0, 640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double n = 1, f = 100, top = n * std::tan(30.0 * 3.14159265358979 / 180.0);
  glFrustum(-top * 4 / 3, top * 4 / 3, -top, top, n, f);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the strips wind as GX's front faces do
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 5);
  glFogf(GL_FOG_END, 30);
  const float fog[4] = {90 / 255.f, 100 / 255.f, 120 / 255.f, 1};
  glFogfv(GL_FOG_COLOR, fog);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const float dir[4] = {1, 1, 1, 0}, diffuse[4] = {1, 240 / 255.f, 220 / 255.f, 1}, none[4] = {0, 0, 0, 1};
  const float white[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, dir);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
  // The checker of the GX scene, untiled.
  std::vector<u8> texels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      u8 v = ((x / 8 + y / 8) & 1) ? 255 : 96;
      u8* t = &texels[std::size_t(y * 64 + x) * 4];
      t[0] = v, t[1] = v, t[2] = 128, t[3] = 255;
    }
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, scene.pos.data());
  glNormalPointer(GL_FLOAT, 0, scene.nrm.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, scene.clr.data());
  glTexCoordPointer(2, GL_FLOAT, 0, scene.uv.data());
  glClearColor(0, 0, 0, 127 / 255.f);
  glClearDepth(1);
  GLuint query;
  genQueries(1, &query);
  const int perRing = (scene.segs + 1) * 2;
  double pixels = 0;
  for (auto _ : st) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    beginQuery(GL_SAMPLES_PASSED, query);
    for (int k = 0; k < 16; ++k) {
      const float m[16] = {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1.5f, 0,
                           float(k % 4) * 3.2f - 4.8f, float(k / 4) * 2.4f - 3.6f, -12.f - float(k % 3) * 3, 1};
      glLoadMatrixf(m);
      for (int r = 0; r < scene.rings; ++r)
        glDrawElements(GL_TRIANGLE_STRIP, perRing, GL_UNSIGNED_SHORT, &scene.strips[std::size_t(r * perRing)]);
    }
    endQuery(GL_SAMPLES_PASSED);
    GLuint passed = 0;
    queryResult(query, GL_QUERY_RESULT, &passed);  // waits for the frame
    glFinish();
    pixels += passed;
  }
  st.counters["pixels/frame"] = pixels / double(st.iterations());
  st.counters["frames/s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
  OSMesaDestroyContext(ctx);
}
BENCHMARK(BM_LlvmpipeScene)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
