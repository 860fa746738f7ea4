#include "ai/effects/eWaterEffect.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "foundation/unitByte.h"
#include "foundation/eRnd.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eWaterEffect, Gadget, 0xFAC12A43);

namespace {

float rad(float degrees) { return degrees * kRadiansPerDegree; }

}  // namespace

// ---- Modifier ----

eWaterEffectModyfier::~eWaterEffectModyfier() = default;

void eWaterEffectModyfier::setUp(eTriMesh* mesh) {
  mesh->setModifier(this);
  eGeoSet* gs = mesh->getGeoSet();
  eGeoArray<eRGBAColor>* colours = gs ? gs->getColorArray() : nullptr;
  if (!colours) errorf(" Trimesg %s has no collor array !", *mesh->getName());
  e3fXArray* pts = gs->getPointArray();
  eGeoArray<ePoint2>* uv = gs->getNumTexCoordArrays() > 0 ? gs->getTexCoordArray(0) : nullptr;
  const int n = pts ? pts->count : 0;
  for (int i = 0; i < n; ++i) {
    baseTexCoords.add(uv && i < uv->count ? uv->data[i] : ePoint2(0, 0));
    const ePoint3& p = pts->data[i];
    basePositions.add(ePoint4(p.x, p.y, p.z, 1.0f));
    baseAlphas.add(i < colours->count ? static_cast<float>(colours->data[i].a) / 255.0f : 1.0f);
  }
}

void eWaterEffectModyfier::evalState(eGeoSet* gs) {
  e3fXArray* pts = gs->getPointArray();
  eGeoArray<eRGBAColor>* colours = gs->getColorArray();
  const int n = pts ? pts->count : 0;
  // A geo set of another vertex count than the one recorded would read past
  // the recorded arrays.
  if (!colours || n != colours->count || n != basePositions.length())
    errorf(" e3fXArray length != eColorArray.length()");
  eGeoArray<ePoint2>* uv = gs->getNumTexCoordArrays() > 0 ? gs->getTexCoordArray(0) : nullptr;
  for (int i = 0; i < n; ++i) {
    const ePoint4& P = basePositions[i];
    float b = blendMin + (blendMax - blendMin) * (0.5f * std::sin(rad(P.x + time * blendingSpeed)) + 0.5f);
    if (useAlpha) b *= baseAlphas[i];
    colours->data[i] = {255, 255, 255, byteWrapped(b)};
    const float sx = std::sin(rad(2.0f * P.x + time * deformationSpeed));
    const float cy = std::cos(rad(2.0f * P.y + time * deformationSpeed));
    if (deformUsingTextCoords) {
      if (uv && i < uv->count) {
        const ePoint2& T = baseTexCoords[i];
        uv->data[i] = ePoint2(T.x + 0.001f * deformationPower * sx, T.y + 0.001f * deformationPower * cy);
      }
    } else {
      pts->data[i] = ePoint3(P.x + deformationPower * sx, P.y + deformationPower * cy, P.z);
    }
  }
  eScene* scene = eScene::current();
  time += 2.0f * (scene ? scene->getPlayer().delta : 0.0f);
}

// ---- Gadget ----

E_FEATURES(kWaterEffectFeatures)
  E_BPROP("useAlphaMulitplication", eWaterEffect, useAlphaMulitplication, true),
  E_FPROP("blendMin", eWaterEffect, blendMin, 0.2f),
  E_FPROP("blendMax", eWaterEffect, blendMax, 0.8f),
  E_FPROP("deformationPower", eWaterEffect, deformationPower, 64.0f),
  E_FPROP("deformationSpeed", eWaterEffect, deformationSpeed, 1.0f),
  E_FPROP("blendingSpeed", eWaterEffect, blendingSpeed, 1.0f),
  E_BPROP("deformUsingTextCoords", eWaterEffect, deformUsingTextCoords, false),
E_FEATURES_END

E_TABLE_HANDLER(eWaterEffect, eObject, kWaterEffectFeatures)

eWaterEffect::~eWaterEffect() {
  waterMesh = nullptr;
  modifier = nullptr;
}

void eWaterEffect::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  modifier = nullptr;
  waterMesh = nullptr;
  for (int i = 0; a && i < a->numChildren() && !waterMesh; ++i)
    if (eNode* child = a->getIthChild(i); child->instanceOf(&eTriMesh::_TypeInfo))
      waterMesh = static_cast<eTriMesh*>(child);
  if (!waterMesh) error("eWaterEffect in actor %s cannot found any trimesh !", a ? *a->getName() : "");
  modifier = new eWaterEffectModyfier;
  modifier->setUp(waterMesh);
}

void eWaterEffect::restart() {
  phase = 1000.0f * eRnd::ranf();
  if (!modifier) return;
  modifier->useAlpha = useAlphaMulitplication;
  modifier->blendMin = blendMin;
  modifier->blendMax = blendMax;
  modifier->deformationPower = deformationPower;
  modifier->deformationSpeed = deformationSpeed;
  modifier->blendingSpeed = blendingSpeed;
  modifier->deformUsingTextCoords = deformUsingTextCoords;
  modifier->time = 0.0f;
}
