#include "ui/hud/eUIGauges.h"

#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eQuat.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "ui/hud/eUISpriteBars.h"
#include "ui/hud/hudItemKit.h"
#include "ui/text/eFont.h"

E_REGISTER(eUISpeedometer, eUIItemBase, 0x20070524);
E_REGISTER(eUIAltimeter, eUIItemBase, static_cast<u32>(0xDEADDEAD));
E_REGISTER(eUIBalance, eUIItemBase, 0x23082007);

namespace {

// A quad w x h of the HUD picture with a blended, repeating material, under
// parent (when given); null for an empty name.
eTriMesh* repeatingQuad(const eString& name, float w, float h, eGroup* parent) {
  if (name.isEmpty()) return nullptr;
  eMaterial* m = createMaterial(*hudItemKit::picture(name), eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
  eTriMesh* mesh = createMeshWH(m, w, h);
  if (parent) parent->attachChild(mesh, -1);
  return mesh;
}

// The quad's four texture coordinates (top left, top right, bottom left,
// bottom right); nothing for null.
void setQuadUVs(eTriMesh* mesh, const ePoint2 (&uv)[4]) {
  if (!mesh) return;
  eGeoSet* gs = mesh->getGeoSet();
  gs->beginEdit(eGeoSet::kTexCoords);
  for (int k = 0; k < 4; ++k) gs->getTexCoordArray(0)->data[k] = uv[k];
  gs->endEdit();
}

// The transform, named, under parent (when given) at (x, y, 0).
eTransform* placed(const char* name, eGroup* parent, float x, float y) {
  eTransform* t = new eTransform(eString(name), parent);
  t->setPos(ePoint3(x, y, 0.0f));
  return t;
}

float clamped(float v, float max) { return v < 0.0f ? 0.0f : v > max ? max : v; }

}  // namespace

// ---- eUISpeedometer ----

eUISpeedometer::eUISpeedometer() = default;
eUISpeedometer::~eUISpeedometer() = default;

void eUISpeedometer::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUISpeedometer"));
  bodyMesh = hudItemKit::quad(filenameBody, sizeBody.x, sizeBody.y);
  if (bodyMesh) node->attachChild(bodyMesh, -1);
  attachDrawProxy(this, this);
  pointerNode = placed("Speedometer - Pointer", node, 0, 17);
  pointerMesh = hudItemKit::quad(filenamePointer, sizePointer.x, sizePointer.y);
  if (pointerMesh) pointerNode->attachChild(pointerMesh, -1);
  axisNode = placed("Speedometer - Axis", node, 1, 22);
  axisMesh = hudItemKit::quad(filenameAxis, sizeAxis.x, sizeAxis.y);
  if (axisMesh) axisNode->attachChild(axisMesh, -1);
  setCounter(0);
}

int eUISpeedometer::targetAngle(float v, float R) {
  const int a0 = saturatedInt(182.04444f * angleMinSpeed), a1 = saturatedInt(182.04444f * angleMaxSpeed);
  v = clamped(v, R);
  const float j = v >= 0.85f * R ? 0.2f : v >= 0.5f * R ? 0.085f : v >= 0.3f * R ? 0.05f : 0.0f;
  const float sign = eRnd::ranf() > 0.5f ? 1.0f : -1.0f;
  const float r = eRnd::ranf();
  const float t = clamped(v / R + sign * j * r, 1.0f);
  return a0 + saturatedInt(t * static_cast<float>(a1 - a0));
}

void eUISpeedometer::updateCount(float count, float max, int type) {
  eUIItemBase::updateCount(count, max, type);
  if (saturatedInt(max) == 0) return;
  const float M = useManagerMaxCount ? max : manualMaxCount;
  const float R = 100.0f + static_cast<float>(saturatedInt(M - 100.0f));
  const eQuat q(eAxisAngle(ePoint3(0, 0, -1), targetAngle(count, R), true));
  pointerDelayFactor = clamped(pointerDelayFactor, 1.0f);
  eQuat turned;
  turned.slerp(pointerNode->getWorldSRP().rotation, q, pointerDelayFactor);
  pointerNode->setRot(turned);
  pointerNode->dirtySphBound();
}

void eUISpeedometer::setCounter(int n) {
  if (n >= 0 && n <= 9999) counter = n;
}

