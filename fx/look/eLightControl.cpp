#include "fx/look/eLightControl.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eLeafCtrl.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eGlobalLightCtrl.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/NodeRefLinker.h"
#include "sdk/host/options.h"

E_REGISTER(eLightControl, Gadget, 0x42344324);

bool eLightControl::_ForceDay = false;

namespace {

const char* const kRecordLabels[eLightControl::kLights] = {
    "masterAmbientName",         "groundAmbientName", "masterProxyDiffuseName",
    "secondaryProxyDiffuseName", "skyAmbient1Name",   "skyAmbient2Name",
};

ePoint4 scaled(const ePoint4& c, float m) { return ePoint4(c.x * m, c.y * m, c.z * m, c.w * m); }

void publish(const ePoint3& grass, float fog) {
  _GlobalGrassColorAdd3f = grass;
  for (int i = 0; i < 3; ++i) _GlobalGrassColorAdd3i[i] = saturatedInt(255.0f * grass[i]);
  _GlobalFogColorInterp = fog;
}

}  // namespace

float hermiteDerivative(const eCtrl<float>* ctrl, float t) {
  if (!ctrl || ctrl->getType() != &eLeafCtrl<eFloatKey>::_TypeInfo) return 0.0f;
  const auto* curve = static_cast<const eLeafCtrl<eFloatKey>*>(ctrl);
  const eArray<eFloatKey>& keys = curve->keys;
  const int n = keys.length();
  if (n < 2) return 0.0f;
  const float first = keys[0].time, last = keys[n - 1].time, range = last - first;
  const bool before = t < first, after = t > last;
  if (before || after) {
    const s32 mode = before ? curve->oorBefore : curve->oorAfter;
    if (mode == OOR_LINEAR) return before ? keys[0].inTangent : keys[n - 1].outTangent;
    if (mode == OOR_HOLD || range <= 0.0f) return 0.0f;
    if (mode == OOR_PINGPONG) {
      float u = std::fmod(t - first, 2.0f * range);
      if (u < 0.0f) u += 2.0f * range;
      if (u >= range) return keys[n - 1].outTangent;  // the way back
      t = first + u;
    } else {  // cycle, loop, relative: fold into the range
      float u = std::fmod(t - first, range);
      if (u < 0.0f) u += range;
      t = first + u;
      if (t >= last) return keys[n - 1].outTangent;
    }
  }
  int k = 0;
  while (k + 2 < n && t >= keys[k + 1].time) ++k;
  const eFloatKey &a = keys[k], &b = keys[k + 1];
  const float span = b.time - a.time;
  const float s = span > 0.0f ? (t - a.time) / span : 0.0f;
  return (6 * s * s - 6 * s) * a.value + (3 * s * s - 4 * s + 1) * a.outTangent + (-6 * s * s + 6 * s) * b.value +
         (3 * s * s - 2 * s) * b.inTangent;
}

eLight* eLightControl::findLight(const eString& name, const char* label) {
  if (name.length() == 0) return nullptr;
  const eString linkName = getName() + label;
  eNode* found = NodeRefLinker::link(eScene::current(), actor, linkName, name, &eLight::_TypeInfo, nullptr);
  if (verbose)
    std::cout << egreen << *linkName << ": " << ewhite << (found ? *found->getFullName() : "<null>") << eendl;
  return static_cast<eLight*>(found);
}

void eLightControl::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  publish(ePoint3(0, 0, 0), 0.0f);
  for (int i = 0; i < kLights; ++i) {
    LightRecord& r = lights[i];
    r.light = findLight(r.name, kRecordLabels[i]);
    r.curve = nullptr;
    if (!r.light) continue;
    r.curve = r.light->getVisCtrl();
    r.baseAmbient = r.light->ambient;
    r.baseDiffuse = r.light->diffuse;
    r.light->setVisCtrl(nullptr);  // the light no longer animates it itself
  }
  treesAddLight = findLight(treesLightAddName, ".treesLightAddName");
  if (treesAddLight) treesAddBaseMultiplier = getMultiplier(treesAddLight);
  treesMulLight = findLight(treesLightMulName, ".treesLightMulName");

  const LightRecord& master = lights[kMasterAmbient];
  if (master.light) {
    if (!master.curve) error("no animated multiplier in masterAmbient");
    initialMultiplier = master.curve->getValue(0.0f);
    if (!(initialMultiplier < 0.0f))
      error("negative multiplier required at the begining of animation in object masterProxyAmb (got %.2f).",
            initialMultiplier);
    if (master.curve->getType() != &eLeafCtrl<eFloatKey>::_TypeInfo)
      error("no eLeafCtrl<eFloatKey> multiplier in masterAmbient (got %s)", master.curve->getType()->getName());
  }
  if (verbose && eScene::current()) CheckAnimatedMultipliers(eScene::current());
}

