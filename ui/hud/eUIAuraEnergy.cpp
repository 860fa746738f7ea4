#include "ui/hud/eUIAuraEnergy.h"

#include "engine/anim/eAnimate.h"
#include "engine/render/eIfl.h"
#include "engine/scene/eScene.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "ui/hud/eUIManager.h"
#include "ui/hud/hudItemKit.h"
#include "ui/hud/hudModifiers.h"

E_REGISTER(eUIAuraEnergy, eUIItemBase, 0x30061207);

namespace {

using Self = eUIAuraEnergy;
using FloatField = float Self::*;
using NameField = eString Self::*;

// Per arc, in eIndicatorID order.
constexpr FloatField kInner[Self::kArcs] = {&Self::smallRadiusAura,   &Self::smallRadiusAura,   &Self::smallRadiusAuraFull,
                                            &Self::smallRadiusEnergy, &Self::smallRadiusEnergy, &Self::smallRadiusEnergyFull};
constexpr FloatField kOuter[Self::kArcs] = {&Self::largeRadiusAura,   &Self::largeRadiusAura,   &Self::largeRadiusAuraFull,
                                            &Self::largeRadiusEnergy, &Self::largeRadiusEnergy, &Self::largeRadiusEnergyFull};
constexpr FloatField kStart[Self::kArcs] = {&Self::startAngleAura1,   &Self::startAngleAura2,   &Self::startAngleAuraFull,
                                            &Self::startAngleEnergy1, &Self::startAngleEnergy2, &Self::startAngleEnergyFull};
constexpr FloatField kEnd[Self::kArcs] = {&Self::endAngleAura1,   &Self::endAngleAura2,   &Self::endAngleAuraFull,
                                          &Self::endAngleEnergy1, &Self::endAngleEnergy2, &Self::endAngleEnergyFull};
constexpr NameField kArcPictures[Self::kArcs] = {&Self::auraBitmapFilename,   &Self::auraBitmap2Filename,
                                                 &Self::auraBitmapFullFilename, &Self::energyBitmapFilename,
                                                 &Self::energyBitmap2Filename, &Self::energyBitmapFullFilename};
constexpr NameField kFramePictures[Self::kArcs] = {&Self::auraFrameBmpFilename,     &Self::auraFrameBmp2Filename,
                                                   &Self::auraFrameBmpFullFilename, &Self::energyFrameBmpFilename,
                                                   &Self::energyFrameBmp2Filename,  &Self::energyFrameBmpFullFilename};
constexpr const char* kArcMeshNames[Self::kArcs] = {"eUIAuraEnergy aura1 mesh",   "eUIAuraEnergy aura2 mesh",
                                                    "eUIAuraEnergy aura3 mesh",   "eUIAuraEnergy energy1 mesh",
                                                    "eUIAuraEnergy energy2 mesh", "eUIAuraEnergy energy3 mesh"};

}  // namespace

eUIAuraEnergy::eUIAuraEnergy() = default;
eUIAuraEnergy::~eUIAuraEnergy() = default;

