// The HUD items that show a count as a coloured bar mesh (eBarMeshModyfier
// under the item root):
//
//   eUIBarItem          the bar, with an optional frame picture over it
//   eUIExtendedBarItem  a bar that grows an extension to its right while the
//                       count's maximum exceeds maxUnextendedCount
//   eUIAuraIndicator    a gathered aura: the bar, a timeout bar that runs
//                       down after "startTimeDecrease" and sends the actor
//                       "auraFinished" when it reaches the count, a
//                       background and a particle riding the bar's end
//
// A count with a maximum that truncates to 0 changes no bar (the item still
// slides in). Pictures are named below "menu\UserInterface\"; an empty name
// leaves that quad out, and the aura indicator without a frame or particle
// skips them.
//
// Aura indicator: restart -> gathering (the particle follows the bar's end)
// -> "startTimeDecrease" -> decreasing (timeDecreaseFactor per frame) -> the
// timeout bar reaches the count: "auraFinished". "startGatheringAura"
// returns to gathering at any time. "auraFinished" is also sent each time
// the count of powerupType0 becomes 0.
#pragma once
#include "ui/hud/eUIItemBase.h"

class eBarMeshModyfier;
class eParticleEmiter;
class eTrivialMeshModifier;

class eUIBarItem : public eUIItemBase {
 public:
  E_CLASS(eUIBarItem)
  E_HANDLER()
  eUIBarItem();
  ~eUIBarItem() override;

  void begin(Actor* actor, State* state) override;
  void updateCount(float count, float max, int type) override;

  eRef<eBarMeshModyfier> barModifier;
  eRef<eTriMesh> barMesh;
  eRef<eTriMesh> foreground;
  float width = 128.0f, height = 48.0f;
  float foregroundWidth = 128.0f, foregroundHeight = 64.0f;
  eString foregroundName;
};

class eUIExtendedBarItem : public eUIBarItem {
 public:
  E_CLASS(eUIExtendedBarItem)
  E_HANDLER()
  eUIExtendedBarItem();
  ~eUIExtendedBarItem() override;

  void begin(Actor* actor, State* state) override;
  void updateCount(float count, float max, int type) override;

  float maxUnextendedCount = 100.0f;
  eString extName;
  eRef<eBarMeshModyfier> extModifier;
  eRef<eTrivialMeshModifier> extFrameModifier;
  eRef<eTriMesh> extMesh;
  eRef<eTriMesh> extFrame;  // null without extName
  eRef<eTransform> extNode;  // null without extName
};

class eUIAuraIndicator : public eUIBarItem {
 public:
  E_CLASS(eUIAuraIndicator)
  E_HANDLER()
  eUIAuraIndicator();
  ~eUIAuraIndicator() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  // particleNode to the end of the main bar.
  virtual void resetParticlePos();
  void startGatheringAura();
  void startTimeDecrease();

  eRef<eTriMesh> timeoutMesh;
  eRef<eBarMeshModyfier> timeoutModifier;
  eRef<eTransform> timeoutNode;
  eRef<eTriMesh> background;
  eRef<eParticleEmiter> particle;
  eRef<eTransform> particleNode;
  float backgroundWidth = 0.0f, backgroundHeight = 0.0f;
  float auraValue = 0.0f;
  bool decreasing = false;
  bool gathering = false;
  float timeDecreaseFactor = 1.0f;
  float timeoutBarWidth = 118.0f, timeoutBarHeight = 26.0f;
  float timeoutBarPosX = 0.0f, timeoutBarPosY = 0.0f;
  float transparency = 0.5f;
  int foreColorMin = 0x0000FFFF, foreColorMax = 0x00FFFFFF;
  int timeoutColorMin = 0x4C4C4CFF, timeoutColorMax = static_cast<int>(0xE5E5E5FFu);
  eString backgroundName, particleName;
  bool countWasZero = false;

 private:
  float auraCount();
};

extern u32 eUIBarItem_ClassID, eUIExtendedBarItem_ClassID, eUIAuraIndicator_ClassID;
