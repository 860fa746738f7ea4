#include "ui/hud/eUIBarItems.h"

#include <algorithm>

#include "engine/anim/eAnimate.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"
#include "fx/particles/eParticleEmiter.h"
#include "ui/hud/eUIManager.h"
#include "ui/hud/eUITextItems.h"
#include "ui/hud/hudItemKit.h"
#include "ui/hud/hudModifiers.h"

E_REGISTER(eUIBarItem, eUIItemBase, 0x1B112224);
E_REGISTER(eUIExtendedBarItem, eUIBarItem, 0x19042007);
E_REGISTER(eUIAuraIndicator, eUIBarItem, 0x27112006);

// ---- eUIBarItem ----

eUIBarItem::eUIBarItem() = default;
eUIBarItem::~eUIBarItem() = default;

void eUIBarItem::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIBarItem"));
  barModifier = new eBarMeshModyfier;
  barModifier->width = width;
  barModifier->height = height;
  barModifier->dirty = true;
  barMesh = hudItemKit::barMesh(barModifier->createGeoSet(), barModifier, "eUIBarItem mesh");
  node->attachChild(barMesh, -1);
  foreground = hudItemKit::quad(foregroundName, foregroundWidth, foregroundHeight);
  if (foreground) node->attachChild(foreground, -1);
}

void eUIBarItem::updateCount(float count, float max, int type) {
  eUIItemBase::updateCount(count, max, type);
  // A maximum of 0 leaves the bar as it was.
  if (saturatedInt(max) == 0) return;
  barModifier->setValue(static_cast<float>(saturatedInt(100.0f * count / max)));
}

// ---- eUIExtendedBarItem ----

eUIExtendedBarItem::eUIExtendedBarItem() = default;
eUIExtendedBarItem::~eUIExtendedBarItem() = default;

void eUIExtendedBarItem::begin(Actor* a, State* s) {
  eUIBarItem::begin(a, s);
  node->setName(eString("eUIExtendedBarItem"));
  extModifier = new eBarMeshModyfier;
  extFrameModifier = new eTrivialMeshModifier;
  extMesh = hudItemKit::barMesh(extModifier->createGeoSet(), extModifier, "eUIExtendedBarItem bar mesh");
  if (!extName.isEmpty()) {
    extNode = new eTransform;
    extNode->attachChild(extMesh, -1);
    extFrame = createMeshWH(*hudItemKit::picture(extName), 128.0f, 48.0f);
    extNode->attachChild(extFrame, -1);
    extFrame->setName(eString("extended frame"));
    extFrame->setModifier(extFrameModifier);
    node->attachChild(extNode, -1);
  } else {
    node->attachChild(extMesh, -1);
  }
  extModifier->cornerAnchored = 1;
  extFrameModifier->cornerAnchored = 1;
  extFrameModifier->dirty = true;
}

void eUIExtendedBarItem::updateCount(float count, float max, int type) {
  eUIItemBase::updateCount(count, max, type);
  if (saturatedInt(max) == 0) return;
  const float mu = maxUnextendedCount;
  const bool extended = max > mu;
  if (!extended) {
    barModifier->setValue(100.0f * count / max);
  } else {
    const float extW = width * (max / mu - 1.0f);
    extModifier->width = extW, extModifier->height = height, extModifier->dirty = true;
    extFrameModifier->width = extW, extFrameModifier->height = height, extFrameModifier->dirty = true;
    if (extNode) extNode->setPos(ePoint3(foregroundWidth / 2, -height / 2, 0.0f));
    barModifier->setValue(std::min(100.0f * count / mu, 100.0f));
    extModifier->setValue(std::max(100.0f * (count - mu) / (max - mu), 0.0f));
  }
  extMesh->setFlags(eNode::kVisible, extended);
  if (extFrame) extFrame->setFlags(eNode::kVisible, extended);
}

// ---- eUIAuraIndicator ----

eUIAuraIndicator::eUIAuraIndicator() = default;
eUIAuraIndicator::~eUIAuraIndicator() = default;

void eUIAuraIndicator::begin(Actor* a, State* s) {
  eUIBarItem::begin(a, s);
  node->setName(eString("eUIAuraIndicator"));
  particle = hudItemKit::cloneEffect(this, particleName);
  particleNode = new eTransform(eString("Aura Particle"), node);
  timeoutNode = new eTransform(eString("Aura Timeout Bar"), node);
  timeoutModifier = new eBarMeshModyfier;
  timeoutModifier->width = timeoutBarWidth;
  timeoutModifier->height = timeoutBarHeight;
  timeoutModifier->dirty = true;
  ePoint4 lo = unpackColor(timeoutColorMin), hi = unpackColor(timeoutColorMax);
  lo.w -= transparency, hi.w -= transparency;
  timeoutModifier->setColorMin(lo);
  timeoutModifier->setColorMax(hi);
  barModifier->setColorMin(unpackColor(foreColorMin));
  barModifier->setColorMax(unpackColor(foreColorMax));
  if (foreground) foreground->detach();
  barMesh->detach();
  timeoutNode->detach();
  particleNode->detach();
  timeoutMesh = hudItemKit::barMesh(timeoutModifier->createGeoSet(), timeoutModifier, "eUIAuraIndicator mesh");
  timeoutNode->attachChild(timeoutMesh, -1);
  timeoutMesh->setVertexAlphaEnable(true);
  backgroundWidth = foregroundWidth, backgroundHeight = foregroundHeight;
  background = hudItemKit::quad(backgroundName, backgroundWidth, backgroundHeight);
  if (background) node->attachChild(background, -1);
  node->attachChild(timeoutNode, -1);
  node->attachChild(barMesh, -1);
  if (foreground) node->attachChild(foreground, -1);
  if (particle) {
    node->attachChild(particleNode, -1);
    particleNode->attachChild(particle, -1);
  }
  timeoutNode->setPos(ePoint3(timeoutBarPosX, timeoutBarPosY, 0.0f));
}

