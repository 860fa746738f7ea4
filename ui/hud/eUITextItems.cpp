#include "ui/hud/eUITextItems.h"

#include <cstdio>

#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eIfl.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/eUIManager.h"
#include "ui/hud/hudModifiers.h"
#include "ui/text/eTextField.h"

E_REGISTER(eUITextItem, eUIItemBase, 0x11112223);
E_REGISTER(eUIEnemyCounter, eUITextItem, 0x11112227);
E_REGISTER(eUITimerItem, eUITextItem, 0x20061206);
E_REGISTER(eUIScoreCounter, eUIItemBase, 0x28062007);
E_REGISTER(eUIReloadText, eUIItemBase, 0x3072007);

namespace {

constexpr const char* kClockList = "menu\\UserInterface\\Common\\zegar\\zegar_01.ifl";
constexpr float kShadowAlpha = 0.8f;
constexpr float kReloadCycle = 90.0f;

eString hudPicture(const eString& name) { return eString(kHudPictures) + name; }

// "%d" of v truncated toward zero.
eString decimal(float v) { return eString::printf("%d", saturatedInt(v)); }

}  // namespace

ePoint4 unpackColor(int c) {
  const u32 u = static_cast<u32>(c);
  return {(u >> 24) / 255.0f, (u >> 16 & 0xFF) / 255.0f, (u >> 8 & 0xFF) / 255.0f, (u & 0xFF) / 255.0f};
}

// ---- eUITextItem ----

eUITextItem::eUITextItem() = default;
eUITextItem::~eUITextItem() = default;

void eUITextItem::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUITextItem"));
  if (!hideTextField) {
    textTransform = new eTransform(eString("TextFieldTransform"), node);
    textField = new eTextField(prefix.length() + 10);
    textField->attachTo(textTransform, -1);
    textField->scale = tfScale;
    textField->posX = tfPosX;
    textField->posY = tfPosY;
    textField->optionB = true;
    setText(*(prefix + "0"));
  }
  setColor(color);
  const int n = iconFileName.length();
  if (n >= 3 && iconFileName.right(3) == "ifl") {
    iconIfl = new eIfl;
    iconIfl->upload(*hudPicture(iconFileName), eMaterial::TM_BLEND, false);
    eTriMesh* mesh = createMeshWH(static_cast<eMaterial*>(nullptr), iconWidth, iconHeight);
    iconMesh = mesh;
    node->attachChild(mesh, -1);
    iconIfl->setMaterialToMesh(mesh, 0.0f);
  } else if (n > 0) {
    staticIcon = createMeshWH(*hudPicture(iconFileName), iconWidth, iconHeight);
    node->attachChild(staticIcon, 0);
  }
}

void eUITextItem::end(Actor* a, State* s) {
  if (textField) textField->detach();
  textField = nullptr;
  eUIItemBase::end(a, s);
}

void eUITextItem::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (iconIfl && iconMesh) iconIfl->setMaterialToMesh(static_cast<eTriMesh*>(iconMesh.get()), animRate * sceneOuterTime(eScene::current()));
}

void eUITextItem::updateCount(float count, float max, int type) {
  eUIItemBase::updateCount(count, max, type);
  setText(*(prefix + decimal(count)));
}

void eUITextItem::setText(const char* t) {
  if (!textField) return;
  text = eString(t);
  textField->setText(t, false);
}

void eUITextItem::setColor(int c) {
  if (textField) textField->setColor(unpackColor(c), -1);
}

// ---- eUIEnemyCounter ----

void eUIEnemyCounter::begin(Actor* a, State* s) {
  if (!begun) eUITextItem::begin(a, s);
  begun = true;
  node->setName(eString("eUIEnemyCounter"));
}

void eUIEnemyCounter::end(Actor* a, State* s) {
  if (begun) eUITextItem::end(a, s);
  begun = false;
}

void eUIEnemyCounter::setValue(float v) {
  value = saturatedInt(v);
  updateCount(static_cast<float>(value), 99.0f, -1);
}

// ---- eUITimerItem ----

eUITimerItem::eUITimerItem() = default;
eUITimerItem::~eUITimerItem() = default;

