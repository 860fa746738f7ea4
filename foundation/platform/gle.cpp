#include "foundation/platform/gle.h"

#include "foundation/platform/demoInit.h"
#include "foundation/platform/egcn_reset.h"
#include "foundation/unitByte.h"
#include "sdk/os/os.h"

float ASPECT_RATIO = 4.0f / 3.0f;
float ORTHO_H = 448.0f;
float ORTHO_W = 448.0f * (4.0f / 3.0f);

GXColor _PrevBGColor = {0, 0, 0, 0};
u32 _CurrentDepthFn = GX_LEQUAL;
eMatrix4 _projection(eCtorIDENTITY);

bool _DoLoop = true;
u64 _prevTicks = 0;

const char* userYName = nullptr;
const char* userBName = nullptr;
const char* userGName = nullptr;
const char* userRName = nullptr;
const char* userPName = nullptr;
const char* userWName = nullptr;
const char* userTName = nullptr;
float userYData = 0, userBData = 0, userGData = 0, userRData = 0, userPData = 0, userWData = 0, userTData = 0;

namespace {

void noPostAA() {}

PostAACallback gPostAACallback = noPostAA;

float ticksToSeconds(u64 ticks) { return static_cast<float>(static_cast<double>(ticks) / OS_TIMER_CLOCK); }

bool sameColor(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// GX takes row-major matrices; the engine keeps them by column.
eMatrix4 loadProjection(Mtx44 m, GXProjectionType type) {
  GXSetProjection(m, type);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) _projection.e[c * 4 + r] = m[r][c];
  return _projection;
}

void clearingCopy() { GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE); }

}  // namespace

void gleClear3f(float r, float g, float b) {
  GXColor c = toGXColor(ePoint3(r, g, b));
  c.a = 127;
  GXSetAlphaUpdate(GX_TRUE);
  if (!sameColor(c, _PrevBGColor)) {
    GXSetCopyClear(c, 0xFFFFFF);
    clearingCopy();
    _PrevBGColor = c;
  }
  DEMOBeforeRender();
  GXSetAlphaUpdate(GX_FALSE);
}

void gleFlip() {
  GXSetAlphaUpdate(GX_TRUE);
  DEMODoneRenderMW(false);
  egcn_reset::checkRestartDemand();
  GXSetAlphaUpdate(GX_FALSE);
}

void gleSetTVFramerateDivider(int divider) { FramerateDivider = divider; }

void gleClose() { _DoLoop = false; }
void gleRestartTime() { _prevTicks = OSGetTime(); }

float gleFrameTime() {
  const u64 now = OSGetTime();
  float dt = ticksToSeconds(now - _prevTicks);
  _prevTicks = now;
  if (dt < 0.0001f) dt = 0.0001f;
  else if (dt > 1.0f / 15.0f) dt = 1.0f / 15.0f;
  return dt;
}

u64 timerStart() { return OSGetTime(); }
float timerStop(u64 start) { return ticksToSeconds(OSGetTime() - start); }

int gleWindowWidth() { return Rmode->fbWidth; }
int gleWindowHeight() { return Rmode->efbHeight; }
float gleWindowAspect() { return static_cast<float>(gleWindowWidth()) / static_cast<float>(gleWindowHeight()); }
void* gleWindowHandle() { return nullptr; }

void setAspectRatio(float aspect) {
  ASPECT_RATIO = aspect;
  ORTHO_W = 448.0f * aspect;
}

eMatrix4 gleSetupPerspProjection(float fovY, float aspect, float nearZ, float farZ) {
  Mtx44 m;
  C_MTXPerspective(m, fovY, aspect, nearZ, farZ);
  return loadProjection(m, GX_PERSPECTIVE);
}

eMatrix4 gleSetupOrthoProjection(float top, float bottom, float left, float right, float nearZ, float farZ) {
  Mtx44 m;
  C_MTXOrtho(m, top, bottom, left, right, nearZ, farZ);
  return loadProjection(m, GX_ORTHOGRAPHIC);
}

void gleClearDepthBuffer() {
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetColorUpdate(GX_FALSE);
  clearingCopy();
  GXSetColorUpdate(GX_TRUE);
}

void drawBox(float size, GXPrimitive primitive, const ePoint3& center) {
  static constexpr float kCorners[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
                                           {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {1, 1, -1}};
  static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4},
                                       {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};
  const float h = size * 0.5f;
  GXClearVtxDesc();
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  for (int f = 5; f >= 0; --f) {
    GXBegin(primitive, GX_VTXFMT0, 4);
    for (int i : kFaces[f])
      GXPosition3f32(center.x + kCorners[i][0] * h, center.y + kCorners[i][1] * h, center.z + kCorners[i][2] * h);
  }
}

void gleSphere(const ePoint3& center, float radius, bool) { drawBox(radius, GX_QUADS, center); }

GXColor toGXColor(const ePoint3& c) { return {byteWrapped(c.x), byteWrapped(c.y), byteWrapped(c.z), 255}; }
GXColor toGXColor(const ePoint4& c) { return {byteWrapped(c.x), byteWrapped(c.y), byteWrapped(c.z), byteWrapped(c.w)}; }
GXColor toGXColor01(const ePoint4& c) { return {byteClamped(c.x), byteClamped(c.y), byteClamped(c.z), byteClamped(c.w)}; }

void gleSetPostAACallback(PostAACallback callback) { gPostAACallback = callback ? callback : noPostAA; }

void processFSSprite() { gPostAACallback(); }

// ---- Developer output ----

void gleText(float, float, const char*) {}

void glePrintf(float, float, const char*, ...) {}
