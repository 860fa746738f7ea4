// The GX state the draw context produces: materials and material states, the
// texture-stage (TEV) programs with their five mode flags, the global ambient
// colour and opacity, the occlusion colour, the colour-clip workaround, the
// one-time set-up, fog, the texture matrix and the 2D projection. State goes to
// GX only when it changes.
#include <climits>
#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eNode.h"
#include "engine/render/ngl.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/platformLink.h"
#include "foundation/unitByte.h"
#include "sdk/os/os.h"

float eDrawContext_opacity = 1.0f;
ePoint4 _GlobalAmb{0.0f, 0.0f, 0.0f, 0.0f};
GXColor _GlobalAmbAsCXColor = {0, 0, 0, 0};
GXColor _fogColor = {0, 0, 0, 0};
Mtx __LastTexTransform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
bool isInOrthoNode = false;
const GXColor BLACK = {0, 0, 0, 0};

namespace {

// The texture-stage configurator's mode flags and colours.
bool _tme = false;       // texturing on
bool _tlut32 = false;    // 32-bit palette split over maps 0 and 1
bool _occ = false;       // modulate by the occlusion colour instead of the lit colour
bool _fast = false;      // black ambient and opacity 1: no ambient/opacity stage
bool _ccbugfix = false;  // colour-clip workaround (world-space batches)
u8 _opacityAsByte = 255;
GXColor _occColor = {255, 255, 255, 255};

// The 128 × 128 IA8 ramp on map 7: texel (x, y) has intensity x and alpha y, scaled to 0 … 255.
alignas(32) u8 _IdentitySRTG_IA8_Texture[128 * 128 * 2];
GXTexObj _IdentitySRTGTexObj;

GXTevStageID st(int s) { return static_cast<GXTevStageID>(s); }
void order(int s, GXTexCoordID coord, u32 map, GXChannelID chan) { GXSetTevOrder(st(s), coord, map, chan); }
void swap(int s, GXTevSwapSel tex) { GXSetTevSwapMode(st(s), GX_TEV_SWAP0, tex); }
void colourIn(int s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, bool clamp = true,
              GXTevRegID out = GX_TEVPREV) {
  GXSetTevColorIn(st(s), a, b, c, d);
  GXSetTevColorOp(st(s), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, out);
}
void alphaIn(int s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d, GXTevRegID out = GX_TEVPREV) {
  GXSetTevAlphaIn(st(s), a, b, c, d);
  GXSetTevAlphaOp(st(s), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
}
// The rasterised colour on the lit channel, no texture.
void passColour(int s) {
  GXSetTevOp(st(s), GX_PASSCLR);
  order(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
}

// Red = map 0 intensity, green = map 0 alpha, blue = map 1 intensity, alpha = map 1 alpha.
void palettePair(int p) {
  swap(p, GX_TEV_SWAP1);
  order(p, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevKColorSel(st(p), GX_TEV_KCSEL_K2);
  colourIn(p, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, false);
  swap(p + 1, GX_TEV_SWAP2);
  order(p + 1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
  GXSetTevKColorSel(st(p + 1), GX_TEV_KCSEL_K1);
  colourIn(p + 1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
  alphaIn(p + 1, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO);
}

// White, alpha 1.
void untexturedPair(int p) {
  GXSetTevOp(st(p), GX_PASSCLR);
  colourIn(p + 1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE);
  alphaIn(p + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  order(p + 1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
}

void texOrPalette(int p) {
  if (_tme)
    palettePair(p);
  else
    untexturedPair(p);
}

// colour = the register's colour times the previous stage's; out PREV, from the lit channel.
void modulatePrev(int s, GXTevColorArg c, GXTevAlphaArg a) {
  colourIn(s, GX_CC_ZERO, c, GX_CC_CPREV, GX_CC_ZERO);
  alphaIn(s, GX_CA_ZERO, a, GX_CA_APREV, GX_CA_ZERO);
  order(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
}

// The ambient rule: the ambient/opacity register, and fast mode when it is black and opaque.
void applyAmbient(GXColor a) {
  const bool fast = a.r == 0 && a.g == 0 && a.b == 0 && _opacityAsByte == 255;
  if (_fast != fast) {
    _fast = fast;
    ets_reconfigure();
  }
  if (!fast) GXSetTevColor(GX_TEVREG2, {a.r, a.g, a.b, _opacityAsByte});
}

GXColor ambientOf(const eDrawContext* dc) { return dc && dc->isA3DEnabled() ? _GlobalAmbAsCXColor : BLACK; }

// The infinity lights' slots follow the lit state of the material; the slots
// of lights with range stay as they are.
void switchLights(bool on) {
  for (int i = 0; i < eEnvironment::kMaxInfinityLights; ++i)
    if (eEnvironment::infinitySlots & (1 << i)) (on ? GXEnableLight : GXDisableLight)(static_cast<u8>(1 << i));
  ets_setGlobalAmbAndOpacity(on ? _GlobalAmbAsCXColor : BLACK);
}

void buildRamp() {
  // 4 × 4 tiles of big-endian (alpha, intensity) texels, tiles row by row.
  u8* out = _IdentitySRTG_IA8_Texture;
  for (int ty = 0; ty < 128; ty += 4)
    for (int tx = 0; tx < 128; tx += 4)
      for (int y = ty; y < ty + 4; ++y)
        for (int x = tx; x < tx + 4; ++x) {
          *out++ = static_cast<u8>(y * 255 / 127);
          *out++ = static_cast<u8>(x * 255 / 127);
        }
  DCFlushRange(_IdentitySRTG_IA8_Texture, sizeof _IdentitySRTG_IA8_Texture);
  GXInitTexObj(&_IdentitySRTGTexObj, _IdentitySRTG_IA8_Texture, 128, 128, GX_TF_IA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXLoadTexObj(&_IdentitySRTGTexObj, GX_TEXMAP7);
}

}  // namespace

// ---- Texture stages ----

void tevConfig_ccbugwa_to(GXTevStageID s, GXTevRegID out) {
  swap(s, GX_TEV_SWAP1);
  order(s, GX_TEXCOORD1, GX_TEXMAP7, GX_COLOR_NULL);
  GXSetTevKColorSel(st(s), GX_TEV_KCSEL_K2);
  colourIn(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
  alphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  swap(s + 1, GX_TEV_SWAP2);
  order(s + 1, GX_TEXCOORD2, GX_TEXMAP7, GX_COLOR_NULL);
  GXSetTevKColorSel(st(s + 1), GX_TEV_KCSEL_K1);
  colourIn(s + 1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV, true, out);
  alphaIn(s + 1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV, out);
}

void ets_reconfigure() {
  if (_occ && !_tlut32) {
    GXSetNumTevStages(1);
    if (_tme) {
      colourIn(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
      alphaIn(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
      order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
      swap(0, GX_TEV_SWAP0);
    } else {
      passColour(0);
    }
  } else if (_fast && _ccbugfix && !_occ) {
    if (_tlut32) {
      GXSetNumTevStages(5);
      texOrPalette(2);
      tevConfig_ccbugwa_to(GX_TEVSTAGE0, GX_TEVREG1);
      modulatePrev(4, GX_CC_C1, GX_CA_A1);
    } else {
      GXSetNumTevStages(3);
      tevConfig_ccbugwa_to(GX_TEVSTAGE0, GX_TEVPREV);
      if (_tme) {
        colourIn(2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
        alphaIn(2, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
        order(2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        swap(2, GX_TEV_SWAP0);
      } else {
        modulatePrev(2, GX_CC_ONE, GX_CA_KONST);
      }
    }
  } else if (_fast) {
    if (!_tlut32) {
      GXSetNumTevStages(1);
      if (_tme) {
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        swap(0, GX_TEV_SWAP0);
      } else {
        passColour(0);
      }
    } else {
      GXSetNumTevStages(3);
      texOrPalette(0);
      if (_occ)
        modulatePrev(2, GX_CC_C0, GX_CA_KONST);
      else
        modulatePrev(2, GX_CC_RASC, GX_CA_RASA);
    }
  } else {
    GXSetNumTevStages(4);
    if (_occ) {
      GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    } else {
      // Lit colour + ambient, vertex alpha × opacity.
      colourIn(0, GX_CC_ZERO, GX_CC_ONE, GX_CC_RASC, GX_CC_C2, true, GX_TEVREG0);
      alphaIn(0, GX_CA_ZERO, GX_CA_RASA, GX_CA_A2, GX_CA_ZERO, GX_TEVREG0);
      order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    }
    if (_tme && _tlut32) {
      palettePair(1);
    } else if (_tme) {
      GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
      GXSetTevOp(GX_TEVSTAGE2, GX_REPLACE);
      order(2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
      swap(2, GX_TEV_SWAP0);
    } else {
      untexturedPair(1);
    }
    modulatePrev(3, GX_CC_C0, GX_CA_A0);
  }
}

void ets_setTexEnable(bool on) {
  if (_tme == on) return;
  _tme = on;
  ets_reconfigure();
}

void ets_setTlut32Mode(bool on) {
  if (_tlut32 == on) return;
  _tlut32 = on;
  if (_tme) ets_reconfigure();
}

void ets_setOccMode(bool on) {
  if (_occ == on) return;
  GXSetTevColor(GX_TEVREG0, _occColor);
  _occ = on;
  ets_reconfigure();
}

void ets_setOccColor(GXColor c) {
  _occColor = {c.r, c.g, c.b, _opacityAsByte};
  GXSetTevColor(GX_TEVREG0, _occColor);
}

void ets_setColorClipBugFix(bool on) {
  if (_ccbugfix == on) return;
  GXSetNumTexGens(on ? 3 : 1);
  GXSetNumChans(on ? 2 : 1);
  _ccbugfix = on;
  ets_reconfigure();
}

void ets_setGlobalAmbAndOpacity(GXColor c) { applyAmbient(c); }

void ets_recomputeAmbient(eDrawContext* dc) {
  ePoint4 sum = _GlobalAmb;
  for (int i = 0; i < eEnvironment::kMaxInfinityLights; ++i) {
    if (!(eEnvironment::infinitySlots & (1 << i))) continue;
    sum.x += _AmbLightTable[i].x, sum.y += _AmbLightTable[i].y;
    sum.z += _AmbLightTable[i].z, sum.w += _AmbLightTable[i].w;
  }
  const auto unit = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
  _GlobalAmbAsCXColor = toGXColor(ePoint4(unit(sum.x), unit(sum.y), unit(sum.z), sum.w));
  if (dc && dc->isA3DEnabled()) applyAmbient(_GlobalAmbAsCXColor);
}

void ets_setOpacity(float o, eDrawContext* dc) {
  _opacityAsByte = byteClamped(o);
  applyAmbient(ambientOf(dc));
  if (_occ) {
    _occColor.a = _opacityAsByte;
    GXSetTevColor(GX_TEVREG0, _occColor);
  }
}

void setColor0ChannelCtrl(u32 mask) {
  GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, mask, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, mask, GX_DF_CLAMP, GX_AF_SPOT);
}

u32 gleGetSetDepthFunc(u32 fn) {
  const u32 previous = _CurrentDepthFn;
  _CurrentDepthFn = fn;
  GXSetZMode(GX_TRUE, static_cast<GXCompare>(fn), !eDrawContext::_Current || eDrawContext::_Current->depthWrite ? GX_TRUE : GX_FALSE);
  return previous;
}

void drawInit() {
  GXSetCullMode(GX_CULL_FRONT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadTexMtxImm(identity, GX_TEXMTX0, GX_MTX2x4);
  GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD2, GX_TG_SRTG, GX_TG_COLOR1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetNumTexGens(_ccbugfix ? 3 : 1);
  GXSetTevKColor(GX_KCOLOR2, {255, 255, 0, 0});
  GXSetTevKColor(GX_KCOLOR1, {0, 0, 255, 255});
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
  ets_reconfigure();
  ets_setGlobalAmbAndOpacity(BLACK);
  GXSetNumChans(_ccbugfix ? 2 : 1);
  setColor0ChannelCtrl(GX_LIGHT_NULL);
  for (GXChannelID a : {GX_ALPHA0, GX_ALPHA1})
    GXSetChanCtrl(a, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  for (GXChannelID c : {GX_COLOR0A0, GX_COLOR1A1}) {
    GXSetChanAmbColor(c, {255, 255, 255, 255});
    GXSetChanMatColor(c, {255, 255, 255, 255});
  }
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetAlphaUpdate(GX_TRUE);
  buildRamp();
}

// ---- Materials ----

void eDrawContext::forgetFreed(const void* freed) {
  eDrawContext* dc = _Current;
  if (!dc || !freed) return;
  if (dc->material == freed) {
    dc->material = nullptr;
    dc->disableTexture();
  }
  if (dc->texture == freed) dc->disableTexture();
  if (dc->materialState == freed) dc->setMaterialState(nullptr);
}

bool eDrawContext::isA3DEnabled() const { return materialState && materialState->a3d; }

void eDrawContext::setMaterial(eMaterial* m, int map) {
  ++numMaterialCalls;
  if (m != material || map != mapIndex) {
    ++numMaterialChanges;
    eTexture* t = m && map >= 0 && map < m->getNumMaps() ? m->getMap(map) : nullptr;
    if (t) {
      if (t != texture) t->apply(this);
      texture = t;
    } else if (m) {
      texture = nullptr;  // no such map (or an empty one): untextured with the other flags
    }
    applyMaterialFlags(resolveMaterialFlags(m ? m->flags : 0, t != nullptr, map), m);
    setMaterialState(m ? m->getMaterialState() : nullptr);
    material = m;
    mapIndex = map;
  }
  if (eisKeyToggled('A')) ets_setTexEnable(false);
}

u32 eDrawContext::resolveMaterialFlags(u32 flags, bool textured, int mapIndex) {
  u32 f = textured ? flags : flags | eMaterial::kUntextured;
  const int mode = (f >> 1) & 3;
  if (mode == eMaterial::TM_BLEND && (f & eMaterial::kAlphaTest))
    f &= ~2u;  // opaque
  else if (mapIndex > 0 && mode == eMaterial::TM_OPAQUE)
    f = (f | 2u) & ~u32(eMaterial::kAlphaTest);  // blended
  return f;
}

void eDrawContext::applyMaterialFlags(u32 f, const eMaterial* m) {
  const int mode = (f >> 1) & 3;
  u32 changed = f ^ materialFlags;
  if ((f & eMaterial::kAlphaTest) && m->alphaRef != alphaRef) changed |= eMaterial::kAlphaTest;
  if (!changed) return;
  if (changed & eMaterial::kTwoSided)
    GXSetCullMode(f & eMaterial::kTwoSided ? GX_CULL_NONE : static_cast<GXCullMode>(cullMode));
  if (changed & eMaterial::kAlphaTest) {
    if (f & eMaterial::kAlphaTest) {
      GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0);
      GXSetZCompLoc(GX_FALSE);
    } else {
      GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
      GXSetZCompLoc(GX_TRUE);
    }
  }
  if (changed & eMaterial::kUntextured) ets_setTexEnable(!(f & eMaterial::kUntextured));
  if (changed & eMaterial::kTranspBits) {
    const GXCompare depthFn = static_cast<GXCompare>(_CurrentDepthFn);
    if (!(materialFlags & eMaterial::kTranspBits)) {
      GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
      GXSetZMode(GX_TRUE, depthFn, GX_FALSE);
      depthWrite = false;
    } else if (mode == eMaterial::TM_OPAQUE) {
      GXSetZMode(GX_TRUE, depthFn, GX_TRUE);
      depthWrite = true;
    }
    if (mode == eMaterial::TM_BLEND)
      GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    else if (mode == eMaterial::TM_ADDITIVE)
      GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY);
    else
      GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_COPY);
    // Additive surfaces fade to black, not to the fog colour.
    if (fogEnv) setGXFog(fogEnv, mode == eMaterial::TM_ADDITIVE ? BLACK : _fogColor);
  }
  materialFlags = f;
}

void eDrawContext::setMaterialState(eMaterialState* ms) {
  if (ms == materialState) return;
  const bool wasLit = isA3DEnabled();
  materialState = ms;
  if (isA3DEnabled() != wasLit) switchLights(!wasLit);
}

void eDrawContext::setGlobalAmbient(const ePoint4& c) {
  _GlobalAmb = c;
  ets_recomputeAmbient(this);
}

float eDrawContext::pushOpacity(float f) {
  const float previous = eDrawContext_opacity;
  if (previous >= 1.0f) setNodeTransp(true);
  eDrawContext_opacity = f * previous;
  ets_setOpacity(eDrawContext_opacity, this);
  return previous;
}

void eDrawContext::popOpacity(float previous) {
  eDrawContext_opacity = previous;
  ets_setOpacity(previous, this);
  if (previous >= 1.0f) setNodeTransp(false);
}

void eDrawContext::setNodeTransp(bool t) {
  if (nodeTransp == t) return;
  nodeTransp = t;
  if (((materialFlags & eMaterial::kTranspBits) != 0) == t) return;
  const int previous = mapIndex;
  mapIndex = -1;
  setMaterial(material, previous);
}

// ---- Fog ----

void setGXFog(eFogEnv* fog, GXColor colour) {
  const eObserver* obs = eDrawContext::_Current ? eDrawContext::_Current->observer : nullptr;
  if (fog && obs)
    GXSetFog(GX_FOG_PERSP_LIN, fog->start, fog->end, obs->rangeNear, obs->rangeFar, colour);
  else
    GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, colour);
}

void eDrawContext::setFogEnv(eFogEnv* fog) {
  if (fog == fogEnv) return;
  if (fog) {
    _fogColor = toGXColor(fog->color);
    const bool additive = ((materialFlags >> 1) & 3) == eMaterial::TM_ADDITIVE;
    setGXFog(fog, additive ? BLACK : _fogColor);
  } else {
    GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, BLACK);
  }
  fogEnv = fog;
}

// ---- Texture matrix ----

void eDrawContext::setTexTransform(eTexTransform* t) {
  if (t == texTransform) return;
  texTransform = t;
  Mtx m;
  PSMTXIdentity(m);
  if (t) {
    const float u = t->getUOffset(time), v = t->getVOffset(time);
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    const float su = t->getUScale(time), sv = t->getVScale(time);
    // s' = su (s + 0.5) - 0.5 - fu, t' = sv (t + 0.5) - 0.5 + fv
    m[0][0] = su, m[0][3] = su * 0.5f - 0.5f - fu;
    m[1][1] = sv, m[1][3] = sv * 0.5f - 0.5f + fv;
    PSMTXCopy(m, __LastTexTransform);
  }
  GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
}

// ---- 2D projection ----

void eDrawContext::beginOrtho2D(float left, float right, float bottom, float top) {
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  Mtx44 p;
  C_MTXOrtho(p, top, bottom, left, right, -1.0f, 1.0f);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
}

void eDrawContext::endOrtho2D() {
  Mtx44 p;
  if (isInOrthoNode) {
    C_MTXOrtho(p, 1, -1, -1, 1, -1, 1);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
  } else {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) p[r][c] = _ProjectionMatrix[c * 4 + r];
    // An orthographic observer's projection goes back as one (its w row is 0, 0, 0, 1).
    GXSetProjection(p, p[3][3] != 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
  }
  dirtyTransform();
}