void eUIAuraEnergy::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIAuraEnergy"));
  auraParticle = hudItemKit::cloneEffect(this, particleNameAura);
  energyParticle = hudItemKit::cloneEffect(this, particleNameEnergy);
  auto child = [this](const char* name, float x, float y) {
    eTransform* t = new eTransform(eString(name), node);
    t->setPos(ePoint3(x, y, 0.0f));
    return t;
  };
  auraParticleNode = child("Aura Particle", 0, 0);
  energyParticleNode = child("Energy Particle", 0, 0);
  auraIndicatorNode = child("Aura Indicator", auraOffsetX, auraOffsetY);
  energyIndicatorNode = child("Energy Indicator", energyOffsetX, energyOffsetY);
  auraBarsNode = child("Aura Bars", auraBarsOffsetX, auraBarsOffsetY);
  energyBarsNode = child("Energy Bars", energyBarsOffsetX, energyBarsOffsetY);
  for (int i = 0; i < kArcs; ++i) {
    rings[i] = new eCircularMeshModifier;
    rings[i]->setCurrentAngle(this->*kStart[i]);  // empty until the gauge's first count
  }
  backgroundMesh = hudItemKit::quad(backgrBitmapFilename, width, height);
  if (backgroundMesh) node->attachChild(backgroundMesh, -1);
  for (int i = 0; i < kArcs; ++i) {
    const eString& name = this->*kArcPictures[i];
    if (name.isEmpty()) continue;
    eTriMesh* mesh = new eTriMesh;
    eMaterial* m = createMaterial(*hudItemKit::picture(name), eMaterial::TM_OPAQUE, eTexture::WRAP_REPEAT, false);
    mesh->setGeoSet(rings[i]->createGeoSet());
    setupTriMeshFlags(mesh, m, false, rings[i], eString(kArcMeshNames[i]));
    (i < ENERGY_1 ? auraBarsNode : energyBarsNode)->attachChild(mesh, -1);
    ringMeshes[i] = mesh;
  }
  for (int i = 0; i < kArcs; ++i) {
    const eString& name = this->*kFramePictures[i];
    frameMaterials[i] = name.isEmpty() ? nullptr
                                       : createMaterial(*hudItemKit::picture(name), eMaterial::TM_BLEND,
                                                        eTexture::WRAP_CLAMP, false);
  }
  if (frameMaterials[AURA_1]) {
    auraFrame = createMeshWH(frameMaterials[AURA_1].get(), auraFrameWidth, auraFrameHeight);
    auraIndicatorNode->attachChild(auraFrame, -1);
  }
  if (frameMaterials[ENERGY_1]) {
    energyFrame = createMeshWH(frameMaterials[ENERGY_1].get(), energyFrameWidth, energyFrameHeight);
    energyIndicatorNode->attachChild(energyFrame, -1);
  }
  if (!heroIflFilename.isEmpty()) {
    heroImages = new eIfl;
    heroImages->upload(*hudItemKit::picture(heroIflFilename), eMaterial::TM_BLEND, false);
    heroMesh = createMeshWH(static_cast<eMaterial*>(nullptr), heroPicWidth, heroPicHeight);
    heroImages->setMaterialToMesh(heroMesh, 0.0f);
    node->attachChild(heroMesh, -1);
    for (const eRef<eMaterial>& m : heroImages->frames) disableAnyTextureFiltering(m);
  }
  const struct {
    eParticleEmiter* particle;
    eTransform* at;
  } effects[2] = {{auraParticle, auraParticleNode}, {energyParticle, energyParticleNode}};
  for (const auto& e : effects) {
    if (!e.particle) continue;
    node->attachChild(e.at, -1);  // already its child: a group leaves it where it is
    e.at->setScl(particleScl);
    e.at->attachChild(e.particle, -1);
  }
  for (const eRef<eMaterial>& m : frameMaterials) disableAnyTextureFiltering(m);
  show();
}

void eUIAuraEnergy::restart() {
  eUIItemBase::restart();
  for (int i = 0; i < kArcs; ++i) {
    rings[i]->setRadii(this->*kInner[i], this->*kOuter[i]);
    rings[i]->setAngles(this->*kStart[i], this->*kEnd[i]);
    rings[i]->setValue(100);
  }
  auraParticleOn = energyParticleOn = false;
}

int eUIAuraEnergy::level(int gauge, float max) const {
  const int maxima[2][3] = {{maxCountAuraUpg1, maxCountAuraUpg2, maxCountAuraUpg3},
                            {maxCountEnergyUpg1, maxCountEnergyUpg2, maxCountEnergyUpg3}};
  for (int i = 3; i >= 1; --i)
    if (static_cast<float>(maxima[gauge][i - 1]) == max) return i;
  return 0;
}

void eUIAuraEnergy::updateCount(float count, float max, int type) {
  eUIItemBase::updateCount(count, max, type);
  const bool start = count < max;
  const int levels[2] = {level(0, max), level(1, max)};
  if (!levels[0] || !levels[1]) return;
  if (type == powerupType0) fill(0, levels[0], count, max, start);
  else if (type == powerupType1) fill(1, levels[1], count, max, start);
}

void eUIAuraEnergy::fill(int gauge, int lvl, float count, float max, bool start) {
  const int first = gauge == 0 ? AURA_1 : ENERGY_1;
  eCircularMeshModifier* arc[3] = {rings[first], rings[first + 1], rings[first + 2]};
  for (eCircularMeshModifier* r : arc) r->setCurrentAngle(r->startAngle);
  eTriMesh* frame = gauge == 0 ? auraFrame : energyFrame;
  if (eMaterial* m = frameMaterials[first + lvl - 1]; frame && m) frame->setMaterial(m);
  auto along = [](eCircularMeshModifier* r, float f) { r->setCurrentAngle(r->startAngle + (r->endAngle - r->startAngle) * f); };
  int shown = first + lvl - 1;
  if (lvl < 3) {
    along(arc[lvl - 1], count / max);
  } else if (const float h = max / 2; count >= h) {
    along(arc[2], (count - h) / h);
    arc[1]->setCurrentAngle(arc[1]->endAngle);
  } else {
    along(arc[1], count / h);
    shown = first + 1;
  }
  showParticle(static_cast<eIndicatorID>(shown), start);
}