void eLightControl::CheckAnimatedMultipliers(eNode* root) {
  struct Check : eTraverseAction {
    bool first = true;
    int action(eNode* n) override {
      if (n->instanceOf(&eLight::_TypeInfo) && n->getVisCtrl()) {
        if (first) std::cout << ered << "Following light(s) has animated multipliers: " << eendl;
        first = false;
        std::cout << egreen << "         " << *n->formatFullName() << eendl;
      }
      return kContinue;
    }
  } check;
  root->traverse(check);
}

float eLightControl::clock() const {
  if (_ForceDay) return 0.5f * sourcePeriod;
  if (eisKeyToggled('y')) return sceneOuterTime(eScene::current());
  return sourcePeriod * (0.5f + 30.0f * theGame._playTime / targetPeriod);
}

void eLightControl::update(eAnimate* anim) {
  const float t = clock();
  for (LightRecord& r : lights) {
    if (!r.light || !r.curve) continue;
    const float m = r.curve->getValue(t);
    r.multiplier = m;
    r.light->ambient = scaled(r.baseAmbient, m);
    r.light->diffuse = scaled(r.baseDiffuse, m);
  }
  if (anim) anim->setTime(t);
  ePoint3 grass(0, 0, 0);
  for (int i : {kGroundAmbient, kMasterAmbient})
    if (eLight* l = lights[i].light) grass += ePoint3(l->ambient.x, l->ambient.y, l->ambient.z);
  const LightRecord& master = lights[kMasterAmbient];
  publish(grass, master.light ? master.multiplier / initialMultiplier : 0.0f);
}

void eLightControl::end(Actor* a, State* s) {
  publish(ePoint3(0, 0, 0), 0.0f);
  Gadget::end(a, s);
}

float eLightControl::getDaytimeValue() {
  const LightRecord& master = lights[kMasterAmbient];
  if (!master.light || !master.curve) return 1.0f;
  return 1.0f - master.curve->getValue(clock()) / initialMultiplier;
}

float eLightControl::getDaytimeDerivative() {
  const LightRecord& master = lights[kMasterAmbient];
  if (!master.light || !master.curve) return 0.0f;
  return hermiteDerivative(master.curve, clock());
}

namespace {
constexpr host::Option kLightControlOptions[] = {
    {"-day", false, "always day light"},
};
constexpr host::OptionTable kLightControlOptionTable{"eLightControl", kLightControlOptions};
}  // namespace

const host::OptionTable& eLightControl::optionTable() { return kLightControlOptionTable; }

E_FEATURES(kLightControlFeatures)
  E_BPROP("verbose", eLightControl, verbose, false),
  E_SPROP("treesLightAddName", eLightControl, treesLightAddName, ""),
  E_SPROP("treesLightMulName", eLightControl, treesLightMulName, ""),
  E_FPROP("fogColorNightR", eLightControl, fogColorNightR, 0.0f),
  E_FPROP("fogColorNightG", eLightControl, fogColorNightG, 0.0f),
  E_FPROP("fogColorNightB", eLightControl, fogColorNightB, 0.0f),
  E_FPROP("targetPeriod", eLightControl, targetPeriod, 9000.0f),
  E_FPROP("sourcePeriod", eLightControl, sourcePeriod, 1000.0f),
  E_SPROP("masterAmbientName", eLightControl, lights[0].name, ""),
  E_SPROP("groundAmbientName", eLightControl, lights[1].name, ""),
  E_SPROP("masterProxyDiffuseName", eLightControl, lights[2].name, ""),
  E_SPROP("secondaryProxyDiffuseName", eLightControl, lights[3].name, ""),
  E_SPROP("skyAmbient1Name", eLightControl, lights[4].name, ""),
  E_SPROP("skyAmbient2Name", eLightControl, lights[5].name, ""),
E_FEATURES_END

int eLightControl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kLightControlFeatures, self, Gadget::handler);
  if (const eString* option = optionOf(msg, kLightControlOptionTable); option && *option == "-day") {
    _ForceDay = true;
    return 1;
  }
  return Gadget::handler(self, msg);
}
