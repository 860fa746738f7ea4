// eUISwitchCharacter: the HUD item where the player swaps between two
// playable characters. "enterSwitchMode" shows the picture of the character
// that would be chosen (with the step sound and the effect); "switchNext"
// steps to the other one; changeTimeOut frames after the last step switch
// mode ends, the item hides and, when the choice differs from the start, the
// actor hears "switchCharacter". The leader is the whole part of persistent
// float leaderPFIndex of theGame (-1 for a negative index).
//
// The item lives in the common UI group. Its pictures hang under
// "CharacterPictureXform" with the effect; without an effect name they hang
// under the item's node.
#pragma once
#include "ui/hud/eUIItemBase.h"

class eParticleEmiter;
class eSample;
class eSndEmiter;

class eUISwitchCharacter : public eUIItemBase {
 public:
  E_CLASS(eUISwitchCharacter)
  E_HANDLER()
  eUISwitchCharacter();
  ~eUISwitchCharacter() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void enterSwitchMode();
  void switchNext();
  bool isInSwitchMode() { return switchMode; }
  // Shows the picture of the choice, plays the sound and the effect.
  void prepareIcon();

  eRef<eTriMesh> pictures[2];
  eString pictureFilename0, pictureFilename1;
  eRef<eTransform> pictureNode;
  eString particleName;
  eRef<eParticleEmiter> effect;
  eString timeOutSnd;
  eSample* sample = nullptr;      // the sample cache's
  eSndEmiter* emitter = nullptr;  // the scene's, not counted
  int leader = -1;
  int current = 0;
  bool switchMode = false;
  float timer = 0.0f;
  int leaderPFIndex = -1;
  float pictureWidth = 64.0f, pictureHeight = 64.0f;
  float picturePosX = 0.0f, picturePosY = 0.0f;
  float changeTimeOut = 20.0f;
  float volume = 1.0f;
};

extern u32 eUISwitchCharacter_ClassID;
