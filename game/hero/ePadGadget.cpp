#include "game/hero/ePadGadget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "foundation/eGeom.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/Property.h"
#include "script/runtime/State.h"
#include "script/runtime/When.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(ePadGadget, Gadget, 0x2FBAD);

u8 ePadGadget::EnableAllPadGadgets = 1;

namespace {


struct NamedBit {
  const char* name;
  u32 bit;
};

// Input-manager buttons and the logical bits they set; button 7 sets two.
struct ButtonBit {
  int button;
  u32 bit;
};
constexpr ButtonBit kButtons[] = {
    {17, ePadGadget::kStart},  {10, ePadGadget::kTri},      {8, ePadGadget::kCircle},   {9, ePadGadget::kQuad},
    {7, ePadGadget::kCross},   {11, ePadGadget::kR2},       {12, ePadGadget::kL2},      {16, ePadGadget::kSelect},
    {7, ePadGadget::kJump},    {0, ePadGadget::kAction},    {1, ePadGadget::kShoot},    {2, ePadGadget::kReload},
    {3, ePadGadget::kDrag},    {4, ePadGadget::kDraw},      {5, ePadGadget::kLeftHand}, {6, ePadGadget::kRightHand},
};

// The press events in the order they go out; the release is the name + "Up".
constexpr NamedBit kEvents[] = {
    {"cross", ePadGadget::kCross},   {"circle", ePadGadget::kCircle},       {"tri", ePadGadget::kTri},
    {"quad", ePadGadget::kQuad},     {"L2", ePadGadget::kL2},               {"R1", ePadGadget::kR1},
    {"R2", ePadGadget::kR2},         {"L1", ePadGadget::kL1},               {"select", ePadGadget::kSelect},
    {"jump", ePadGadget::kJump},     {"reload", ePadGadget::kReload},       {"drag", ePadGadget::kDrag},
    {"draw", ePadGadget::kDraw},     {"action", ePadGadget::kAction},       {"shoot", ePadGadget::kShoot},
    {"leftHand", ePadGadget::kLeftHand}, {"rightHand", ePadGadget::kRightHand},
};
constexpr const char* kReleases[] = {"crossUp", "circleUp", "triUp",    "quadUp",   "L2Up",   "R1Up",
                                     "R2Up",    "L1Up",     "selectUp", "jumpUp",   "reloadUp", "dragUp",
                                     "drawUp",  "actionUp", "shootUp",  "leftHandUp", "rightHandUp"};
static_assert(std::size(kReleases) == std::size(kEvents));

// When-clause names to bits, first substring match wins.
constexpr NamedBit kListenNames[] = {
    {"cross", ePadGadget::kCross},        {"circle", ePadGadget::kCircle},   {"tri", ePadGadget::kTri},
    {"quad", ePadGadget::kQuad},          {"L2", ePadGadget::kL2},           {"R1", ePadGadget::kR1},
    {"R2", ePadGadget::kR2},              {"L1", ePadGadget::kL1},           {"select", ePadGadget::kSelect},
    {"stickLeft", ePadGadget::kStickLeft}, {"stickRight", ePadGadget::kStickRight}, {"stickUp", ePadGadget::kStickUp},
    {"stickDown", ePadGadget::kStickDown}, {"jump", ePadGadget::kJump},      {"action", ePadGadget::kAction},
    {"shoot", ePadGadget::kShoot},        {"reload", ePadGadget::kReload},   {"drag", ePadGadget::kDrag},
    {"draw", ePadGadget::kDraw},          {"leftHand", ePadGadget::kLeftHand}, {"rightHand", ePadGadget::kRightHand},
};

// Statuses that test one bit of padState.
constexpr NamedBit kBitStatuses[] = {
    {"stickRight", ePadGadget::kStickRight}, {"stickLeft", ePadGadget::kStickLeft}, {"stickUp", ePadGadget::kStickUp},
    {"stickDown", ePadGadget::kStickDown},   {"stick", ePadGadget::kStick},         {"L1", ePadGadget::kL1},
    {"L2", ePadGadget::kL2},                 {"R1", ePadGadget::kR1},               {"R2", ePadGadget::kR2},
    {"start", ePadGadget::kStart},           {"jump", ePadGadget::kJump},           {"action", ePadGadget::kAction},
    {"shoot", ePadGadget::kShoot},           {"reload", ePadGadget::kReload},       {"drag", ePadGadget::kDrag},
    {"draw", ePadGadget::kDraw},             {"leftHand", ePadGadget::kLeftHand},   {"rightHand", ePadGadget::kRightHand},
    {"cross", ePadGadget::kCross},           {"circle", ePadGadget::kCircle},       {"tri", ePadGadget::kTri},
    {"quad", ePadGadget::kQuad},
};

// Walks the gadget's states and gathers what its when clauses listen to.
class ePadButtonFinder : public StateAction {
 public:
  explicit ePadButtonFinder(ePadGadget* pad) : pad(pad) {}
  void action(State* s) override {
    Actor* actor = pad->actor;
    for (const eRef<When>& w : s->whens) {
      if (!w->instanceOf(&WhenGadget::_TypeInfo)) continue;
      const int g = w->senderIndex;
      if (g < 0 || g >= actor->gadgets.length() || actor->gadgets[g].get() != pad) continue;
      const Script* script = actor->script;
      const int m = w->messageIndex;
      const char* msgName = script && m >= 0 && m < script->strings.length() ? *script->strings[m] : "";
      const u32 bit = padButtonOfMessage(msgName);
      if (!bit) pad->error("unknown when '%s.%s()'", *pad->getName(), msgName);
      mask |= bit;
      if (std::strstr(msgName, "cross")) {
        ++crossCount;
        if (crossCount <= 3) pad->crossStates.add(s);
      }
    }
  }

