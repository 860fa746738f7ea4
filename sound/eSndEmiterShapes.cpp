#include "sound/eSndEmiterShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eObserver.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "sound/eSoundDevice.h"
#include "sound/getPlayerAndObserver.h"

E_REGISTER(eSndEmiterAmb, eSndEmiter, 0x9994523);
E_REGISTER(eSndEmiterOmni, eSndEmiter, 0x9994525);
E_REGISTER(eSndEmiterDir, eSndEmiterOmni, 0x9994527);
E_REGISTER(eSndEmiterBox, eSndEmiter, 0x9994524);

namespace {

eQuat conjugate(const eQuat& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The point in the box's frame, each coordinate made positive.
ePoint3 boxFrameAbs(const ePoint3& p, const ePoint3& center, const eQuat& rotation) {
  const ePoint3 l = conjugate(rotation) * (p - center);
  return {std::fabs(l.x), std::fabs(l.y), std::fabs(l.z)};
}

// Fills in the shape's result and answers audible.
bool heard(eSoundParams* out, float volume, float pan) {
  out->volume = std::clamp(volume, 0.0f, 1.0f);
  out->pan = std::clamp(pan, -1.0f, 1.0f);
  out->extra = 1.0f;
  return true;
}

}  // namespace

float listenerPan(const ePoint3& source, const ePoint3& listener, const eObserver* observer) {
  const eQuat q = observer ? observer->getWorldSRP().rotation : eQuat(0.0f, 0.0f, 0.0f, 1.0f);
  const ePoint3 w = (q.inverse() * (listener - source)).normalize();
  return w.x * w.x * w.x;
}

float eObox3_pointDist(const ePoint3& p, eOBox3& box) {
  const ePoint3 a = boxFrameAbs(p, box.center, box.rotation);
  const ePoint3 h = box.size * 0.5f;
  float sum = 0.0f, single = 0.0f;
  int outside = 0;
  for (int i = 0; i < 3; ++i)
    if (a[i] >= h[i]) {
      single = a[i] - h[i];
      sum += single * single;
      ++outside;
    }
  if (outside == 1) return single;
  if (outside > 1) return std::sqrt(sum);
  return std::min({h.x - a.x, h.y - a.y, h.z - a.z});
}

bool eSndEmiterAmb::calcParams(eSoundParams* out, float, eTransform*) { return heard(out, 1.0f, 0.0f); }

void eSndEmiterOmni::serialize(eArchive& ar) {
  eSndEmiter::serialize(ar);
  ar << innerRadius << outerRadius;
}

bool eSndEmiterOmni::calcParams(eSoundParams* out, float step, eTransform* actor) {
  eSndEmiter::calcParams(out, step, actor);
  eObserver* observer;
  eTransform* player;
  getPlayerAndObserver(observer, player);
  if (!player) return false;
  const ePoint3 source = actor ? actor->getWorldSRP().position : world.position;
  const ePoint3 listener = player->getWorldSRP().position;
  const float d = 2.0f * (source - listener).length();
  if (d > outerRadius) return false;
  const float v = d <= innerRadius ? 1.0f : std::clamp(1.0f - (d - innerRadius) / (outerRadius - innerRadius), 0.0f, 1.0f);
  if (v > out->volume) out->volume = v;
  if (forceMonoOutput) return heard(out, out->volume, 0.0f);
  float pan = listenerPan(source, listener, observer);
  if (d < 512.0f) pan *= d * 0.001953125f;
  heard(out, out->volume, pan);
  if (egetKeyToggleCount('\\') % 13 == 7) {  // the developer curve page of the pan
    userBName = "p->pan * 50.0f + 50.0f";
    userBData = out->pan * 50.0f + 50.0f;
    userYName = "50.0f";
    userYData = 50.0f;
  }
  return true;
}

void eSndEmiterDir::serialize(eArchive& ar) {
  eSndEmiterOmni::serialize(ar);
  ar << dirValue1 << dirValue2;
}

void eSndEmiterBox::serialize(eArchive& ar) {
  eSndEmiter::serialize(ar);
  ar << innerHalfExtents.x << innerHalfExtents.y << innerHalfExtents.z;
  ar << outerHalfExtents.x << outerHalfExtents.y << outerHalfExtents.z;
}

bool eSndEmiterBox::calcParams(eSoundParams* out, float step, eTransform* actor) {
  eSndEmiter::calcParams(out, step, actor);
  eObserver* observer;
  eTransform* player;
  getPlayerAndObserver(observer, player);
  if (!player) return false;
  const ePoint3 listener = player->getWorldSRP().position;
  const ePoint3 a = boxFrameAbs(listener, world.position, world.rotation);
  if (a.x > outerHalfExtents.x || a.y > outerHalfExtents.y || a.z > outerHalfExtents.z) return false;
  if (a.x <= innerHalfExtents.x && a.y <= innerHalfExtents.y && a.z <= innerHalfExtents.z) return heard(out, 1.0f, 0.0f);
  eOBox3 inner{world.position, innerHalfExtents * 2.0f, world.rotation};
  eOBox3 outer{world.position, outerHalfExtents * 2.0f, world.rotation};
  const float dIn = eObox3_pointDist(listener, inner);
  const float dOut = eObox3_pointDist(listener, outer);
  const float s = dIn + dOut;
  const float volume = s < 1.0f ? 0.0f : std::clamp(1.0f - dIn / s, 0.0f, 1.0f);
  if (forceMonoOutput) return heard(out, volume, 0.0f);
  return heard(out, volume, listenerPan(world.position, listener, observer) * (1.0f - volume));
}

eSndEmiter* getSceneGlobalAmbSoundEmiter(eNode* n) {
  static const eString kName = "&SceneAmbSndEmtr";
  if (eNode* found = findNode(n, kName); found && found->instanceOf(&eSndEmiter::_TypeInfo))
    return static_cast<eSndEmiter*>(found);
  eScene* scene = eScene::current();
  if (!scene) errorf("getSceneGlobalAmbSoundEmiter(): no current scene.");
  eSndEmiterAmb* emitter = new eSndEmiterAmb;
  emitter->setName(kName);
  scene->attachChild(emitter, 0);
  return emitter;
}
