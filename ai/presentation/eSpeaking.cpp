#include "ai/presentation/eSpeaking.h"

#include <cmath>

#include "ai/presentation/eTextWriterEx.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/eQuat.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "script/sound/eSnd.h"
#include "sound/eSample.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"

E_REGISTER(eSpeaking, Gadget, 0x3bf132fa);

namespace {

constexpr float kUnitsPerDegreeF = 182.04445f;

// The rotation by `units` 1/65536 turns about the axis, normalised unless it is zero.
eQuat turnAbout(float ax, float ay, float az, int units) {
  ePoint3 axis(ax, ay, az);
  if (axis.length() > 0.0f) axis = axis.normalize();
  return eQuat(eAxisAngle(axis, units, true));
}

}  // namespace

eString tagNameToWave(const eString& tag) {
  static const char* const kPads[] = {"", "000", "00", "0"};
  const int n = tag.length();
  const eString padded = n >= 1 && n <= 3 ? eString(kPads[n]) + tag : tag;
  const eString& lang = theLang.getStreamLangID();
  return "voices_" + lang + "\\" + padded + ".wav";
}

eSpeaking::eSpeaking() = default;
eSpeaking::~eSpeaking() = default;

E_FEATURES(kSpeakingFeatures)
  E_MSG("setTextWriterEx", eTextWriterEx),
  E_MSG("disableBone", eFloat),
  E_MSG("enableBone", eFloat),
  E_FPROP("tempo", eSpeaking, tempo, 5.0f),
  E_FPROP("bone1MinAngle", eSpeaking, bone1MinAngle, -10.0f),
  E_FPROP("bone1MaxAngle", eSpeaking, bone1MaxAngle, 90.0f),
  E_FPROP("bone2MinAngle", eSpeaking, bone2MinAngle, -10.0f),
  E_FPROP("bone2MaxAngle", eSpeaking, bone2MaxAngle, 90.0f),
  E_FPROP("bone1Axsis.x", eSpeaking, bone1AxsisX, 0.0f),
  E_FPROP("bone1Axsis.y", eSpeaking, bone1AxsisY, 0.0f),
  E_FPROP("bone1Axsis.z", eSpeaking, bone1AxsisZ, 1.0f),
  E_FPROP("bone2Axsis.x", eSpeaking, bone2AxsisX, 0.0f),
  E_FPROP("bone2Axsis.y", eSpeaking, bone2AxsisY, 0.0f),
  E_FPROP("bone2Axsis.z", eSpeaking, bone2AxsisZ, 1.0f),
  E_FPROP("bone1Offset", eSpeaking, bone1Offset, -10.0f),
  E_FPROP("bone1Scale", eSpeaking, bone1Scale, 1.0f),
  E_FPROP("bone2Offset", eSpeaking, bone2Offset, 0.0f),
  E_FPROP("bone2Scale", eSpeaking, bone2Scale, -1.0f),
  E_FPROP("speakAngle", eSpeaking, speakAngle, 30.0f),
  E_SPROP("bone1Name", eSpeaking, bone1Name, ""),
  E_SPROP("bone2Name", eSpeaking, bone2Name, ""),
  E_FPROP("scale", eSpeaking, scale, 1.0f),
  E_BPROP("disableTextWriterControl", eSpeaking, disableTextWriterControl, false),
E_FEATURES_END

int eSpeaking::boneOf(eObject* param, const char* what) {
  const eFloat* n = objectAs<eFloat>(param);
  const float v = n ? n->value : 0.0f;
  if (!(v >= 1.0f && v <= 2.0f)) error("%s cannot be otheer than 1 or 2", what);
  return static_cast<int>(v);
}

int eSpeaking::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSpeakingFeatures, self, eObject::handler);
  auto* g = static_cast<eSpeaking*>(self);
  if (!g) return eObject::handler(self, msg);
  if (msg->equals("setTextWriterEx")) return 1;
  // The script names are as they always were: "disable" lets the bone move.
  if (msg->equals("disableBone")) return g->boneWeight[g->boneOf(paramOf(msg), "disableBone") - 1] = 1.0f, 1;
  if (msg->equals("enableBone")) return g->boneWeight[g->boneOf(paramOf(msg), "enabledBone") - 1] = 0.0f, 1;
  return eObject::handler(self, msg);
}