void eUITimerItem::begin(Actor* a, State* s) {
  eUITextItem::begin(a, s);
  animRate = 0.99f;
  emitter = getSceneGlobalAmbSoundEmiter(eScene::current());
  beepSample = createSmpl(eString("menu\\timer\\timeout.wav"), false, false);
  failSample = createSmpl(eString("menu\\timer\\timeoutFail.wav"), false, false);
  // Without its text field the timer keeps time and sends its event, and shows nothing.
  if (!textField) return;
  clockTransform = new eTransform(eString("AlarmClockTransform"), node);
  clockTransform->setPos(ePoint3(alarmClockPos.x, alarmClockPos.y, 0.0f));
  clockIfl = new eIfl;
  clockIfl->upload(kClockList, eMaterial::TM_BLEND, false);
  eTriMesh* mesh = createMeshWH(static_cast<eMaterial*>(nullptr), alarmClockSize.x, alarmClockSize.y);
  clockMesh = mesh;
  mesh->attachTo(clockTransform, -1);
  setClockFrame(0.0f);
  textField->optionB = false;
  textField->optionA = true;
  textField->setShadowAlpha(kShadowAlpha);
  frontPaneSize = ePoint2(iconWidth, iconHeight);
  frontPaneFileName = eString("Common\\pane.tga");
  attachFrontPane();
}

void eUITimerItem::setClockFrame(float t) {
  if (clockIfl && clockMesh) clockIfl->setMaterialToMesh(static_cast<eTriMesh*>(clockMesh.get()), t);
}

void eUITimerItem::play(eSample* sample) {
  if (emitter && sample) emitter->play(sample, alarmVolume, 1.0f, 0.0f, nullptr);
}

void eUITimerItem::restart() {
  eUIItemBase::restart();
  show();
  running = false;
  setRedColor(false);
  counter = startCounter();
  elapsed = 0.0f;
  updateCounter();
  alarm = false;
  beepTimer = 0.0f;
  setClockFrame(0.0f);
}

bool eUITimerItem::getStatus(const eString& name, eObject* param) {
  if (name == "isStarted") return running;
  if (name == "isAlarm") return alarm;
  return eUITextItem::getStatus(name, param);
}

void eUITimerItem::update(eAnimate* player) {
  eUITextItem::update(player);
  if (!running) return;
  eScene* scene = eScene::current();
  advance(useSceneDelta ? (scene ? scene->getPlayer().delta : 0.0f) : (player ? player->delta : 0.0f));
}

void eUITimerItem::advance(float step) {
  elapsed += step * scaleCounter;
  const float full = 30.0f * maxCounter;
  bool up;
  if (showElapsedTime) {
    counter = elapsed;
    up = counter >= full;
  } else {
    counter = full - elapsed;
    up = counter <= 0.0f;
  }
  if (up) {
    running = false;
    if (alarm) play(failSample);
    if (actor) sendv(actor, "finished");
  }
  if (alarmSeconds <= 0.0f)
    alarm = false;
  else
    alarm = showElapsedTime ? counter >= 30.0f * (maxCounter - alarmSeconds) : counter <= 30.0f * alarmSeconds;
  if (alarm) {
    setRedColor(true);
    beepTimer += step;
    if (beepTimer >= beepInterval) {
      beepTimer = 0.0f;
      play(beepSample);
    }
  } else {
    setRedColor(false);
    beepTimer = 0.0f;
  }
  setClockFrame(alarm ? animRate * sceneOuterTime(eScene::current()) : 0.0f);
  if (showElapsedTime ? counter > full : counter < 0.0f) counter = showElapsedTime ? full : 0.0f;
  updateCounter();
}

void eUITimerItem::updateCounter() {
  const int s = saturatedInt(counter / 30.0f);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
  setText(text);
}

void eUITimerItem::setRedColor(bool on) {
  if (!textField) return;
  textField->setColor(on ? ePoint4(1.0f, 0.0f, 0.0f, 1.0f) : unpackColor(color), -1);
}

void eUITimerItem::resetCounter() {
  alarm = false;
  setRedColor(false);
  elapsed = 0.0f;
  counter = startCounter();
  updateCounter();
}

void eUITimerItem::setCounter(float s) {
  maxCounter = s;
  resetCounter();
}

// ---- eUIScoreCounter ----

eUIScoreCounter::eUIScoreCounter() = default;
eUIScoreCounter::~eUIScoreCounter() = default;

void eUIScoreCounter::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIScoreCounter"));
  if (!backgroundName.isEmpty())
    backgroundMaterial = createMaterial(*backgroundName, eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
  scoreModifier = new eScoreCounterModifier;
  background = createMeshWH(backgroundMaterial.get(), backgroundWidth, backgroundHeight);
  node->attachChild(background, -1);
  textTransform = new eTransform(eString("ScoreCounter tf xform"), node);
  textField = new eTextField(20);
  textField->attachTo(textTransform, -1);
  textField->scale = tfScale;
  textField->optionB = false;
  textField->optionA = true;
  textField->setShadowAlpha(kShadowAlpha);
  textField->setText("0", false);
  frontPaneSize = ePoint2(backgroundWidth, backgroundHeight);
  frontPaneFileName = eString("Common\\paneMirrored.tga");
  attachFrontPane();
}

