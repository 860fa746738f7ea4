// GX state: initialisation, render modes and the state-setting calls.
#include "sdk/gx/gx.h"

#include <algorithm>
#include <cmath>

#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxinternal.h"

namespace gx {

// Never destroyed, for the reason the raster queue and the texture cache are
// not: raster threads still drawing at an exit write into the EFB.
State& gState = *new State;

void resetAll() {
  finishDrawing();
  gState = State{};
  resetStream();
  dropTextureCache();
  copyImagesClear();
  restartRasterThreads();
}

// A host reset returns GX to its state before GXInit.
[[maybe_unused]] const int kResetHook = host::addResetHook(resetAll);

}  // namespace gx

using gx::state;

namespace {

GXRenderModeObj renderMode(VITVMode tvMode, u16 height, u16 yOrigin) {
  GXRenderModeObj m{};
  m.viTVmode = tvMode;
  m.fbWidth = 640;
  m.efbHeight = height;
  m.xfbHeight = height;
  m.viXOrigin = 40;
  m.viYOrigin = yOrigin;
  m.viWidth = 640;
  m.viHeight = height;
  m.xFBmode = VI_XFBMODE_DF;
  for (auto& p : m.sample_pattern) p[0] = p[1] = 6;
  const u8 vf[7] = {8, 8, 10, 12, 10, 8, 8};
  std::copy(vf, vf + 7, m.vfilter);
  return m;
}

void identity34(float m[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.f : 0.f;
}

}  // namespace

GXRenderModeObj GXNtsc480IntDf = renderMode(VI_TVMODE_NTSC_INT, 480, 0);
GXRenderModeObj GXPal528IntDf = renderMode(VI_TVMODE_PAL_INT, 528, 23);
GXRenderModeObj GXMpal480IntDf = renderMode(VI_TVMODE_MPAL_INT, 480, 0);
GXRenderModeObj GXEurgb60Hz480IntDf = renderMode(VI_TVMODE_EURGB60_INT, 480, 0);

GXFifoObj* GXInit(void* base, u32 size) {
  static GXFifoObj fifo;
  fifo = {base, size};
  gx::resetAll();
  gx::State& s = state();
  for (int i = 0; i < 10; ++i) {
    identity34(s.posMtx[i]);
    identity34(s.texMtx[i]);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) s.nrmMtx[i][r][c] = r == c ? 1.f : 0.f;
  }
  const float ortho[6] = {1, 0, 1, 0, -1, 0};
  std::copy(ortho, ortho + 6, s.proj);
  s.ortho = true;
  const u8 swaps[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
  std::copy(&swaps[0][0], &swaps[0][0] + 16, &s.swap[0][0]);
  for (int i = 0; i < gx::kMaxStages; ++i) {
    auto st = GXTevStageID(i);
    if (i < 8) GXSetTevOrder(st, GXTexCoordID(i), u32(i), GX_COLOR0A0);
    GXSetTevOp(st, GX_REPLACE);
  }
  for (int i = 0; i < gx::kNumTexCoords; ++i)
    s.texGen[i] = {GX_TG_MTX2x4, u8(GX_TG_TEX0 + i), GX_IDENTITY};
  s.numChans = 1;
  s.matColor[0] = s.matColor[1] = {255, 255, 255, 255};
  s.clearColor = {0, 0, 0, 255};
  gx::copyFrameSourceInstall();
  // Data-cache flushes over texture memory drop the decodes made from it.
  static int flushHook = -1;
  host::removeDCFlushHook(flushHook);
  flushHook = host::addDCFlushHook(gxHostInvalidateRange);
  return &fifo;
}

void GXAdjustForOverscan(const GXRenderModeObj* rmin, GXRenderModeObj* rmout, u16 hor, u16 ver) {
  GXRenderModeObj m = *rmin;
  m.fbWidth = u16(m.fbWidth - 2 * hor);
  m.efbHeight = u16(m.efbHeight - 2 * ver);
  m.xfbHeight = u16(m.xfbHeight - 2 * ver);
  m.viWidth = u16(m.viWidth - 2 * hor);
  m.viHeight = u16(m.viHeight - 2 * ver);
  m.viXOrigin = u16(m.viXOrigin + hor);
  m.viYOrigin = u16(m.viYOrigin + ver);
  *rmout = m;
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
  return efbHeight ? f32(xfbHeight) / f32(efbHeight) : 1.f;
}

u32 GXSetDispCopyYScale(f32 yscale) {
  gx::State& s = state();
  s.yScale = yscale;
  return u32(std::clamp(int(std::lround(float(s.dispSrc[3]) * yscale)), 0, 1024));
}

void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
  gx::State& s = state();
  s.dispSrc[0] = left;
  s.dispSrc[1] = top;
  s.dispSrc[2] = wd;
  s.dispSrc[3] = ht;
}