void eSpeaking::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eTransform* bones[2] = {nullptr, nullptr};
  const eString* names[2] = {&bone1Name, &bone2Name};
  for (int i = 0; i < 2; ++i) {
    if (names[i]->isEmpty()) continue;
    eNode* n = a->findNode(*names[i]);
    if (!n || !n->instanceOf(&eTransform::_TypeInfo)) error("no bone %s in actor %s", **names[i], *a->getName());
    bones[i] = static_cast<eTransform*>(n);
  }
  boneCtrl[0] = boneCtrl[1] = nullptr;
  for (int i = 0; i < 2; ++i) attachMultiRotController(&bones[i], &boneCtrl[i]);
  sample = nullptr;
  position = 0;
  emitter = eScene::current() ? getSceneGlobalAmbSoundEmiter(eScene::current()) : nullptr;
  callback = new eSpeechSoundCallback;
  callback->targetVolume = callback->currentVolume = 1.0f;
}

void eSpeaking::end(Actor* a, State* s) {
  callback = nullptr;
  Gadget::end(a, s);
}

void eSpeaking::restBones() {
  for (eExtraRotMultiCtrl* c : boneCtrl)
    if (c) c->setRot(eQuat(0, 0, 0, 1));
}

void eSpeaking::say(const eString& tag) {
  sample = createSmpl(tagNameToWave(tag), true, false);
  targetAngle = openness = pickTimer = 0.0f;
  position = stopTimer = 0.0f;
  if (!sample) {
    // No-sound mode: the cache gives nothing; silent, and the writer keeps its letter time.
    if (!eSoundDevice::isNoSound) error("NO SAMPLE Actor %s tag %s ", actor ? *actor->getName() : "", *tag);
    playing = false;
    return;
  }
  if (callback) {
    callback->targetVolume = 1.0f;
    callback->currentVolume = 0.9f;
  }
  if (emitter) emitter->play(sample, callback.get());
  playing = true;
  if (writer) writer->setTextTime(0.5f * static_cast<float>(sample->envelopeCount));
}

void eSpeaking::stop() {
  playing = false;
  restBones();
  stopTimer = kStopFrames;
  if (!eSoundDevice::isNoSound && callback) callback->targetVolume = 0.0f;
}

bool eSpeaking::isSpeaking() const {
  if (eSoundDevice::isNoSound || !callback) return playing;
  return callback->playing;
}

void eSpeaking::update(eAnimate*) {
  if (!sample) return;
  const float step = eScene::current() ? eScene::current()->getPlayer().delta : 1.0f;
  if (stopTimer > 0.0f) {
    if (stopTimer <= step) {
      sample = nullptr;
      position = stopTimer = 0.0f;
    } else {
      stopTimer -= step;
    }
    return;
  }
  const int count = static_cast<int>(sample->envelopeCount);
  const int i = static_cast<int>(position);
  if (i >= count - 1 || !sample->envelope) {
    sample = nullptr;
    position = openness = 0.0f;
    restBones();
    playing = false;
    return;
  }
  const unsigned v = static_cast<u16>(sample->envelope[i]);
  float level = v < 512 ? 0.0f : v < 10000 ? 0.7f : 1.0f;
  if (count - 1 - i < kSilentTail) level = 0.0f;
  openness = 0.91f * openness + 0.09f * level;
  pickTimer += step;
  if (pickTimer > tempo) {
    eRnd::ranf();
    const float r = eRnd::ranf();
    targetAngle = targetAngle <= speakAngle / 2 ? speakAngle * (0.5f + 0.5f * r) : speakAngle * 0.4f * r;
    pickTimer = 0.4f * tempo * eRnd::ranf();
  }
  const float angle = targetAngle * openness;
  if (eExtraRotMultiCtrl* c = boneCtrl[0]) {
    c->_interpolationFactor = 0.425f - 0.025f * tempo;
    const int units = static_cast<int>((angle - bone1Offset) * kUnitsPerDegreeF);
    const int a = static_cast<int>(boneWeight[0] * bone1Scale * static_cast<float>(units));
    c->setRot(turnAbout(bone1AxsisX, bone1AxsisY, bone1AxsisZ, a));
  }
  if (eExtraRotMultiCtrl* c = boneCtrl[1]) {
    c->_interpolationFactor = 0.415f - 0.025f * tempo;
    const int a = static_cast<int>(kUnitsPerDegreeF * boneWeight[1] * bone2Scale * (angle - bone2Offset));
    c->setRot(turnAbout(bone2AxsisX, bone2AxsisY, bone2AxsisZ, a));
  }
  position += 2.0f * step;
}

void eSpeaking::restart() {
  writer = nullptr;
  sample = nullptr;
  playing = false;
  for (eExtraRotMultiCtrl* c : boneCtrl)
    if (c) {
      c->_interpolationFactor = 1.0f;
      c->setRot(eQuat(0, 0, 0, 1));
    }
  boneWeight[0] = boneWeight[1] = 1.0f;
}
