#include "foundation/platform/homeButton.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/eFS.h"
#include "foundation/eFSRaw.h"
#include "foundation/platform/egcn_reset.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/platformLink.h"
#include "foundation/unitByte.h"
#include "sdk/os/os.h"
#include "sdk/sc/sc.h"
#include "sdk/tpl/tplwriter.h"
#include "sdk/wpad/wpad.h"

bool homeActive = false;
int homeDisabled = 0;
bool homeVisible = false;
u64 timerStartTime = 0;
bool disableRumble = false;
int muteMask = 0;
HBMDataInfo HBMInfo;
HBMControllerData conData;
void* soundData = nullptr;
void* soundBuf = nullptr;
TPLPalettePtr sIconTpl = nullptr;

namespace {

constexpr float kIconSeconds = 1.5f;

// The Home icon: a 56 × 56 RGB5A3 image of a white house on a blue disc.
std::vector<u8> makeIconPalette() {
  constexpr int kSize = 56;
  auto texel = [](int x, int y) -> u16 {
    const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;  // doubled, from the centre
    if (dx * dx + dy * dy > 52 * 52) return 0;                 // transparent
    const bool roof = y >= 14 && y < 28 && std::abs(dx) <= 2 * (y - 13) + 2;
    const bool body = y >= 28 && y < 42 && std::abs(dx) <= 22 && !(y >= 33 && std::abs(dx) <= 6);
    if (roof || body) return 0xFFFF;
    return 0x8000 | (6 << 10) | (12 << 5) | 26;
  };
  TplImageSource image;
  image.width = image.height = kSize;
  image.format = GX_TF_RGB5A3;
  for (int ty = 0; ty < kSize; ty += 4)
    for (int tx = 0; tx < kSize; tx += 4)
      for (int y = ty; y < ty + 4; ++y)
        for (int x = tx; x < tx + 4; ++x) {
          const u16 t = texel(x, y);
          image.data.push_back(static_cast<u8>(t >> 8));
          image.data.push_back(static_cast<u8>(t));
        }
  return tplWrite({image});
}

std::vector<u8>& iconBytes() {
  static std::vector<u8> bytes = makeIconPalette();
  return bytes;
}

// The file in a block of the current OS heap, its size rounded up to 32.
void* loadToHeap(const char* name, u32* size = nullptr) {
  u32 n = 0;
  void* file = eFS::loadFile(name, n, 0);
  void* copy = OSAllocFromHeap(__OSCurrHeap, (n + 31) & ~31u);
  std::memcpy(copy, file, n);
  eFS::freeBuffer(file);
  if (size) *size = n;
  return copy;
}

const char* layoutArchive(u8 language, int& region) {
  region = language;
  switch (language) {
    case SC_LANG_JAPANESE: return "misc/homemenu/homeBtn.arc";
    case SC_LANG_GERMAN: return "misc/homemenu/homeBtn_GER.arc";
    case SC_LANG_FRENCH: return "misc/homemenu/homeBtn_FRA.arc";
    case SC_LANG_SPANISH: return "misc/homemenu/homeBtn_SPA.arc";
    case SC_LANG_ITALIAN: return "misc/homemenu/homeBtn_ITA.arc";
    case SC_LANG_DUTCH: return "misc/homemenu/homeBtn_NED.arc";
    case SC_LANG_ENGLISH: return "misc/homemenu/homeBtn_ENG.arc";
    default: region = SC_LANG_ENGLISH; return "misc/homemenu/homeBtn_ENG.arc";
  }
}

void resetControllerData() {
  std::memset(&conData, 0, sizeof conData);
  for (HBMKPadData& pad : conData.wiiCon) pad.use_devtype = WPAD_DEV_CORE;
}

int SoundCallback(int, int) { return 0; }

// The library draws with two-float positions and colours, one stage passing
// the vertex colour, in a 608 × 456 orthographic space.
void setupMenuDrawing() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCurrentMtx(GX_PNMTX3);
  for (int i = 0; i < 3; ++i)
    GXSetTexCoordGen(static_cast<GXTexCoordID>(GX_TEXCOORD0 + i), GX_TG_MTX2x4,
                     static_cast<GXTexGenSrc>(GX_TG_TEX0 + i), GX_IDENTITY);
  Mtx44 projection;
  C_MTXOrtho(projection, 228.0f, -228.0f, -304.0f, 304.0f, 0.0f, 500.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
}

void closeHomeMenu() {
  disableRumble = false;
  homeVisible = false;
  HBMDeleteSound();
  HBMDelete();
  homeActive = false;
  eFSRaw::musicLink().turnOn(muteMask);
  platformMovieLink().resumeMovie(2);
  disableAllWiiControlerSpeaker();
  platformRenderLink().restoreDrawing();
}

// The icon's square at (x, y) of the 2D frame: white, texture corners 0 to 1.
void drawIconQuad(float x, float y, float size) {
  GXClearVtxDesc();
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
  for (int corner = 0; corner < 4; ++corner) {
    const float s = static_cast<float>(corner & 1), t = static_cast<float>(corner >> 1);
    GXPosition3f32(x + s * size, y + t * size, 0.0f);
    GXColor4u8(255, 255, 255, 255);
    GXTexCoord2f32(s, t);
  }
}

}  // namespace

