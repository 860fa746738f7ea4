#include "game/projectiles/targeting.h"

#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "foundation/angleUnits.h"
#include "script/runtime/Actor.h"

bool convert3DPointInto2DScreenSpace(ePoint3& p, float margin) {
  const eDrawContext* dc = eDrawContext::_Current;
  if (!dc) return false;
  const ePoint3 v = dc->matrixStack.getView().xform43(p);
  const eMatrix4& m = _ProjectionMatrix;
  const float cx = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
  const float cy = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
  const float cw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
  // Both stay within 1 .. 100 (NaN counts as 1), so nothing divides by zero.
  const float w1 = cw > 1.0f ? (cw < 100.0f ? cw : 100.0f) : 1.0f;
  const float w2 = cw > 1.0f ? cw : 1.0f;
  const float t = (w1 - 1.0f) / 99.0f;
  const float sx = cx / 100.0f + t * (cx / w2 - cx / 100.0f);
  const float sy = t * (cy / w2 + 1.0f) - 1.0f;
  const float u = (1.0f + sx) / 2.0f, vv = (1.0f - sy) / 2.0f;
  p = ePoint3(ORTHO_W * u, ORTHO_H * vv, 0.0f);
  return std::fabs(u) <= margin && std::fabs(vv) <= margin;
}

float calculateTargetCost(Actor* actor, ePoint3 p, bool useCamera, float maxDistance) {
  const eSRP& w = actor->getWorldSRP();
  ePoint3 facing, origin;
  float yawLimit;
  if (useCamera) {
    const eObserver* camera = getObserverFromActor(actor);
    if (!camera) return -1.0f;
    facing = camera->dir;
    origin = w.position - facing * 512.0f;
    yawLimit = 60.0f;
  } else {
    facing = w.rotation * ePoint3(0, -1, 0);
    origin = w.position;
    yawLimit = 40.0f;
  }
  // A facing straight up or down has no bearing: it stays zero, never NaN.
  facing.z = 0.0f;
  facing = facing.normalize();
  const ePoint3 head = w.position + ePoint3(0, 0, 128);
  const ePoint3 toPoint = p - head;
  const float dist = toPoint.length();
  if (dist > maxDistance) return -2.0f;
  const ePoint3 fromOrigin = p - origin;
  float yaw = std::fabs(std::atan2(fromOrigin.y, fromOrigin.x) - std::atan2(facing.y, facing.x)) * kDegreesPerRadianFromPi;
  if (yaw > 180.0f) yaw = 360.0f - yaw;
  if (yaw > yawLimit) return -3.0f;
  float cost = yaw;
  if (dist > 180.0f) {
    const float h = std::sqrt(toPoint.x * toPoint.x + toPoint.y * toPoint.y);
    const float pitch = h > 0.0001f ? std::atan2(-h, toPoint.z) * kDegreesPerRadianFromPi + 90.0f : 0.0f;
    if (std::fabs(pitch) > 30.0f) return -4.0f;
    cost += 2.0f * std::fabs(pitch);
  }
  return cost + 0.1f * dist;
}

bool isActorPair(Actor* a, Actor* b) {
  static const char* const kPairs[][2] = {{"Mirto", "Valdrin"}, {"Valdrin", "Mirto"},           {"Pimbrax", "Brundo"},
                                          {"Brundo", "Pimbrax"}, {"MorrenLarge", "MorrenSmall"}, {"MorrenSmall", "MorrenLarge"}};
  if (!a || !b) return false;
  for (const auto& pair : kPairs)
    if (a->isKindOf(pair[0])) return b->isKindOf(pair[1]);
  return false;
}

eObserver* getObserverFromActor(Actor* actor) {
  int player = theMPGame.findPlayer(actor);
  if (player < 0) return nullptr;
  if (theMPGame.activeViewport >= 0 && theNetMgr._enabled) {
    player = theNetMgr.convertAvatarToPlayer(static_cast<u8>(player));
    if (player < 0) return nullptr;
  }
  return player < eMPGame::kMaxViewports ? theMPGame.getObserver(player) : nullptr;
}
