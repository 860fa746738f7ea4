// eUIKeysContainer: shows which of up to three keys the player holds. Each
// key is a picture (a still image, or an animated ".ifl" list) tied to a
// persistent flag of theGame; the held keys are laid out in a centred row
// (or column) around screenPos, a particle effect plays where a key turns up
// first, and the item shows itself while at least one key is held. With
// positionTuning all three show and the item's visibility is left alone.
//
// A key may be tinted: eKeyColorModifier paints every vertex of its quad in
// one colour, 0xRRGGBBAA (-1: no tint).
#pragma once
#include "ui/hud/eUIItemBase.h"
#include "ui/hud/hudModifiers.h"

class eIfl;
class eParticleEmiter;

// Every vertex colour of the geo set = colour (red from the high byte down).
class eKeyColorModifier : public eFanMeshModyfier {
 public:
  explicit eKeyColorModifier(u32 c = 0xFFFFFFFF) : colour(c) {}
  void evalState(eGeoSet* gs) override;

  u32 colour;
};

class eUIKeysContainer : public eUIItemBase {
 public:
  E_CLASS(eUIKeysContainer)
  E_HANDLER()
  static constexpr int kKeys = 3;
  eUIKeysContainer();
  ~eUIKeysContainer() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;

  eString keyName0, keyName1, keyName2;
  eString particleFileName;
  float animRate = 0.5f;
  float keyWidth = 64.0f, keyHeight = 64.0f;
  int persistentBoolIndex0 = 0, persistentBoolIndex1 = 0, persistentBoolIndex2 = 0;
  int keyColor0 = -1, keyColor1 = -1, keyColor2 = -1;
  bool verticalKeysAlign = false;
  bool shown[kKeys] = {false, false, false};
  eRef<eTransform> keyNodes[kKeys];
  eRef<eTriMesh> keyMeshes[kKeys];
  eRef<eTriMesh> listMeshes[kKeys];
  eRef<eIfl> imageLists[kKeys];
  eRef<eKeyColorModifier> tints[kKeys];
  eRef<eParticleEmiter> effect;
  eRef<eTransform> effectNode;
};

extern u32 eUIKeysContainer_ClassID;