  ePadGadget* pad;
  u32 mask = 0;
  int crossCount = 0;
};

int onBeginSubjectiveView(eObject* self, eMsg*) {
  static_cast<ePadGadget*>(self)->subjectiveView = 1;
  return -1;
}
int onEndSubjectiveView(eObject* self, eMsg*) {
  static_cast<ePadGadget*>(self)->subjectiveView = 0;
  return -1;
}

float floatParam(eObject* param) {
  const eFloat* f = objectAs<eFloat>(param);
  return f ? f->value : 0.0f;
}

}  // namespace

u32 padButtonOfMessage(const char* name) {
  for (const NamedBit& n : kListenNames)
    if (std::strstr(name, n.name)) return n.bit;
  return 0;
}

eQuat rotationAboutZ(float degrees) {
  const s32 a16 = unitsOfDegrees(degrees);
  return eQuat(eAxisAngle(ePoint3(0, 0, 1), a16, true));
}

E_FEATURES(kPadFeatures)
  FeatureDecl::bprop("resetJump", kPropChanged, false),
  FeatureDecl::bprop("resetPunch", kPropChanged, false),
  E_FPROP("firstRangeZone", ePadGadget, firstRangeZone, 0.6f),
  E_FPROP("deadZone", ePadGadget, deadZone, 0.1f),
  E_BPROP("remapActionKeysToArrows", ePadGadget, remapActionKeysToArrows, false),
  E_BPROP("stickUpIsCross", ePadGadget, stickUpIsCross, false),
  E_STATUS("jumpContinous"), E_STATUS("punchContinous"), E_STATUS("stickLength0"), E_STATUS("stickLength1"),
  E_STATUS("stickRight"), E_STATUS("stickLeft"), E_STATUS("stickUp"), E_STATUS("stickDown"), E_STATUS("stick"),
  E_STATUS("noStick"), E_STATUS("L1"), E_STATUS("L2"), E_STATUS("R1"), E_STATUS("R2"), E_STATUS("start"),
  E_STATUS("jump"), E_STATUS("action"), E_STATUS("shoot"), E_STATUS("reload"), E_STATUS("drag"), E_STATUS("draw"),
  E_STATUS("leftHand"), E_STATUS("rightHand"),
  E_STATUS("absleftXLt", eFloat), E_STATUS("absleftYLt", eFloat), E_STATUS("absrightXLt", eFloat),
  E_STATUS("absrightYLt", eFloat), E_STATUS("rightXGt", eFloat), E_STATUS("rightXLt", eFloat),
  E_STATUS("leftXGt", eFloat), E_STATUS("leftXLt", eFloat), E_STATUS("leftLengthGT", eFloat),
  E_STATUS("inDeadZoneTimeGT", eFloat),
  E_EVENT("stickRight"), E_EVENT("stickLeft"), E_EVENT("stickUp"), E_EVENT("stickDown"),
  E_EVENT("select"), E_EVENT("selectUp"), E_EVENT("L1"), E_EVENT("L1Up"), E_EVENT("L2"), E_EVENT("L2Up"),
  E_EVENT("R1"), E_EVENT("R1Up"), E_EVENT("R2"), E_EVENT("R2Up"), E_EVENT("jump"), E_EVENT("jumpUp"),
  E_EVENT("action"), E_EVENT("actionUp"), E_EVENT("shoot"), E_EVENT("shootUp"), E_EVENT("reload"),
  E_EVENT("reloadUp"), E_EVENT("drag"), E_EVENT("dragUp"), E_EVENT("draw"), E_EVENT("drawUp"),
  E_EVENT("leftHand"), E_EVENT("leftHandUp"), E_EVENT("rightHand"), E_EVENT("rightHandUp"),
  E_MSG("enableSteering"), E_MSG("disableSteering"), E_MSG("setMovementRate", eFloat),
  E_SIMPLE_PROC("globalEnable", ePadGadget, globalEnableP),
  E_SIMPLE_PROC("getCursorPosX", ePadGadget, getCursorPosX),
  E_SIMPLE_PROC("getCursorPosY", ePadGadget, getCursorPosY),
  E_SIMPLE_PROC("getCursorPosInPixelsX", ePadGadget, getCursorPosInPixelsX),
  E_SIMPLE_PROC("getCursorPosInPixelsY", ePadGadget, getCursorPosInPixelsY),