// The destination's width sets the XFB stride; the line count follows from the
// source height and the vertical scale, whichever order they are set in.
void GXSetDispCopyDst(u16 wd, u16) { state().dispDstWidth = wd; }

// Anti-aliasing and the vertical filter are identity for the modes in use.
void GXSetCopyFilter(GXBool, const u8[12][2], GXBool, const u8[7]) {}
void GXSetDispCopyGamma(GXGamma) {}

void GXSetCopyClear(GXColor color, u32 z) {
  state().clearColor = color;
  state().clearZ = z & 0xFFFFFF;
}

void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
  gx::State& s = state();
  s.texSrc[0] = left;
  s.texSrc[1] = top;
  s.texSrc[2] = wd;
  s.texSrc[3] = ht;
}

void GXSetTexCopyDst(u16 wd, u16 ht, u32 fmt, GXBool) {
  state().texDstWidth = wd;
  state().texDstHeight = ht;
  state().texDstFmt = fmt;
}

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16) { state().pixelFmt = u8(pixFmt); }

void GXSetViewport(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz) {
  float* vp = state().vp;
  vp[0] = left;
  vp[1] = top;
  vp[2] = wd;
  vp[3] = ht;
  vp[4] = nearz;
  vp[5] = farz;
}

void GXSetViewportJitter(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz, u32 field) {
  GXSetViewport(left, field == 0 ? top - 0.5f : top, wd, ht, nearz, farz);
}

void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht) {
  int* sc = state().scissor;
  sc[0] = int(std::min<u32>(left, 4096));
  sc[1] = int(std::min<u32>(top, 4096));
  sc[2] = int(std::min<u32>(wd, 4096));
  sc[3] = int(std::min<u32>(ht, 4096));
}

void GXSetColorUpdate(GXBool update) { state().colorUpdate = update; }
void GXSetAlphaUpdate(GXBool update) { state().alphaUpdate = update; }

void GXSetZMode(GXBool compare, GXCompare func, GXBool update) {
  gx::State& s = state();
  s.zEnable = compare;
  s.zFunc = u8(func & 7);
  s.zUpdate = update;
}

void GXSetZCompLoc(GXBool beforeTex) { state().zBeforeTex = beforeTex; }

// Queued drawing finishes here; everything has finished when the call returns.
void GXDrawDone() { gx::finishDrawing(); }
void GXFlush() {}
void GXInvalidateVtxCache() {}

void GXInvalidateTexAll() { gx::invalidateTextures(); }

// ---- Matrices ---------------------------------------------------------------
void GXLoadPosMtxImm(const Mtx m, u32 id) {
  if (id / 3 >= 10) return;
  std::copy(&m[0][0], &m[0][0] + 12, &state().posMtx[id / 3][0][0]);
}

void GXLoadNrmMtxImm(const Mtx m, u32 id) {
  if (id / 3 >= 10) return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) state().nrmMtx[id / 3][r][c] = m[r][c];
}

void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type) {
  if (id < GX_TEXMTX0 || id >= GX_IDENTITY) return;
  float(&t)[3][4] = state().texMtx[(id - GX_TEXMTX0) / 3];
  identity34(t);
  std::copy(&m[0][0], &m[0][0] + (type == GX_MTX2x4 ? 8 : 12), &t[0][0]);
}

void GXSetCurrentMtx(u32 id) { state().currentMtx = std::min<u32>(id / 3, 9); }

// GX keeps six projection parameters: the scale and offset of x, y and z.
void GXSetProjection(const Mtx44 m, GXProjectionType type) {
  gx::State& s = state();
  s.ortho = type == GX_ORTHOGRAPHIC;
  s.proj[0] = m[0][0];
  s.proj[1] = s.ortho ? m[0][3] : m[0][2];
  s.proj[2] = m[1][1];
  s.proj[3] = s.ortho ? m[1][3] : m[1][2];
  s.proj[4] = m[2][2];
  s.proj[5] = m[2][3];
}

