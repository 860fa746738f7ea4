#include "minigames/pointer/eSmokeText.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "ui/hud/eUIManager.h"

E_REGISTER(eSmokeText, Gadget, 0x20a71219);

// ---- A word slot ----

void eSmokeTextItem::create(eGroup* group, const eArray<eRef<eTriMesh>>& templates) {
  xform = new eTransform(eString("eSmokeTextXform"), nullptr);
  if (group) group->attachChild(xform, 0);
  xform->setFlags(eNode::kEnabled, true);
  eCloner cloner;
  for (const eRef<eTriMesh>& t : templates) {
    eRef<eTriMesh> copy = t ? cloner.clone(t.get()) : nullptr;
    if (copy) {
      copy->compileDList();
      xform->attachChild(copy, -1);
    }
    meshes.add(copy);
  }
}

void eSmokeTextItem::release() {
  for (eRef<eTriMesh>& m : meshes)
    if (m) m->detach();
  meshes.empty();
  if (xform) xform->detach();
  xform = nullptr;
  active = false;
}

// ---- The gadget ----

E_FEATURES(kSmokeTextFeatures)
  E_SPROP("smokeFilePrefix", eSmokeText, smokeFilePrefix, "dymek"),
  E_FPROP("startPosX", eSmokeText, startPosX, 100.0f),
  E_FPROP("startPosY", eSmokeText, startPosY, 350.0f),
  E_FPROP("endPosX", eSmokeText, endPosX, 700.0f),
  E_FPROP("endPosY", eSmokeText, endPosY, -100.0f),
  E_IPROP("meshCount", eSmokeText, meshCount, 11),
  E_SIMPLE_PROC("reset", eSmokeText, reset),
  E_MSG("sayNextWord", eFloat),
  E_EVENT("done"),
E_FEATURES_END

int eSmokeText::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSmokeTextFeatures, self, Gadget::handler);
  if (msg->equals("sayNextWord")) {
    // A script sends the word boxed (eFloat); code may send a value message.
    const eRefCounter* p = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    float v = 0.0f;
    if (p && p->instanceOf(&eFloat::_TypeInfo))
      v = static_cast<const eFloat*>(p)->value;
    else if (msg->instanceOf(&eFloatMsg::_TypeInfo))
      v = static_cast<eFloatMsg*>(msg)->value;
    else
      return 1;
    // Out of the int range (or NaN) is no word at all.
    static_cast<eSmokeText*>(self)->sayNextWord(v > -1e9f && v < 1e9f ? static_cast<int>(v) : -1);
    return 1;
  }
  return Gadget::handler(self, msg);
}

eSmokeText::eSmokeText() = default;
eSmokeText::~eSmokeText() = default;

void eSmokeText::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eGroup* group = theUIManager.getUIGroup(nullptr, true);
  for (eRef<eSmokeTextItem>& item : items) item->release();
  items.empty();
  wordMeshes.empty();
  for (int i = 0; i < meshCount; ++i) {
    if (i == 3) {
      wordMeshes.add(nullptr);
      continue;
    }
    const eString name = eString::printf("menu\\UserInterface\\shapeRecognition\\%s%i.tga", *smokeFilePrefix, i);
    wordMeshes.add(createMeshWH(*name, 280.0f, 210.0f));
  }
  for (int k = 0; k < kSlots; ++k) {
    eRef<eSmokeTextItem> item = new eSmokeTextItem;
    item->create(group, wordMeshes);
    items.add(item);
  }
}

void eSmokeText::end(Actor* a, State* s) {
  for (eRef<eSmokeTextItem>& item : items) item->release();
  Gadget::end(a, s);
}

void eSmokeText::restart() {
  for (eRef<eSmokeTextItem>& item : items) {
    item->time = 0.0f;
    item->active = false;
    item->start = ePoint3(startPosX, startPosY, 0.0f);
    item->end = ePoint3(endPosX, endPosY, 0.0f);
    if (item->xform) item->xform->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
  }
}

void eSmokeText::sayNextWord(int word) {
  for (eRef<eSmokeTextItem>& item : items) {
    if (item->active) continue;
    if (!item->xform) return;  // ended: no nodes left
    item->active = true;
    item->time = 0.0f;
    item->xform->setFlags(eNode::kEnabled, true);
    for (int i = 0; i < item->meshes.length(); ++i)
      if (item->meshes[i]) item->meshes[i]->setFlags(eNode::kVisible, i == word);
    return;
  }
}

void eSmokeText::update(eAnimate* player) {
  const float dt = player ? player->delta : 1.0f;
  for (eRef<eSmokeTextItem>& item : items) {
    if (!item->active || !item->xform) continue;
    const float t = item->time / kFlightFrames;
    if (t <= 1.0f) {
      const float c = 1.0f - std::cos(static_cast<float>(M_PI) / 2.0f * t);
      item->xform->setPos(item->start * (1.0f - c) + item->end * c);
      item->xform->setScl(1.5f * c + 0.1f);
    } else {
      item->active = false;
      item->xform->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
    }
    item->time += dt;
  }
}
