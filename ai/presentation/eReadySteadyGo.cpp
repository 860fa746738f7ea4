#include "ai/presentation/eReadySteadyGo.h"

#include <algorithm>
#include <iostream>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "game/hero/sceneStep.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

E_REGISTER(eReadySteadyGo, Gadget, 0x3b97b235);

namespace {

constexpr u8 kNoAvatar = 0xFF;

}  // namespace

eReadySteadyGo::~eReadySteadyGo() = default;

void eReadySteadyGo::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  eNode* orthoNode = scene ? scene->findNode(&eOrtho2D::_TypeInfo) : nullptr;
  if (!orthoNode) error("eReadySteadyGo: the scene has no 2D group");
  ortho = static_cast<eGroup*>(orthoNode);
  for (int i = 0; i < 3; ++i) {
    wordFields[i] = new eTextField(kLetters);
    wordFields[i]->setName(eString("eReadySteadyGoTextfield"));
    wordFields[i]->posX = 0.0f;
    wordFields[i]->posY = 20.0f * static_cast<float>(i);
    wordFields[i]->scale = 0.5f;
    ortho->attachChild(wordFields[i], 0);
  }
  hideWords();
  emitter = getSceneGlobalAmbSoundEmiter(scene);
  if (!readyOnlyMode)
    for (int i = 0; i < 3; ++i) samples[i] = createSmpl(eString(kSampleFiles[i]), false, false);
  readyText = theLang.convert(ready_tag);
  steadyText = theLang.convert(steady_tag);
  goText = theLang.convert(go_tag);
}

void eReadySteadyGo::end(Actor* a, State* s) {
  for (eRef<eTextField>& f : wordFields) {
    if (f) f->detach();
    f = nullptr;
  }
  Gadget::end(a, s);
}

void eReadySteadyGo::hideWords() {
  for (eRef<eTextField>& f : wordFields)
    if (f) {
      f->setText(u"", false);
      f->setFlags(eNode::kEnabled, false);
    }
}

void eReadySteadyGo::restart() {
  running = false;
  for (eRef<eTextField>& f : wordFields)
    if (f) f->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

void eReadySteadyGo::start() {
  std::cout << "rsg.start()" << eendl;
  running = true;
  time = 0.0f;
  goSent = readySent = false;
  if (isActiveViewport())
    for (eRef<eTextField>& f : wordFields)
      if (f) {
        f->setText(u"", false);
        f->setFlags(eNode::kEnabled, true);
      }
  played[0] = played[1] = played[2] = false;
}

bool eReadySteadyGo::isActiveViewport() const {
  if (theMPGame.activeViewport < 0) return true;
  const int client = theNetMgr.getClientIndex();
  if (client < 0) return false;
  const u8 avatar = theNetMgr.getPlayerAvatar(client);
  if (avatar == kNoAvatar || avatar >= theMPGame.getPlayerCount()) return false;
  return theMPGame.getPlayer(avatar) == actor;
}

void eReadySteadyGo::update(eAnimate*) {
  // The scene's clock, not the actor's animation: a hero whose walk slows or
  // stops its animation must not slow or stop the count-down.
  if (_IsReplay || !running) return;
  advance(sceneStep());
}

void eReadySteadyGo::advance(float step) {
  time += step;
  drawTextField(0, time, readyText);
  if (readyOnlyMode) return;
  drawTextField(1, time - kWordGap, steadyText);
  drawTextField(2, time - 2.0f * kWordGap, goText);
}

void eReadySteadyGo::drawTextField(int i, float t, const eStringW& text) {
  if (t < 0.0f) return;
  const bool shown = isActiveViewport();
  if (!played[i]) {
    if (i == 0 && !readySent) {
      readySent = true;
      eMsg msg(eString("ready"));
      if (actor) send(actor, &msg);
      if (readyOnlyMode) {
        running = false;
        hideWords();
      }
    }
    if (shown && !readyOnlyMode && emitter) emitter->play(samples[i], static_cast<eSoundCallback*>(nullptr));
    played[i] = true;
  }
  // The ready-only count-down has ended above and shows nothing.
  if (readyOnlyMode) return;
  eTextField* field = wordFields[i];
  if (shown && field) {
    const float s = 0.2f * t;
    field->scale = s;
    field->posX = 0.5f * (ORTHO_W - theFont->getTextScreenWidth(*text, s));
    field->posY = 0.5f * ORTHO_H - 0.1f * ORTHO_H * s;
    field->setText(*text, false);
  }
  const float a = 1.2f - t / kFade;
  if (i == 2) {
    if (a < 0.8f && !goSent) {
      goSent = true;
      eMsg msg(eString("go"));
      if (actor) send(actor, &msg);
    } else if (a < 0.0f) {
      running = false;
      hideWords();
    }
  }
  if (shown && field) field->setColor(ePoint4(1.0f, 1.0f, 1.0f, std::clamp(a, 0.0f, 1.0f)), -1);
}

E_FEATURES(kReadySteadyGoFeatures)
  E_MSG("start"),
  E_EVENT("go"),
  E_EVENT("ready"),
  E_BPROP("readyOnlyMode", eReadySteadyGo, readyOnlyMode, false),
  E_SPROP("ready_tag", eReadySteadyGo, ready_tag, "misc_ready"),
  E_SPROP("steady_tag", eReadySteadyGo, steady_tag, "misc_steady"),
  E_SPROP("go_tag", eReadySteadyGo, go_tag, "misc_go"),
E_FEATURES_END

int eReadySteadyGo::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kReadySteadyGoFeatures, self, eObject::handler);
  auto* g = static_cast<eReadySteadyGo*>(self);
  if (g && msg->equals("start")) {
    g->start();
    return 1;
  }
  return eObject::handler(self, msg);
}