// ---- Raster state -------------------------------------------------------------
void GXSetCullMode(GXCullMode mode) { state().cull = u8(mode & 3); }

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  gx::State& s = state();
  s.blendType = u8(type & 3);
  s.blendSrc = u8(src & 7);
  s.blendDst = u8(dst & 7);
  s.logicOp = u8(op & 15);
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
  gx::State& s = state();
  s.alphaComp[0] = u8(comp0 & 7);
  s.alphaComp[1] = u8(comp1 & 7);
  s.alphaRef[0] = ref0;
  s.alphaRef[1] = ref1;
  s.alphaOp = u8(op & 3);
}

void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color) {
  gx::State& s = state();
  s.fogType = u8(type);
  s.fogStart = startz;
  s.fogEnd = endz;
  s.fogNear = nearz;
  s.fogFar = farz;
  s.fogColor = color;
}

// ---- TEV ----------------------------------------------------------------------
namespace {
gx::TevStage* stageAt(GXTevStageID stage) {
  return unsigned(stage) < gx::kMaxStages ? &state().stages[stage] : nullptr;
}
}  // namespace

void GXSetNumTevStages(u8 n) { state().numStages = std::clamp<int>(n, 1, gx::kMaxStages); }

void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
  // Inputs of the presets as stage 0 takes them: later stages read the previous
  // stage's result where stage 0 reads the rasterised colour.
  static const u8 presets[5][2][4] = {
      {{GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}},  // MODULATE
      {{GX_CC_RASC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA}},  // DECAL
      {{GX_CC_RASC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}},   // BLEND
      {{GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA}},  // REPLACE
      {{GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA}},  // PASSCLR
  };
  gx::TevStage* st = stageAt(stage);
  if (!st || unsigned(mode) > GX_PASSCLR) return;
  for (int k = 0; k < 4; ++k) {
    u8 c = presets[mode][0][k], a = presets[mode][1][k];
    st->cin[k] = stage != GX_TEVSTAGE0 && c == GX_CC_RASC ? u8(GX_CC_CPREV) : c;
    st->ain[k] = stage != GX_TEVSTAGE0 && a == GX_CA_RASA ? u8(GX_CA_APREV) : a;
  }
  GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID color) {
  if (gx::TevStage* st = stageAt(stage)) {
    st->texCoord = u8(coord);
    st->texMap = map < gx::kNumMaps ? u8(map) : u8(GX_TEXMAP_NULL);
    st->chan = u8(color);
  }
}

void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel ras, GXTevSwapSel tex) {
  if (gx::TevStage* st = stageAt(stage)) {
    st->rasSwap = u8(ras & 3);
    st->texSwap = u8(tex & 3);
  }
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                           GXTevColorChan a) {
  u8* t = state().swap[table & 3];
  t[0] = u8(r & 3);
  t[1] = u8(g & 3);
  t[2] = u8(b & 3);
  t[3] = u8(a & 3);
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
  if (gx::TevStage* st = stageAt(stage)) {
    st->cin[0] = u8(a & 15);
    st->cin[1] = u8(b & 15);
    st->cin[2] = u8(c & 15);
    st->cin[3] = u8(d & 15);
  }
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
  if (gx::TevStage* st = stageAt(stage)) {
    st->ain[0] = u8(a & 7);
    st->ain[1] = u8(b & 7);
    st->ain[2] = u8(c & 7);
    st->ain[3] = u8(d & 7);
  }
}

namespace {
void setTevOp(GXTevStageID stage, int which, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
              GXTevRegID out) {
  if (gx::TevStage* st = stageAt(stage)) {
    st->op[which] = u8(op & 1);
    st->bias[which] = u8(bias % 3);
    st->scale[which] = u8(scale & 3);
    st->clamp[which] = clamp ? 1 : 0;
    st->out[which] = u8(out & 3);
  }
}
}  // namespace

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
  setTevOp(stage, 0, op, bias, scale, clamp, out);
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
  setTevOp(stage, 1, op, bias, scale, clamp, out);
}

void GXSetTevColor(GXTevRegID reg, GXColor c) { GXSetTevColorS10(reg, {c.r, c.g, c.b, c.a}); }

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c) {
  s16* r = state().tevReg[reg & 3];
  const s16 v[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < 4; ++i) r[i] = s16(std::clamp<int>(v[i], -1024, 1023));
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) { state().konst[id & 3] = color; }

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
  if (gx::TevStage* st = stageAt(stage)) st->kcsel = u8(sel & 31);
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
  if (gx::TevStage* st = stageAt(stage)) st->kasel = u8(sel & 31);
}

