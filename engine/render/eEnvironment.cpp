#include "engine/render/eEnvironment.h"

#include <algorithm>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eEnvironment, eGroup, 0x3f800001);
E_REGISTER(eFogEnv, eRefCounter, 0x3f800002);

int eEnvironment::_InstanceCount = 0;
int eEnvironment::_OmniLightIndex = 7;
u8 eEnvironment::infinitySlots = 0;
bool eEnvironment::warnInfinity = true;
bool eEnvironment::warnRange = true;
int _numActiveA3DLights = 0;
u8 _LightMask = 0;

// ---- Fog ----

void eFogEnv::serialize(eArchive& ar) {
  ar << color << start << end;
  if (ar.getVersion() >= kVersionStrength)
    ar << strength;
  else if (ar.isLoading())
    strength = 1.0f;
  if (ar.isLoading()) strength = strength < 0.0f ? 0.0f : strength > 1.0f ? 1.0f : strength;
}

// ---- Light bits ----

void GXEnableLight(u8 bit) {
  if (_LightMask & bit) return;
  _LightMask |= bit;
  setColor0ChannelCtrl(_LightMask);
}

void GXDisableLight(u8 bit) {
  if (!(_LightMask & bit)) return;
  _LightMask &= ~bit;
  setColor0ChannelCtrl(_LightMask);
}

int eLightSlots::take(bool infinity) {
  if (infinity) {
    const int i = numInfinity++;
    return i + 1 > eEnvironment::kMaxInfinityLights || i > omniIndex ? -1 : i;
  }
  return omniIndex >= numInfinity ? omniIndex-- : -1;
}

// ---- Environment ----

eEnvironment::eEnvironment(const eString& name) {
  ++_InstanceCount;
  setName(name);
}

eEnvironment::eEnvironment(eEnvironment& source, eCloner& cloner) : eGroup(source, cloner), emissive(source.emissive) {
  ++_InstanceCount;
  lights.resize(source.lights.length());
  for (eLight* l : source.lights) lights.add(cloner.clone(l));
}

eEnvironment::~eEnvironment() { --_InstanceCount; }

void eEnvironment::serialize(eArchive& ar) {
  eGroup::serialize(ar);
  ar << lights << emissive;
  if (!hasFog()) {
    if (ar.isLoading()) fog = nullptr;
    return;
  }
  serializeRefOrInline(ar, fog, kVersionFogRef);
}

void eEnvironment::dump(std::ostream& os, int indent) {
  const eString pad = eString::printf("%*s", indent, "");
  os << pad << "* Environment\n";
  for (int i = 0; i < lights.length(); ++i)
    os << pad << "  light " << i << ": \"" << (lights[i] ? lights[i]->getFullName() : eString("null")) << "\"\n";
  eGroup::dump(os, indent);
}

void eEnvironment::innerDraw(eDrawContext* dc) {
  if (numChildren() == 1 && !getIthChild(0)->hasFlags(kEnabled)) return;
  ++numTraversedEnvironments;
  eEnvironment* outer;
  dc->pushEnvironment(outer);
  eFogEnv* const outerFog = dc->fogEnv;
  dc->popEnvironment(this);

  // Lights: the slots each one takes, remembered so that exactly these are
  // given back.
  const eLightSlots start{_numActiveA3DLights, _OmniLightIndex};
  eLightSlots slots = start;
  u8 infinityBits = 0, rangeBits = 0;
  numProcessedLights += lights.length();
  for (eLight* light : lights) {
    if (!light) continue;
    const bool infinity = light->isInfinity();
    const int slot = slots.take(infinity);
    if (slot < 0) {
      bool& warn = infinity ? warnInfinity : warnRange;
      if (warn) {
        if (infinity)
          std::cout << "more than " << kMaxInfinityLights << " infinity lights in hierarchy. env: ";
        else
          std::cout << "lights with range collide with infinity lights in hierarchy. env: ";
        std::cout << getFullName() << std::endl;
      }
      warn = false;
      continue;
    }
    const u8 bit = static_cast<u8>(1u << slot);
    if (infinity) {
      light->apply(dc, slot);
      infinityBits |= bit;
      infinitySlots |= bit;
      if (dc->isA3DEnabled()) GXEnableLight(bit);
    } else {
      GXEnableLight(bit);
      light->apply(dc, slot);
      rangeBits |= bit;
    }
  }
  _numActiveA3DLights = slots.numInfinity;
  _OmniLightIndex = slots.omniIndex;
  if (infinityBits) ets_recomputeAmbient(dc);

  if (hasFog()) {
    ++numProcessedFogs;
    dc->setFogEnv(fog);
  }
  eGroup::innerDraw(dc);
  dc->flushMultiMatrix(this);
  if (hasFog()) dc->setFogEnv(outerFog);

  // Take the lights back.
  infinitySlots &= static_cast<u8>(~infinityBits);
  const bool lit = dc->isA3DEnabled();
  for (int slot = 0; slot < 8; ++slot) {
    const u8 bit = static_cast<u8>(1u << slot);
    if ((rangeBits & bit) || (lit && (infinityBits & bit))) GXDisableLight(bit);
  }
  _numActiveA3DLights = start.numInfinity;
  _OmniLightIndex = start.omniIndex;
  if (infinityBits) ets_recomputeAmbient(dc);
  dc->popEnvironment(outer);
}

// ---- Messages ----

E_FEATURES(kEnvironmentFeatures)
  E_MSG("setEmissiveColor", eFloat),
E_FEATURES_END

int eEnvironment::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEnvironmentFeatures, self, eGroup::handler);
  if (msg->equals("setEmissiveColor")) {
    eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    if (param && param->instanceOf(&eFloat::_TypeInfo)) {
      const float v = static_cast<eFloat*>(param)->value;
      static_cast<eEnvironment*>(self)->emissive = ePoint4(v, v, v, 1.0f);
      return 1;
    }
  }
  return eGroup::handler(self, msg);
}

// ---- Searches ----

eGroup* findGlobalEnvIfPresentOrGetScene() {
  eScene* scene = eScene::current();
  if (!scene) errorf("findGlobalEnvIfPresentOrGetScene(): no current scene.");
  for (int i = 0; i < scene->numChildren(); ++i) {
    eNode* child = scene->getIthChild(i);
    if (child->instanceOf(&eEnvironment::_TypeInfo) && child->getName() == "global_env")
      return static_cast<eGroup*>(child);
  }
  return scene;
}
