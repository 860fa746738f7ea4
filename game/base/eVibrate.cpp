#include "game/base/eVibrate.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/eAnimate.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/options.h"

E_REGISTER(eVibrate, Gadget, 0x2FBAE);

bool eVibrate::_isVibrationEnabled = true;

namespace {
constexpr host::Option kVibrateOptions[] = {
    {"-novbr", false, "no controller vibration"},
};
constexpr host::OptionTable kVibrateOptionTable{"eVibrate", kVibrateOptions};
}  // namespace

const host::OptionTable& eVibrate::optionTable() { return kVibrateOptionTable; }

E_FEATURES(kVibrateFeatures)
  E_MSG("beginVibrateL", eFloat),
  E_MSG("beginVibrateR"),
  E_MSG("endVibrateL"),
  E_MSG("endVibrateR"),
  E_MSG("setLeftTime", eFloat),
  E_MSG("setRightTime", eFloat),
  E_MSG("beginPack", eFloat),
  E_MSG("endPack"),
  E_FPROP("packTime0", eVibrate, packTime0, 4.0f),
  E_FPROP("packTime1", eVibrate, packTime1, 10.0f),
  E_FPROP("packTime2", eVibrate, packTime2, 18.0f),
  E_FPROP("packTime3", eVibrate, packTime3, 25.0f),
  E_FPROP("packPower0", eVibrate, packPower0, 0.7f),
  E_FPROP("packPower1", eVibrate, packPower1, 0.5f),
  E_FPROP("packPower2", eVibrate, packPower2, 0.3f),
  E_FPROP("packPower3", eVibrate, packPower3, 0.1f),
  E_BPROP("packIsLooped", eVibrate, packIsLooped, false),
E_FEATURES_END

int eVibrate::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kVibrateFeatures, self, eObject::handler);
  const eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
  if (optionOf(msg, kVibrateOptionTable)) {
    _isVibrationEnabled = false;
    return 1;
  }
  auto* v = static_cast<eVibrate*>(self);
  if (!v) return eObject::handler(self, msg);
  const eFloat* f = param && param->instanceOf(&eFloat::_TypeInfo) ? static_cast<const eFloat*>(param) : nullptr;
  if (msg->equals("beginVibrateL")) {
    v->beginLeftVibrations(int(255.0f * std::clamp(f ? f->value : 0.0f, 0.0f, 1.0f)));
  } else if (msg->equals("beginVibrateR")) {
    v->beginRightVibrations();
  } else if (msg->equals("endVibrateL")) {
    v->endLeftVibrations();
  } else if (msg->equals("endVibrateR")) {
    v->endRightVibrations();
  } else if (msg->equals("setLeftTime")) {
    if (f) v->leftTime = f->value;
  } else if (msg->equals("setRightTime")) {
    if (f) v->rightTime = f->value;
  } else if (msg->equals("beginPack")) {
    v->beginPack();
  } else if (msg->equals("endPack")) {
    v->endPack();
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}

int eVibrate::padRecord() {
  const int active = eInputManager::getActivePad();
  return active >= 1 ? active : 1;
}

void eVibrate::request(int motor, int strength) {
  lastRequest = strength;
  eInputManager::setVibration(padRecord(), motor, 0, strength);
}

void eVibrate::beginLeftVibrations(int strength) {
  if (!_isVibrationEnabled) return;
  request(kLeftMotor, strength);
  leftOn = true;
  leftElapsed = 0.0f;
}

void eVibrate::beginRightVibrations() {
  if (!_isVibrationEnabled) return;
  request(kRightMotor, 1);
  rightOn = true;
  rightElapsed = 0.0f;
}

void eVibrate::endLeftVibrations() {
  if (!_isVibrationEnabled) return;
  request(kLeftMotor, 0);
  leftOn = false;
}

void eVibrate::endRightVibrations() {
  if (!_isVibrationEnabled) return;
  request(kRightMotor, 0);
  rightOn = false;
}

void eVibrate::endPack() {
  packPlaying = false;
  endLeftVibrations();
  endRightVibrations();
}

void eVibrate::pack() {
  if (packIsLooped && packTime3 > 0.0f) packTime = std::fmod(packTime, packTime3);
  const float ends[kSteps] = {packTime0, packTime1, packTime2, packTime3};
  const float powers[kSteps] = {packPower0, packPower1, packPower2, packPower3};
  for (int i = 0; i < kSteps; ++i)
    if (packTime <= ends[i]) {
      beginLeftVibrations(int(255.0f * powers[i]));
      return;
    }
}

void eVibrate::tick(float step) {
  if (packPlaying) {
    pack();
    packTime += step;
  } else if (leftOn && leftTime > 0.0f) {
    leftElapsed += step;
    if (leftElapsed >= leftTime) endLeftVibrations();
  }
  if (rightOn && rightTime > 0.0f) {
    rightElapsed += step;
    if (rightElapsed >= rightTime) endRightVibrations();
  }
}

void eVibrate::update(eAnimate* player) { tick(player ? player->delta : 1.0f); }

void eVibrate::restart() {
  packPlaying = false;
  endLeftVibrations();
  endRightVibrations();
}

void eVibrate::end(Actor* actor, State* state) {
  endLeftVibrations();
  endRightVibrations();
  eInputManager::update();
  Gadget::end(actor, state);
}