void eUISpeedometer::draw(eDrawContext* dc) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (displayDigits && theDigitsFont) {
    const ePoint3 p = node->getWorldSRP().position;
    const eString digits = eString::printf("%04d", counter);
    dc->setMaterial(theDigitsFont, 0);
    for (int i = 0; i < 4; ++i) {
      const char16_t one[2] = {static_cast<char16_t>(digits[i]), 0};
      theDigitsFont->drawString(eStringW(one), digitX(i, p.x), p.y + digitsOffset.y, 0.25f, 3, 0, 0, 0, 0, 1, false, false,
                                false);
    }
  }
  dc->endOrtho2D();
}

// ---- eUIAltimeter ----

eUIAltimeter::eUIAltimeter() = default;
eUIAltimeter::~eUIAltimeter() = default;

void eUIAltimeter::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIAltimeter"));
  barNode = placed("Altimeter Bar Transform", nullptr, 0, 0);
  redNode = placed("Altimeter Red Transform", nullptr, pointerOffsetX, redPosY - borderSizeY / 2);
  wavesNode = placed("Altimeter Waves Transform", nullptr, pointerOffsetX, borderSizeY / 2 + 10);
  pointerNode = placed("Altimeter Pointer Transform", nullptr, 0, 0);
  // The border and bar repeat their picture 32 times along the gauge.
  static constexpr ePoint2 kRepeat[4] = {{0, 0}, {1, 0}, {0, 32}, {1, 32}};
  borderMesh = repeatingQuad(borderTextureName, borderSizeX, borderSizeY, node);
  setQuadUVs(borderMesh, kRepeat);
  barMesh = repeatingQuad(barTextureName, barSizeX, barSizeY, barNode);
  setQuadUVs(barMesh, kRepeat);
  redMesh = hudItemKit::quad(redTextureName, redSizeX, redSizeY);
  if (redMesh) redNode->attachChild(redMesh, -1);
  wavesMesh = hudItemKit::quad(wavesTextureName, wavesSizeX, wavesSizeY);
  if (wavesMesh) wavesNode->attachChild(wavesMesh, -1);
  pointerMesh = hudItemKit::quad(pointerTextureName, pointerSizeX, pointerSizeY);
  if (pointerMesh) pointerNode->attachChild(pointerMesh, -1);
  for (eTransform* t : {redNode.get(), barNode.get(), pointerNode.get(), wavesNode.get()}) node->attachChild(t, -1);
  max = 0.0f;
  setValue(0.0f);
}

void eUIAltimeter::setValue(float v) {
  value = clamped(v, max);
  updatePointerPos();
}

void eUIAltimeter::setMax(float m) {
  max = m < 0.0f ? 0.0f : m;
  updatePointerPos();
}

void eUIAltimeter::updatePointerPos() {
  if (!pointerNode) return;
  const float f = saturatedInt(max) == 0 ? 0.0f : value / max;
  const float p = (1.0f - f) * borderSizeY + redPosY - borderSizeY / 2;
  pointerNode->setPos(horizontal ? ePoint3(p, pointerOffsetX, 0) : ePoint3(pointerOffsetX, p, 0));
  barNode->setPos(ePoint3(0, p - barSizeY / 2, 0));
}

// ---- eUIBalance ----

eUIBalance::eUIBalance() = default;
eUIBalance::~eUIBalance() = default;

void eUIBalance::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIBalance"));
  pointerNode = placed("UIBalance Pointer Transform", node, 0, 0);
  borderNode = placed("UIBalane Border Transform", node, 0, 0);
  startPosNode = placed("UIBalance StartPos Transform", node, startPosOffset.x, startPosOffset.y);
  endPosNode = placed("UIBalance EndPos Transform", node, endPosOffset.x, endPosOffset.y);
  iconNode = placed("UIBalance Icon Transform", node, iconOffset.x, iconOffset.y);
  borderNode->setPos(horizontal ? ePoint3(borderSize.x / 2, 0, 0) : ePoint3(0, borderSize.y / 2, 0));
  borderMesh = repeatingQuad(borderTextureName, borderSize.x, borderSize.y, borderNode);
  pointerMesh = repeatingQuad(pointerTextureName, pointerSize.x, pointerSize.y, pointerNode);
  startPosMesh = repeatingQuad(startPosTextureName, startPosSize.x, startPosSize.y, startPosNode);
  endPosMesh = repeatingQuad(endPosTextureName, endPosSize.x, endPosSize.y, endPosNode);
  iconMesh = repeatingQuad(iconTextureName, iconSize.x, iconSize.y, iconNode);
  if (mirrored) {
    static constexpr ePoint2 kFlipped[4] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (eTriMesh* m : {borderMesh.get(), pointerMesh.get(), startPosMesh.get(), endPosMesh.get(), iconMesh.get()})
      setQuadUVs(m, kFlipped);
  }
  max = defaultMax;
  setValue(0.0f);
}

