// eUIAuraEnergy: the hero's picture between two ring gauges, the aura ring
// (count type powerupType0) and the energy ring (powerupType1). Each gauge
// is an arc of eCircularMeshModifier with a frame picture and a particle on
// the end of the arc while the count fills. The count's maximum picks one of
// three upgrade levels (maxCount...Upg1..3); each level has its own arc and
// frame picture, and at level 3 the capacity is split: the level-2 arc
// holds the first half, the full arc the second. Counts whose maximum matches
// no aura level or no energy level only show the item.
//
// A gauge's particle starts at a count update below the maximum and keeps
// emitting until maxParticleTimeout frames after the gauge's last update.
//
// Angles are degrees, 0 on the ring's +y axis growing towards +x; the energy
// defaults run backwards (135 down to 45). Pictures are named below
// "menu\UserInterface\"; arcs start empty.
#pragma once
#include "ui/hud/eUIItemBase.h"

class eCircularMeshModifier;
class eIfl;
class eParticleEmiter;

class eUIAuraEnergy : public eUIItemBase {
 public:
  E_CLASS(eUIAuraEnergy)
  E_HANDLER()
  enum eIndicatorID { AURA_1, AURA_2, AURA_FULL, ENERGY_1, ENERGY_2, ENERGY_FULL, kArcs };

  eUIAuraEnergy();
  ~eUIAuraEnergy() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void updateCount(float count, float max, int type) override;
  // Keeps the gauge's particle alive, starts it when asked, and puts it on
  // the end of arc id.
  virtual void showParticle(eIndicatorID id, bool start);

  eRef<eCircularMeshModifier> rings[kArcs];
  eRef<eTriMesh> ringMeshes[kArcs];
  eRef<eTriMesh> auraFrame, energyFrame;
  eRef<eTriMesh> backgroundMesh;
  eRef<eTriMesh> heroMesh;
  eRef<eIfl> heroImages;
  eRef<eMaterial> frameMaterials[kArcs];
  eRef<eParticleEmiter> auraParticle, energyParticle;
  eRef<eTransform> auraIndicatorNode, energyIndicatorNode, auraBarsNode, energyBarsNode, auraParticleNode,
      energyParticleNode;
  bool auraParticleOn = false, energyParticleOn = false;
  float auraParticleTimer = 0.0f, energyParticleTimer = 0.0f;

  float largeRadiusAura = 150, smallRadiusAura = 100, largeRadiusAuraFull = 150, smallRadiusAuraFull = 100;
  float largeRadiusEnergy = 150, smallRadiusEnergy = 100, largeRadiusEnergyFull = 150, smallRadiusEnergyFull = 100;
  float startAngleAura1 = 45, startAngleAura2 = 45, startAngleAuraFull = 45;
  float endAngleAura1 = 135, endAngleAura2 = 135, endAngleAuraFull = 135;
  float startAngleEnergy1 = 135, startAngleEnergy2 = 135, startAngleEnergyFull = 135;
  float endAngleEnergy1 = 45, endAngleEnergy2 = 45, endAngleEnergyFull = 45;
  float width = 128.0f, height = 128.0f;
  float heroPicWidth = 64.0f, heroPicHeight = 64.0f;
  float auraFrameWidth = 64.0f, auraFrameHeight = 64.0f;
  float energyFrameWidth = 64.0f, energyFrameHeight = 64.0f;
  float auraOffsetX = 50, auraOffsetY = 50, auraBarsOffsetX = 50, auraBarsOffsetY = 50;
  float energyOffsetX = -50, energyOffsetY = -50, energyBarsOffsetX = -50, energyBarsOffsetY = -50;
  eString particleNameAura, particleNameEnergy, backgrBitmapFilename, heroIflFilename;
  eString auraBitmapFilename, auraBitmap2Filename, auraBitmapFullFilename;
  eString auraFrameBmpFilename, auraFrameBmp2Filename, auraFrameBmpFullFilename;
  eString energyBitmapFilename, energyBitmap2Filename, energyBitmapFullFilename;
  eString energyFrameBmpFilename, energyFrameBmp2Filename, energyFrameBmpFullFilename;
  int maxCountAuraUpg1 = 100, maxCountAuraUpg2 = 100, maxCountAuraUpg3 = 100;
  int maxCountEnergyUpg1 = 100, maxCountEnergyUpg2 = 100, maxCountEnergyUpg3 = 100;
  float animRate = 1.0f;
  float maxParticleTimeout = 30.0f;
  float particleScl = 0.5f;

 private:
  // The largest level 1..3 whose maximum equals max, else 0.
  int level(int gauge, float max) const;
  // The gauge's arcs for a count at the level.
  void fill(int gauge, int level, float count, float max, bool start);
};

extern u32 eUIAuraEnergy_ClassID;