void eUIScoreCounter::end(Actor* a, State* s) {
  eUIItemBase::end(a, s);
  if (textField) textField->detach();
  textField = nullptr;
}

void eUIScoreCounter::updateCount(float count, float max, int type) {
  eUIItemBase::updateCount(count, max, type);
  if (!textField) return;
  const eString text = decimal(count);
  textField->setText(*text, false);
  const float s = count > 9999.0f ? 0.8f : 1.0f;
  const eStringW wide(*text);
  const float width = theFont ? theFont->getTextScreenWidth(*wide, tfScale) : 0.0f;
  const float h = theFont && theFont->isGlyph(65) ? theFont->glyph(65).dv * theFont->glyph(65).texHeight : 0.0f;
  textTransform->setScl(s);
  textTransform->setPos(ePoint3(tfPosX - 0.5f * s * width, tfPosY - 0.5f * s * tfScale * h, 0.0f));
}

void eUIScoreCounter::setColor(int c) {
  if (textField) textField->setColor(unpackColor(c), -1);
}

// ---- eUIReloadText ----

eUIReloadText::eUIReloadText() = default;
eUIReloadText::~eUIReloadText() = default;

void eUIReloadText::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIReloadText"));
  secondPlayer = actor && theMPGame.viewportCount > 1 && theMPGame.getPlayer(1) == actor;
  text = theLang.convert(eString("reload"));
  text.makeUpper();
  static const char* const kNames[3] = {"ReloadTextXform1", "ReloadTextXform2", "ReloadTextXform3"};
  static const float kScales[3] = {0.5f, 0.75f, 1.0f};
  static const int kTurns[3] = {0, -910, -1820};  // of 65536 a turn
  const float ys[3] = {textPos1.y, textPos2.y, textPos3.y};
  const ePoint4 colour = secondPlayer ? ePoint4(0.52f, 0.8f, 0.88f, 1.0f) : ePoint4(1.0f, 1.0f, 0.5f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    eTransform* t = new eTransform(eString(kNames[i]), node);
    transforms[i] = t;
    t->setScl(kScales[i]);
    const float half = static_cast<float>(kTurns[i]) / 65536.0f * ePI;  // half the angle, radians
    t->setRot(eQuat(0.0f, 0.0f, -std::sin(half), std::cos(half)));
    const float w = theExtraFont ? theExtraFont->getTextScreenWidth(*text, kScales[i]) : 0.0f;
    t->setPos(ePoint3(secondPlayer ? -50.0f : ORTHO_W - w - 150.0f, ys[i], 0.0f));
    eTextField* f = new eTextField(40);
    textFields[i] = f;
    f->attachTo(t, -1);
    f->setText(*text, false);
    f->setColor(colour, -1);
  }
  permanentlyVisible = true;
}

void eUIReloadText::restart() {
  eUIItemBase::restart();
  reload();
}

void eUIReloadText::showText() {
  show();
  showing = true;
  phase = 0.0f;
}

void eUIReloadText::reload() {
  showing = false;
  phase = 0.0f;
  for (eRef<eTextField>& f : textFields)
    if (f) f->setAlpha(0.0f);
}

void eUIReloadText::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!showing) return;
  phase += player ? player->delta : 0.0f;
  if (phase >= kReloadCycle) phase = 0.0f;
  applyPhase(phase);
}

void eUIReloadText::applyPhase(float p) {
  const auto alpha = [this](int i, float a) {
    if (textFields[i]) textFields[i]->setAlpha(a);
  };
  if (p <= 20.0f) {
    alpha(0, 1.0f), alpha(2, 0.0f);
  } else if (p <= 40.0f) {
    alpha(0, 1.0f - (p - 20.0f) / 20.0f), alpha(1, 1.0f);
  } else if (p <= 60.0f) {
    alpha(0, 0.0f), alpha(1, 1.0f - (p - 40.0f) / 20.0f), alpha(2, 1.0f);
  } else {
    alpha(1, 0.0f), alpha(2, 1.0f - (p - 60.0f) / 20.0f);
  }
}

// ---- Script interfaces ----

E_FEATURES(kTextItemFeatures)
  E_SPROP("iconFileName", eUITextItem, iconFileName, ""),
  E_FPROP("iconWidth", eUITextItem, iconWidth, 64.0f),
  E_FPROP("iconHeight", eUITextItem, iconHeight, 64.0f),
  E_FPROP("tfPosX", eUITextItem, tfPosX, 64.0f),
  E_FPROP("tfPosY", eUITextItem, tfPosY, 0.0f),
  E_FPROP("tfScale", eUITextItem, tfScale, 1.0f),
  E_FPROP("animRate", eUITextItem, animRate, 0.5f),
  E_SPROP("prefix", eUITextItem, prefix, ""),
  E_BPROP("hideTextField", eUITextItem, hideTextField, false),
  E_IPROP("color", eUITextItem, color, -1),
  E_SIMPLE_PROC("setColor", eUITextItem, setColor),
