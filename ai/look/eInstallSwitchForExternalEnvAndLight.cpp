#include "ai/look/eInstallSwitchForExternalEnvAndLight.h"

#include "app/eMPGame.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/eCloner.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NodeRefLinker.h"

E_REGISTER(eInstallSwitchForExternalEnvAndLight, Gadget, 0xca3e7a47);

E_FEATURES(kInstallSwitchFeatures)
  E_SPROP("omniLightRef", eInstallSwitchForExternalEnvAndLight, omniLightRef,
          "<unspecified prop eInstallViewSwitchForExternalEnvAndLight.omniLightRef>"),
  E_SPROP("environmentRef", eInstallSwitchForExternalEnvAndLight, environmentRef,
          "<unspecified prop eInstallViewSwitchForExternalEnvAndLight.environmentRef>"),
  E_SIMPLE_PROC("getOmniLight", eInstallSwitchForExternalEnvAndLight, getOmniLight),
E_FEATURES_END

int eInstallSwitchForExternalEnvAndLight::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) e->declare(kInstallSwitchFeatures);
  return eObject::handler(self, msg);
}

eInstallSwitchForExternalEnvAndLight::~eInstallSwitchForExternalEnvAndLight() = default;

void eInstallSwitchForExternalEnvAndLight::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  // Installed by an earlier begin of this gadget and still in the scene: the
  // second player keeps that copy (the environment now sits in the switch).
  if (installed && installed->getParent() && a && theMPGame.getPlayer(1) == a) {
    omniLight = installed;
    return;
  }
  eScene* scene = eScene::current();
  eNode* light = NodeRefLinker::link(scene, a, name + ".omniLightRef", omniLightRef, &eOmniLight::_TypeInfo, nullptr);
  omniLight = static_cast<eOmniLight*>(light);
  eNode* env =
      NodeRefLinker::link(scene, a, name + ".environmentRef", environmentRef, &eEnvironment::_TypeInfo, nullptr);
  if (!light || !env) return;
  if (!a || theMPGame.getPlayer(1) != a) return;
  eCloner cloner(eCloner::kShare);
  eRef<eOmniLight> lightCopy = cloner.clone(static_cast<eOmniLight*>(light));
  eRef<eNode> envCopy = cloner.clone(env);
  eGroup* lightParent = light->getParent();
  if (lightParent) lightParent->attachChild(lightCopy, lightParent->indexOfChild(light) + 1);
  eRef<eStaticSwitch> sw = new eStaticSwitch;
  eGroup* envParent = env->getParent();
  if (envParent) envParent->attachChild(sw, envParent->indexOfChild(env));
  sw->attachChild(env, -1);
  sw->attachChild(envCopy, -1);
  lightCopy->setName(light->getName() + "2");
  omniLight = installed = lightCopy;
}
