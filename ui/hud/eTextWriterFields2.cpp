#include "ui/hud/eTextWriterFields2.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/eAnimate.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eMaterialState.h"
#include "engine/render/eTexture.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/postLoadActions.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Float.h"
#include "ui/text/eTextField.h"

E_REGISTER(eTextWriterFields2, Gadget, 0x3a238df4);
E_REGISTER(eTimerGadget, eTextWriterFields2, 0x3b248df2);
E_REGISTER(eScreenCounter, eTextWriterFields2, 0x3b258df2);
E_REGISTER(eShowPosition, eTextWriterFields2, 0x3a238df2);

// ---- eTextWriterFields2 ----

eTextWriterFields2::eTextWriterFields2() = default;
eTextWriterFields2::~eTextWriterFields2() = default;

void eTextWriterFields2::makeLines(int letters) {
  eScene* scene = eScene::current();
  eNode* found = scene ? scene->findNode(eString("OrthoNode")) : nullptr;
  if (!found || !found->instanceOf(&eGroup::_TypeInfo)) error("Cannot find 'OrthoNode' in the scene.");
  ortho = static_cast<eGroup*>(found);
  for (int i = 0; i < 2; ++i) {
    eTextField* f = new eTextField(letters);
    f->setName(name + eString::printf("_textField%d", i));
    f->posX = 0.0f;
    f->posY = 20.0f * i;
    f->attachTo(ortho, 0);
    textFields[i] = f;
  }
}

void eTextWriterFields2::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  makeLines(10);
  iconRoot = useIcon ? attachIcon(ortho) : nullptr;
}

eTransform* eTextWriterFields2::attachIcon(eGroup* parent) {
  eMaterial* m = new eMaterial(new eTexture(eBitmap::get(iconTexName).get()));
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  eMaterialState* state = new eMaterialState;
  state->diffuse = ePoint4(1.0f, 1.0f, 1.0f, 1.0f);
  m->setMaterialState(state);
  eTransform* root = new eTransform(name + "_iconRoot", nullptr);
  egeo::Plane* plane = new egeo::Plane(eString("icon"), root, m, 16.0f, 16.0f, false, 1, egeo::Z_AXIS);
  plane->setALBox(nullptr);
  root->setPos(ePoint3(leftMargin - 35.0f, topMargin + 11.0f, 0.0f));
  root->attachTo(parent, -1);
  root->setFlags(eNode::kVisible, false);
  stripify(root);
  deindexGeometry(root);
  compileScene(root);
  return root;
}

void eTextWriterFields2::end(Actor* a, State* s) {
  Gadget::end(a, s);
  for (eRef<eTextField>& f : textFields) {
    if (f) f->detach();
    f = nullptr;
  }
  if (iconRoot) iconRoot->detach();
}

void eTextWriterFields2::showLine(int i, const char* text, bool visible) {
  eTextField* f = textFields[i];
  if (!f) return;
  f->posX = leftMargin;
  f->posY = topMargin + i * lineSpacing;
  f->scale = textSize;
  f->setText(text, false);
  f->setFlags(eNode::kEnabled, true);
  if (visible) f->setFlags(eNode::kVisible, true);
}

void eTextWriterFields2::setLineFlags(u32 flags, bool on) {
  for (eRef<eTextField>& f : textFields)
    if (f) f->setFlags(flags, on);
}

void eTextWriterFields2::setIconVisible(bool on) {
  if (iconRoot) iconRoot->setFlags(eNode::kVisible, on);
}

E_FEATURES(kWriterFeatures)
  E_FPROP("topMargin", eTextWriterFields2, topMargin, 300.0f),
  E_FPROP("leftMargin", eTextWriterFields2, leftMargin, 50.0f),
  E_FPROP("textSize", eTextWriterFields2, textSize, 0.5f),
  E_FPROP("lineSpacing", eTextWriterFields2, lineSpacing, 30.0f),
  E_SPROP("iconTexName", eTextWriterFields2, iconTexName, "menu/interfejs3/celownik.tga"),
  E_BPROP("useIcon", eTextWriterFields2, useIcon, false),
E_FEATURES_END

E_TABLE_HANDLER(eTextWriterFields2, Gadget, kWriterFeatures)

// ---- eTimerGadget ----

eString eTimerGadget::getTimeString(float frames) {
  const int s = saturatedInt(frames / 30.0f);
  const int hundredths = saturatedInt(100.0f * std::fmod(frames, 30.0f) / 30.0f);
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", s % 3600 / 60, s % 60, hundredths);
  return eString(text);
}

void eTimerGadget::begin(Actor* a, State* s) {
  eTextWriterFields2::begin(a, s);
  visible = active = hasBest = false;
  shown = time;
  bestText = eString();
}

void eTimerGadget::restart() {
  active = visible = false;
  time = shown = 30.0f * initialTimeSec;
  startTime = sceneOuterTime(eScene::current());
  setLineFlags(eNode::kEnabled | eNode::kVisible, false);
}

bool eTimerGadget::getStatus(const eString& status, eObject* param) {
  if (status == "recordBroken") return recordBroken;
  if (status == "isActive") return active;
  return eTextWriterFields2::getStatus(status, param);
}