E_FEATURES_END

int ePadGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPadFeatures, self, eObject::handler);
  ePadGadget* pad = static_cast<ePadGadget*>(self);
  if (msg->equals("enableSteering")) {
    if (eApplication::_Current) pad->send(eApplication::_Current, msg);
    pad->steeringDisabled = 0;
    if (pad->uiNode) pad->sendv(pad->uiNode, "enableUI");
    return -1;
  }
  if (msg->equals("disableSteering")) {
    if (pad->actor && pad->actor == scriptGetHero()) {
      if (eApplication::_Current) pad->send(eApplication::_Current, msg);
      if (pad->uiNode) pad->sendv(pad->uiNode, "disableUI");
    }
    pad->steeringDisabled = 1;
    return -1;
  }
  if (msg->equals("setMovementRate")) {
    if (const eFloat* f = objectAs<eFloat>(paramOf(msg))) pad->movementRate = f->value;
    return 1;
  }
  if (msg->instanceOf(&ePropChangedMsg::_TypeInfo)) {
    const ePropChangedMsg* p = static_cast<ePropChangedMsg*>(msg);
    if (p->propName) pad->propertyChanged(*p->propName, p->prop, p->actor);
    return 1;
  }
  return eObject::handler(self, msg);
}

ePadGadget::ePadGadget() = default;

bool ePadGadget::isNetClient() const { return theMPGame.isMPClient(); }

bool ePadGadget::isLocalPlayerActor() const {
  return actor && theNetMgr.getLocalPlayerActor() == actor;
}

int ePadGadget::padIndex() const { return isLocalPlayerActor() ? 1 : playerIndex + 1; }

void ePadGadget::choosePlayer() {
  playerIndex = theGame.isMPMode() ? theMPGame.convertActorNameToMPViewportIndex(actor) : 0;
  // In a network game the hero's number is an avatar: the player using it.
  if (theGame.isMPMode() && theMPGame.activeViewport >= 0)
    playerIndex = playerIndex < 0 ? -1 : theNetMgr.convertAvatarToPlayer(static_cast<u8>(playerIndex));
}

void ePadGadget::bindActivePadIndex() {
  choosePlayer();
  eInputManager::setActivePad(padIndex());
}

void ePadGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, onBeginSubjectiveView, "beginSubjectiveView", nullptr);
  a->addListener(this, onEndSubjectiveView, "endSubjectiveView", nullptr);
  crossOnly = 0;
  inDeadZoneTime = 0.0f;
  crossStates.empty();
  ePadButtonFinder finder(this);
  if (s) s->traverse(finder);
  listenMask = finder.mask;
  eScene* scene = eScene::current();
  uiNode = scene ? scene->findNode(eString("UserInterfaceGadget")) : nullptr;
  crossOnly = finder.crossCount <= 3 && listenMask == kCross ? 1 : 0;
  inCrossState = 0;
  bindActivePadIndex();
}

void ePadGadget::enter(State* s) {
  if (crossStates.find(s) >= 0) inCrossState = 1;
}

void ePadGadget::leave(State* s) {
  if (crossStates.find(s) >= 0) inCrossState = 0;
}

void ePadGadget::restart() {
  reverseXStick = 0;
  movementRate = 1.0f;
  steeringDisabled = subjectiveView = 0;
  continuousMask = prevPadState = padState = 0;
  leftStick = rightStick = viewOrigin = viewUp = viewDir = ePoint3(0, 0, 0);
  leftLength = inDeadZoneTime = 0.0f;
  for (ePoint3& h : stickHistory) h = ePoint3(0, 0, 0);
  EnableAllPadGadgets = 1;
}

