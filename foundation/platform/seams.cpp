#include "foundation/platform/seams.h"

#include <climits>
#include <cmath>

#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "sdk/gx/gx.h"

eApplication* eApplication::_Current = nullptr;

// The options stay for the application classes to claim.
void eApplication::parseOptions(int, char**) {}
void eApplication::tick(float) { eInputManager::update(); }
void eApplication::postTick() { gleFlip(); }

eApplication* create() { return eApplication::_Current = new eApplication; }
void engineRegistration() {}
void createTheFont(bool) {}

void drawInit() {
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetCullMode(GX_CULL_FRONT);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}

namespace {

// Float to byte as the console does it: saturated to an int, low byte kept.
u8 channel(float v) {
  const float x = 255.0f * v;
  const int i = std::isnan(x) ? 0 : x >= 2147483647.0f ? 0x7FFFFFFF : x <= -2147483648.0f ? INT_MIN : static_cast<int>(x);
  return static_cast<u8>(i);
}

}  // namespace

u32 toGXColor(const ePoint3& c) {
  return static_cast<u32>(channel(c.x)) << 24 | static_cast<u32>(channel(c.y)) << 16 |
         static_cast<u32>(channel(c.z)) << 8 | 0xFF;
}

// The loaded texture on map 0 as a quad in the 2D frame (ORTHO_W × ORTHO_H, y down).
void drawSprite2D(float x, float y, float w, float h) {
  Mtx44 projection;
  C_MTXOrtho(projection, 0.0f, ORTHO_H, 0.0f, ORTHO_W, -1.0f, 1.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCullMode(GX_CULL_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    GXPosition3f32(xs[i], ys[i], 0.0f);
    GXColor4u8(255, 255, 255, 255);
    GXTexCoord2f32(us[i], vs[i]);
  }
}

void ets_reconfigure() { drawInit(); }
bool drawContextDepthWrite() { return true; }

int mpGamePlayerCount() { return 1; }
int musicMute() { return 0; }
void musicTurnOn(int) {}
void mpegPlaybackPause(unsigned) {}
void mpegPlaybackResume(unsigned) {}