void eUIBalance::setValue(float v) {
  value = clamped(v, max);
  updatePointerPos();
}

void eUIBalance::setMax(float m) {
  max = m < 0.0f ? 0.0f : m;
  value = clamped(value, max);
  updatePointerPos();
}

void eUIBalance::updatePointerPos() {
  if (!pointerNode) return;
  const float f = saturatedInt(max) == 0 ? 0.0f : value / max;
  if (horizontal)
    pointerNode->setPos(ePoint3(pointerOffset.x + f * std::fabs(endPosOffset.x - startPosOffset.x), pointerOffset.y, 0));
  else
    pointerNode->setPos(ePoint3(pointerOffset.x, pointerOffset.y + f * std::fabs(endPosOffset.y - startPosOffset.y), 0));
}

// ---- Script interfaces ----

E_FEATURES(kSpeedometerFeatures)
  E_SPROP("filenameBody", eUISpeedometer, filenameBody, ""),
  E_SPROP("filenameAxis", eUISpeedometer, filenameAxis, ""),
  E_SPROP("filenamePointer", eUISpeedometer, filenamePointer, ""),
  E_FPROP("sizeBody.x", eUISpeedometer, sizeBody.x, 128.0f),
  E_FPROP("sizeBody.y", eUISpeedometer, sizeBody.y, 128.0f),
  E_FPROP("sizeAxis.x", eUISpeedometer, sizeAxis.x, 16.0f),
  E_FPROP("sizeAxis.y", eUISpeedometer, sizeAxis.y, 16.0f),
  E_FPROP("sizePointer.x", eUISpeedometer, sizePointer.x, 16.0f),
  E_FPROP("sizePointer.y", eUISpeedometer, sizePointer.y, 132.0f),
  E_FPROP("digitsOffset.x", eUISpeedometer, digitsOffset.x, -25.0f),
  E_FPROP("digitsOffset.y", eUISpeedometer, digitsOffset.y, 4.0f),
  E_FPROP("digitsSpacingX", eUISpeedometer, digitsSpacingX, 14.0f),
  E_FPROP("middleSpacingX", eUISpeedometer, middleSpacingX, 1.0f),
  E_FPROP("angleMinSpeed", eUISpeedometer, angleMinSpeed, -105.0f),
  E_FPROP("angleMaxSpeed", eUISpeedometer, angleMaxSpeed, 105.0f),
  E_FPROP("manualMaxCount", eUISpeedometer, manualMaxCount, 130.0f),
  E_FPROP("pointerDelayFactor", eUISpeedometer, pointerDelayFactor, 0.2f),
  E_BPROP("useManagerMaxCount", eUISpeedometer, useManagerMaxCount, false),
  E_BPROP("displayDigits", eUISpeedometer, displayDigits, true),
  E_SIMPLE_PROC("setCounter", eUISpeedometer, setCounter),
  E_SIMPLE_PROC("getCounter", eUISpeedometer, getCounter),
E_FEATURES_END

E_TABLE_HANDLER(eUISpeedometer, eUIItemBase, kSpeedometerFeatures)