void ePadGadget::update(eAnimate*) {
  choosePlayer();
  if (isNetClient() && playerIndex < 0) return;
  eInputManager::setActivePad(padIndex());

  if (eObserver* cam = theMPGame.getObserver(playerIndex < 0 ? 0 : playerIndex)) {
    // The camera's own view and up axes: its node rotation carries a further
    // quarter turn about its right axis (the view space looks along -Z).
    viewOrigin = cam->getLocalSRP().position;
    viewUp = cam->up;
    viewDir = cam->dir;
  }

  const bool disabled = steeringDisabled || (subjectiveView && theMPGame.activeViewport < 0);
  const bool blocked = disabled || !EnableAllPadGadgets;

  u32 mask = 0;
  for (const ButtonBit& b : kButtons)
    if (eInputManager::isDown(b.button)) mask |= b.bit;

  float lx = eInputManager::getLX(), ly = eInputManager::getLY();
  if (reverseXStick) lx = -lx, ly = -ly;
  wiiAcc = eInputManager::getAcc();
  nunchuckAcc = eInputManager::getNunchuckAcc();
  const ePoint2 cursor = eInputManager::getCursorPos();
  cursorPos[0] = cursor.x, cursorPos[1] = cursor.y;

  ePoint3 v(lx, -ly, 0);
  float len = v.length();
  if (len != 0.0f) v = v / len;
  float m = std::clamp(applyDeadZone(len, deadZone), 0.0f, 1.0f);
  m = m > 0.85f ? 1.0f : m / 0.85f;
  leftStick = v * m;
  leftLength = m;
  if (m > 0.0f && (isLocalPlayerActor() || (theMPGame.numPlayers <= 1 && theMPGame.activeViewport == eMPGame::kGrid)))
    eim_preventPowerSaving();

  ePoint3 r(eInputManager::getRX(), -eInputManager::getRY(), 0);
  const float rlen = r.length();
  if (rlen != 0.0f) r = r / rlen;
  rightStick = r * std::clamp(applyDeadZone(rlen, deadZone), 0.0f, 1.0f);

  if (leftLength > 0.0f) {
    inDeadZoneTime = 0.0f;
  } else {
    leftStick = ePoint3(0, 0, 0);
    leftLength = 0.0f;
    eScene* scene = eScene::current();
    inDeadZoneTime += scene ? scene->getPlayer().delta : 0.0f;
  }
  if (blocked) {
    leftStick = rightStick = ePoint3(0, 0, 0);
    leftLength = 0.0f;
    mask = 0;
  }
  ywPadLeftStick = ePoint2(leftStick.x, -leftStick.y);

  if (leftLength <= 0.0f) {
    mask |= kNoStick;
  } else if (!blocked) {
    mask |= kStick;
    if (leftStick.x < 0.0f) mask |= kStickLeft;
    if (leftStick.x > 0.0f) mask |= kStickRight;
    if (leftStick.y < 0.0f) mask |= kStickUp;
    if (leftStick.y > 0.0f) mask |= kStickDown;
  }
  if (!(mask & kCross)) continuousMask &= ~kCross;
  if (!(mask & kCircle)) continuousMask &= ~kCircle;
  prevPadState = padState;
  padState = mask;

  bool allowed = crossOnly ? inCrossState != 0 : true;
  if (isNetClient() && !isLocalPlayerActor()) allowed = false;
  if (!blocked && allowed && actor) {
    for (size_t i = 0; i < std::size(kEvents); ++i) {
      const u32 bit = kEvents[i].bit;
      if (!(listenMask & bit)) continue;
      if ((padState & bit) && !(prevPadState & bit)) sendv(actor, kEvents[i].name);
      if ((prevPadState & bit) && !(padState & bit)) sendv(actor, kReleases[i]);
    }
  }
  eInputManager::setActivePad(0);
}

void ePadGadget::propertyChanged(const eString& name, const Property* prop, Actor* a) {
  if (!prop || !prop->getBoolValue(a)) return;
  if (name == "resetJump") {
    padState &= ~kCross;
    continuousMask |= kCross;
  } else if (name == "resetPunch") {
    padState &= ~kCircle;
    continuousMask |= kCircle;
  }
}

int ePadGadget::stickZone() const {
  const float len = leftLength;
  if (len > deadZone && len <= firstRangeZone + 0.00001f) return 1;
  if (len > firstRangeZone && len <= 1.00001f) return 2;
  return 0;
}