void eTimerGadget::update(eAnimate*) {
  eScene* scene = eScene::current();
  if (active && scene && !scene->getPlayer().paused) {
    const float now = sceneOuterTime(eScene::current());
    if (inverse) {
      if (time > 0.0f || startTime > 0.0f) {
        shown = time - (now - startTime);
        if (shown < 0.0f) {
          active = false;
          shown = 0.0f;
          if (actor) sendv(actor, "limitHit");
        }
      }
    } else {
      shown = now - startTime;
    }
  }
  if (visible) {
    showLine(0, *getTimeString(shown), true);
    if (hasBest) showLine(1, *bestText, true);
  } else {
    setLineFlags(eNode::kEnabled | eNode::kVisible, false);
  }
}

void eTimerGadget::checkRecord() {
  if (!hasBest) {
    hasBest = true;
    best = shown;
  } else if (inverse ? shown > best : shown < best) {
    best = shown;
    recordBroken = true;
  }
  bestText = "best: " + getTimeString(best);
}

E_FEATURES(kTimerGadgetFeatures)
  E_MSG("startTiming"),
  E_MSG("stopTiming"),
  E_MSG("setVisible"),
  E_MSG("setInvisible"),
  E_MSG("checkRecord"),
  E_MSG("increment", eFloat),
  E_EVENT("limitHit"),
  E_STATUS("recordBroken"),
  E_STATUS("isActive"),
  E_FPROP("initialTimeSec", eTimerGadget, initialTimeSec, 0.0f),
  E_BPROP("inverse", eTimerGadget, inverse, false),
  E_BPROP("allowRecord", eTimerGadget, allowRecord, false),
E_FEATURES_END

int eTimerGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTimerGadgetFeatures, self, eTextWriterFields2::handler);
  auto* t = static_cast<eTimerGadget*>(self);
  if (!t) return eTextWriterFields2::handler(self, msg);
  if (msg->equals("startTiming")) {
    if (!t->active) {
      t->recordBroken = false;
      t->active = true;
      t->startTime = sceneOuterTime(eScene::current());
    }
    return 1;
  }
  if (msg->equals("stopTiming")) return t->active = false, 1;
  if (msg->equals("setVisible")) return t->visible = true, 1;
  if (msg->equals("setInvisible")) return t->visible = false, 1;
  if (msg->equals("checkRecord")) return t->checkRecord(), 1;
  if (msg->equals("increment"))
    if (const eFloat* f = objectAs<eFloat>(paramOf(msg))) return t->time += f->value, 1;
  return eTextWriterFields2::handler(self, msg);
}

// ---- eScreenCounter ----

void eScreenCounter::begin(Actor* a, State* s) {
  eTextWriterFields2::begin(a, s);
  if (floatID >= eLevelList::kPersistentFloats)
    error("floatID %d is beyond the persistent floats (0..%d).", floatID, eLevelList::kPersistentFloats - 1);
  recordBroken = hasRecord = false;
  count = record = 0;
  if (floatID >= 0 && theGame.getPersistentFloat(floatID) > 0.0f) {
    hasRecord = true;
    record = saturatedInt(theGame.getPersistentFloat(floatID));
    updateRecordString();
  }
}

void eScreenCounter::end(Actor* a, State* s) {
  if (hasRecord && floatID >= 0 && floatID < eLevelList::kPersistentFloats)
    theGame.setPersistentFloat(floatID, static_cast<float>(record));
  eTextWriterFields2::end(a, s);
}

void eScreenCounter::restart() {
  count = 0;
  recordBroken = visible = false;
  setLineFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
  setIconVisible(false);
}

bool eScreenCounter::getStatus(const eString& status, eObject* param) {
  if (status == "recordBroken") return recordBroken;
  return eTextWriterFields2::getStatus(status, param);
}

void eScreenCounter::update(eAnimate*) {
  if (!visible) return;
  showLine(0, *eString::printf("%d", count), false);
  if (hasRecord && textFields[1]) {
    showLine(1, "", false);
    textFields[1]->setText(*recordText, false);
  }
}

void eScreenCounter::checkRecord() {
  if (count > record || !hasRecord) {
    record = count;
    hasRecord = recordBroken = true;
    updateRecordString();
  }
}

void eScreenCounter::updateRecordString() {
  recordText = theLang.convert(eString("strzelnica_rekord")) + eStringW(*eString::printf(": %d", record));
}

E_FEATURES(kScreenCounterFeatures)
  E_MSG("inc"),
  E_MSG("checkRecord"),
  E_MSG("startCounting"),
  E_MSG("setVisible"),
  E_MSG("setInvisible"),
  E_MSG("setValue", Float),
  E_STATUS("recordBroken"),
  E_IPROP("floatID", eScreenCounter, floatID, 1),
E_FEATURES_END

int eScreenCounter::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kScreenCounterFeatures, self, eTextWriterFields2::handler);
  auto* c = static_cast<eScreenCounter*>(self);
  if (!c) return eTextWriterFields2::handler(self, msg);
  if (msg->equals("inc")) return ++c->count, 1;
  if (msg->equals("startCounting")) return c->recordBroken = false, c->count = 0, 1;
  if (msg->equals("checkRecord")) return c->checkRecord(), 1;
  if (msg->equals("setVisible")) {
    c->visible = true;
    c->setIconVisible(true);
    return 1;
  }
  if (msg->equals("setInvisible")) {
    c->visible = false;
    c->setLineFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
    c->setIconVisible(false);
    return 1;
  }
  if (msg->equals("setValue"))
    if (const Float* f = objectAs<Float>(paramOf(msg))) return c->count = saturatedInt(f->value), 1;
  return eTextWriterFields2::handler(self, msg);
}

// ---- eShowPosition ----

void eShowPosition::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  makeLines(40);
  beginTime = lastTime = sceneOuterTime(eScene::current());
}