E_FEATURES(kAltimeterFeatures)
  E_FPROP("barSizeX", eUIAltimeter, barSizeX, 32.0f),
  E_FPROP("barSizeY", eUIAltimeter, barSizeY, 260.0f),
  E_FPROP("borderSizeX", eUIAltimeter, borderSizeX, 36.0f),
  E_FPROP("borderSizeY", eUIAltimeter, borderSizeY, 260.0f),
  E_FPROP("pointerSizeX", eUIAltimeter, pointerSizeX, 32.0f),
  E_FPROP("pointerSizeY", eUIAltimeter, pointerSizeY, 16.0f),
  E_FPROP("pointerOffsetX", eUIAltimeter, pointerOffsetX, 0.0f),
  E_FPROP("wavesSizeX", eUIAltimeter, wavesSizeX, 128.0f),
  E_FPROP("wavesSizeY", eUIAltimeter, wavesSizeY, 64.0f),
  E_FPROP("redSizeX", eUIAltimeter, redSizeX, 128.0f),
  E_FPROP("redSizeY", eUIAltimeter, redSizeY, 64.0f),
  E_FPROP("redPosY", eUIAltimeter, redPosY, 40.0f),
  E_BPROP("horizontal", eUIAltimeter, horizontal, false),
  E_SPROP("borderTextureName", eUIAltimeter, borderTextureName, ""),
  E_SPROP("pointerTextureName", eUIAltimeter, pointerTextureName, ""),
  E_SPROP("barTextureName", eUIAltimeter, barTextureName, ""),
  E_SPROP("wavesTextureName", eUIAltimeter, wavesTextureName, ""),
  E_SPROP("redTextureName", eUIAltimeter, redTextureName, ""),
  E_SIMPLE_PROC("setValue", eUIAltimeter, setValue),
  E_SIMPLE_PROC("setMax", eUIAltimeter, setMax),
  E_SIMPLE_PROC("getValue", eUIAltimeter, getValue),
  E_SIMPLE_PROC("getMax", eUIAltimeter, getMax),
E_FEATURES_END

E_TABLE_HANDLER(eUIAltimeter, eUIItemBase, kAltimeterFeatures)

E_FEATURES(kBalanceFeatures)
  E_FPROP("borderSize.x", eUIBalance, borderSize.x, 128.0f),
  E_FPROP("borderSize.y", eUIBalance, borderSize.y, 16.0f),
  E_FPROP("pointerSize.x", eUIBalance, pointerSize.x, 16.0f),
  E_FPROP("pointerSize.y", eUIBalance, pointerSize.y, 16.0f),
  E_FPROP("startPosSize.x", eUIBalance, startPosSize.x, 16.0f),
  E_FPROP("startPosSize.y", eUIBalance, startPosSize.y, 16.0f),
  E_FPROP("endPosSize.x", eUIBalance, endPosSize.x, 16.0f),
  E_FPROP("endPosSize.y", eUIBalance, endPosSize.y, 16.0f),
  E_FPROP("iconSize.x", eUIBalance, iconSize.x, 16.0f),
  E_FPROP("iconSize.y", eUIBalance, iconSize.y, 16.0f),
  E_FPROP("pointerOffset.x", eUIBalance, pointerOffset.x, 0.0f),
  E_FPROP("pointerOffset.y", eUIBalance, pointerOffset.y, 0.0f),
  E_FPROP("startPosOffset.x", eUIBalance, startPosOffset.x, 0.0f),
  E_FPROP("startPosOffset.y", eUIBalance, startPosOffset.y, 0.0f),
  E_FPROP("endPosOffset.x", eUIBalance, endPosOffset.x, 0.0f),
  E_FPROP("endPosOffset.y", eUIBalance, endPosOffset.y, 0.0f),
  E_FPROP("iconOffset.x", eUIBalance, iconOffset.x, 0.0f),
  E_FPROP("iconOffset.y", eUIBalance, iconOffset.y, 0.0f),
  E_BPROP("horizontal", eUIBalance, horizontal, false),
  E_BPROP("mirrored", eUIBalance, mirrored, false),
  E_FPROP("defaultMax", eUIBalance, defaultMax, 100.0f),
  E_SPROP("borderTextureName", eUIBalance, borderTextureName, ""),
  E_SPROP("pointerTextureName", eUIBalance, pointerTextureName, ""),
  E_SPROP("startPosTextureName", eUIBalance, startPosTextureName, ""),
  E_SPROP("endPosTextureName", eUIBalance, endPosTextureName, ""),
  E_SPROP("iconTextureName", eUIBalance, iconTextureName, ""),
  E_SIMPLE_PROC("setValue", eUIBalance, setValue),
  E_SIMPLE_PROC("setMax", eUIBalance, setMax),
  E_SIMPLE_PROC("getValue", eUIBalance, getValue),
  E_SIMPLE_PROC("getMax", eUIBalance, getMax),
  E_SIMPLE_PROC("incrementValue", eUIBalance, incrementValue),
  E_SIMPLE_PROC("decrementValue", eUIBalance, decrementValue),
E_FEATURES_END

E_TABLE_HANDLER(eUIBalance, eUIItemBase, kBalanceFeatures)