bool ePadGadget::getStatus(const eString& name, eObject* param) {
  for (const NamedBit& n : kBitStatuses)
    if (name == n.name) return (padState & n.bit) != 0;
  if (name == "jumpContinous") return continuousMask & kCross;
  if (name == "punchContinous") return continuousMask & kCircle;
  if (name == "stickLength0") return stickZone() == 1;
  if (name == "stickLength1") return stickZone() == 2;
  if (name == "noStick") return leftLength <= 0.0f;
  const float v = floatParam(param);
  if (name == "absleftXLt") return std::fabs(leftStick.x) < v;
  if (name == "absleftYLt") return std::fabs(leftStick.y) < v;
  if (name == "absrightXLt") return std::fabs(rightStick.x) < v;
  if (name == "absrightYLt") return std::fabs(rightStick.y) < v;
  if (name == "rightXGt") return rightStick.x > v;
  if (name == "rightXLt") return rightStick.x < v;
  if (name == "leftXGt") return leftStick.x > v;
  if (name == "leftXLt") return leftStick.x < v;
  if (name == "leftLengthGT") return leftLength > v;
  if (name == "inDeadZoneTimeGT") return steeringDisabled || !EnableAllPadGadgets || inDeadZoneTime > v;
  return Gadget::getStatus(name, param);
}

float ePadGadget::getCursorPosInPixelsX() { return cursorPos[0] * ORTHO_W; }
float ePadGadget::getCursorPosInPixelsY() { return cursorPos[1] * ORTHO_H; }

float ePadGadget::computeStickYaw(const ePoint3& stick, bool advance) {
  static constexpr float kWeights[5] = {0.2f, 0.15f, 0.15f, 0.1f, 0.1f};
  ePoint3 filtered = stick * 0.3f;
  for (int i = 0; i < 5; ++i) filtered = filtered + stickHistory[i] * kWeights[i];
  if (advance) {
    for (int i = 4; i > 0; --i) stickHistory[i] = stickHistory[i - 1];
    stickHistory[0] = stick;
  }
  eQuat q = getOrientation(filtered);
  q.unify();
  const ePoint3 d = q * ePoint3(0, -1, 0);
  return std::atan2(-d.x, -d.y) * 180.0f / ePI;
}

void ePadGadget::computeMoveDir(eQuat& out) {
  const float yaw = std::fmod(computeStickYaw(leftStick, true), 360.0f);
  out = rotationAboutZ(yaw);
}

eQuat ePadGadget::getOrientation(ePoint3 stick) const {
  stick.y = -stick.y;
  auto horizontal = [](const ePoint3& p, float& length) {
    ePoint3 h(p.x, p.y, 0);
    length = h.length();
    return length != 0.0f ? h / length : h;
  };
  float dirLen, upLen;
  const ePoint3 dir = horizontal(viewDir, dirLen), up = horizontal(viewUp, upLen);
  const ePoint3 ahead = dirLen < upLen ? up : dir;
  const eQuat q1 = rotationAboutZ(std::atan2(ahead.y, ahead.x) * 180.0f / ePI);
  ePoint3 u = q1 * ePoint3(0, 1, 0);
  u.z = 0;
  u = u.normalize();
  ePoint3 s(stick.x, stick.y, 0);
  if (s.length() != 0.0f) s = s.normalize();
  float alpha = std::acos(std::clamp(u.x * s.x + u.y * s.y + u.z * s.z, -1.0f, 1.0f)) * 180.0f / ePI;
  const ePoint3 w = eQuat(-q1.x, -q1.y, -q1.z, q1.w) * s;
  if (w.x < 0.0f) alpha = 360.0f - alpha;
  return rotationAboutZ(alpha - 90.0f);
}

void ePadGadget::setVibration(int on) { eInputManager::setVibration(padIndex(), 0, 0, on > 0 ? on : 0); }

// ---- Replication ----

int ePadGadget::packBytes(u8* out) {
  rpl::putU32(out, padState);
  out[4] = reverseXStick;
  return kRecordSize;
}

bool ePadGadget::unpackBytes(const u8* in, int length) {
  if (length != kRecordSize || in[4] > 1) return false;
  padState = rpl::getU32(in);
  reverseXStick = in[4];
  return true;
}

void ePadGadget::dumpBytes(std::ostream& os, const u8* in, int length) {
  if (length != kRecordSize) {
    os << "pad: bad record of " << length << " bytes" << std::endl;
    return;
  }
  os << "pad.padState      = " << std::hex << rpl::getU32(in) << std::dec << std::endl;
  os << "pad.reverseXStick = " << (in[4] == 0 ? 'F' : in[4] == 1 ? 'T' : '?') << std::endl;
}