E_FEATURES_END

E_TABLE_HANDLER(eUITextItem, eUIItemBase, kTextItemFeatures)

E_FEATURES(kEnemyCounterFeatures)
  E_SIMPLE_PROC("setValue", eUIEnemyCounter, setValue),
E_FEATURES_END

E_TABLE_HANDLER(eUIEnemyCounter, eUITextItem, kEnemyCounterFeatures)

E_FEATURES(kTimerItemFeatures)
  E_BPROP("useSceneDelta", eUITimerItem, useSceneDelta, false),
  E_BPROP("showElapsedTime", eUITimerItem, showElapsedTime, true),
  E_FPROP("maxCounter", eUITimerItem, maxCounter, 3600.0f),
  E_FPROP("beepInterval", eUITimerItem, beepInterval, 7.5f),
  E_FPROP("alarmVolume", eUITimerItem, alarmVolume, 1.0f),
  E_FPROP("alarmSeconds", eUITimerItem, alarmSeconds, -1.0f),
  E_FPROP("alarmClockPos.x", eUITimerItem, alarmClockPos.x, -60.0f),
  E_FPROP("alarmClockPos.y", eUITimerItem, alarmClockPos.y, -25.0f),
  E_FPROP("alarmClockSize.x", eUITimerItem, alarmClockSize.x, 64.0f),
  E_FPROP("alarmClockSize.y", eUITimerItem, alarmClockSize.y, 64.0f),
  E_FPROP("scaleCounter", eUITimerItem, scaleCounter, 1.0f),
  E_MSG("start"),
  E_MSG("stop"),
  E_EVENT("finished"),
  E_STATUS("isStarted"),
  E_STATUS("isAlarm"),
  E_SIMPLE_PROC("setMaxCounter", eUITimerItem, setMaxCounter),
  E_SIMPLE_PROC("setCounter", eUITimerItem, setCounter),
  E_SIMPLE_PROC("getCounter", eUITimerItem, getCounter),
  E_SIMPLE_PROC("setShowElapsedTime", eUITimerItem, setShowElapsedTime),
  E_SIMPLE_PROC("resetCounter", eUITimerItem, resetCounter),
E_FEATURES_END

int eUITimerItem::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTimerItemFeatures, self, eUITextItem::handler);
  if (self && msg->equals("start")) static_cast<eUITimerItem*>(self)->running = true;
  if (self && msg->equals("stop")) static_cast<eUITimerItem*>(self)->running = false;
  return eUITextItem::handler(self, msg);
}

E_FEATURES(kScoreCounterFeatures)
  E_SPROP("backgroundName", eUIScoreCounter, backgroundName, ""),
  E_FPROP("tfPosX", eUIScoreCounter, tfPosX, 64.0f),
  E_FPROP("tfPosY", eUIScoreCounter, tfPosY, 0.0f),
  E_FPROP("tfScale", eUIScoreCounter, tfScale, 1.0f),
  E_FPROP("backgroundWidth", eUIScoreCounter, backgroundWidth, 256.0f),
  E_FPROP("backgroundHeight", eUIScoreCounter, backgroundHeight, 128.0f),
  E_SIMPLE_PROC("setColor", eUIScoreCounter, setColor),
E_FEATURES_END

E_TABLE_HANDLER(eUIScoreCounter, eUIItemBase, kScoreCounterFeatures)

E_FEATURES(kReloadTextFeatures)
  E_FPROP("textPos1.x", eUIReloadText, textPos1.x, 160.0f),
  E_FPROP("textPos1.y", eUIReloadText, textPos1.y, 200.0f),
  E_FPROP("textPos2.x", eUIReloadText, textPos2.x, 115.0f),
  E_FPROP("textPos2.y", eUIReloadText, textPos2.y, 120.0f),
  E_FPROP("textPos3.x", eUIReloadText, textPos3.x, 70.0f),
  E_FPROP("textPos3.y", eUIReloadText, textPos3.y, 30.0f),
  E_SIMPLE_PROC("showText", eUIReloadText, showText),
  E_SIMPLE_PROC("reload", eUIReloadText, reload),
E_FEATURES_END

E_TABLE_HANDLER(eUIReloadText, eUIItemBase, kReloadTextFeatures)
