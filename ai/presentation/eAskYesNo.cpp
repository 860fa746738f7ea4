#include "ai/presentation/eAskYesNo.h"

#include <algorithm>

#include "ai/presentation/eCredits.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/padLatches.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

E_REGISTER(eAskYesNo, Gadget, 0x38339aa6);

namespace {

constexpr float kStartScale[3] = {0.5f, 0.45f, 0.45f};
// Buttons that move the bar on other pads; never set on this platform.
constexpr int kUpButton = 18, kDownButton = 21;

}  // namespace

eAskYesNo::~eAskYesNo() = default;

void eAskYesNo::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  eNode* orthoNode = scene ? scene->findNode(&eOrtho2D::_TypeInfo) : nullptr;
  if (!orthoNode) error("eAskYesNo: the scene has no 2D group");
  for (eRef<eTextField>& f : textFields) f = new eTextField(kLetters);
  root = new eTransform;
  root->setPos(ePoint3(ORTHO_W / 2.0f, kRootY, 0.0f));
  environment = new eEnvironment(eString("UntitledEnvironment"));
  root->attachChild(environment, -1);
  static_cast<eGroup*>(orthoNode)->attachChild(root, -1);
  material = createWhiteMaterial();
  // Texts first: the bar's width needs the answers' fitted scales.
  texts[0] = theLang.convert(question);
  texts[1] = theLang.convert(answer1);
  texts[2] = theLang.convert(answer2);
  band = new eTransform;
  band->setPos(ePoint3(0.0f, 100.0f, 0.0f));
  band->setScl(-1.0f);
  bandMesh = createRectangle(material, ePoint4(0.0f, 0.0f, 0.2f, 0.5f), ORTHO_W * 0.5f, 60.0f);
  bandMesh->setAlpha(0.5f);
  band->attachChild(bandMesh, -1);
  environment->attachChild(band, -1);
  bar = new eTransform;
  bar->setPos(ePoint3(0.0f, 100.0f, 0.0f));
  bar->setScl(-1.0f);
  barMesh = createRectangle(material, ePoint4(0.2f, 0.4f, 0.9f, 0.5f), 0.5f * barWidth(), 16.0f);
  barMesh->setAlpha(0.5f);
  bar->attachChild(barMesh, -1);
  environment->attachChild(bar, -1);
  for (int i = 0; i < 3; ++i) {
    textFields[i]->setName(eString("eAskYesNoTF"));
    textFields[i]->posX = 0.0f;
    textFields[i]->posY = 20.0f * static_cast<float>(i);
    textFields[i]->scale = 0.35f;
    environment->attachChild(textFields[i], -1);
  }
  scrollSound = createSmpl(eString(kScrollSound), false, false);
  acceptSound = createSmpl(eString(kAcceptSound), false, false);
  emitter = getSceneGlobalAmbSoundEmiter(scene);
  root->setScl(0.0f);
  restart();
}

eAskYesNo::Line eAskYesNo::fitted(int i) const {
  Line l{kStartScale[i], 0.0f, 0.0f};
  getCenterAndScale(theFont.get(), texts[i], l.scale, l.x, l.y, ORTHO_W - 90.0f);
  return l;
}

float eAskYesNo::barWidth() const {
  float widest = 0.0f;
  for (int i = 1; i < 3; ++i) {
    const Line l = fitted(i);
    widest = std::max(widest, theFont->getTextScreenWidth(*texts[i], l.scale));
  }
  return 1.2f * widest;
}

void eAskYesNo::showQuestion() {
  environment->setAlpha(0.0f);
  root->setScl(0.0f);
  setupDisplay();
  acceptHeld = cancelHeld = true;
  showTime = 0.0f;
}

