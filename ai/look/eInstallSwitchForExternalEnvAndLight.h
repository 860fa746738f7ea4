// eInstallSwitchForExternalEnvAndLight: gives the second player of a local
// two-player game a lighting environment and point light of its own. begin
// links the light (omniLightRef) and the environment (environmentRef); for
// the second player's hero it copies both in one cloning pass (so the copied
// environment lights its subtree with the copied light), puts the light's
// copy right after the light (named as the light plus "2"), and puts an
// eStaticSwitch where the environment stood, holding the environment for
// viewport 0 and its copy for viewport 1. getOmniLight answers the light of
// this gadget's player: the linked one for the first player (and in a
// one-player game), the copy for the second.
//
//   state lit { eInstallSwitchForExternalEnvAndLight sw { omniLightRef = "lamp"; environmentRef = "room"; } }
//
// The scene keeps what was installed when the gadget ends. A second begin
// for the same player reuses the copy it installed instead of copying again.
#pragma once
#include "foundation/natives/Gadget.h"

class eOmniLight;

class eInstallSwitchForExternalEnvAndLight : public Gadget {
 public:
  E_CLASS(eInstallSwitchForExternalEnvAndLight)
  E_HANDLER()

  ~eInstallSwitchForExternalEnvAndLight() override;
  void begin(Actor* actor, State* state) override;
  eOmniLight* getOmniLight() { return omniLight; }

  eString environmentRef{"<unspecified prop eInstallViewSwitchForExternalEnvAndLight.environmentRef>"};
  eString omniLightRef{"<unspecified prop eInstallViewSwitchForExternalEnvAndLight.omniLightRef>"};
  eOmniLight* omniLight = nullptr;  // not counted: the scene holds it
  eOmniLight* installed = nullptr;  // the copy this gadget installed, if any
};

extern u32 eInstallSwitchForExternalEnvAndLight_ClassID;
