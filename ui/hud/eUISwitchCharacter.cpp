#include "ui/hud/eUISwitchCharacter.h"

#include "engine/anim/eAnimate.h"
#include "engine/scene/eScene.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/progress/eLevelList.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/hudItemKit.h"

E_REGISTER(eUISwitchCharacter, eUIItemBase, 0x29111606);

eUISwitchCharacter::eUISwitchCharacter() = default;
eUISwitchCharacter::~eUISwitchCharacter() = default;

void eUISwitchCharacter::begin(Actor* a, State* s) {
  useCommonGroup = true;
  eUIItemBase::begin(a, s);
  node->setName(eString("eUISwitchCharacter"));
  effect = hudItemKit::cloneEffect(this, particleName);
  eGroup* holder = node;
  if (effect) {
    pictureNode = new eTransform(eString("CharacterPictureXform"), node);
    pictureNode->setPos(ePoint3(picturePosX, picturePosY, 0.0f));
    pictureNode->attachChild(effect, -1);
    holder = pictureNode;
  }
  const eString* files[2] = {&pictureFilename0, &pictureFilename1};
  for (int k = 0; k < 2; ++k) {
    pictures[k] = hudItemKit::quad(*files[k], pictureWidth, pictureHeight);
    if (!pictures[k]) continue;
    pictures[k]->setFlags(eNode::kVisible, false);
    pictures[k]->setName(eString::printf("characterPictureMesh%d", k));
    holder->attachChild(pictures[k], -1);
  }
  if (!timeOutSnd.isEmpty()) {
    sample = createSmpl(timeOutSnd, false, false);
    emitter = getSceneGlobalAmbSoundEmiter(eScene::current());
  }
}

void eUISwitchCharacter::enterSwitchMode() {
  current = 1;
  switchMode = true;
  timer = changeTimeOut;
  prepareIcon();
  show();
}

void eUISwitchCharacter::switchNext() {
  current = (current + 1) % 2;
  timer = changeTimeOut;
  prepareIcon();
}

void eUISwitchCharacter::prepareIcon() {
  leader = leaderPFIndex >= 0 ? static_cast<int>(theGame.getPersistentFloat(leaderPFIndex)) : -1;
  const int i = leader + current;
  const int j = i >= 1 ? i - 2 : i;
  if (pictures[0]) pictures[0]->setFlags(eNode::kVisible, j == -1);
  if (pictures[1]) pictures[1]->setFlags(eNode::kVisible, j == 0);
  if (emitter && sample) emitter->play(sample, volume, 1.0f, 0.0f, nullptr);
  if (effect) effect->restartThenPlay();
}

void eUISwitchCharacter::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!switchMode) return;
  timer -= player ? player->delta : 0.0f;
  if (timer > 0.0f) return;
  switchMode = false;
  if (current > 0 && actor) sendv(actor, "switchCharacter");
  hide();
  if (effect) effect->finishEmit();
}

void eUISwitchCharacter::restart() {
  eUIItemBase::restart();
  current = 0;
  switchMode = false;
  timer = 0.0f;
}

E_FEATURES(kSwitchFeatures)
  E_FPROP("changeTimeOut", eUISwitchCharacter, changeTimeOut, 20.0f),
  E_FPROP("pictureWidth", eUISwitchCharacter, pictureWidth, 64.0f),
  E_FPROP("pictureHeight", eUISwitchCharacter, pictureHeight, 64.0f),
  E_IPROP("leaderPFIndex", eUISwitchCharacter, leaderPFIndex, -1),
  E_FPROP("volume", eUISwitchCharacter, volume, 1.0f),
  E_FPROP("picturePosX", eUISwitchCharacter, picturePosX, 0.0f),
  E_FPROP("picturePosY", eUISwitchCharacter, picturePosY, 0.0f),
  E_SPROP("timeOutSnd", eUISwitchCharacter, timeOutSnd, ""),
  E_SPROP("particleName", eUISwitchCharacter, particleName, ""),
  E_SPROP("pictureFilename0", eUISwitchCharacter, pictureFilename0, ""),
  E_SPROP("pictureFilename1", eUISwitchCharacter, pictureFilename1, ""),
  E_EVENT("switchCharacter"),
  E_MSG("enterSwitchMode"),
  E_MSG("switchNext"),
  E_SIMPLE_PROC("isInSwitchMode", eUISwitchCharacter, isInSwitchMode),
E_FEATURES_END

int eUISwitchCharacter::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSwitchFeatures, self, eUIItemBase::handler);
  auto* item = static_cast<eUISwitchCharacter*>(self);
  if (self && msg->equals("enterSwitchMode")) {
    item->enterSwitchMode();
    return 1;
  }
  if (self && msg->equals("switchNext")) {
    item->switchNext();
    return 1;
  }
  return eUIItemBase::handler(self, msg);
}