float eUIAuraIndicator::auraCount() { return theUIManager.getCount(powerupType0, actor); }

void eUIAuraIndicator::restart() {
  eUIItemBase::restart();
  gathering = true, decreasing = false;
  auraValue = auraCount();
  // The count itself: the bars show it as a percentage of 100.
  timeoutModifier->setValue(auraValue);
  barModifier->setValue(auraValue);
}

void eUIAuraIndicator::startGatheringAura() {
  auraValue = auraCount();
  timeoutModifier->setValue(auraValue);
  resetParticlePos();
  if (particle) particle->restartThenPlay();
  gathering = true;
}

void eUIAuraIndicator::startTimeDecrease() {
  decreasing = true, gathering = false;
  if (particle) particle->finishEmit();
}

void eUIAuraIndicator::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (decreasing) {
    auraValue -= timeDecreaseFactor * (player ? player->delta : 0.0f);
    const float count = auraCount();
    if (auraValue <= count) {
      decreasing = false;
      if (actor) sendv(actor, "auraFinished");
      auraValue = count;
    }
    timeoutModifier->setValue(auraValue);
    show();
  } else if (particle && gathering) {
    resetParticlePos();
  }
  const bool zero = auraCount() == 0.0f;
  if (zero != countWasZero) {
    countWasZero = zero;
    if (zero && actor) sendv(actor, "auraFinished");
  }
}

void eUIAuraIndicator::resetParticlePos() {
  const float s = node->getWorldSRP().scale;
  const float x = s * (barModifier->width * barModifier->value / 100.0f) - width / 2;
  particleNode->setPos(ePoint3(x, 0.0f, 0.0f));
}

// ---- Script interfaces ----

E_FEATURES(kBarItemFeatures)
  E_FPROP("width", eUIBarItem, width, 128.0f),
  E_FPROP("height", eUIBarItem, height, 48.0f),
  E_SPROP("foregroundName", eUIBarItem, foregroundName, ""),
  E_FPROP("foregroundWidth", eUIBarItem, foregroundWidth, 128.0f),
  E_FPROP("foregroundHeight", eUIBarItem, foregroundHeight, 64.0f),
E_FEATURES_END

E_TABLE_HANDLER(eUIBarItem, eUIItemBase, kBarItemFeatures)

E_FEATURES(kExtendedBarFeatures)
  E_FPROP("maxUnextendedCount", eUIExtendedBarItem, maxUnextendedCount, 100.0f),
  E_SPROP("extName", eUIExtendedBarItem, extName, ""),
E_FEATURES_END

E_TABLE_HANDLER(eUIExtendedBarItem, eUIBarItem, kExtendedBarFeatures)

E_FEATURES(kAuraIndicatorFeatures)
  E_SPROP("backgroundName", eUIAuraIndicator, backgroundName, ""),
  E_SPROP("particleName", eUIAuraIndicator, particleName, ""),
  E_FPROP("timeDecreaseFactor", eUIAuraIndicator, timeDecreaseFactor, 1.0f),
  E_FPROP("timeoutBarWidth", eUIAuraIndicator, timeoutBarWidth, 118.0f),
  E_FPROP("timeoutBarHeight", eUIAuraIndicator, timeoutBarHeight, 26.0f),
  E_FPROP("timeoutBarPosX", eUIAuraIndicator, timeoutBarPosX, 0.0f),
  E_FPROP("timeoutBarPosY", eUIAuraIndicator, timeoutBarPosY, 0.0f),
  E_FPROP("transparency", eUIAuraIndicator, transparency, 0.5f),
  E_IPROP("foreColorMin", eUIAuraIndicator, foreColorMin, 0x0000FFFF),
  E_IPROP("foreColorMax", eUIAuraIndicator, foreColorMax, 0x00FFFFFF),
  E_IPROP("timeoutColorMin", eUIAuraIndicator, timeoutColorMin, 0x4C4C4CFF),
  E_IPROP("timeoutColorMax", eUIAuraIndicator, timeoutColorMax, static_cast<int>(0xE5E5E5FFu)),
  E_MSG("startGatheringAura"),
  E_MSG("startTimeDecrease"),
  E_EVENT("auraFinished"),
  E_STATUS("decreasingTime"),
E_FEATURES_END

int eUIAuraIndicator::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kAuraIndicatorFeatures, self, eUIBarItem::handler);
  auto* item = static_cast<eUIAuraIndicator*>(self);
  if (self && msg->equals("startGatheringAura")) {
    item->startGatheringAura();
    return 1;
  }
  if (self && msg->equals("startTimeDecrease")) {
    item->startTimeDecrease();
    return 1;
  }
  return eUIBarItem::handler(self, msg);
}