void initHomeButtonIcon() {
  sIconTpl = reinterpret_cast<TPLPalettePtr>(iconBytes().data());
  TPLBind(sIconTpl, iconBytes().size());
}

void initHomeButton() {
  resetControllerData();
  std::memset(&HBMInfo, 0, sizeof HBMInfo);
  int region = 0;
  const char* layout = layoutArchive(SCGetLanguage(), region);
  HBMInfo.layoutBuf = loadToHeap(layout);
  HBMInfo.spkSeBuf = loadToHeap("misc/homemenu/SpeakerSe.arc");
  HBMInfo.msgBuf = loadToHeap("misc/homemenu//home_nosave.csv");
  HBMInfo.configBuf = loadToHeap("misc/homemenu/config.txt", &HBMInfo.configBufSize);
  u32 soundSize = 0;
  soundData = eFS::loadFile("misc/homemenu/HomeButtonSe.brsar", soundSize, 0);
  HBMInfo.mem = std::malloc(kHomeMenuMemSize);
  HBMInfo.sound_callback = SoundCallback;
  HBMInfo.backFlag = 1;
  HBMInfo.region = region;
  HBMInfo.cursor = 1;
  HBMInfo.memSize = kHomeMenuMemSize;
  HBMInfo.frameDelta = 1.0f;
  HBMInfo.adjust = {1.0f, 1.0f};
  HBMInfo.pAllocator = nullptr;
  resetControllerData();
  soundBuf = OSAllocFromHeap(__OSCurrHeap, kHomeSoundBufSize);
}

bool isHomeMenuActive() { return homeActive; }
void disableHomeMenu() { ++homeDisabled; }
void enableHomeMenu() { --homeDisabled; }

void setHomeMenuControlerData(int channel, KPADStatus* status) {
  HBMKPadData& pad = conData.wiiCon[channel];
  pad.kpad = status;
  if (!status) {
    pad.use_devtype = WPAD_DEV_NOT_FOUND;
    return;
  }
  if (!homeActive && (status->trig & WPAD_BUTTON_HOME)) beginHomeMenu();
  pad.use_devtype = WPAD_DEV_CORE;
  if (status->dpd_valid_fg >= 1) pad.pos = status->pos;
}

void beginHomeMenu() {
  if (homeDisabled != 0) {
    if (!homeVisible) {
      homeVisible = true;
      timerStartTime = OSGetTime();
    }
    return;
  }
  homeActive = true;
  PPCMtgqr(2, 0x00040004);
  PPCMtgqr(3, 0x00050005);
  PPCMtgqr(4, 0x00060006);
  PPCMtgqr(5, 0x00070007);
  HBMCreate(&HBMInfo);
  HBMInit();
  HBMSetAdjustFlag(TRUE);
  HBMCreateMemorySound(soundData, soundBuf, kHomeSoundBufSize);
  HBMSetBlackOutColor(0, 0, 0);
  muteMask = eFSRaw::musicLink().mute();
  platformMovieLink().pauseMovie(2);
  disableRumble = true;
  disableAllWiiControlerSpeaker();
}

void updateHomeMenu() {
  if (!homeActive) return;
  if (disableRumble) {
    eInputManager::resetVibration();
    disableRumble = false;
  }
  ++HBMInfo.cursor;
  gleClear3f(0.0f, 0.0f, 0.0f);
  setupMenuDrawing();
  HBMCalc(&conData);
  HBMDraw();
  HBMUpdateSound();
  switch (HBMGetSelectBtnNum()) {
    case HBM_SELECT_BTN1: egcn_reset::setRestartDemand(egcn_reset::RETURN_TO_MENU); break;
    case HBM_SELECT_BTN2: egcn_reset::setRestartDemand(egcn_reset::RESTART); break;
    case HBM_SELECT_HOMEBTN: closeHomeMenu(); break;
    default: break;
  }
}

float calcFadeVal(float t) {
  float v;
  if (t <= 0.25f) v = 4.0f * t;
  else if (t <= 1.25f) v = 1.0f;
  else if (t <= 1.5f) v = 1.0f - 4.0f * (t - 1.25f);
  else v = 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

void showHomeBtnIcon(float x, float y) {
  if (!homeVisible) return;
  const float elapsed = timerStop(timerStartTime);
  if (elapsed > kIconSeconds) {
    homeVisible = false;
    timerStartTime = 0;
    return;
  }
  const u8 alpha = byteClamped(calcFadeVal(elapsed));
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevColor(GX_TEVREG0, {255, 255, 255, alpha});
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetCurrentMtx(GX_PNMTX0);
  GXTexObj icon;
  TPLGetGXTexObjFromPalette(sIconTpl, &icon, 0);
  GXLoadTexObj(&icon, GX_TEXMAP0);
  drawIconQuad(x, y, 50.0f);
  platformRenderLink().restoreStages();
}

void shutdownHomeMenu() {
  eFS::freeBuffer(soundData);
  soundData = nullptr;
  std::free(HBMInfo.mem);
  HBMInfo.mem = nullptr;
}