void eUIAuraEnergy::showParticle(eIndicatorID id, bool start) {
  const bool aura = id < ENERGY_1;
  float& timer = aura ? auraParticleTimer : energyParticleTimer;
  bool& on = aura ? auraParticleOn : energyParticleOn;
  eParticleEmiter* particle = aura ? auraParticle : energyParticle;
  timer = maxParticleTimeout;
  if (!on && particle && start) {
    particle->restartThenPlay();
    on = true;
    timer = maxParticleTimeout;
  }
  (aura ? auraParticleNode : energyParticleNode)->setPos(rings[id]->getBarEnding());
}

void eUIAuraEnergy::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (heroImages && heroMesh) heroImages->setMaterialToMesh(heroMesh, animRate * sceneOuterTime(eScene::current()));
  const float step = player ? player->delta : 0.0f;
  auraParticleTimer -= step;
  energyParticleTimer -= step;
  if (auraParticleTimer <= 0.0f && auraParticle) auraParticle->finishEmit(), auraParticleOn = false;
  if (energyParticleTimer <= 0.0f && energyParticle) energyParticle->finishEmit(), energyParticleOn = false;
}

E_FEATURES(kAuraEnergyFeatures)
  E_SPROP("auraBitmapFilename", eUIAuraEnergy, auraBitmapFilename, ""),
  E_SPROP("auraBitmap2Filename", eUIAuraEnergy, auraBitmap2Filename, ""),
  E_SPROP("auraBitmapFullFilename", eUIAuraEnergy, auraBitmapFullFilename, ""),
  E_SPROP("auraFrameBmpFilename", eUIAuraEnergy, auraFrameBmpFilename, ""),
  E_SPROP("auraFrameBmp2Filename", eUIAuraEnergy, auraFrameBmp2Filename, ""),
  E_SPROP("auraFrameBmpFullFilename", eUIAuraEnergy, auraFrameBmpFullFilename, ""),
  E_SPROP("energyBitmapFilename", eUIAuraEnergy, energyBitmapFilename, ""),
  E_SPROP("energyBitmap2Filename", eUIAuraEnergy, energyBitmap2Filename, ""),
  E_SPROP("energyBitmapFullFilename", eUIAuraEnergy, energyBitmapFullFilename, ""),
  E_SPROP("energyFrameBmpFilename", eUIAuraEnergy, energyFrameBmpFilename, ""),
  E_SPROP("energyFrameBmp2Filename", eUIAuraEnergy, energyFrameBmp2Filename, ""),
  E_SPROP("energyFrameBmpFullFilename", eUIAuraEnergy, energyFrameBmpFullFilename, ""),
  E_SPROP("backgrBitmapFilename", eUIAuraEnergy, backgrBitmapFilename, ""),
  E_SPROP("heroIflFilename", eUIAuraEnergy, heroIflFilename, ""),
  E_SPROP("particleNameAura", eUIAuraEnergy, particleNameAura, ""),
  E_SPROP("particleNameEnergy", eUIAuraEnergy, particleNameEnergy, ""),
  E_FPROP("maxParticleTimeout", eUIAuraEnergy, maxParticleTimeout, 30.0f),
  E_FPROP("particleScl", eUIAuraEnergy, particleScl, 0.5f),
  E_FPROP("animRate", eUIAuraEnergy, animRate, 1.0f),
  E_FPROP("largeRadiusAura", eUIAuraEnergy, largeRadiusAura, 150.0f),
  E_FPROP("smallRadiusAura", eUIAuraEnergy, smallRadiusAura, 100.0f),
  E_FPROP("largeRadiusAuraFull", eUIAuraEnergy, largeRadiusAuraFull, 150.0f),
  E_FPROP("smallRadiusAuraFull", eUIAuraEnergy, smallRadiusAuraFull, 100.0f),
  E_FPROP("startAngleAura1", eUIAuraEnergy, startAngleAura1, 45.0f),
  E_FPROP("startAngleAura2", eUIAuraEnergy, startAngleAura2, 45.0f),
  E_FPROP("startAngleAuraFull", eUIAuraEnergy, startAngleAuraFull, 45.0f),
  E_FPROP("endAngleAura1", eUIAuraEnergy, endAngleAura1, 135.0f),
  E_FPROP("endAngleAura2", eUIAuraEnergy, endAngleAura2, 135.0f),
  E_FPROP("endAngleAuraFull", eUIAuraEnergy, endAngleAuraFull, 135.0f),
  E_FPROP("largeRadiusEnergy", eUIAuraEnergy, largeRadiusEnergy, 150.0f),
  E_FPROP("smallRadiusEnergy", eUIAuraEnergy, smallRadiusEnergy, 100.0f),
  E_FPROP("largeRadiusEnergyFull", eUIAuraEnergy, largeRadiusEnergyFull, 150.0f),
  E_FPROP("smallRadiusEnergyFull", eUIAuraEnergy, smallRadiusEnergyFull, 100.0f),
  E_FPROP("startAngleEnergy1", eUIAuraEnergy, startAngleEnergy1, 135.0f),
  E_FPROP("startAngleEnergy2", eUIAuraEnergy, startAngleEnergy2, 135.0f),
  E_FPROP("startAngleEnergyFull", eUIAuraEnergy, startAngleEnergyFull, 135.0f),
  E_FPROP("endAngleEnergy1", eUIAuraEnergy, endAngleEnergy1, 45.0f),
  E_FPROP("endAngleEnergy2", eUIAuraEnergy, endAngleEnergy2, 45.0f),
  E_FPROP("endAngleEnergyFull", eUIAuraEnergy, endAngleEnergyFull, 45.0f),
  E_FPROP("heroPicWidth", eUIAuraEnergy, heroPicWidth, 64.0f),
  E_FPROP("heroPicHeight", eUIAuraEnergy, heroPicHeight, 64.0f),
  E_FPROP("auraFrameWidth", eUIAuraEnergy, auraFrameWidth, 64.0f),
  E_FPROP("auraFrameHeight", eUIAuraEnergy, auraFrameHeight, 64.0f),
  E_FPROP("energyFrameWidth", eUIAuraEnergy, energyFrameWidth, 64.0f),
  E_FPROP("energyFrameHeight", eUIAuraEnergy, energyFrameHeight, 64.0f),
  E_FPROP("width", eUIAuraEnergy, width, 128.0f),
  E_FPROP("height", eUIAuraEnergy, height, 128.0f),
  E_FPROP("auraOffsetX", eUIAuraEnergy, auraOffsetX, 50.0f),
  E_FPROP("auraOffsetY", eUIAuraEnergy, auraOffsetY, 50.0f),
  E_FPROP("energyOffsetX", eUIAuraEnergy, energyOffsetX, -50.0f),
  E_FPROP("energyOffsetY", eUIAuraEnergy, energyOffsetY, -50.0f),
  E_FPROP("auraBarsOffsetX", eUIAuraEnergy, auraBarsOffsetX, 50.0f),
  E_FPROP("auraBarsOffsetY", eUIAuraEnergy, auraBarsOffsetY, 50.0f),
  E_FPROP("energyBarsOffsetX", eUIAuraEnergy, energyBarsOffsetX, -50.0f),
  E_FPROP("energyBarsOffsetY", eUIAuraEnergy, energyBarsOffsetY, -50.0f),
  E_IPROP("maxCountAuraUpg1", eUIAuraEnergy, maxCountAuraUpg1, 100),
  E_IPROP("maxCountAuraUpg2", eUIAuraEnergy, maxCountAuraUpg2, 100),
  E_IPROP("maxCountAuraUpg3", eUIAuraEnergy, maxCountAuraUpg3, 100),
  E_IPROP("maxCountEnergyUpg1", eUIAuraEnergy, maxCountEnergyUpg1, 100),
  E_IPROP("maxCountEnergyUpg2", eUIAuraEnergy, maxCountEnergyUpg2, 100),
  E_IPROP("maxCountEnergyUpg3", eUIAuraEnergy, maxCountEnergyUpg3, 100),
E_FEATURES_END

E_TABLE_HANDLER(eUIAuraEnergy, eUIItemBase, kAuraEnergyFeatures)
