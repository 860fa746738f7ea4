#include "game/hero/ePadRot.h"

#include <algorithm>
#include <cmath>

#include "app/eApplication.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/eTexture.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/content/postLoadActions.h"
#include "foundation/platform/gle.h"
#include "game/hero/ePadGadget.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(ePadRot, eLookAtCtrl, 0x3C1A9105);
E_REGISTER(eSetRotation, eLookAtCtrl, 0x3C1A9145);

namespace {

// The debug-curve page on which the pad rotation plots its angles.
constexpr int kCurvePage = 2;

float clampLowFirst(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// ---- ePadRot ----

E_FEATURES(kPadRotFeatures)
  E_FPROP("minYaw", ePadRot, minYaw, -45.0f),
  E_FPROP("maxYaw", ePadRot, maxYaw, 45.0f),
  E_FPROP("minPitch", ePadRot, minPitch, -15.0f),
  E_FPROP("maxPitch", ePadRot, maxPitch, 15.0f),
  E_IPROP("secondAxis", ePadRot, secondAxis, 0),
  E_FPROP("yawStep", ePadRot, yawStep, 10.0f),
  E_FPROP("pitchStep", ePadRot, pitchStep, 10.0f),
  E_BPROP("allowPadManipulation", ePadRot, allowPadManipulation, false),
  E_BPROP("showSight", ePadRot, showSight, false),
  E_MSG("setAnglesToZero"),
  E_MSG("showSight"),
  E_MSG("hideSight"),
  E_MSG("enableSpeed"),
  E_MSG("disableSpeed"),
E_FEATURES_END

int ePadRot::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPadRotFeatures, self, eLookAtCtrl::handler);
  auto* g = static_cast<ePadRot*>(self);
  if (!g) return eLookAtCtrl::handler(self, msg);
  if (msg->equals("setAnglesToZero")) {
    g->_yaw = g->_pitch = 0.0f;
  } else if (msg->equals("showSight")) {
    g->showSightNode(true);
  } else if (msg->equals("hideSight")) {
    g->showSightNode(false);
  } else if (msg->equals("enableSpeed")) {
    g->_speed = true;
  } else if (msg->equals("disableSpeed")) {
    g->_speed = false;
  } else {
    return eLookAtCtrl::handler(self, msg);
  }
  return 1;
}

void ePadRot::begin(Actor* a, State* s) {
  eLookAtCtrl::begin(a, s);
  _padGadget = static_cast<ePadGadget*>(findGadget(s, &ePadGadget::_TypeInfo));
  if (!_padGadget) error(" ePadGadget is nedeed.");
  _speed = false;
  _yaw = _pitch = 0.0f;
  bindSight();
}

void ePadRot::bindSight() {
  eScene* scene = eScene::current();
  if (!scene) return;
  if (eNode* shared = scene->findNode(eString(kSightRoot)); shared && shared->instanceOf(&eTransform::_TypeInfo)) {
    _sightRoot = static_cast<eTransform*>(shared);
    return;
  }
  eNode* overlay = scene->findNode(&eOrtho2D::_TypeInfo);
  if (!overlay) return;  // a scene without a 2D overlay shows no sight
  eRef<eBitmap> picture = eBitmap::get(eString(kSightPicture));
  eRef<eMaterial> material = new eMaterial;
  material->setTwoSided(true);
  material->setTranspMode(eMaterial::TM_BLEND);
  material->setNumMaps(1);
  material->maps[0] = new eTexture(picture);
  eRef<eMaterialState> state = new eMaterialState;
  state->ambient = state->diffuse = ePoint4(1, 1, 1, 1);
  material->setMaterialState(state);

  _sightRoot = new eTransform;
  _sightRoot->setName(kSightRoot);
  eRef<egeo::Plane> plane = new egeo::Plane("celownik", nullptr, material, 32, 32, false, 1, egeo::Z_AXIS);
  plane->setALBox(nullptr);
  _sightRoot->attachChild(plane, -1);
  _sightRoot->setPos(ePoint3(ORTHO_W * 0.5f, ORTHO_H / 1.8f, 0.0f));
  _sightRoot->dirtySphBound();
  static_cast<eGroup*>(overlay)->attachChild(_sightRoot, -1);
  _sightRoot->setFlags(eNode::kVisible, false);
  stripify(_sightRoot.get());
  deindexGeometry(_sightRoot);
  compileScene(_sightRoot);
}

