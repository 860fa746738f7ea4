// Portal visibility: the sets seen from the camera, found by walking from the
// sets that hold the eye through the portals still visible on screen, with the
// screen rectangle narrowed at every portal.
#include <utility>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"

namespace {

constexpr u32 kEverything = 0xFFFFFFFF;
constexpr float kWiden = 0.001f;  // keeps edge-on neighbours from dropping out through rounding

// Sutherland–Hodgman against one plane; returns the new vertex count.
int clip(const ePoint3* in, int n, ePoint3* out, const ePlane& pl) {
  int m = 0;
  const ePoint3* prev = &in[n - 1];
  float dPrev = pl.n % *prev + pl.d;
  for (int i = 0; i < n; ++i) {
    const ePoint3* cur = &in[i];
    const float dCur = pl.n % *cur + pl.d;
    if (dPrev >= 0.0f) out[m++] = *prev;
    if ((dPrev >= 0.0f) != (dCur >= 0.0f)) {
      // From the vertex outside: a + (b - a) d_a / (d_a - d_b).
      const bool prevOut = dPrev < 0.0f;
      const ePoint3& a = prevOut ? *prev : *cur;
      const ePoint3& b = prevOut ? *cur : *prev;
      const float da = prevOut ? dPrev : dCur, db = prevOut ? dCur : dPrev;
      out[m++] = a + (b - a) * (da / (da - db));
    }
    prev = cur;
    dPrev = dCur;
  }
  return m;
}

}  // namespace

u32 eScene::evalVis(eDrawContext* ctx) {
  if (visSets.length() == 0) return kEverything;
  const eObserver* obs = ctx->observer;
  if (!obs || obs->isOrtho) return kEverything;
  if (eisKeyToggled('i')) return theVisMask;  // frozen
  if (eisKeyToggled('E')) return kEverything;
  if (eisKeyToggled('0')) return 0x80000000;
  const eBox2 rect({-1, -1}, {1, 1});
  const ePoint3 eye = obs->getLocalSRP().position;
  u32 mask = 0;
  for (int i = 0; i < visSets.length() && i < kMaxVisSets; ++i)
    if (visSets[i].localizer.isPtInside(eye)) mask = recursiveEvalVis(mask, 0, rect, i, 0);
  return mask ? mask : kEverything;
}

u32 eScene::recursiveEvalVis(u32 mask, u32 visited, const eBox2& rect, int set, u64 crossed) {
  visited |= 1u << set;
  mask |= 1u << set;
  for (const u8 p : visSets[set].portals) {
    if (p >= portals.length() || p >= kMaxPortals || (crossed >> p & 1)) continue;
    ePortal& portal = portals[p];
    if (!(portal.open & 1)) continue;
    eBox2 sub;
    if (!canSeeThrough(sub, portal, rect)) continue;
    const int other = portal.side0 == set ? portal.side1 : portal.side0;
    if (other < 0 || other >= visSets.length() || other >= kMaxVisSets || (visited >> other & 1)) continue;
    mask = recursiveEvalVis(mask, visited, sub, other, crossed | portal.mask);
  }
  return mask;
}

bool eScene::canSeeThrough(eBox2& out, ePortal& portal, const eBox2& rect) {
  const eDrawContext* dc = eDrawContext::_Current;
  const eObserver* obs = dc ? dc->observer : nullptr;
  if (!obs) return false;
  const eMatrix4& view = dc->matrixStack.getView();
  // Four corners clipped by five planes gain at most one vertex per plane.
  ePoint3 a[12], b[12];
  for (int i = 0; i < 4; ++i) a[i] = view.xform43(portal.corners[i]);
  int n = 4;
  ePoint3 *from = a, *to = b;
  for (const int plane : {0, 1, 2, 3, 5}) {  // bottom, top, left, right, far
    n = clip(from, n, to, obs->clipPlanes[plane]);
    if (n < 3) return false;
    std::swap(from, to);
  }
  const eMatrix4& P = _ProjectionMatrix;
  eBox2 box({1, 1}, {0, 0});  // empty
  for (int i = 0; i < n; ++i) {
    const ePoint3& v = from[i];
    const float x = P[0] * v.x + P[4] * v.y + P[8] * v.z + P[12];
    const float y = P[1] * v.x + P[5] * v.y + P[9] * v.z + P[13];
    const float w = P[3] * v.x + P[7] * v.y + P[11] * v.z + P[15];
    box.extendBy(ePoint2(x / w, y / w));
  }
  box.min = ePoint2(box.min.x - kWiden, box.min.y - kWiden);
  box.max = ePoint2(box.max.x + kWiden, box.max.y + kWiden);
  return out.isect(box, rect);
}

u32 eScene::evalPtVisMask(const ePoint3& p) {
  u32 mask = 0;
  for (int i = 0; i < visSets.length() && i < kMaxVisSets; ++i)
    if (visSets[i].localizer.isPtInside(p)) mask |= 1u << i;
  return mask;
}

u32 eScene::evalSphVisMask(const eSphere& s) {
  u32 mask = 0;
  for (int i = 0; i < visSets.length() && i < kMaxVisSets; ++i)
    if (visSets[i].localizer.isSphInsideOrCrossing(s)) mask |= 1u << i;
  return mask;
}

void enableVisMaskBit(eNode* n, u32 bits) {
  n->setVisMask(n->getVisMask() == kEverything ? bits : n->getVisMask() | bits);
}
