#include "sdk/hbm/hbm.h"

#include <algorithm>
#include <iterator>

#include "sdk/gx/gx.h"
#include "sdk/host/host.h"
#include "sdk/mtx/mtx.h"
#include "sdk/wpad/wpad.h"

namespace {

// The menu's space: x -304..304, y -228..228, y up.
constexpr float kHalfW = 304.0f, kHalfH = 228.0f;
constexpr int kButtons = 3;
constexpr float kButtonHalfW = 200.0f, kButtonHalfH = 40.0f;
// From the top: back to the game, the system menu, reset.
constexpr float kButtonY[kButtons] = {110.0f, 0.0f, -110.0f};
constexpr GXColor kButtonColor[kButtons] = {{40, 110, 200, 255}, {120, 120, 130, 255}, {190, 60, 50, 255}};

struct Menu {
  bool created = false;
  int focus = 0;
  int selected = HBM_SELECT_NULL;
  GXColor blackOut = {0, 0, 0, 255};
  bool pointerValid[4] = {};
  KPADVec2 pointer[4] = {};  // menu space
};

Menu gMenu;
[[maybe_unused]] const int kResetHook = host::addResetHook([] { gMenu = Menu{}; });

int buttonAt(float x, float y) {
  for (int i = 0; i < kButtons; ++i)
    if (x >= -kButtonHalfW && x <= kButtonHalfW && y >= kButtonY[i] - kButtonHalfH && y <= kButtonY[i] + kButtonHalfH)
      return i;
  return HBM_SELECT_NULL;
}

void quad(float x0, float y0, float x1, float y1, GXColor c) {
  GXBegin(GX_QUADS, GX_VTXFMT4, 4);
  GXPosition2f32(x0, y0), GXColor4u8(c.r, c.g, c.b, c.a);
  GXPosition2f32(x1, y0), GXColor4u8(c.r, c.g, c.b, c.a);
  GXPosition2f32(x1, y1), GXColor4u8(c.r, c.g, c.b, c.a);
  GXPosition2f32(x0, y1), GXColor4u8(c.r, c.g, c.b, c.a);
}

void box(float cx, float cy, float hw, float hh, GXColor c) { quad(cx - hw, cy - hh, cx + hw, cy + hh, c); }

void requireCreated(const char* call) {
  if (!gMenu.created) host::misuse("%s: the menu was not created (HBMCreate)", call);
}

}  // namespace

void HBMCreate(const HBMDataInfo* info) {
  if (!info) host::misuse("HBMCreate: no data info");
  gMenu = Menu{};
  gMenu.created = true;
}

void HBMDelete() { gMenu = Menu{}; }

void HBMInit() {
  requireCreated("HBMInit");
  gMenu.focus = 0;
  gMenu.selected = HBM_SELECT_NULL;
}

void HBMSetAdjustFlag(BOOL) {}
void HBMSetBlackOutColor(u8 r, u8 g, u8 b) { gMenu.blackOut = {r, g, b, 255}; }

int HBMCalc(const HBMControllerData* controllers) {
  requireCreated("HBMCalc");
  if (gMenu.selected != HBM_SELECT_NULL) return gMenu.selected;
  bool wasValid[4];
  std::copy(std::begin(gMenu.pointerValid), std::end(gMenu.pointerValid), wasValid);
  for (int c = 0; c < 4; ++c) {
    const HBMKPadData& pad = controllers->wiiCon[c];
    gMenu.pointerValid[c] = false;
    if (!pad.kpad || pad.use_devtype == WPAD_DEV_NOT_FOUND) continue;
    const KPADStatus& s = *pad.kpad;
    if (s.dpd_valid_fg >= 1) {
      // A pointer that moves onto a choice takes the focus; a resting one
      // leaves it to the cross key.
      const KPADVec2 at = {kHalfW * pad.pos.x, -kHalfH * pad.pos.y};
      const bool moved = !wasValid[c] || at.x != gMenu.pointer[c].x || at.y != gMenu.pointer[c].y;
      gMenu.pointerValid[c] = true;
      gMenu.pointer[c] = at;
      if (int hit = buttonAt(at.x, at.y); moved && hit != HBM_SELECT_NULL) gMenu.focus = hit;
    }
    if (s.trig & WPAD_BUTTON_UP) gMenu.focus = std::max(gMenu.focus - 1, 0);
    if (s.trig & WPAD_BUTTON_DOWN) gMenu.focus = std::min(gMenu.focus + 1, kButtons - 1);
    if (gMenu.selected == HBM_SELECT_NULL) {
      if (s.trig & (WPAD_BUTTON_HOME | WPAD_BUTTON_B)) gMenu.selected = HBM_SELECT_HOMEBTN;
      else if (s.trig & WPAD_BUTTON_A) gMenu.selected = gMenu.focus;
    }
  }
  return gMenu.selected;
}

void HBMDraw() {
  requireCreated("HBMDraw");
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX3);
  GXSetCullMode(GX_CULL_NONE);
  box(0.0f, 0.0f, kHalfW, kHalfH, {24, 24, 36, 255});
  for (int i = 0; i < kButtons; ++i) {
    if (i == gMenu.focus) box(0.0f, kButtonY[i], kButtonHalfW + 8.0f, kButtonHalfH + 8.0f, {250, 250, 250, 255});
    box(0.0f, kButtonY[i], kButtonHalfW, kButtonHalfH, kButtonColor[i]);
  }
  for (int c = 0; c < 4; ++c)
    if (gMenu.pointerValid[c]) box(gMenu.pointer[c].x, gMenu.pointer[c].y, 6.0f, 6.0f, {255, 230, 60, 255});
}

int HBMGetSelectBtnNum() { return gMenu.created ? gMenu.selected : HBM_SELECT_NULL; }

void HBMCreateMemorySound(void*, void*, u32) {}
void HBMDeleteSound() {}
void HBMUpdateSound() {}

KPADVec2 hbmHostButtonPointer(int btn) { return {0.0f, -kButtonY[btn] / kHalfH}; }
int hbmHostFocus() { return gMenu.focus; }
bool hbmHostCreated() { return gMenu.created; }