void ePadRot::showSightNode(bool on) {
  if (_sightRoot) _sightRoot->setFlags(eNode::kVisible, on);
}

void ePadRot::end(Actor* a, State* s) {
  // The rotation controller stays on the bone with its last target; a later
  // begin wraps what it wraps again. A transform operation leaves the cache.
  if (_sightRoot) _sightRoot->detach();
  leaveCache(a);
  Gadget::end(a, s);
}

void ePadRot::update(eAnimate* anim) {
  if (!enabled) return;
  const float dt = anim ? anim->delta : 0.0f;
  const float ys = _speed ? 2.0f * yawStep : yawStep;
  const float ps = _speed ? 2.0f * pitchStep : pitchStep;
  if (allowPadManipulation && _padGadget) {
    const ePoint3& stick = _padGadget->getLeftStick();
    _yaw += ys * stick.x * dt;
    _pitch -= ps * stick.y * dt;
    _yaw = clampLowFirst(_yaw, minYaw, maxYaw);
    _pitch = clampLowFirst(_pitch, minPitch, maxPitch);
  }
  if (egetKeyToggleCount('\\') % 13 == kCurvePage) {
    userPName = "_yaw";
    userPData = _yaw;
    userBName = "_pitch";
    userBData = _pitch;
  }
  setTarget(axisTurn(secondAxis, unitsOfDegrees(_pitch)) * axisTurn(pitchAxis, unitsOfDegrees(_yaw)));
}

void ePadRot::restart() {
  eLookAtCtrl::restart();
  _yaw = _pitch = 0.0f;
  showSightNode(false);
}

// ---- eSetRotation ----

E_FEATURES(kSetRotationFeatures)
  E_MSG("setRotation", eFloat),
  E_FPROP("maxTime", eSetRotation, maxTime, 10.0f),
E_FEATURES_END

int eSetRotation::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSetRotationFeatures, self, eLookAtCtrl::handler);
  auto* g = static_cast<eSetRotation*>(self);
  if (g && msg->equals("setRotation")) {
    const eRefCounter* p = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    if (p && p->instanceOf(&eFloat::_TypeInfo)) g->turnTo(static_cast<const eFloat*>(p)->value);
    return 1;
  }
  return eLookAtCtrl::handler(self, msg);
}

void eSetRotation::begin(Actor* a, State* s) {
  eLookAtCtrl::begin(a, s);
  _startAngle = _targetAngle = _angle = 0.0f;
  _time = kIdle;
}

void eSetRotation::turnTo(float degrees) {
  _targetAngle = degrees;
  _startAngle = _angle;
  _time = 0.0f;
}

void eSetRotation::update(eAnimate* anim) {
  if (!enabled) return;
  _time += anim ? anim->delta : 0.0f;
  const float t = _time / maxTime;
  float d = _targetAngle - _startAngle;
  if (std::fabs(d) < 0.1f) d = 360.0f;
  _angle = t <= 1.0f ? _startAngle + d * t : _startAngle + d;
  setTarget(axisTurn(pitchAxis, unitsOfDegrees(_angle)));
}

void eSetRotation::restart() {
  eLookAtCtrl::restart();
  _startAngle = _targetAngle = _angle = 0.0f;
  _time = kIdle;
  setTarget(eQuat::identityQuat);
}

// ---- The sight picture ----

std::vector<u8> sightPictureArchive() {
  constexpr int kSize = 32;
  eRef<eBitmap> b = new eBitmap(kSize, kSize, eBitmap::RGBA8);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const bool ring = std::fabs(r - 11.0f) < 1.0f;
      const bool cross = (std::fabs(dx) < 1.0f || std::fabs(dy) < 1.0f) && r > 3.0f && r < 14.0f;
      u8* p = b->pixels + 4 * (y * kSize + x);
      p[0] = p[1] = p[2] = 255;
      p[3] = ring || cross ? 255 : 0;
    }
  return sceneArchiveBytes(b);
}
