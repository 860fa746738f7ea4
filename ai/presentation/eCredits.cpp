#include "ai/presentation/eCredits.h"

#include <algorithm>

#include "app/eApplication.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterialState.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/eTexture.h"
#include "engine/scene/eScene.h"
#include "foundation/unitByte.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

E_REGISTER(eCredits, Gadget, 0x3b601778);

egeo::Plane* createRectangle(eMaterial* material, const ePoint4& colour, float halfWidth, float halfHeight) {
  egeo::Plane* plane =
      new egeo::Plane(eString("eAskYesNoBackground"), nullptr, material, halfWidth, halfHeight, true, 1, egeo::Z_AXIS);
  plane->setALBox(nullptr);
  const eRGBAColor c{byteClamped(colour.x), byteClamped(colour.y), byteClamped(colour.z), byteClamped(colour.w)};
  if (eGeoArray<eRGBAColor>* colours = plane->getGeoSet()->getColorArray())
    for (int k = 0; k < colours->count; ++k) colours->data[k] = c;
  return plane;
}

eMaterial* createWhiteMaterial() {
  eMaterial* m = new eMaterial(new eCheckerboard(8, 8, 8, 8, eBitmap::RGBX8, 0xFFFFFFFFu, 0xFF000000u));
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  eMaterialState* state = new eMaterialState;
  state->setA3DEnabled(false);
  m->setMaterialState(state);
  return m;
}

// ---- eCreditsText ----

eCreditsText::eCreditsText(eGroup* parent) {
  textField = new eTextField(kLetters);
  textField->setName(eString("Credits"));
  textField->scale = 0.5f;
  transform = new eTransform;
  transform->setName(eString("CreditsTransform"));
  transform->attachChild(textField, -1);
  parent->attachChild(transform, -1);
  clear();
}

eCreditsText::~eCreditsText() = default;

void eCreditsText::clear() {
  textField->setText(u"", false);
  textField->setFlags(eNode::kEnabled, false);
  active = false;
}

void eCreditsText::addNew(const eStringW& line, float lineScale) {
  text = line;
  if (text.length() > kLetters - 1) errorf("Credits text too long !");
  if (text.length() > 0 && (*text)[text.length() - 1] == u' ') text = text.left(text.length() - 1);
  active = true;
  scale = lineScale;
  getCenterAndScale(theFont.get(), text, scale, x, y, kWidth);
  y = kStartY;
  z = 0.0f;
  textField->setFlags(eNode::kEnabled, true);
  textField->posX = textField->posY = 0.0f;
  textField->scale = scale;
  textField->setText(*text, false);
  transform->setPos(ePoint3(x, y, z));
}

// ---- eCredits ----

eCredits::~eCredits() = default;

void eCredits::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  eNode* ortho = scene ? scene->findNode(&eOrtho2D::_TypeInfo) : nullptr;
  if (!ortho) error("eCredits: the scene has no 2D group");
  environment = new eEnvironment(eString("UntitledEnvironment"));
  static_cast<eGroup*>(ortho)->attachChild(environment, 0);
  material = createWhiteMaterial();
  transform = new eTransform;
  transform->setPos(ePoint3(ORTHO_W * 0.5f, 100.0f, 0.0f));
  transform->setScl(-1.0f);
  background = createRectangle(material, ePoint4(0.0f, 0.0f, 0.2f, 0.5f), ORTHO_W, ORTHO_H);
  background->setAlpha(0.0f);
  transform->attachChild(background, -1);
  environment->attachChild(transform, 0);
  lines.empty();
  for (int i = 0; i < kLines; ++i) lines.add(new eCreditsText(environment));
}

void eCredits::addText(const eString& tag, float scale) {
  scales.add(scale);
  texts.add(tag.isEmpty() ? eStringW() : theLang.convert(tag));
}

void eCredits::start() {
  started = true;
  backgroundAlpha = 0.0f;
  // Nothing to roll: "finished" comes on the first update.
  if (texts.length() == 0) spawnTimer = kDone;
  if (environment) environment->setFlags(eNode::kEnabled, true);
  eMsg msg(eString("enableBackToHubInMenu"));
  if (eApplication::_Current) send(eApplication::_Current, &msg);
}

void eCredits::update(eAnimate* animate) {
  if (started) advance(animate ? animate->delta : 0.0f);
}

void eCredits::advance(float step) {
  spawnTimer += step;
  if (background) background->setAlpha(backgroundAlpha);
  backgroundAlpha = std::min(backgroundAlpha + kBackdropFade * step, kBackdropAlpha);
  bool anyActive = false;
  for (int i = 0; i < lines.length(); ++i) {
    eCreditsText* line = lines[i];
    if (!line->active) continue;
    line->y -= kSpeed * step;
    if (line->y < kGoneY) {
      line->clear();
    } else {
      line->transform->setPos(ePoint3(line->x, line->y, line->z));
      anyActive = true;
    }
  }
  if (spawnTimer > kSpawnFrames && nextText < texts.length()) {
    for (int i = 0; i < lines.length(); ++i) {
      if (lines[i]->active) continue;
      lines[i]->addNew(texts[nextText], scales[nextText]);
      anyActive = true;
      // Every text is issued, the last included.
      if (++nextText >= texts.length()) {
        nextText = 0;
        spawnTimer = kDone;
      } else {
        spawnTimer = 0.0f;
      }
      break;
    }
  }
  if (spawnTimer < -1000.0f && !anyActive) {
    started = false;
    eMsg msg(eString("finished"));
    if (actor) send(actor, &msg);
  }
}

void eCredits::restart() {
  started = false;
  spawnTimer = 0.0f;
  nextText = 0;
  for (int i = 0; i < lines.length(); ++i) lines[i]->clear();
  texts.empty();
  scales.empty();
  if (environment) environment->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

E_FEATURES(kCreditsFeatures)
  E_MSG("start"),
  E_MSG("addText", eString2),
  E_MSG("addBigText", eString2),
  E_EVENT("finished"),
E_FEATURES_END

int eCredits::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kCreditsFeatures, self, eObject::handler);
  auto* g = static_cast<eCredits*>(self);
  if (!g) return eObject::handler(self, msg);
  const bool big = msg->equals("addBigText");
  if (big || msg->equals("addText")) {
    eRefCounter* p = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    const eString tag = p && p->instanceOf(&eString2::_TypeInfo) ? static_cast<eString2*>(p)->value : eString();
    g->addText(tag, big ? 0.6f : 0.5f);
  } else if (msg->equals("start")) {
    g->start();
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}