// ---- Texture coordinates, channels, lights -------------------------------------------
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx, GXBool, u32) {
  if (unsigned(dst) < gx::kNumTexCoords) state().texGen[dst] = {u8(type), u8(src), mtx};
}

void GXSetNumTexGens(u8 n) { state().numTexGens = std::min<int>(n, gx::kNumTexCoords); }
void GXSetNumChans(u8 n) { state().numChans = std::min<int>(n, 2); }

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
  gx::Channel c{enable != 0, u8(ambSrc), u8(matSrc), u8(lightMask), u8(diffFn), u8(attnFn)};
  switch (chan) {
    case GX_COLOR0A0:
      state().chan[0] = state().chan[2] = c;
      break;
    case GX_COLOR1A1:
      state().chan[1] = state().chan[3] = c;
      break;
    case GX_COLOR0:
    case GX_COLOR1:
    case GX_ALPHA0:
    case GX_ALPHA1:
      state().chan[chan] = c;
      break;
    default:
      break;
  }
}

namespace {
// Colour channel registers: COLOR0/ALPHA0/COLOR0A0 hold the first, the others the second.
void setChanColor(GXColor* regs, GXChannelID chan, GXColor color) {
  int i = (chan == GX_COLOR1 || chan == GX_ALPHA1 || chan == GX_COLOR1A1) ? 1 : 0;
  GXColor& r = regs[i];
  if (chan == GX_ALPHA0 || chan == GX_ALPHA1) {
    r.a = color.a;
  } else if (chan == GX_COLOR0 || chan == GX_COLOR1) {
    r = {color.r, color.g, color.b, r.a};
  } else {
    r = color;
  }
}
}  // namespace

void GXSetChanAmbColor(GXChannelID chan, GXColor color) { setChanColor(state().ambColor, chan, color); }
void GXSetChanMatColor(GXChannelID chan, GXColor color) { setChanColor(state().matColor, chan, color); }

void GXInitLightPos(GXLightObj* l, f32 x, f32 y, f32 z) {
  l->pos[0] = x;
  l->pos[1] = y;
  l->pos[2] = z;
}

void GXInitLightDir(GXLightObj* l, f32 nx, f32 ny, f32 nz) {
  l->dir[0] = -nx;
  l->dir[1] = -ny;
  l->dir[2] = -nz;
}

void GXInitLightColor(GXLightObj* l, GXColor color) { l->color = color; }

void GXInitLightAttnA(GXLightObj* l, f32 a0, f32 a1, f32 a2) {
  l->a[0] = a0;
  l->a[1] = a1;
  l->a[2] = a2;
}

void GXInitLightAttnK(GXLightObj* l, f32 k0, f32 k1, f32 k2) {
  l->k[0] = k0;
  l->k[1] = k1;
  l->k[2] = k2;
}

// Only the "off" spot is in use: no angular falloff.
void GXInitLightSpot(GXLightObj* l, f32, GXSpotFn) { GXInitLightAttnA(l, 1, 0, 0); }

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
  for (int i = 0; i < 8; ++i)
    if (u32(id) == (1u << i)) state().lights[i] = *light;
}

// ---- Host access ---------------------------------------------------------------
namespace {
bool inEfb(int x, int y) { return x >= 0 && y >= 0 && x < gx::kEfbWidth && y < gx::kEfbHeight; }
}  // namespace

GXColor gxHostEfbPixel(int x, int y) {
  gx::finishDrawing();
  if (!inEfb(x, y)) return {};
  gx::settleRect(x, y, x, y);
  u32 c = state().efbColor[y * gx::kEfbWidth + x];
  return {gx::chanOf(c, 0), gx::chanOf(c, 1), gx::chanOf(c, 2), gx::chanOf(c, 3)};
}

u32 gxHostEfbDepth(int x, int y) {
  gx::finishDrawing();
  gx::settleRect(x, y, x, y);
  return inEfb(x, y) ? state().efbDepth[y * gx::kEfbWidth + x] : 0;
}

GXHostStats gxHostStats() {
  gx::finishDrawing();
  return {state().triangles, state().pixels, state().decodes};
}