void eAskYesNo::setupDisplay() {
  // The layout is in screen units; the nodes hang under root, the zoom's centre.
  const float ox = ORTHO_W / 2.0f, oy = kRootY;
  auto put = [&](int i, const Line& l, float y, const ePoint4& colour) {
    eTextField* f = textFields[i];
    f->scale = l.scale;
    f->posX = l.x - ox;
    f->posY = y - oy;
    f->setText(*texts[i], false);
    f->setColor(colour, -1);
    f->setFlags(eNode::kEnabled, true);
  };
  const ePoint4 chosen(1, 1, 1, 1), other(0.9f, 0.9f, 0.9f, 0.9f);
  if (!shown) {
    const Line q = fitted(0);
    put(0, q, q.y, ePoint4(0.9f, 0.9f, 0.9f, 1.0f));
  }
  const Line a1 = fitted(1), a2 = fitted(2);
  put(1, a1, a1.y + kLineGap, selection == ANSWER1 ? chosen : other);
  put(2, a2, a2.y + 2.0f * kLineGap, selection == ANSWER2 ? chosen : other);
  band->setPos(ePoint3(0.0f, a2.y + kBandBelow - oy, 0.0f));
  band->setFlags(eNode::kEnabled, true);
  bar->setPos(ePoint3(0.0f, a2.y + kLineGap * static_cast<float>(selection + 1) + 24.0f * a2.scale - oy, 0.0f));
  bar->setFlags(eNode::kEnabled, true);
  shown = true;
}

void eAskYesNo::playSound(eSample* sample) {
  if (emitter) emitter->play(sample, 1.0f, 1.0f, 0.0f, nullptr);
}

void eAskYesNo::answer(bool yes) {
  eMsg msg(eString(yes ? "yes" : "no"));
  if (actor) send(actor, &msg);
}

void eAskYesNo::update(eAnimate* animate) {
  if (!shown) return;
  const float step = animate ? animate->delta : 0.0f;
  root->setScl(showTime / kGrowFrames);
  environment->setAlpha(showTime / kGrowFrames);
  showTime = std::min(showTime + step, kGrowFrames);
  const float v = eInputManager::getLY() + (eInputManager::isDown(kUpButton) ? 1.0f : 0.0f) -
                  (eInputManager::isDown(kDownButton) ? 1.0f : 0.0f);
  const int was = selection;
  if (v > kStick && selection > ANSWER1) --selection;
  if (v < -kStick && selection == ANSWER1) ++selection;
  if (selection != was) {
    setupDisplay();
    playSound(scrollSound);
  }
  if (showTime <= kGrowFrames - 1.0f) return;
  const bool accept = eInputManager::isDown(PAD_CROSS);
  const bool cancel = eInputManager::isDown(PAD_QUAD);
  if (accept && !acceptHeld) {
    playSound(acceptSound);
    waitForReleaseOf(PAD_CROSS);
    answer(selection == ANSWER1);
    hideQuestion();
  }
  if (enableCancelButton && cancel && !cancelHeld) {
    answer(false);
    hideQuestion();
    waitForReleaseOf(PAD_QUAD);
  }
  acceptHeld = accept;
  cancelHeld = cancel;
  updateKeyReleased(eInputManager::getPad(eInputManager::getActivePad())->current, 0);
}

void eAskYesNo::hideQuestion() {
  for (eTransform* t : {band.get(), bar.get()})
    if (t) t->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
  for (eRef<eTextField>& f : textFields)
    if (f) f->setFlags(eNode::kEnabled, false);
  shown = false;
}

void eAskYesNo::restart() {
  shown = false;
  acceptHeld = true;
  for (eRef<eTextField>& f : textFields)
    if (f) f->setText(u"", false);
  for (eTransform* t : {band.get(), bar.get()})
    if (t) t->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
  selection = ANSWER1;
}

E_FEATURES(kAskYesNoFeatures)
  E_EVENT("yes"),
  E_EVENT("no"),
  E_SPROP("question", eAskYesNo, question, "are_you_sure"),
  E_SPROP("answer1", eAskYesNo, answer1, "menu_yes"),
  E_SPROP("answer2", eAskYesNo, answer2, "menu_no"),
  E_BPROP("enableCancelButton", eAskYesNo, enableCancelButton, true),
  E_IPROP("defaultAnswer", eAskYesNo, defaultAnswer, 0),
  E_ICONST("ANSWER1", 0),
  E_ICONST("ANSWER2", 1),
  E_MSG("showQuestion"),
  E_MSG("hideQuestion"),
E_FEATURES_END

int eAskYesNo::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kAskYesNoFeatures, self, eObject::handler);
  auto* g = static_cast<eAskYesNo*>(self);
  if (!g || !g->root) return eObject::handler(self, msg);
  if (msg->equals("showQuestion")) {
    g->showQuestion();
  } else if (msg->equals("hideQuestion")) {
    g->hideQuestion();
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}
