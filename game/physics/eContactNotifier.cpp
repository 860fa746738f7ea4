#include "game/physics/eContactNotifier.h"

#include <iostream>

#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eContactNotifier, Gadget, 0x20F00);

namespace {

struct Side {
  u32 bit;
  const char* on;
  const char* off;
};
constexpr Side kSides[] = {
    {eContactNotifier::kLeft, "leftContact", "leftContactOff"},
    {eContactNotifier::kRight, "rightContact", "rightContactOff"},
    {eContactNotifier::kFront, "frontContact", "frontContactOff"},
};

}  // namespace

E_FEATURES(kContactNotifierFeatures)
  E_STATUS("leftContact"),
  E_STATUS("rightContact"),
  E_STATUS("frontContact"),
  E_EVENT("leftContact"),
  E_EVENT("leftContactOff"),
  E_EVENT("rightContact"),
  E_EVENT("rightContactOff"),
  E_EVENT("frontContact"),
  E_EVENT("frontContactOff"),
  E_FPROP("frontAngleThreshold", eContactNotifier, frontAngleThreshold, 30.0f),
  E_FPROP("rotationStep", eContactNotifier, rotationStep, 3.0f),
  E_BPROP("allowRotationModification", eContactNotifier, allowRotationModification, false),
E_FEATURES_END

E_TABLE_HANDLER(eContactNotifier, eObject, kContactNotifierFeatures)

bool eContactNotifier::getStatus(const eString& name, eObject* param) {
  for (const Side& s : kSides)
    if (name == s.on) return contacts & s.bit;
  return Gadget::getStatus(name, param);
}

void eContactNotifier::restart() { contacts = prevContacts = 0; }

void eContactNotifier::beginContact() {
  prevContacts = contacts;
  contacts = 0;
}

void eContactNotifier::endContact(eQuat& rotation) {
  const auto raise = [this](const char* event) {
    if (actor) sendv(actor, event);
    std::cout << event << eendl;
  };
  for (const Side& s : kSides)
    if ((contacts & s.bit) && !(prevContacts & s.bit)) raise(s.on);
  for (const Side& s : kSides)
    if (!(contacts & s.bit) && (prevContacts & s.bit)) raise(s.off);

  if (!allowRotationModification) return;
  eScene* scene = eScene::current();
  const float step = rotationStep * (scene ? scene->getPlayer().delta : 0.0f);
  float turn;
  if (contacts & kLeft)
    turn = step;
  else if (contacts & kRight)
    turn = -step;
  else
    return;
  rotation = quantizedYaw(turn) * rotation;
}
